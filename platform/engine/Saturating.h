// Saturating arithmetic for stored levels and counters: a value at the end of its
// range stays there instead of wrapping (a wrapped level would send the player back
// to level -2147483648).
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    int32_t r = 0;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

}  // namespace engine
