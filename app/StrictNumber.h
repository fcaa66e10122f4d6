// Strict number reading for the command line and scripts: the whole text must be the
// number (no sign-only, no spaces, no trailing letters), and a real must be finite.
#pragma once

#include <charconv>
#include <cmath>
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

}  // namespace douse
