/*
 * Registers the scene components with the RenderWorld of the current runtime while they are
 * enabled, and does the camera, sky and mesh work the renderer asks of them. Camera methods
 * convert between world space and bottom-left screen pixels through the object's transform and
 * engine::Screen's size. A MeshFilter turns its parts into a mesh, or picks up an identical one
 * from a process-wide table. A MeshRenderer then draws that mesh, or a private blended copy that
 * is rebuilt when weights or source change.
 */
#include "platform/render/Components.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/render/RenderWorld.h"

namespace render {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

namespace {
// Null outside a running runtime; components then stay unregistered and their OnDisable has
// nothing to undo.
RenderWorld* WorldOfCurrent() {
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    return rt ? &rt->Service<RenderWorld>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- Camera

Camera* Camera::main() {
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    RenderWorld* w = rt->FindService<RenderWorld>();
    return w ? w->mainCamera() : nullptr;
}

float Camera::aspect() const {
    // A height of 0 gives a square aspect, so the projection never divides by zero.
    return engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / engine::Screen::height() : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Scale does not belong in a view.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint(p);
    Vector4 c = projectionMatrix().Multiply(Vector4{v.x, v.y, v.z, 1});
    float w = c.w != 0 ? c.w : 1e-6f;
    return {(c.x / w * 0.5f + 0.5f) * engine::Screen::width(), (c.y / w * 0.5f + 0.5f) * engine::Screen::height(), v.z};
}

Ray Camera::ScreenPointToRay(engine::Vector2 s) const {
    float ndcX = s.x / engine::Screen::width() * 2 - 1, ndcY = s.y / engine::Screen::height() * 2 - 1;
    // Half the view's height at distance 1. With a 60 degree field of view t is about 0.577, so
    // the top edge of the screen (ndcY = 1) gives the local direction (0, 0.577, 1) and the centre
    // gives straight forward.
    float t = std::tan(fieldOfView * engine::Mathf::Deg2Rad * 0.5f);
    Vector3 local{ndcX * t * aspect(), ndcY * t, 1};
    return {transform().position(), (transform().rotation() * local).normalized()};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    float ndcX = s.x / engine::Screen::width() * 2 - 1, ndcY = s.y / engine::Screen::height() * 2 - 1;
    float t = std::tan(fieldOfView * engine::Mathf::Deg2Rad * 0.5f);
    // Scaling by s.z makes depth a distance along forward, not along the slanted ray: at 60
    // degrees and z = 10, the top edge lies about 5.77 units up and exactly 10 ahead.
    Vector3 local{ndcX * t * aspect() * s.z, ndcY * t * s.z, s.z};
    return transform().position() + transform().rotation() * local;
}

void Camera::OnEnable() {
    // The world is remembered so that OnDisable unregisters from the same one, even if another
    // runtime is current by then. The other components below follow this pattern.
    if ((world_ = WorldOfCurrent())) world_->Add(this);
}
void Camera::OnDisable() {
    if (world_) world_->Remove(this);
    world_ = nullptr;
}

// ---------------------------------------------------------------- Sky

engine::Color Sky::ColorAt(Vector3 direction) const {
    Vector3 d = direction.normalized();
    // Rounding in the normalisation can push y just past 1, where asin would return NaN; hence the
    // clamp.
    float elevation = std::asin(engine::Mathf::Clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    // The ground colour is complete 10 degrees below the horizon; at -5 degrees the blend is half
    // and half.
    if (elevation < 0) return engine::Color::Lerp(horizonColor, groundColor, engine::Mathf::Clamp01(-elevation / 10.0f));
    // The lower bound of 1 degree keeps a zero or negative zenithElevation from dividing badly.
    // With 50, an elevation of 12.5 gives t = 0.25, and the square root below makes that 0.5,
    // already halfway to the zenith colour.
    float t = engine::Mathf::Clamp01(elevation / std::max(zenithElevation, 1.0f));
    // Eased so the pale band hugs the horizon, as a real sky's does.
    return engine::Color::Lerp(horizonColor, zenithColor, std::sqrt(t));
}

void Sky::OnEnable() {
    if ((world_ = WorldOfCurrent())) world_->Add(this);
}
void Sky::OnDisable() {
    if (world_) world_->Remove(this);
    world_ = nullptr;
}

// ---------------------------------------------------------------- Light

void Light::OnEnable() {
    if ((world_ = WorldOfCurrent())) world_->Add(this);
}
void Light::OnDisable() {
    if (world_) world_->Remove(this);
    world_ = nullptr;
}

// ---------------------------------------------------------------- MeshFilter

void MeshFilter::Awake() {
    // A mesh assigned before Awake wins over the template parts.
    if (!mesh && !parts.empty()) BuildFromParts();
}

namespace {
// Same description, same shapes: objects thrown by the hundred share one mesh (and one
// upload) instead of building their own. Blend-shape weights live on each renderer, so a
// mesh with a blend shape is shared too.
std::string PartsKey(const std::vector<ShapeDesc>& parts, float squash) {
    // The numbers' bytes, not their text: built for every instantiated mesh, so no printf.
    std::string k;
    // Fixed-size raw bytes need no separators. Any new ShapeDesc field that affects the shape must
    // be added to this key, or different descriptions would share one mesh.
    auto add = [&](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const ShapeDesc& d : parts) {
        k += d.shape;
        // Names vary in length, so a terminator keeps them apart from the number bytes that
        // follow.
        k += '\0';
        for (float v : {d.size.x, d.size.y, d.size.z, d.radius, d.height, d.tube, d.position.x, d.position.y, d.position.z,
                        d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w, d.scale.x, d.scale.y, d.scale.z, d.color.r,
                        d.color.g, d.color.b, d.color.a})
            add(v);
        for (int v : {d.segments, d.rings, d.submesh}) add(v);
    }
    // The squash fraction is baked into the mesh as a blend shape, so it is part of its identity.
    add(squash);
    return k;
}
}  // namespace

void MeshFilter::BuildFromParts() {
    // Held after their last user goes: the next level builds mostly the same creatures and
    // props again, and a level change should not pay for their shapes twice. Meshes nobody
    // uses are let go once the table grows past a few levels' worth.
    static std::map<std::string, MeshRef> shared;
    constexpr size_t kKeptMeshes = 1024;
    std::string key = PartsKey(parts, squashBlendShape);
    // The mesh found here belongs to other filters as well: editing it in place changes all its
    // users.
    if (auto it = shared.find(key); it != shared.end()) {
        mesh = it->second;
        return;
    }
    BuildFromPartsUncached();
    if (!mesh) return;
    // A use count of 1 means that the table alone holds the mesh. Meshes in use stay, so the table
    // can still exceed the limit when nothing is free.
    if (shared.size() >= kKeptMeshes)
        std::erase_if(shared, [](const auto& entry) { return entry.second.use_count() == 1; });
    shared[key] = mesh;
}

void MeshFilter::BuildFromPartsUncached() {
    // The size test comes first so that parts[0] exists. A single untransformed, untinted part in
    // sub-mesh 0 needs no merging; anything else goes through BuildShapes.
    if (parts.size() == 1 && parts[0].position == Vector3{} && parts[0].rotation == engine::Quaternion{} &&
        parts[0].scale == Vector3::one() && parts[0].submesh == 0 && parts[0].color == engine::Color::white())
        mesh = BuildShape(parts[0]);
    else
        mesh = BuildShapes(parts);
    if (mesh && squashBlendShape > 0) Shapes::AddSquashBlendShape(*mesh, "Squash", squashBlendShape);
}

// ---------------------------------------------------------------- MeshRenderer

Material& MeshRenderer::material() {
    // Handles both an empty list and a null first slot; later slots are left alone. Materials are
    // shared pointers, so a change through the result shows on other renderers holding the same
    // one.
    if (materials.empty() || !materials[0]) {
        if (materials.empty()) materials.resize(1);
        materials[0] = std::make_shared<Material>();
    }
    return *materials[0];
}

Material* MeshRenderer::GetMaterial(int index) const {
    if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
    return materials[index].get();
}

const Mesh* MeshRenderer::currentMesh() const {
    if (mesh) return mesh.get();
    if (auto* f = GetComponent<MeshFilter>()) return f->mesh.get();
    return nullptr;
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    if (index >= static_cast<int>(weights_.size())) weights_.resize(index + 1, 0.0f);
    // An unchanged weight must not mark the blend dirty, or setting the same value each frame
    // would rebuild the mesh each frame.
    if (weights_[index] == weight) return;
    weights_[index] = weight;
    // Recomputed over all weights, so returning the last non-zero one to 0 goes back to drawing
    // the source mesh directly.
    blendActive_ = std::any_of(weights_.begin(), weights_.end(), [](float w) { return w != 0; });
    blendDirty_ = true;
}

float MeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && index < static_cast<int>(weights_.size()) ? weights_[index] : 0.0f;
}

// The result refers to a static empty mesh, the source itself or the member blended_, so it is not
// the caller's to keep: a later rebuild overwrites blended_.
const Mesh& MeshRenderer::BlendedMesh() const {
    const Mesh* src = currentMesh();
    static const Mesh empty;
    if (!src) return empty;
    if (!blendActive_ || src->blendShapes.empty()) return *src;
    if (!blendDirty_ && blendedFrom_ == src && blendedVersion_ == src->version()) return blended_;
    // Each rebuild starts from the source positions; adding to the previous result would pile up
    // deltas.
    blended_.vertices = src->vertices;
    blended_.normals = src->normals;
    if (blended_.uv.size() != src->uv.size() || blendedFrom_ != src) {
        blended_.uv = src->uv;
        blended_.colors = src->colors;
        blended_.submeshes = src->submeshes;
    }
    bool normalsMoved = false;
    for (size_t s = 0; s < src->blendShapes.size() && s < weights_.size(); ++s) {
        // Weights are percentages: a weight of 50 adds half of each delta.
        float w = weights_[s] / 100.0f;
        if (w == 0) continue;
        const BlendShape& b = src->blendShapes[s];
        for (size_t i = 0; i < blended_.vertices.size() && i < b.deltaVertices.size(); ++i)
            blended_.vertices[i] += b.deltaVertices[i] * w;
        for (size_t i = 0; i < blended_.normals.size() && i < b.deltaNormals.size(); ++i) {
            blended_.normals[i] += b.deltaNormals[i] * w;
            normalsMoved = true;
        }
    }
    if (normalsMoved)
        for (Vector3& n : blended_.normals) n = n.normalized();
    blended_.name = src->name;
    // The copy keeps its address between rebuilds, so its version is what tells a reader that the
    // contents changed.
    blended_.MarkChanged();
    blendedFrom_ = src;
    blendedVersion_ = src->version();
    blendDirty_ = false;
    return blended_;
}

void MeshRenderer::OnEnable() {
    if ((world_ = WorldOfCurrent())) world_->Add(this);
}
void MeshRenderer::OnDisable() {
    if (world_) world_->Remove(this);
    world_ = nullptr;
}

// ---------------------------------------------------------------- SpriteRenderer

void SpriteRenderer::OnEnable() {
    if ((world_ = WorldOfCurrent())) world_->Add(this);
}
void SpriteRenderer::OnDisable() {
    if (world_) world_->Remove(this);
    world_ = nullptr;
}

}  // namespace render
