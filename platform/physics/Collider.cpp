/*
 * Passes a collider's changes on to the physics world and answers questions about its shape.
 * OnEnable adds it to the world; the world_ and rec_ pointers are only read here, and while world_
 * is null the setters just store their value. Edits of the shape go through Changed, edits of
 * layers through ColliderFilterChanged.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace engine {
using namespace physics_detail;

Collider::~Collider() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() { Runtime::Current().Service<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::Changed() {
    if (world_) world_->ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    // An equal value ends here without troubling the world; SetCenter and the size setters report
    // each call.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    Changed();
}

void Collider::SetExcludeLayers(unsigned mask) {
    if (mask == excludeLayers_) return;
    excludeLayers_ = mask;
    if (world_) world_->ColliderFilterChanged(*this);
}

void Collider::OnLayerChanged() {
    if (world_) world_->ColliderFilterChanged(*this);
}

void Collider::SetCenter(Vector3 c) {
    center_ = c;
    Changed();
}

bool Collider::inSimulation() const { return rec_ && rec_->live; }

Rigidbody* Collider::attachedRigidbody() const {
    // A record that is not dirty already holds the answer, null included. Otherwise the walk
    // starts at the collider's own object and goes up, so the nearest Rigidbody wins.
    if (rec_ && !rec_->dirty) return rec_->body ? rec_->body->body : nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    Placement pl = PlacementOf(transform());
    ShapeDims dims;
    if (!Problem(*this, pl).empty() || !ComputeDims(*this, pl.scale, dims)) return point;
    // Scale is already in dims, so only position and rotation are undone. For a sphere of radius
    // 0.5 at (2,0,0), unrotated, the point (5,0,0) becomes (3,0,0), gives (0.5,0,0) and returns as
    // (2.5,0,0).
    Vector3 origin = FramePosition(*this, pl);
    Quaternion inv = Quaternion::Inverse(pl.rotation);
    Vector3 local = ClosestPointLocal(dims, kind_, inv * (point - origin));
    return origin + pl.rotation * local;
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    Changed();
}

void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    Changed();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    Changed();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    Changed();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    Changed();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    Changed();
}

void MeshCollider::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    Changed();
}

void MeshCollider::SetTriangles(std::vector<int> t) {
    triangles_ = std::move(t);
    Changed();
}

}  // namespace engine
