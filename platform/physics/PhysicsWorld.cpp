#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/CompoundContact.h"
#include "platform/physics/CompoundPairContact.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/Internal.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereContact.h"
#include "platform/physics/WorldImpl.h"

namespace engine {
using namespace physics_detail;

namespace {
constexpr int kBodyObject = 1;
constexpr int kShapeObject = 2;
// Solid pairs count as touching within this gap (resting contacts hover around zero).
constexpr float kContactGap = 0.01f;
// A lone shape this close to its body's centre of mass (squared distance) is the body's own
// shape: the round-off of placing it far from the origin must not make it a compound.
constexpr float kSameSpot = 1e-10f;

// The layers of an object and the layers it excludes, from its record.
void LayersOf(const btBroadphaseProxy* p, unsigned& layers, unsigned& excludes) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kShapeObject) {
        const auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
        layers = r->layers;
        excludes = r->excludes;
    } else {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        layers = b->layers;
        excludes = b->excludes;
    }
}

btTransform Frame(Vector3 p, Quaternion q) { return btTransform(Bt(q), Bt(p)); }

// A pair's instance ids as one number ordered as the pair (never 0: ids are positive).
uint64_t PackKey(std::pair<int, int> k) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(k.first) ^ 0x80000000u) << 32) | (static_cast<uint32_t>(k.second) ^ 0x80000000u);
}

size_t TableSlot(uint64_t key, size_t size) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1); }

enum class ReportHook { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// Whether the component's type overrides the hook (its vtable holds another function than
// the empty one); with other compilers than GCC every component is handed every report.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using ReportFn = void (*)(Component*);
// The empty handlers, taken once the first world is made (the component they are read from
// takes an instance id: at a fixed point, not at the first contact of a game).
const ReportFn* EmptyReportHandlers() {
    static EmptyComponent plain;
    static const ReportFn empty[4] = {(ReportFn)(plain.*(&Component::OnTriggerEnter)), (ReportFn)(plain.*(&Component::OnTriggerExit)),
                                      (ReportFn)(plain.*(&Component::OnCollisionEnter)), (ReportFn)(plain.*(&Component::OnCollisionExit))};
    return empty;
}

bool Handles(Component& c, ReportHook hook) {
    using Fn = ReportFn;
    const Fn* empty = EmptyReportHandlers();
    Fn fn = nullptr;
    switch (hook) {
        case ReportHook::TriggerEnter: fn = (Fn)(c.*(&Component::OnTriggerEnter)); break;
        case ReportHook::TriggerExit: fn = (Fn)(c.*(&Component::OnTriggerExit)); break;
        case ReportHook::CollisionEnter: fn = (Fn)(c.*(&Component::OnCollisionEnter)); break;
        case ReportHook::CollisionExit: fn = (Fn)(c.*(&Component::OnCollisionExit)); break;
    }
    return fn != empty[static_cast<int>(hook)];
}
#pragma GCC diagnostic pop
#else
void EmptyReportHandlers() {}
bool Handles(Component&, ReportHook) { return true; }
#endif

// Bullet's implicit gyroscopic term is zero for a body that turns alike about every axis
// (a ball, a cube, a body without shapes), yet it costs a rotation, a 3x3 solve and a
// rotation back per body and step; only bodies with unequal axes keep it.
void ChooseGyroscopicTerm(btRigidBody& rb, const btVector3& inertia) {
    const bool round = inertia.x() == inertia.y() && inertia.y() == inertia.z();
    const int flags = rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    rb.setFlags(round ? flags : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

void FitBoxMargin(btBoxShape& box, Vector3 halfExtents) {
    float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    if (smallest < 0.08f) box.setMargin(smallest * 0.5f);
}

std::unique_ptr<btCollisionShape> MakeShapeOfKind(ColliderRec& r) {
    const ShapeDims& d = r.dims;
    switch (r.collider->kind()) {
        case Collider::Kind::Sphere: return std::make_unique<btSphereShape>(d.radius);
        case Collider::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(Bt(d.halfExtents));
            FitBoxMargin(*box, d.halfExtents);
            return box;
        }
        case Collider::Kind::Capsule:
            if (d.halfHeight <= 0) return std::make_unique<btSphereShape>(d.radius);
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfHeight);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfHeight);
            return std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfHeight);
        case Collider::Kind::Mesh: {
            auto& m = static_cast<MeshCollider&>(*r.collider);
            r.meshIndices = m.triangles();
            r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(d.vertices.size()), const_cast<btScalar*>(&d.vertices[0].x), static_cast<int>(sizeof(Vector3)));
            return std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
        }
    }
    return nullptr;
}

// Each shape names its record, and tells in its user index whether it excludes layers.
std::unique_ptr<btCollisionShape> MakeShape(ColliderRec& r) {
    std::unique_ptr<btCollisionShape> shape = MakeShapeOfKind(r);
    if (shape) {
        shape->setUserPointer(&r);
        shape->setUserIndex(r.excludes ? 1 : 0);
    }
    return shape;
}

// The shapes of a body of several meet the other side one by one: a pair of them that
// the other body's filter let through is dropped here when either excludes the other.
bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
    if (a->getUserIndex() != 1 && b->getUserIndex() != 1) return true;
    const auto* ra = static_cast<const ColliderRec*>(a->getUserPointer());
    const auto* rb = static_cast<const ColliderRec*>(b->getUserPointer());
    return !ra || !rb || !((ra->excludes & rb->layers) || (rb->excludes & ra->layers));
}

// Gives a shape the record's new dimensions where it stands, exactly as a new one built
// by MakeShape would hold them; false when MakeShape would build another kind of shape.
// The pairs' algorithms keep no dimensions, so they go on with the refitted shape.
bool Refit(btCollisionShape& shape, const ColliderRec& r) {
    const ShapeDims& d = r.dims;
    const Collider::Kind kind = r.collider->kind();
    const int type = shape.getShapeType();
    auto take = [&shape](const btConvexInternalShape& fresh) {
        auto& s = static_cast<btConvexInternalShape&>(shape);
        s.setImplicitShapeDimensions(fresh.getImplicitShapeDimensions());
        s.btConvexInternalShape::setMargin(fresh.getMargin());
    };
    if (kind == Collider::Kind::Sphere || (kind == Collider::Kind::Capsule && d.halfHeight <= 0)) {
        if (type != SPHERE_SHAPE_PROXYTYPE) return false;
        static_cast<btSphereShape&>(shape).setUnscaledRadius(d.radius);
        return true;
    }
    if (kind == Collider::Kind::Box) {
        if (type != BOX_SHAPE_PROXYTYPE) return false;
        btBoxShape fresh(Bt(d.halfExtents));
        FitBoxMargin(fresh, d.halfExtents);
        take(fresh);
        return true;
    }
    if (kind != Collider::Kind::Capsule || type != CAPSULE_SHAPE_PROXYTYPE || static_cast<btCapsuleShape&>(shape).getUpAxis() != d.axis)
        return false;
    if (d.axis == 0) take(btCapsuleShapeX(d.radius, 2 * d.halfHeight));
    else if (d.axis == 2) take(btCapsuleShapeZ(d.radius, 2 * d.halfHeight));
    else take(btCapsuleShape(d.radius, 2 * d.halfHeight));
    return true;
}
}  // namespace

// ------------------------------------------------------------------ records

ColliderRec* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int child) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kShapeObject) return static_cast<ColliderRec*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (b->solids.size() == 1 || child < 0 || static_cast<size_t>(child) >= b->solids.size()) return b->solids[0];
    return b->solids[static_cast<size_t>(child)];
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Read from the proxies alone (the broadphase walk has them at hand): the filter group
    // holds the object's flags, the filter mask the instance id of its body.
    const int f0 = p0->m_collisionFilterGroup, f1 = p1->m_collisionFilterGroup, any = f0 | f1;
    if (any & kNoShape) return false;
    // Trigger overlaps need a body on one side, contacts a dynamic body.
    if (any & kTrigger ? !(any & kHasBody) : !(any & kDynamic)) return false;
    // A body's own shapes never meet.
    if ((f0 & kHasBody) && (f1 & kHasBody) && p0->m_collisionFilterMask == p1->m_collisionFilterMask) return false;
    if (!(any & kExcludes)) return true;
    // Only now the records: a side drops the pair when every layer of the other is excluded.
    unsigned layers0, excludes0, layers1, excludes1;
    LayersOf(p0, layers0, excludes0);
    LayersOf(p1, layers1, excludes1);
    return !((layers1 && !(layers1 & ~excludes0)) || (layers0 && !(layers0 & ~excludes1)));
}

void PhysicsWorld::Impl::Refilter(ColliderRec& r) {
    r.refilter = false;
    if (r.dirty || !r.live) return;  // a rebuild reads both anew
    const unsigned layers = Layers::MaskOf(r.collider->gameObject().layer()), excludes = r.collider->excludeLayers();
    if (layers == r.layers && excludes == r.excludes) return;
    r.layers = layers;
    r.excludes = excludes;
    if (r.shape) r.shape->setUserIndex(excludes ? 1 : 0);
    btCollisionObject* object = r.object.get();
    if (!r.standalone) {
        BodyRec& b = *r.body;
        b.layers = 0;
        b.excludes = ~0u;
        for (const ColliderRec* s : b.solids) {
            b.layers |= s->layers;
            b.excludes &= s->excludes;
        }
        if (!b.inWorld) return;
        object = b.rb.get();
    }
    const int flags = (object->getUserIndex3() & ~kExcludes) | ((r.standalone ? excludes : r.body->excludes) ? kExcludes : 0);
    object->setUserIndex3(flags);
    object->getBroadphaseHandle()->m_collisionFilterGroup = flags;
    // Bullet keeps a pair until one side leaves the broadphase: a new proxy is filtered
    // afresh.  Pairs that stay keep their reports going (no new begin); the others end.
    world.refreshBroadphaseProxy(object);
}

void PhysicsWorld::Impl::DropPairs(int id) {
    // Noted only: dozens of shapes go in a frame, and each walk of the pairs costs as
    // much as the next report's one walk for all of them.  Instance ids are never reused,
    // and nothing reads the pairs before that walk.
    pairsDropped = true;
    droppedIds.push_back(id);
    // Without steps (a paused game) the list stays short all the same.
    if (droppedIds.size() > pairs.size() + 256) ForgetDroppedPairs();
}

void PhysicsWorld::Impl::ForgetDroppedPairs() {
    if (droppedIds.empty()) return;
    // Every pair asks about both its ids: a small open table of the dropped ones.
    size_t size = 16;
    while (size < droppedIds.size() * 2) size *= 2;
    droppedTable.assign(size, 0);
    auto keyOf = [](int id) { return static_cast<uint64_t>(static_cast<uint32_t>(id) ^ 0x80000000u); };  // never 0
    for (int id : droppedIds) {
        size_t slot = TableSlot(keyOf(id), size);
        while (droppedTable[slot] != 0 && droppedTable[slot] != keyOf(id)) slot = (slot + 1) & (size - 1);
        droppedTable[slot] = keyOf(id);
    }
    auto dropped = [&](int id) {
        for (size_t slot = TableSlot(keyOf(id), size);; slot = (slot + 1) & (size - 1)) {
            if (droppedTable[slot] == keyOf(id)) return true;
            if (droppedTable[slot] == 0) return false;
        }
    };
    std::erase_if(pairs, [&dropped](const Pair& p) { return dropped(p.key.first) || dropped(p.key.second); });
    droppedIds.clear();
    pairTableValid = false;
}

void PhysicsWorld::Impl::IndexPairs() {
    size_t size = 16;
    while (size < pairs.size() * 2) size *= 2;
    pairTable.assign(size, {0, -1});
    for (size_t i = 0; i < pairs.size(); ++i) {
        const uint64_t key = PackKey(pairs[i].key);
        size_t slot = TableSlot(key, size);
        while (pairTable[slot].first != 0) slot = (slot + 1) & (size - 1);
        pairTable[slot] = {key, static_cast<int>(i)};
    }
    pairTableValid = true;
}

PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::FindPair(uint64_t key) {
    const size_t size = pairTable.size();
    for (size_t slot = TableSlot(key, size);; slot = (slot + 1) & (size - 1)) {
        if (pairTable[slot].first == key) return &pairs[static_cast<size_t>(pairTable[slot].second)];
        if (pairTable[slot].first == 0) return nullptr;
    }
}

void PhysicsWorld::Impl::TakeOut(BodyRec& b) {
    if (!b.inWorld) return;
    if (!b.rb->isKinematicObject()) {
        b.body->velocity_ = Ev(b.rb->getLinearVelocity());
        b.body->angularVelocity_ = Ev(b.rb->getAngularVelocity());
    }
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
    bodySlots[static_cast<size_t>(b.index)].dynamic = nullptr;
    MarkDirty(b);
}

void PhysicsWorld::Impl::Detach(ColliderRec& r) {
    if (r.standalone && r.object) world.removeCollisionObject(r.object.get());
    if (r.body) {
        BodyRec& b = *r.body;
        std::erase(b.attached, &r);
        if (!r.standalone) {
            TakeOut(b);
            std::erase(b.solids, &r);
        }
        r.body = nullptr;
    }
    if (r.live) DropPairs(r.id);
    r.object.reset();
    r.shape.reset();
    r.meshArray.reset();
    r.standalone = false;
    r.live = false;
}

BodyRec* PhysicsWorld::Impl::ResolveBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_ && rb->world_ == owner) return rb->rec_;
    return nullptr;
}

void PhysicsWorld::Impl::RebuildCollider(ColliderRec& r) {
    r.dirty = false;
    Detach(r);
    Collider& c = *r.collider;
    Placement pl = PlacementOf(c.transform());
    r.placement = pl;
    colliderSlots[static_cast<size_t>(r.index)].version = c.transform().placementVersion();
    std::string problem = Problem(c, pl);
    if (!problem.empty()) {
        if (problem != r.problem)
            Log::Error("[physics] " + std::string(TypeName(c.kind())) + " on \"" + PathOf(c.gameObject()) + "\": " + problem +
                           "; left out of the simulation",
                       &c.gameObject());
        r.problem = problem;
        return;
    }
    r.problem.clear();
    r.center = c.center();
    r.mesh = c.kind() == Collider::Kind::Mesh;
    if (!ComputeDims(c, pl.scale, r.dims)) return;  // scaled to nothing: out until it grows
    r.layers = Layers::MaskOf(c.gameObject().layer());
    r.excludes = c.excludeLayers();
    r.shape = MakeShape(r);
    BodyRec* body = ResolveBody(c);
    r.body = body;
    if (body) body->attached.push_back(&r);
    r.live = true;
    r.trigger = c.isTrigger();
    if (body && !c.isTrigger() && c.kind() != Collider::Kind::Mesh) {
        TakeOut(*body);
        auto pos = std::lower_bound(body->solids.begin(), body->solids.end(), &r,
                                    [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
        body->solids.insert(pos, &r);
        return;
    }
    r.standalone = true;
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setWorldTransform(Frame(FramePosition(c, pl), pl.rotation));
    r.object->setUserIndex(kShapeObject);
    r.object->setUserPointer(&r);
    r.object->setUserIndex2(r.id);
    const int objectFlags = (c.isTrigger() ? kTrigger : 0) | (body ? kHasBody : 0) | (r.excludes ? kExcludes : 0);
    r.object->setUserIndex3(objectFlags);
    int flags = 0;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    r.object->setCollisionFlags(flags);
    world.addCollisionObject(r.object.get(), objectFlags, body ? body->body->GetInstanceID() : 0);
    if (c.isTrigger() || body)
        r.object->forceActivationState(DISABLE_DEACTIVATION);
    else
        r.object->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    b.dirty = false;
    TakeOut(b);
    b.dirty = false;
    Rigidbody& body = *b.body;
    Placement pl = PlacementOf(body.transform());
    b.placement = pl;
    BodySlot& slot = bodySlots[static_cast<size_t>(b.index)];
    slot.version = body.transform().placementVersion();
    if (!pl.position.IsFinite() || !IsFinite(pl.rotation) || !pl.scale.IsFinite()) {
        std::string problem = "non-finite placement";
        if (problem != b.problem)
            Log::Error("[physics] Rigidbody on \"" + PathOf(body.gameObject()) + "\": " + problem + "; left out of the simulation",
                       &body.gameObject());
        b.problem = problem;
        b.suspended = true;
        return;
    }
    b.problem.clear();
    b.suspended = false;

    // Shape frames in world space, and the centre of mass.
    std::vector<btTransform> frames;
    b.ownShapesOnly = true;
    Vector3 weighted{};
    float volume = 0;
    for (ColliderRec* s : b.solids) {
        Placement sp = PlacementOf(s->collider->transform());
        s->placement = sp;
        s->version = s->collider->transform().placementVersion();
        if (&s->collider->transform() != &body.transform()) b.ownShapesOnly = false;
        s->chain.clear();
        for (const Transform* t = &s->collider->transform(); t && t != &body.transform(); t = t->parent())
            s->chain.push_back({t->localPosition(), t->localRotation(), t->localScale()});
        Vector3 fp = FramePosition(*s->collider, sp);
        frames.push_back(Frame(fp, sp.rotation));
        float v = std::max(Volume(s->dims, s->collider->kind()), 1e-9f);
        weighted += fp * v;
        volume += v;
    }
    slot.ownShapesOnly = b.ownShapesOnly;
    Vector3 com = pl.position;
    if (body.customCenterOfMass_)
        com = pl.position + pl.rotation * Vector3::Scale(body.centerOfMass_, pl.scale);
    else if (b.solids.size() == 1)
        com = Ev(frames[0].getOrigin());  // exactly on the shape, so it stays a plain shape, not a compound
    else if (volume > 0)
        com = weighted / volume;
    b.comOffset = Quaternion::Inverse(pl.rotation) * (com - pl.position);
    btTransform bodyFrame = Frame(com, pl.rotation);
    btTransform inv = bodyFrame.inverse();

    btCollisionShape* shape = &b.empty;
    b.compound.reset();
    b.compoundShape = false;
    if (!b.solids.empty()) {
        for (size_t i = 0; i < b.solids.size(); ++i) {
            b.solids[i]->child = static_cast<int>(i);
            b.solids[i]->localToBody = inv * frames[i];
        }
        const btTransform& only = b.solids[0]->localToBody;
        bool identity = b.solids.size() == 1 && only.getOrigin().length2() < kSameSpot &&
                        std::fabs(std::fabs(only.getRotation().getW()) - 1.0f) < 1e-6f;
        b.compoundShape = !identity;
        if (identity) {
            shape = b.solids[0]->shape.get();
        } else {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
            for (ColliderRec* s : b.solids) b.compound->addChildShape(s->localToBody, s->shape.get());
            shape = b.compound.get();
        }
    }

    bool kinematic = body.isKinematic_;
    b.kinematic = kinematic;
    b.transform = &body.transform();
    slot.drag = body.drag_;
    slot.angularDrag = body.angularDrag_;
    float mass = kinematic ? 0.0f : std::max(body.mass_, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (b.solids.empty())
            inertia = btVector3(1, 1, 1) * (0.4f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    // A body rebuilt for a new shape or scale keeps the forces added this step.
    btVector3 addedForce(0, 0, 0), addedTorque(0, 0, 0);
    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.rb = std::make_unique<btRigidBody>(info);
    } else {
        addedForce = b.rb->getTotalForce();
        addedTorque = b.rb->getTotalTorque();
        b.rb->setCollisionShape(shape);
        b.rb->setMassProps(mass, inertia);
    }
    btRigidBody& rb = *b.rb;
    rb.setWorldTransform(bodyFrame);
    rb.setInterpolationWorldTransform(bodyFrame);
    rb.setUserIndex(kBodyObject);
    rb.setUserPointer(&b);
    rb.setUserIndex2(b.solids.empty() ? 0 : b.solids[0]->id);
    b.layers = 0;
    b.excludes = b.solids.empty() ? 0 : ~0u;
    for (const ColliderRec* s : b.solids) {
        b.layers |= s->layers;
        b.excludes &= s->excludes;
    }
    const int objectFlags = (b.solids.empty() ? kNoShape : 0) | (b.compoundShape ? kCompound : 0) | kHasBody | (kinematic ? 0 : kDynamic) |
                            (b.excludes ? kExcludes : 0);
    rb.setUserIndex3(objectFlags);
    rb.setDamping(0, 0);
    rb.setSleepingThresholds(0.1f, 0.1f);
    int c = body.constraints_;
    rb.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1, c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                 c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
    rb.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1, c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                  c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    int rbFlags = rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!body.useGravity_) rbFlags |= BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(rbFlags);
    ChooseGyroscopicTerm(rb, inertia);
    rb.updateInertiaTensor();
    world.addRigidBody(&rb, objectFlags, body.GetInstanceID());
    rb.setGravity(body.useGravity_ && !kinematic ? Bt(owner->gravity_) : btVector3(0, 0, 0));
    if (kinematic) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
        rb.setLinearVelocity(Bt(body.velocity_));
        rb.setAngularVelocity(Bt(body.angularVelocity_));
    }
    rb.clearForces();
    if (!kinematic) {
        rb.applyCentralForce(addedForce);
        rb.applyTorque(addedTorque);
    }
    b.inWorld = true;
    slot.dynamic = kinematic ? nullptr : &rb;
}

bool PhysicsWorld::Impl::ResizeInPlace(ColliderRec& r, const Placement& pl) {
    // A shape of its own that only changed size: new dimensions, same place in the
    // broadphase and the same pairs (so no contact ends and starts again).
    Collider& c = *r.collider;
    if (!r.object || !r.shape || c.kind() == Collider::Kind::Mesh || !pl.position.IsFinite() || !IsFinite(pl.rotation) ||
        !pl.scale.IsFinite() || !Problem(c, pl).empty())
        return false;
    ShapeDims dims;
    if (!ComputeDims(c, pl.scale, dims)) return false;
    r.dims = std::move(dims);
    if (!Refit(*r.shape, r)) {
        std::unique_ptr<btCollisionShape> fresh = MakeShape(r);
        if (!fresh) return false;
        r.shape = std::move(fresh);
    }
    r.placement = pl;
    colliderSlots[static_cast<size_t>(r.index)].version = c.transform().placementVersion();
    r.object->setCollisionShape(r.shape.get());
    r.object->setWorldTransform(Frame(FramePosition(c, pl), pl.rotation));
    // An awake object gets its bounds from the step, the new shape and place having
    // changed its update revision.
    if (!r.object->isActive()) world.updateSingleAabb(r.object.get());
    return true;
}

bool PhysicsWorld::Impl::ReshapeInPlace(BodyRec& b, const Placement& pl) {
    // Taking a body out of the world and back costs a walk over every overlapping pair;
    // a shape that swells or a child that slides needs only its new dimensions.
    if (!b.inWorld || !b.rb || b.solids.empty() || !pl.position.IsFinite() || !IsFinite(pl.rotation) || !pl.scale.IsFinite())
        return false;
    Rigidbody& body = *b.body;
    std::vector<ReshapeNext>& next = reshapeNext;
    next.resize(b.solids.size());
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRec& s = *b.solids[i];
        Collider& c = *s.collider;
        if (!s.live || !s.shape || c.kind() == Collider::Kind::Mesh) return false;
        next[i].placement = PlacementOf(c.transform());
        next[i].dims = ShapeDims{};
        if (!Problem(c, next[i].placement).empty() || !ComputeDims(c, next[i].placement.scale, next[i].dims)) return false;
    }
    const btTransform bodyFrame = Frame(pl.position + pl.rotation * b.comOffset, pl.rotation);
    const btTransform inv = bodyFrame.inverse();
    for (size_t i = 0; i < b.solids.size(); ++i)
        next[i].local = inv * Frame(FramePosition(*b.solids[i]->collider, next[i].placement), next[i].placement.rotation);
    if (!b.compound) {
        // A lone shape stays the body's own only while it sits on the centre of mass.
        const btTransform& only = next[0].local;
        if (b.solids.size() != 1 || only.getOrigin().length2() >= kSameSpot || std::fabs(std::fabs(only.getRotation().getW()) - 1.0f) >= 1e-6f)
            return false;
    }
    // Shapes are refitted where they can be; the old ones that cannot live until the body
    // holds their successors.
    std::vector<std::unique_ptr<btCollisionShape>> old;
    bool refitted = true;
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRec& s = *b.solids[i];
        s.dims = std::move(next[i].dims);
        s.placement = next[i].placement;
        s.version = s.collider->transform().placementVersion();
        s.localToBody = next[i].local;
        s.chain.clear();
        for (const Transform* t = &s.collider->transform(); t && t != &body.transform(); t = t->parent())
            s.chain.push_back({t->localPosition(), t->localRotation(), t->localScale()});
        if (Refit(*s.shape, s)) continue;
        // Every kind but a mesh (left out above) has a shape.
        old.push_back(std::move(s.shape));
        s.shape = MakeShape(s);
        refitted = false;
    }
    btCollisionShape* shape = b.solids[0]->shape.get();
    std::unique_ptr<btCompoundShape> oldCompound;
    if (b.compound && refitted) {
        // The same children: their frames and bounds in the compound's tree are updated.
        for (size_t i = 0; i < b.solids.size(); ++i) b.compound->updateChildTransform(static_cast<int>(i), b.solids[i]->localToBody, false);
        b.compound->recalculateLocalAabb();
        shape = b.compound.get();
    } else if (b.compound) {
        // A fresh compound: its children are read anew by every pair's algorithm.
        oldCompound = std::move(b.compound);
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderRec* s : b.solids) b.compound->addChildShape(s->localToBody, s->shape.get());
        shape = b.compound.get();
    }
    btRigidBody& rb = *b.rb;
    rb.setCollisionShape(shape);
    if (!b.kinematic) {
        const float mass = std::max(body.mass_, 1e-7f);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        ChooseGyroscopicTerm(rb, inertia);
        rb.updateInertiaTensor();
    }
    b.placement = pl;
    bodySlots[static_cast<size_t>(b.index)].version = body.transform().placementVersion();
    rb.setWorldTransform(bodyFrame);
    if (!b.kinematic) {
        rb.setInterpolationWorldTransform(bodyFrame);
        rb.activate(true);
    }
    if (!rb.isActive()) world.updateSingleAabb(&rb);
    return true;
}

void PhysicsWorld::Impl::MarkDirty(ColliderRec& r) {
    if (!r.dirty) dirtyColliders.push_back(&r);
    r.dirty = true;
    anyDirty = true;
}

void PhysicsWorld::Impl::MarkDirty(BodyRec& b) {
    if (!b.dirty) dirtyBodies.push_back(&b);
    b.dirty = true;
    anyDirty = true;
}

void PhysicsWorld::Impl::Flush() {
    if (!anyDirty) return;
    anyDirty = false;
    // Rebuilt in the order of the records' lists, as a scan of them would.
    auto byIndex = [](const auto* x, const auto* y) { return x->index < y->index; };
    std::sort(dirtyColliders.begin(), dirtyColliders.end(), byIndex);
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        ColliderRec& r = *dirtyColliders[i];
        if (!r.dirty) continue;
        RebuildCollider(r);
        colliderSlots[static_cast<size_t>(r.index)].watched = r.standalone || !r.live;
    }
    dirtyColliders.clear();
    std::sort(dirtyBodies.begin(), dirtyBodies.end(), byIndex);
    // A rebuild takes its own body out first, which lists it again: only the ones listed
    // before the loop are rebuilt.
    for (size_t i = 0, n = dirtyBodies.size(); i < n; ++i)
        if (dirtyBodies[i]->dirty) RebuildBody(*dirtyBodies[i]);
    std::erase_if(dirtyBodies, [](const BodyRec* b) { return !b->dirty; });
    for (size_t i = 0; i < refilters.size(); ++i) Refilter(*refilters[i]);
    refilters.clear();
    anyDirty = false;
}

btRigidBody* PhysicsWorld::Impl::Ready(BodyRec* b) {
    if (!b) return nullptr;
    Flush();
    return b->inWorld ? b->rb.get() : nullptr;
}

void PhysicsWorld::Impl::ChooseBroadphaseMode() {
    // New pairs are found either by a search around each shape whose bounds left their
    // margin, or once per step by one walk of the whole tree; the walk pays once most of
    // the moving shapes leave their margins (thousands of flying drops), the searches while
    // few do (piles at rest).  Chosen right after a step, so every shape added or moved
    // before the next one is met by the same way of finding pairs.
    const btDbvtBroadphase& bp = broadphase;
    broadphase.m_deferedcollide = static_cast<int>(bp.m_updates_done) * 2 > bp.m_sets[0].m_leaves;
}

namespace {
// FramePosition from the record's copies, sparing a visit to the component.
Vector3 FramePositionOf(const ColliderRec& r, const Placement& p) {
    return r.mesh ? p.position : p.position + p.rotation * Vector3::Scale(r.center, p.scale);
}
}  // namespace

btTransform PhysicsWorld::Impl::ShapeFrame(const ColliderRec& r) const {
    if (r.standalone) return r.object->getWorldTransform();
    return r.body->rb->getWorldTransform() * r.localToBody;
}

// ------------------------------------------------------------------ world

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    EmptyReportHandlers();
    UseSphereContacts(impl_->dispatcher);
    UseCompoundPairContacts(impl_->dispatcher);
    UseCompoundContacts(impl_->dispatcher);
    impl_->world.setGravity(Bt(gravity_));
    impl_->world.setForceUpdateAllAabbs(false);
    impl_->world.getPairCache()->setOverlapFilterCallback(impl_.get());
    gCompoundChildShapePairCallback = ChildShapesMeet;
    gCompoundCompoundChildShapePairCallback = ChildShapesMeet;
    stageId_ = runtime_.AddStageCallback(Stage::PhysicsSimulate, [this] { Step(static_cast<float>(runtime_.options().fixedDelta)); });
}

PhysicsWorld::~PhysicsWorld() {
    runtime_.RemoveStageCallback(stageId_);
    for (auto& b : impl_->bodies) {
        if (b->inWorld) impl_->world.removeRigidBody(b->rb.get());
        b->body->rec_ = nullptr;
        b->body->world_ = nullptr;
    }
    for (auto& c : impl_->colliders) {
        if (c->standalone && c->object) impl_->world.removeCollisionObject(c->object.get());
        c->collider->rec_ = nullptr;
        c->collider->world_ = nullptr;
    }
}

void PhysicsWorld::SetGravity(Vector3 g) {
    gravity_ = g;
    impl_->world.setGravity(Bt(g));
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->body->useGravity_ && !b->body->isKinematic_) {
            b->rb->setGravity(Bt(g));
            b->rb->activate(true);
        }
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}

int PhysicsWorld::pairCount() const { return impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs(); }

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (auto& c : impl_->colliders) n += c->live ? 1 : 0;
    return n;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->transform = &c.transform();
    rec->id = c.GetInstanceID();
    rec->index = static_cast<int>(impl_->colliders.size());
    c.rec_ = rec.get();
    c.world_ = this;
    impl_->dirtyColliders.push_back(rec.get());
    impl_->colliderSlots.push_back({rec.get(), &c.transform(), ~0u, true});
    impl_->colliders.push_back(std::move(rec));
    impl_->anyDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    impl_->Detach(*r);
    std::erase(impl_->dirtyColliders, r);
    if (r->refilter) std::erase(impl_->refilters, r);
    auto& list = impl_->colliders;
    auto& slots = impl_->colliderSlots;
    size_t i = static_cast<size_t>(r->index);
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        slots[i] = slots.back();
        list[i]->index = static_cast<int>(i);
    }
    list.pop_back();
    slots.pop_back();
    c.rec_ = nullptr;
    c.world_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (!c.rec_) return;
    impl_->MarkDirty(*c.rec_);
}

void PhysicsWorld::ColliderFilterChanged(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r || r->refilter) return;
    r->refilter = true;
    impl_->refilters.push_back(r);
    impl_->anyDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->body = &b;
    rec->index = static_cast<int>(impl_->bodies.size());
    b.rec_ = rec.get();
    b.world_ = this;
    impl_->dirtyBodies.push_back(rec.get());
    impl_->bodySlots.push_back({rec.get(), &b.transform(), nullptr, ~0u, true, b.drag_, b.angularDrag_, {0, 0, 0}, {0, 0, 0}});
    impl_->bodies.push_back(std::move(rec));
    // Shapes below it now move with it.
    for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>(false))
        if (c->rec_ && c->world_ == this) impl_->MarkDirty(*c->rec_);
    impl_->anyDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    impl_->TakeOut(*r);
    for (ColliderRec* c : std::vector<ColliderRec*>(r->attached)) {
        impl_->Detach(*c);
        impl_->MarkDirty(*c);
    }
    std::erase(impl_->dirtyBodies, r);
    auto& list = impl_->bodies;
    auto& slots = impl_->bodySlots;
    size_t i = static_cast<size_t>(r->index);
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        slots[i] = slots.back();
        list[i]->index = static_cast<int>(i);
    }
    list.pop_back();
    slots.pop_back();
    b.rec_ = nullptr;
    b.world_ = nullptr;
    impl_->anyDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& b) {
    if (!b.rec_) return;
    impl_->TakeOut(*b.rec_);
}

// ------------------------------------------------------------------ step

void PhysicsWorld::Impl::SyncFromObjects() {
    // Only objects whose placement version moved since it was last taken are looked at,
    // from the compact slots: a resting object costs one read of its transform.
    // The transforms are spread over memory: the ones a few slots ahead are fetched early.
    constexpr size_t kAhead = 8;
    for (size_t i = 0, n = colliderSlots.size(); i < n; ++i) {
        if (i + kAhead < n && colliderSlots[i + kAhead].watched) colliderSlots[i + kAhead].transform->PrefetchPlacement();
        ColliderSlot& slot = colliderSlots[i];
        if (!slot.watched) continue;
        unsigned version = slot.transform->placementVersion();
        if (version == slot.version) continue;
        ColliderRec& r = *slot.rec;
        if (r.dirty) continue;
        slot.version = version;
        if (!r.live) {
            // Out for its placement or scale: try again once that changes.
            if (!(PlacementOf(*r.transform) == r.placement)) MarkDirty(r);
            continue;
        }
        if (!r.standalone) continue;
        Placement pl = PlacementOf(*r.transform);
        if (pl == r.placement) continue;
        if (!(pl.scale == r.placement.scale) && ResizeInPlace(r, pl)) continue;
        if (!(pl.scale == r.placement.scale) || !pl.position.IsFinite() || !IsFinite(pl.rotation)) {
            MarkDirty(r);
            continue;
        }
        r.placement = pl;
        r.object->setWorldTransform(Frame(FramePositionOf(r, pl), pl.rotation));
        if (!r.object->isActive()) world.updateSingleAabb(r.object.get());
    }
    for (size_t i = 0, n = bodySlots.size(); i < n; ++i) {
        if (i + kAhead < n) bodySlots[i + kAhead].transform->PrefetchPlacement();
        BodySlot& slot = bodySlots[i];
        unsigned version = slot.transform->placementVersion();
        if (version == slot.version && slot.ownShapesOnly) continue;
        BodyRec& b = *slot.rec;
        if (b.dirty) continue;
        if (!b.transform) b.transform = &b.body->transform();
        bool moved = version != slot.version;
        if (!slot.ownShapesOnly)
            for (ColliderRec* s : b.solids)
                if (unsigned v = s->transform->placementVersion(); v != s->version) {
                    s->version = v;
                    moved = true;
                }
        if (!moved) continue;
        slot.version = version;
        Placement pl = PlacementOf(*b.transform);
        if (b.suspended || !b.inWorld) {
            if (!(pl == b.placement)) TakeOut(b);
            continue;
        }
        bool reshape = !(pl.scale == b.placement.scale);
        if (!b.ownShapesOnly)
            for (ColliderRec* s : b.solids) {
                size_t k = 0;
                for (const Transform* t = s->transform; t && t != b.transform; t = t->parent(), ++k) {
                    Placement lp{t->localPosition(), t->localRotation(), t->localScale()};
                    if (k >= s->chain.size() || !(s->chain[k] == lp)) { reshape = true; break; }
                }
                if (reshape) break;
            }
        if (reshape && b.solids.empty() && !b.body->customCenterOfMass_) {
            // Nothing simulated depends on the scale of a body without solid shapes (its
            // triggers follow on their own); a swelling shield is not rebuilt every step.
            b.placement.scale = pl.scale;
            reshape = false;
        }
        if (reshape) {
            if (ReshapeInPlace(b, pl)) continue;
            for (ColliderRec* s : b.solids) MarkDirty(*s);
            TakeOut(b);
            continue;
        }
        if (pl.position == b.placement.position && pl.rotation.x == b.placement.rotation.x && pl.rotation.y == b.placement.rotation.y &&
            pl.rotation.z == b.placement.rotation.z && pl.rotation.w == b.placement.rotation.w)
            continue;
        if (!pl.position.IsFinite() || !IsFinite(pl.rotation)) { TakeOut(b); continue; }
        b.placement = pl;
        btTransform frame = Frame(pl.position + pl.rotation * b.comOffset, pl.rotation);
        b.rb->setWorldTransform(frame);
        if (!b.kinematic) {
            b.rb->setInterpolationWorldTransform(frame);
            b.rb->activate(true);
        }
        // Active bodies get their bounds updated by the step itself.
    }
}

void PhysicsWorld::Impl::WriteBack() {
    constexpr size_t kAhead = 8;
    for (size_t i = 0, n = bodySlots.size(); i < n; ++i) {
        if (i + kAhead < n && bodySlots[i + kAhead].dynamic) {
            __builtin_prefetch(bodySlots[i + kAhead].dynamic);
            bodySlots[i + kAhead].transform->PrefetchPlacement();
        }
        BodySlot& slot = bodySlots[i];
        if (!slot.dynamic || !slot.dynamic->isActive()) continue;
        BodyRec& b = *slot.rec;
        const btTransform& tr = b.rb->getWorldTransform();
        Vector3 p = Ev(tr.getOrigin());
        Quaternion q = Eq(tr.getRotation());
        if (!p.IsFinite() || !IsFinite(q)) {
            Log::Error("[physics] Rigidbody on \"" + PathOf(b.body->gameObject()) + "\": the simulation gave a non-finite placement; left out",
                       &b.body->gameObject());
            b.body->velocity_ = {};
            b.body->angularVelocity_ = {};
            world.removeRigidBody(b.rb.get());
            b.inWorld = false;
            slot.dynamic = nullptr;
            b.suspended = true;
            continue;
        }
        Transform& t = *b.transform;
        Vector3 at = b.comOffset == Vector3{} ? p : p - q * b.comOffset;
        t.SetPositionAndRotation(at, q);
        if (!t.parent()) {
            // A root keeps exactly what it was given (the rotation normalised).
            b.placement.position = at;
            b.placement.rotation = t.localRotation();
        } else {
            b.placement.position = t.position();
            b.placement.rotation = t.rotation();
        }
        // The body's own move leaves its shapes' places on it as they were at the sync.
        slot.version = t.placementVersion();
        if (!b.ownShapesOnly)
            for (ColliderRec* s : b.solids) s->version = s->transform->placementVersion();
    }
}

Vector3 PhysicsWorld::Impl::PointVelocity(const ColliderRec& r, const btVector3& point) const {
    if (!r.body || !r.body->inWorld) return {};
    const btRigidBody& rb = *r.body->rb;
    if (rb.isKinematicObject()) return Ev(rb.getVelocityInLocalPoint(point - rb.getCenterOfMassPosition()));
    btVector3 rel = point - rb.getCenterOfMassPosition();
    const BodySlot& slot = bodySlots[static_cast<size_t>(r.body->index)];
    return Ev(slot.preVelocity + slot.preAngular.cross(rel));
}

void PhysicsWorld::Impl::Report() {
    ForgetDroppedPairs();
    // The last step's touches stay readable while this step's are gathered.
    touches.swap(lastTouches);
    touches.clear();
    int manifolds = dispatcher.getNumManifolds();
    auto add = [&](ColliderRec* c0, ColliderRec* c1, const btPersistentManifold* m, int point) {
        bool flip = c0->id > c1->id;
        touches.push_back({flip ? std::make_pair(c1->id, c0->id) : std::make_pair(c0->id, c1->id), flip ? c1 : c0, flip ? c0 : c1,
                           c0->trigger || c1->trigger, flip, m, point, static_cast<int>(touches.size())});
    };
    auto gather = [&](const btPersistentManifold* m) {
        int n = m->getNumContacts();
        if (n == 0) return;
        const int f0 = m->getBody0()->getUserIndex3(), f1 = m->getBody1()->getUserIndex3();
        if (!((f0 | f1) & kCompound)) {
            // One shape on each side: the manifold is one pair, named from the objects alone
            // (the records are looked up only if the pair begins).
            if ((f0 | f1) & kNoShape) return;
            const int id0 = m->getBody0()->getUserIndex2(), id1 = m->getBody1()->getUserIndex2();
            if (id0 == id1) return;
            const bool trigger = (f0 | f1) & kTrigger;
            const float gap = trigger ? 0.0f : kContactGap;
            for (int j = 0; j < n; ++j)
                if (m->getContactPoint(j).getDistance() <= gap) {
                    const bool flip = id0 > id1;
                    touches.push_back({flip ? std::make_pair(id1, id0) : std::make_pair(id0, id1), nullptr, nullptr, trigger, flip, m, -1,
                                       static_cast<int>(touches.size())});
                    return;
                }
            return;
        }
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderRec* c0 = ColliderOf(m->getBody0(), pt.m_index0);
            ColliderRec* c1 = ColliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (pt.getDistance() > (c0->trigger || c1->trigger ? 0.0f : kContactGap)) continue;
            add(c0, c1, m, j);
        }
    };
    // Each manifold notes where its touches start in this step's list (companion A) and,
    // when both its objects rest, how many there are plus one (companion B; 0 otherwise).
    // Bullet leaves the manifold of two resting objects as it was, so a manifold that
    // rested at the last report and rests still has the same touches: they are copied.
    // The manifolds' objects are spread over memory: those a few manifolds ahead are
    // fetched early.
    constexpr int kAhead = 8;
    for (int i = 0; i < manifolds; ++i) {
        if (i + 2 * kAhead < manifolds) __builtin_prefetch(dispatcher.getManifoldByIndexInternal(i + 2 * kAhead));
        if (i + kAhead < manifolds) {
            const btPersistentManifold* ahead = dispatcher.getManifoldByIndexInternal(i + kAhead);
            __builtin_prefetch(ahead->getBody0());
            __builtin_prefetch(ahead->getBody1());
        }
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool resting = !m->getBody0()->isActive() && !m->getBody1()->isActive();
        int start = static_cast<int>(touches.size());
        if (resting && m->m_companionIdB > 0) {
            for (int k = m->m_companionIdA, to = k + m->m_companionIdB - 1; k < to; ++k) {
                touches.push_back(lastTouches[static_cast<size_t>(k)]);
                touches.back().order = static_cast<int>(touches.size()) - 1;
            }
        } else {
            gather(m);
        }
        m->m_companionIdA = start;
        m->m_companionIdB = resting ? static_cast<int>(touches.size()) - start + 1 : 0;
    }
    // The same touches in the same order as last time (and no pair dropped since): the
    // same pairs, nothing begins or ends.
    if (!pairsDropped && touches.size() == lastTouches.size() &&
        std::equal(touches.begin(), touches.end(), lastTouches.begin(), [](const Touch& x, const Touch& y) { return x.key == y.key; }))
        return;
    pairsDropped = false;
    // The pairs that go on are found by key in a table of the last report's pairs; only
    // the touches of the pairs that begin are sorted, as packed keys with their gathering
    // order (ids, then gathering).
    if (!pairTableValid) IndexPairs();
    ++reportStamp;
    sorted.clear();
    for (const Touch& t : touches) {
        const uint64_t key = PackKey(t.key);
        if (Pair* p = FindPair(key)) p->seen = reportStamp;
        else sorted.push_back({key, static_cast<uint32_t>(t.order)});
    }
    std::sort(sorted.begin(), sorted.end());
    auto touch = [this](size_t i) -> const Touch& { return touches[sorted[i].second]; };

    // Events name their contact points as a range of one shared list.
    begins.clear();
    ends.clear();
    eventPoints.clear();
    freshPairs.clear();
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j < sorted.size() && sorted[j].first == sorted[i].first) ++j;
        const Touch& t = touch(i);
        ColliderRec* a = t.a;
        ColliderRec* b = t.b;
        if (!a) {
            ColliderRec* c0 = ColliderOf(t.manifold->getBody0(), 0);
            ColliderRec* c1 = ColliderOf(t.manifold->getBody1(), 0);
            a = t.flip ? c1 : c0;
            b = t.flip ? c0 : c1;
        }
        freshPairs.push_back({t.key, a, b, t.trigger});
        Event e{t.trigger, true, a->collider, b->collider, eventPoints.size(), eventPoints.size(), {}};
        if (!t.trigger) {
            float gap = kContactGap;
            for (size_t k = i; k < j; ++k) {
                const Touch& tk = touch(k);
                int from = tk.point < 0 ? 0 : tk.point, to = tk.point < 0 ? tk.manifold->getNumContacts() : tk.point + 1;
                for (int q = from; q < to; ++q) {
                    const btManifoldPoint& pt = tk.manifold->getContactPoint(q);
                    if (pt.getDistance() > gap) continue;
                    btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                    if (e.pointsEnd == e.pointsBegin) e.relative = PointVelocity(*b, p) - PointVelocity(*a, p);
                    // The manifold normal points from body 1 towards body 0.
                    Vector3 normal = Ev(pt.m_normalWorldOnB);
                    if (tk.flip) normal = -normal;
                    eventPoints.push_back({Ev(p), normal, pt.getDistance(), a->collider, b->collider});
                    e.pointsEnd = eventPoints.size();
                }
            }
        }
        begins.push_back(std::move(e));
        i = j;
    }
    // The pairs that went on and the new ones, merged by key; the others end.
    nextPairs.clear();
    size_t fresh = 0;
    for (const Pair& p : pairs) {
        if (p.seen != reportStamp) {
            ends.push_back({p.trigger, false, p.a->collider, p.b->collider, 0, 0, {}});
            continue;
        }
        while (fresh < freshPairs.size() && freshPairs[fresh].key < p.key) nextPairs.push_back(freshPairs[fresh++]);
        nextPairs.push_back(p);
    }
    while (fresh < freshPairs.size()) nextPairs.push_back(freshPairs[fresh++]);
    if (!begins.empty() || !ends.empty()) {
        pairs.swap(nextPairs);
        pairTableValid = false;
    }
    if (begins.empty() && ends.empty()) return;
    // Trigger reports first, then contacts; begins before ends; by instance ids within.
    for (int pass = 0; pass < 2; ++pass) {
        bool trigger = pass == 0;
        for (const Event& e : begins)
            if (e.trigger == trigger) Deliver(e, true);
        for (const Event& e : ends)
            if (e.trigger == trigger) Deliver(e, false);
    }
}

void PhysicsWorld::Impl::Deliver(const Event& e, bool begin) {
    const bool trigger = e.trigger;
    const ReportHook hook = trigger ? (begin ? ReportHook::TriggerEnter : ReportHook::TriggerExit)
                                    : (begin ? ReportHook::CollisionEnter : ReportHook::CollisionExit);
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? e.a.get() : e.b.get();
        Collider* other = side == 0 ? e.b.get() : e.a.get();
        if (!self || !other) return;
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
        // Handles, as a receiver may destroy the others; the list is reused across reports.
        // Only components whose type handles this report are listed: the others would do
        // nothing with it.
        std::vector<Handle<Component>>& receivers = receiverScratch;
        receivers.clear();
        for (GameObject* g : targets) {
            if (!g || !g->activeInHierarchy()) continue;
            g->ForEachComponent<Component>([&receivers, hook](Component* c) {
                if (Handles(*c, hook)) receivers.emplace_back(c);
            });
        }
        if (receivers.empty()) continue;
        // One report is handed out at a time: the record and its contact list are reused.
        Collision& col = collisionScratch;
        col.contacts.clear();
        if (!trigger) {
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.gameObject = &other->gameObject();
            col.transform = &other->transform();
            col.relativeVelocity = side == 0 ? e.relative : -e.relative;
            for (size_t k = e.pointsBegin; k < e.pointsEnd; ++k) {
                const ContactPoint& p = eventPoints[k];
                col.contacts.push_back(side == 0 ? p : ContactPoint{p.point, -p.normal, p.separation, p.otherCollider, p.thisCollider});
            }
        }
        Handle<Collider> otherHandle(other);
        for (auto& h : receivers) {
            Component* c = h.get();
            if (!c || !otherHandle) continue;
            if (trigger) {
                if (begin) c->OnTriggerEnter(*otherHandle);
                else c->OnTriggerExit(*otherHandle);
            } else {
                if (begin) c->OnCollisionEnter(col);
                else c->OnCollisionExit(col);
            }
        }
    }
}

void PhysicsWorld::Step(float dt) {
    Impl& im = *impl_;
    im.Flush();
    im.SyncFromObjects();
    im.Flush();
    for (Impl::BodySlot& slot : im.bodySlots) {
        if (!slot.dynamic) continue;
        btRigidBody& rb = *slot.dynamic;
        if (rb.isActive()) {
            if (slot.drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() / (1.0f + slot.drag * dt));
            if (slot.angularDrag > 0) rb.setAngularVelocity(rb.getAngularVelocity() / (1.0f + slot.angularDrag * dt));
        }
        slot.preVelocity = rb.getLinearVelocity();
        slot.preAngular = rb.getAngularVelocity();
    }
    im.world.stepSimulation(dt, 0);
    ++stepCount_;
    im.ChooseBroadphaseMode();
    im.WriteBack();
    im.Report();
}

// ------------------------------------------------------------------ queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, unsigned layerMask, QueryTriggerInteraction q) {
    Impl& im = *impl_;
    im.Flush();
    std::vector<Collider*> out;
    if (!center.IsFinite() || !std::isfinite(radius) || radius < 0) return out;
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    struct Gather : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*> found;
        bool process(const btBroadphaseProxy* p) override {
            found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
            return true;
        }
    } gather;
    btVector3 r(radius, radius, radius);
    im.broadphase.aabbTest(Bt(center) - r, Bt(center) + r, gather);
    std::vector<std::pair<std::pair<float, int>, Collider*>> hits;
    auto consider = [&](ColliderRec* c) {
        if (!c || !c->live) return;
        if (!(layerMask & Layers::MaskOf(c->collider->gameObject().layer()))) return;
        if (c->collider->isTrigger() && !triggers) return;
        btTransform frame = im.ShapeFrame(*c);
        Vector3 local = Ev(frame.invXform(Bt(center)));
        float d = (ClosestPointLocal(c->dims, c->collider->kind(), local) - local).magnitude();
        if (d <= radius) hits.push_back({{d, c->id}, c->collider});
    };
    for (const btCollisionObject* o : gather.found) {
        if (o->getUserIndex() == 1) {
            for (ColliderRec* s : static_cast<const BodyRec*>(o->getUserPointer())->solids) consider(s);
        } else {
            consider(im.ColliderOf(o, -1));
        }
    }
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

namespace {
// Whether a query may take anything of the proxy's object: a lone shape whose every hit
// the query would refuse (a trigger, a masked layer, no body when only bodies count) is
// not cast against at all.
bool MayHit(const btBroadphaseProxy* p, unsigned mask, bool triggers, bool bodiesOnly) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() != kShapeObject) return true;
    const auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
    return c && c->live && !(c->collider->isTrigger() && !triggers) && (mask & Layers::MaskOf(c->collider->gameObject().layer())) &&
           !(bodiesOnly && !c->collider->attachedRigidbody());
}
}  // namespace

namespace {
// The closest live shape along a ray in the mask, triggers only when they count.
struct ClosestHit : btCollisionWorld::RayResultCallback {
    PhysicsWorld::Impl* im = nullptr;
    unsigned mask = 0;
    bool triggers = true;
    ColliderRec* best = nullptr;
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* p) const override { return MayHit(p, mask, triggers, false); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = im->ColliderOf(r.m_collisionObject, child);
        if (!c || !c->live || (c->collider->isTrigger() && !triggers) ||
            !(mask & Layers::MaskOf(c->collider->gameObject().layer())))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, unsigned layerMask,
                           QueryTriggerInteraction q) {
    Impl& im = *impl_;
    im.Flush();
    Vector3 dir = direction.normalized();
    if (dir == Vector3{} || !origin.IsFinite() || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, 1e5f);
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    ClosestHit ray;
    ray.im = &im;
    ray.mask = layerMask;
    ray.triggers = triggers;
    btVector3 from = Bt(origin), to = Bt(origin + dir * length);
    im.world.rayTest(from, to, ray);
    if (!ray.best) return false;
    hit.collider = ray.best->collider;
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.transform = &hit.collider->transform();
    hit.distance = ray.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = Ev(ray.normal.normalized());
    return true;
}

namespace {
// Rays cast together share one broadphase query while their bounds stay this close.
constexpr float kBatchSpan = 2.0f;
constexpr size_t kBatchRays = 32;

// Bullet's own test of a ray against a broadphase box, with the same inputs as its ray
// walk: a batched ray meets exactly the objects a lone one would, in the same order.
struct BroadphaseRay {
    btVector3 from, inverse;
    unsigned signs[3];
    btScalar lambdaMax;
    BroadphaseRay(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom) {
        btVector3 dir = rayTo - rayFrom;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < 0;
        }
        lambdaMax = dir.dot(rayTo - rayFrom);
    }
    bool Meets(const btDbvtVolume& v) const {
        const btVector3 bounds[2] = {v.Mins(), v.Maxs()};
        btScalar tmin = 1;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax);
    }
};
}  // namespace

void PhysicsWorld::RaycastBatch(const std::vector<RayQuery>& rays, std::vector<RaycastHit>& hits, unsigned layerMask,
                                QueryTriggerInteraction q) {
    Impl& im = *impl_;
    im.Flush();
    hits.assign(rays.size(), RaycastHit{});
    const bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    ClosestHit ray;
    ray.im = &im;
    ray.mask = layerMask;
    ray.triggers = triggers;
    // Objects whose bounds meet a bunch's bounds, but for those the rays could not hit.
    struct Candidate {
        const btCollisionObject* object;
        const btDbvtNode* leaf;
    };
    struct Gather : btBroadphaseAabbCallback {
        std::vector<Candidate> found;
        unsigned mask = 0;
        bool triggers = true;
        bool process(const btBroadphaseProxy* p) override {
            if ((p->m_collisionFilterGroup & kNoShape) || !MayHit(p, mask, triggers, false)) return true;
            found.push_back({static_cast<const btCollisionObject*>(p->m_clientObject), static_cast<const btDbvtProxy*>(p)->leaf});
            return true;
        }
    } gather;
    gather.mask = layerMask;
    gather.triggers = triggers;
    struct Segment {
        Vector3 dir;
        float length;
        btVector3 from, to;
    };
    std::vector<Segment> segments(rays.size());
    size_t begin = 0;
    while (begin < rays.size()) {
        // A bunch: the next rays while their common bounds stay within the span.
        btVector3 lo(0, 0, 0), hi(0, 0, 0);
        bool started = false;
        size_t end = begin;
        for (; end < rays.size() && end - begin < kBatchRays; ++end) {
            const RayQuery& r = rays[end];
            Segment& s = segments[end];
            s.dir = r.direction.normalized();
            s.length = 0;
            if (s.dir == Vector3{} || !r.origin.IsFinite() || !(r.maxDistance > 0)) continue;
            s.length = std::min(r.maxDistance, 1e5f);
            s.from = Bt(r.origin);
            s.to = Bt(r.origin + s.dir * s.length);
            btVector3 rlo = s.from, rhi = s.from;
            rlo.setMin(s.to);
            rhi.setMax(s.to);
            if (started) {
                rlo.setMin(lo);
                rhi.setMax(hi);
                const btVector3 span = rhi - rlo;
                if (span.x() > kBatchSpan || span.y() > kBatchSpan || span.z() > kBatchSpan) break;
            }
            lo = rlo;
            hi = rhi;
            started = true;
        }
        gather.found.clear();
        // A little wider than the rays: the walk's round-off may reach just past an end.
        const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
        if (started) im.broadphase.aabbTest(lo - slack, hi + slack, gather);
        for (size_t i = begin; i < end; ++i) {
            const Segment& s = segments[i];
            if (!(s.length > 0)) continue;
            ray.m_closestHitFraction = 1;
            ray.m_collisionObject = nullptr;
            ray.best = nullptr;
            btTransform from, to;
            from.setIdentity();
            to.setIdentity();
            from.setOrigin(s.from);
            to.setOrigin(s.to);
            const BroadphaseRay walk(s.from, s.to);
            for (const Candidate& c : gather.found) {
                if (ray.m_closestHitFraction == 0) break;
                if (!walk.Meets(c.leaf->volume)) continue;
                btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(c.object), c.object->getCollisionShape(),
                                                c.object->getWorldTransform(), ray);
            }
            if (!ray.best) continue;
            RaycastHit& hit = hits[i];
            hit.collider = ray.best->collider;
            hit.rigidbody = hit.collider->attachedRigidbody();
            hit.transform = &hit.collider->transform();
            hit.distance = ray.m_closestHitFraction * s.length;
            hit.point = rays[i].origin + s.dir * hit.distance;
            hit.normal = Ev(ray.normal.normalized());
        }
        begin = end;
    }
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                              unsigned layerMask, QueryTriggerInteraction q, bool bodiesOnly) {
    Impl& im = *impl_;
    im.Flush();
    Vector3 dir = direction.normalized();
    if (dir == Vector3{} || !origin.IsFinite() || !(maxDistance > 0) || !(radius > 0)) return false;
    float length = std::min(maxDistance, 1e5f);
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    struct Sweep : btCollisionWorld::ConvexResultCallback {
        Impl* im = nullptr;
        unsigned mask = 0;
        bool triggers = true;
        bool bodiesOnly = false;
        ColliderRec* best = nullptr;
        btVector3 point, normal;
        bool needsCollision(btBroadphaseProxy* p) const override { return MayHit(p, mask, triggers, bodiesOnly); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRec* c = im->ColliderOf(r.m_hitCollisionObject, child);
            if (!c || !c->live || (c->collider->isTrigger() && !triggers) ||
                !(mask & Layers::MaskOf(c->collider->gameObject().layer())) || r.m_hitFraction <= 0 ||
                (bodiesOnly && !c->collider->attachedRigidbody()))
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            best = c;
            point = r.m_hitPointLocal;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } sweep;
    sweep.im = &im;
    sweep.mask = layerMask;
    sweep.triggers = triggers;
    sweep.bodiesOnly = bodiesOnly;
    btSphereShape ball(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(Bt(origin));
    to.setOrigin(Bt(origin + dir * length));
    im.world.convexSweepTest(&ball, from, to, sweep);
    if (!sweep.best) return false;
    hit.collider = sweep.best->collider;
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.transform = &hit.collider->transform();
    hit.distance = sweep.m_closestHitFraction * length;
    hit.point = Ev(sweep.point);
    hit.normal = Ev(sweep.normal.normalized());
    return true;
}

}  // namespace engine
