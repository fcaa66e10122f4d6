// Strict numbers for the command line and scripts: the whole text must be the number
// (no sign-only, no spaces, no trailing letters), and it must be finite and in range.
// Nothing is truncated or wrapped: "4294967296" is not a valid int, "1e300" not a
// valid number of seconds, "nan" never a number.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace douse {

inline bool ParseStrictInt(std::string_view s, long long& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

inline bool ParseStrictDouble(std::string_view s, double& v) {
    if (s.empty() || s.front() == '+') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// A decimal integer in [lo, hi] (an optional leading '-', digits only).
std::optional<int64_t> ParseInteger(std::string_view text, int64_t lo, int64_t hi);
// A decimal integer in [0, hi] up to the full unsigned 64-bit range.
std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t hi = UINT64_MAX);
// A finite decimal number in [lo, hi] ("1.5", "2e3"; no hex, inf or nan).
std::optional<double> ParseFinite(std::string_view text, double lo, double hi);

}  // namespace douse
