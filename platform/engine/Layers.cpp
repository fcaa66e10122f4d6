/*
 * Looks layer names up in a fixed table of 32 slots, in both directions, and combines named layers
 * into a bit mask.
 */
#include "platform/engine/Layers.h"

#include <array>
#include <initializer_list>

namespace engine {
namespace {
// The table is built once, on the first call, and shared by both lookups.
const std::array<const char*, 32>& Names() {
    static const std::array<const char*, 32> names = [] {
        std::array<const char*, 32> n{};
        n.fill("");
        n[0] = "Default"; n[1] = "TransparentFX"; n[2] = "Ignore Raycast"; n[4] = "Water"; n[5] = "UI";
        n[8] = "Enemy"; n[9] = "Player"; n[10] = "Ground"; n[11] = "Projectile"; n[12] = "Prop";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (name == Names()[static_cast<size_t>(i)]) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Names()[static_cast<size_t>(layer)] : "";
}

// Enemy and Ground give bits 8 and 10, so 0x500; an unknown name becomes -1, for which MaskOf adds
// no bit.
unsigned Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned m = 0;
    for (auto n : names) m |= MaskOf(NameToLayer(n));
    return m;
}

}  // namespace engine
