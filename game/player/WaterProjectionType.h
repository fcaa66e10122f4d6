// WaterProjectionType: the weapon kinds.  NONE marks an empty weapon slot; the
// catalogue (WeaponDatas) decides which kinds a build has.
#pragma once

#include <optional>
#include <string_view>

namespace douse {

enum class WaterProjectionType {
    NONE = 0,
    FLUSH = 1,
    WIDE = 2,
    BURST = 3,
    SINUS = 4,
    FISH = 5,
    MAELSTROM = 6,
    BUBBLE = 7,
    MISSILE = 8,
    NARWHAL = 9,
    BOUNCING_FISH = 10,
    BOUNCING_BUBBLE = 11,
    FLYING_FISH = 12,
    TSUNAMI = 13,
    TORNADO = 14,
    WHALE = 15,
    RAY = 16,
};

inline constexpr int kWaterProjectionTypeCount = 17;

// "FLUSH", "BOUNCING_FISH"...; "?" outside the enumeration.
inline std::string_view ToString(WaterProjectionType t) {
    constexpr std::string_view kNames[kWaterProjectionTypeCount] = {
        "NONE",   "FLUSH",   "WIDE",          "BURST",           "SINUS",       "FISH",
        "MAELSTROM", "BUBBLE", "MISSILE",     "NARWHAL",         "BOUNCING_FISH", "BOUNCING_BUBBLE",
        "FLYING_FISH", "TSUNAMI", "TORNADO",  "WHALE",           "RAY"};
    int i = static_cast<int>(t);
    return i >= 0 && i < kWaterProjectionTypeCount ? kNames[i] : std::string_view("?");
}

// The kind of a stored integer, or nothing when the value is outside the enumeration.
inline std::optional<WaterProjectionType> WaterProjectionTypeFromInt(int value) {
    if (value < 0 || value >= kWaterProjectionTypeCount) return std::nullopt;
    return static_cast<WaterProjectionType>(value);
}

}  // namespace douse
