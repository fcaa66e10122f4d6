/*
 * Builds a unit cylinder as a child object in Awake, then fits it to the container's fields.
 * SetLevel refreshes it at once, and LateUpdate does so every frame, so changes to the size
 * fields, the colour or the container's tilt show without a call. The child is held by handle, and
 * Refresh does nothing once it is gone.
 */
#include "platform/fx/LiquidFill.h"

#include "platform/render/Components.h"
#include "platform/render/Mesh.h"

namespace fx {

void LiquidFill::Awake() {
    // The template field is read only here; later changes go through SetLevel.
    level_ = engine::Mathf::Clamp01(_level);
    auto* g = new engine::GameObject("Liquid", &transform());
    auto* filter = g->AddComponent<render::MeshFilter>();
    render::ShapeDesc d;
    d.shape = "cylinder";
    d.radius = 0.5f;
    d.height = 1.0f;
    d.segments = 20;
    d.position = {0, 0.5f, 0};  // base at the origin: scaling y raises the surface
    filter->parts = {d};
    filter->BuildFromParts();
    auto* r = g->AddComponent<render::MeshRenderer>();
    r->material().color = color;
    r->material().blend = color.a < 1 ? render::BlendMode::Transparent : render::BlendMode::Opaque;
    liquid_ = g;
    Refresh();
}

void LiquidFill::SetLevel(float v) {
    level_ = engine::Mathf::Clamp01(v);
    Refresh();
}

float LiquidFill::surfaceHeight() const {
    return transform().TransformPoint({0, bottom + height * level_, 0}).y;
}

void LiquidFill::LateUpdate() { Refresh(); }

void LiquidFill::Refresh() {
    engine::GameObject* g = liquid_.get();
    if (!g) return;
    g->SetActive(level_ > 0);
    // The surface stays level whatever the container's tilt.
    g->transform().SetLocalPosition({0, bottom, 0});
    g->transform().SetRotation(engine::Quaternion::identity());
    // The mesh has radius 0.5 and height 1, so a radius of 0.4 scales to 0.8 and a half-full
    // height of 1 to 0.5. The floor keeps y above zero.
    g->transform().SetLocalScale({radius * 2, std::max(1e-4f, height * level_), radius * 2});
    if (auto* r = g->GetComponent<render::MeshRenderer>()) r->material().color = color;
}

}  // namespace fx
