// Layers: named layers (0..31) matchable in physics queries and reports, as bit masks.
#pragma once

#include <string>
#include <string_view>

namespace engine {

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Enemy = 8;
inline constexpr int Player = 9;
inline constexpr int Ground = 10;
inline constexpr int Projectile = 11;
inline constexpr int Prop = 12;
inline constexpr unsigned AllMask = 0xFFFFFFFFu;

// -1 when the name is unknown.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
// Bit mask of the named layers (unknown names are ignored).
unsigned GetMask(std::initializer_list<std::string_view> names);
inline unsigned MaskOf(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
}  // namespace Layers

}  // namespace engine
