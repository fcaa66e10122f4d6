// Bullet-side records of the physics world.  Included by this folder's .cpp files only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"

namespace engine::physics_detail {

struct BodyRec;

// What the per-step loops read of a collision object, kept on it (user index 3, with the
// lone shape's instance id in user index 2) and on its broadphase proxy (filter group, with
// its body's instance id as the filter mask), so that they need not visit the records.
// Bullet reads neither filter field here: the pair filter and the query callbacks are ours.
constexpr int kNoShape = 1;      // a body without solid shapes
constexpr int kCompound = 2;     // a body whose contacts name the child
constexpr int kTrigger = 4;      // its lone shape is a trigger
constexpr int kHasBody = 8;      // a body, or a shape moving with one
constexpr int kDynamic = 16;     // a dynamic body
constexpr int kExcludes = 32;    // it excludes some layers: the pair filter reads its record

// Placement of an object as last seen by the world.
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool operator==(const Placement& o) const {
        return position == o.position && rotation.x == o.rotation.x && rotation.y == o.rotation.y &&
               rotation.z == o.rotation.z && rotation.w == o.rotation.w && scale == o.scale;
    }
};

// Shape dimensions after the object's scale, in the shape's own frame.
struct ShapeDims {
    Collider* owner = nullptr;
    float radius = 0;          // sphere, capsule
    float halfHeight = 0;      // capsule: half the distance between the cap centres
    int axis = 1;              // capsule
    Vector3 halfExtents;       // box
    std::vector<Vector3> vertices;  // mesh, scaled, in the shape frame
};

// Both records keep what the per-step loops read at their start, in a cache line or two.
struct ColliderRec {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, kept to spare a visit to the component
    std::unique_ptr<btCollisionObject> object;  // standalone only
    Placement placement;      // object placement at the last sync
    int id = 0;
    int index = -1;  // in Impl::colliders
    bool live = false;        // part of the simulation right now
    bool standalone = false;  // has its own collision object
    bool dirty = true;
    bool trigger = false;     // as built
    bool refilter = false;    // listed for a new pair filter
    unsigned layers = 0;      // its object's layer, as a mask, when last filtered
    unsigned excludes = 0;    // its excluded layers when last filtered
    unsigned version = ~0u;   // a body's solid: its transform's placement version when chain was taken
    BodyRec* body = nullptr;  // attached rigid body in the simulation
    std::unique_ptr<btCollisionShape> shape;
    std::string problem;      // last reported problem (reported once)
    ShapeDims dims;
    Vector3 center;           // the collider's, as last rebuilt (a new one rebuilds)
    bool mesh = false;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    int child = -1;           // index among the body's solid children
    btTransform localToBody;  // child of a body: shape frame in the body frame
    std::vector<Placement> chain;  // child of a body: local placements up to the body's object
};

struct BodyRec {
    Rigidbody* body = nullptr;
    // Copies of what the per-step loops read, kept here to spare a visit to the component.
    Transform* transform = nullptr;
    std::unique_ptr<btRigidBody> rb;
    Placement placement;
    Vector3 comOffset;        // centre of mass from the object origin, in the object's rotated frame
    int index = -1;
    bool kinematic = false;
    bool dirty = true;
    bool inWorld = false;
    bool suspended = false;   // non-finite placement: out until fixed
    bool ownShapesOnly = true;           // every solid sits on the body's own object
    bool compoundShape = false;          // several children: contacts name the child
    unsigned layers = 0;                 // the solids' layers (union), as a mask
    unsigned excludes = 0;               // layers every solid excludes
    std::vector<ColliderRec*> solids;    // compound children, by collider id
    std::string problem;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderRec*> attached;  // every shape attached (solids, triggers, meshes)
};

}  // namespace engine::physics_detail
