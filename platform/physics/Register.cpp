/*
 * Ties each physics component's name, and the names of its template fields, to code that applies
 * the values. RegisterComponents makes one entry per component in the shared registry, and each
 * field gets a small function that calls the component's own setter. Values from a template
 * therefore pass the same checks and change notices as calls from game code, such as the lower
 * limit on a Rigidbody's mass.
 */
#include "platform/engine/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace physics {
using namespace engine;

namespace {
// Binds the fields shared by the sphere, box and capsule. It is a template because each function
// must take the concrete collider type, and it returns the same binder so that the caller can
// chain its own fields.
template <class T>
ComponentBinder<T>& ColliderFields(ComponentBinder<T>& b) {
    b.template Property<bool>("isTrigger", [](T& c, const bool& v) { c.SetIsTrigger(v); });
    b.template Property<Vector3>("center", [](T& c, const Vector3& v) { c.SetCenter(v); });
    b.template Property<unsigned>("excludeLayers", [](T& c, const unsigned& v) { c.SetExcludeLayers(v); });
    return b;
}
}  // namespace

void RegisterComponents() {
    auto& reg = ComponentRegistry::Get();
    reg.Register<Rigidbody>("Rigidbody")
        .Property<float>("mass", [](Rigidbody& b, const float& v) { b.SetMass(v); })
        .Property<float>("drag", [](Rigidbody& b, const float& v) { b.SetDrag(v); })
        .Property<float>("angularDrag", [](Rigidbody& b, const float& v) { b.SetAngularDrag(v); })
        .Property<bool>("useGravity", [](Rigidbody& b, const bool& v) { b.SetUseGravity(v); })
        .Property<bool>("isKinematic", [](Rigidbody& b, const bool& v) { b.SetIsKinematic(v); })
        .Property<bool>("freezeRotation", [](Rigidbody& b, const bool& v) { b.SetFreezeRotation(v); })
        .Property<int>("constraints", [](Rigidbody& b, const int& v) { b.SetConstraints(v); })
        .Property<Vector3>("centerOfMass", [](Rigidbody& b, const Vector3& v) { b.SetCenterOfMass(v); });

    // ColliderFields takes a non-const reference, which a temporary cannot bind to, so each binder
    // is kept in a named variable.
    auto sphere = reg.Register<SphereCollider>("SphereCollider");
    ColliderFields(sphere).Property<float>("radius", [](SphereCollider& c, const float& v) { c.SetRadius(v); });
    auto box = reg.Register<BoxCollider>("BoxCollider");
    ColliderFields(box).Property<Vector3>("size", [](BoxCollider& c, const Vector3& v) { c.SetSize(v); });
    auto capsule = reg.Register<CapsuleCollider>("CapsuleCollider");
    ColliderFields(capsule)
        .Property<float>("radius", [](CapsuleCollider& c, const float& v) { c.SetRadius(v); })
        .Property<float>("height", [](CapsuleCollider& c, const float& v) { c.SetHeight(v); })
        .Property<int>("direction", [](CapsuleCollider& c, const int& v) { c.SetDirection(v); });
    // The mesh skips ColliderFields, so it has no "center" field. Vertices and triangles arrive
    // through separate setter calls.
    auto mesh = reg.Register<MeshCollider>("MeshCollider");
    mesh.Property<bool>("isTrigger", [](MeshCollider& c, const bool& v) { c.SetIsTrigger(v); })
        .Property<unsigned>("excludeLayers", [](MeshCollider& c, const unsigned& v) { c.SetExcludeLayers(v); })
        .Property<std::vector<Vector3>>("vertices", [](MeshCollider& c, const std::vector<Vector3>& v) { c.SetVertices(v); })
        .Property<std::vector<int>>("triangles", [](MeshCollider& c, const std::vector<int>& v) { c.SetTriangles(v); });
}

}  // namespace physics
