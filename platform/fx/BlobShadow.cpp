/*
 * Keeps a draw callback registered with the render world while the component is enabled. Each call
 * casts one ray down, turns the hit distance into a height and submits one flat disc from it, so
 * no shadow state lives between frames. OnDisable must take the callback out again, since it
 * captures a bare this.
 */
#include "platform/fx/BlobShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/fx/WorldCast.h"
#include "platform/render/RenderWorld.h"

namespace fx {

void BlobShadow::OnEnable() {
    auto& rw = engine::Runtime::Current().Service<render::RenderWorld>();
    // Drawn early among the world drawers so splashes and particles land over it.
    drawerId_ = rw.AddWorldDrawer([this] { Draw(); }, -100);
}

void BlobShadow::OnDisable() {
    if (auto* rw = engine::Runtime::Current().FindService<render::RenderWorld>()) rw->RemoveDrawer(drawerId_);
    drawerId_ = 0;
}

void BlobShadow::Draw() {
    if (!isActiveAndEnabled()) return;
    engine::Runtime& rt = engine::Runtime::Current();
    auto& rw = rt.Service<render::RenderWorld>();
    if (rw.framesDiscarded) return;
    const unsigned mask = layerMask ? layerMask : engine::Layers::MaskOf(engine::Layers::Ground);
    const Vector3 origin = transform().position() + Vector3::up() * lift;
    CastHit hit;
    const bool ok = CastAgainstWorld(rt, origin, Vector3::down(), maxHeight + lift, 0, mask, false, hit);
    if (!ok) return;
    // The ray starts lift above the pivot; ground between the two counts as height 0. With the
    // defaults a hit at 3.5 gives height 3, fade 0.5, a diameter factor of 0.8 and opacity 0.225.
    const float height = std::max(hit.distance - lift, 0.0f);
    const float fade = 1.0f - height / std::max(maxHeight, 0.01f);
    if (fade <= 0) return;
    const Vector3 scale = transform().lossyScale();
    const float diameter = size * std::max(std::abs(scale.x), std::abs(scale.z)) * (0.6f + 0.4f * fade);
    // Lifted off the collider: the ground's drawn grass lip sits a few centimetres above it.
    rw.world.Flat(hit.point + hit.normal * 0.07f, hit.normal, diameter, engine::Color(0.04f, 0.07f, 0.1f, opacity * fade));
}

}  // namespace fx
