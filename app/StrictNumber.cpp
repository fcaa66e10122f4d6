#include "app/StrictNumber.h"

#include <charconv>
#include <cmath>

namespace douse {

std::optional<int64_t> ParseInteger(std::string_view text, int64_t lo, int64_t hi) {
    int64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t hi) {
    uint64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v > hi) return std::nullopt;
    return v;
}

std::optional<double> ParseFinite(std::string_view text, double lo, double hi) {
    // from_chars in its general format reads decimal and exponent forms only; "inf"
    // and "nan" are read by it too, so finiteness is checked afterwards.
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < lo ||
        v > hi)
        return std::nullopt;
    return v;
}

}  // namespace douse
