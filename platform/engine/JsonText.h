// JsonText: reading JSON content that may be broken or hostile.  Any text gives
// either a value or one error description, never an exception, a deep recursion
// or an allocation beyond the text's own size: nesting and size are bounded before
// the text is parsed, and numbers that do not fit a double are errors.
//
// The strict number readers convert a JSON number to a C++ field only when it fits:
// integers must be whole and in the type's range, floating-point values finite.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

namespace JsonText {

// Deepest nesting of arrays and objects accepted; content stays far below it.
inline constexpr int kMaxDepth = 100;
// Largest text accepted (bytes).
inline constexpr size_t kMaxBytes = 16u << 20;
// Longest list a field or setting may hold.
inline constexpr size_t kMaxListLength = 10000;

// Parses text into out.  On failure returns false and sets error to a description
// without the file name (the caller adds its own context).
bool Parse(std::string_view text, nlohmann::json& out, std::string& error);

// Reads a whole file with the same limits; error names what went wrong.
bool ParseFile(const std::string& file, nlohmann::json& out, std::string& error);

// A whole number in [lo, hi]: JSON integers, and floating-point values with no
// fraction (3.0); anything else is false and leaves out unchanged.
bool ToInt64(const nlohmann::json& j, int64_t& out, int64_t lo = std::numeric_limits<int64_t>::min(),
             int64_t hi = std::numeric_limits<int64_t>::max());

template <class I>
bool ToInteger(const nlohmann::json& j, I& out) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
    int64_t v = 0;
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(int64_t)) {
        if (j.is_number_unsigned()) {
            out = static_cast<I>(j.template get<uint64_t>());
            return true;
        }
        if (!ToInt64(j, v, 0)) return false;
    } else {
        if (!ToInt64(j, v, static_cast<int64_t>(std::numeric_limits<I>::min()),
                     static_cast<int64_t>(std::numeric_limits<I>::max())))
            return false;
    }
    out = static_cast<I>(v);
    return true;
}

// A finite number that fits F (float or double).
template <class F>
bool ToFinite(const nlohmann::json& j, F& out) {
    static_assert(std::is_floating_point_v<F>);
    if (!j.is_number()) return false;
    double d = j.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) return false;
    out = static_cast<F>(d);
    return true;
}

// Either of the above by the field's type.
template <class N>
bool ToNumber(const nlohmann::json& j, N& out) {
    if constexpr (std::is_floating_point_v<N>) return ToFinite(j, out);
    else return ToInteger(j, out);
}

// What a field of type N expects, for error lines.
template <class N>
std::string Expected() {
    if constexpr (std::is_floating_point_v<N>) return "a finite number";
    else
        return "a whole number from " + std::to_string(std::numeric_limits<N>::min()) + " to " +
               std::to_string(std::numeric_limits<N>::max());
}

}  // namespace JsonText

}  // namespace engine
