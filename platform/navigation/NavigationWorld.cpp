/*
 * Turns level shapes into a navigation mesh and walks agents over it. Enabling or disabling a
 * surface marks the mesh stale; EnsureReady, which the queries and the frame update call first,
 * then runs Build and attaches waiting agents. Build gathers triangles into a MeshInput, which
 * doubles as the key for reusing a mesh, and sets up a fresh Detour mesh, query and crowd.
 * UpdateAgents takes in objects moved from outside, steps the crowd and writes positions back. An
 * enabled agent shares an AgentRec with the world; its crowd index dies with the crowd, so it is
 * cleared before a crowd is dropped.
 */
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

namespace {
// Each area gets one bit of a polygon's flags, and Detour keeps those in 16 bits, so there can be
// no more areas than this.
constexpr int kMaxAreas = 16;
constexpr float kMaxAgentRadius = 2.0f;
// How far from the mesh an agent may stand and still attach to it.
constexpr float kAttachHalfExtents[3] = {2.0f, 3.0f, 2.0f};
// Targets further than this from the mesh are refused.
constexpr float kTargetHalfExtents[3] = {4.0f, 8.0f, 4.0f};
// Avoidance sampling patterns, and the count of walking agents above which a crowd
// uses the coarser one.
constexpr unsigned char kAvoidanceFine = 3;
constexpr unsigned char kAvoidanceCrowded = 2;
constexpr int kCrowdedAgents = 40;

struct AgentRec {
    // The world owns the record and the agent points to it through rec_, so AddAgent and
    // RemoveAgent set and clear both sides together. OnDisable ends the record, so a target does
    // not survive disabling.
    NavMeshAgent* agent = nullptr;
    int index = -1;           // in the crowd; -1 while not on the mesh
    bool waiting = true;      // to be attached
    bool offPending = false;   // found off the mesh: warned at the next agent update if still enabled
    bool hasTarget = false;
    bool pathFound = false;
    Vector3 target;
    Vector3 written;          // object position the world last wrote
    Vector3 placed{NAN, NAN, NAN};  // the crowd position plus offset behind it
    float lastDistance = 1e30f;  // to the end of the path, at the last update
    int filter = 0;
    // The mesh point of the last target asked for: an agent moved by code asks for the
    // same target again, and finding the nearest polygon is most of what that costs.
    Vector3 asked{NAN, NAN, NAN};
    int askedMask = 0;
    // Polygon references belong to one mesh, so a remembered one counts only while this equals
    // meshGeneration.
    unsigned askedMesh = 0;
    dtPolyRef askedRef = 0;
    Vector3 askedPoint;
};

// These overloads give Recast's and Detour's separate free functions one name, so that the single
// deleter Freer serves every Owned pointer.
void Free(rcHeightfield* p) { rcFreeHeightField(p); }
void Free(rcCompactHeightfield* p) { rcFreeCompactHeightfield(p); }
void Free(rcContourSet* p) { rcFreeContourSet(p); }
void Free(rcPolyMesh* p) { rcFreePolyMesh(p); }
void Free(rcPolyMeshDetail* p) { rcFreePolyMeshDetail(p); }
void Free(dtNavMesh* p) { dtFreeNavMesh(p); }
void Free(dtNavMeshQuery* p) { dtFreeNavMeshQuery(p); }
void Free(dtCrowd* p) { dtFreeCrowd(p); }
struct Freer {
    template <class T>
    void operator()(T* p) const { Free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

bool ActiveChain(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// Destroyed this frame (itself or a parent): gone at the end of the frame.
bool Leaving(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (t->gameObject().destroying()) return true;
    return false;
}

// Triangles of one shape in world space (spheres and capsules as their boxes).
void AppendShape(const Collider& c, int area, std::vector<float>& verts, std::vector<int>& tris, std::vector<unsigned char>& areas) {
    const Transform& t = c.transform();
    int base = static_cast<int>(verts.size() / 3);
    auto add = [&](Vector3 local) {
        Vector3 w = t.TransformPoint(local);
        verts.insert(verts.end(), {w.x, w.y, w.z});
    };
    // The bits of i choose the side on x, y and z: corner 5 is binary 101, so +x, -y, +z. The
    // local corners go through the transform, so a turned box keeps its slant.
    auto box = [&](Vector3 center, Vector3 half) {
        for (int i = 0; i < 8; ++i)
            add(center + Vector3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z});
        // Recast's winding: the top face's normal points up.
        static const int faces[12][3] = {{0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2},
                                         {1, 3, 7}, {1, 7, 5}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
        for (auto& f : faces) {
            tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
            areas.push_back(static_cast<unsigned char>(area));
        }
    };
    switch (c.kind()) {
        case Collider::Kind::Box: box(c.center(), static_cast<const BoxCollider&>(c).size() * 0.5f); break;
        case Collider::Kind::Sphere: {
            float r = static_cast<const SphereCollider&>(c).radius();
            box(c.center(), {r, r, r});
            break;
        }
        case Collider::Kind::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            Vector3 half{k.radius(), k.radius(), k.radius()};
            // Half the height counts from the centre and includes the caps, but is never less than
            // the radius: radius 0.5 and height 2 give 1.0, height 0.6 gives 0.5. The clamp keeps
            // a bad direction inside the three axes.
            half[std::clamp(k.direction(), 0, 2)] = std::max(k.radius(), k.height() * 0.5f);
            box(c.center(), half);
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            for (const Vector3& v : m.vertices()) add(v);
            const auto& idx = m.triangles();
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                // Front faces are clockwise seen from outside (the engine's winding), as Recast wants them.
                tris.insert(tris.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
                areas.push_back(static_cast<unsigned char>(area));
            }
            break;
        }
    }
}

// Build asks this before AppendShape. A mesh index out of range would make Recast read outside the
// vertex array, and the size test of a box also refuses NaN and infinity.
bool ShapeUsable(const Collider& c) {
    switch (c.kind()) {
        case Collider::Kind::Box: {
            Vector3 s = static_cast<const BoxCollider&>(c).size();
            return s.IsFinite() && s.x > 0 && s.y > 0 && s.z > 0;
        }
        case Collider::Kind::Sphere: return static_cast<const SphereCollider&>(c).radius() > 0;
        case Collider::Kind::Capsule: return static_cast<const CapsuleCollider&>(c).radius() > 0;
        case Collider::Kind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            if (m.triangles().size() % 3) return false;
            for (int i : m.triangles())
                if (i < 0 || static_cast<size_t>(i) >= m.vertices().size()) return false;
            return !m.triangles().empty();
        }
    }
    return false;
}

// What a mesh is built from: the first surface's settings and the walkable shapes.
struct MeshInput {
    float cellSize = 0, cellHeight = 0, agentMaxSlope = 0, agentHeight = 0, agentClimb = 0, agentRadius = 0;
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // An exact comparison, and the vertices are in world space: the same level moved, or its
    // shapes gathered in another order, normally counts as a new input and gets its own mesh.
    bool operator==(const MeshInput&) const = default;
};
}  // namespace

struct NavigationWorld::Impl {
    std::vector<NavMeshSurface*> surfaces;
    std::vector<std::unique_ptr<AgentRec>> agents;
    bool stale = false;
    // Query and crowd point into the mesh. Members are destroyed in reverse order, so it outlives
    // both.
    Owned<dtNavMesh> mesh;
    Owned<dtNavMeshQuery> query;
    Owned<dtCrowd> crowd;
    int crowdCapacity = 128;
    // The position of a mask here is its filter slot in the crowd. Slot 0 takes all areas and is
    // the fallback when the slots run out; slots are never given back.
    std::vector<int> filterMasks{-1};
    unsigned meshGeneration = 1;  // changes whenever the mesh is dropped, so before every new one
    float walkableClimb = 0.4f;
    // Input of the mesh in use, and the meshes built lately with their inputs.
    std::unique_ptr<MeshInput> current;
    struct BuiltMesh {
        MeshInput input;
        std::vector<unsigned char> data;
        int polygons = 0;
    };
    static constexpr size_t kBuiltKept = 128;  // a few KB each
    std::vector<BuiltMesh> built;
    std::vector<BuiltMesh> baked;  // read from a file; never dropped

    // BuildMeshData sets one flag bit per area, so an area mask works directly as include flags.
    // -1 becomes 0xFFFF and admits all sixteen; 0 admits none.
    dtQueryFilter Filter(int areaMask) const {
        dtQueryFilter f;
        f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
        f.setExcludeFlags(0);
        return f;
    }
    int FilterIndex(int mask) {
        for (size_t i = 0; i < filterMasks.size(); ++i)
            if (filterMasks[i] == mask) return static_cast<int>(i);
        if (filterMasks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
            Log::Warning("[navigation] too many different agent area masks; using all areas");
            return 0;
        }
        filterMasks.push_back(mask);
        if (crowd) *crowd->getEditableFilter(static_cast<int>(filterMasks.size() - 1)) = Filter(mask);
        return static_cast<int>(filterMasks.size() - 1);
    }
    bool Nearest(Vector3 p, const float* ext, int mask, dtPolyRef& ref, Vector3& out) const {
        if (!query) return false;
        dtQueryFilter f = Filter(mask);
        float pos[3] = {p.x, p.y, p.z}, nearest[3];
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(pos, ext, &f, &ref, nearest)) || !ref) return false;
        out = {nearest[0], nearest[1], nearest[2]};
        return true;
    }
    dtCrowdAgentParams Params(const NavMeshAgent& a, int filter) const {
        dtCrowdAgentParams p{};
        p.radius = std::min(a.radius(), kMaxAgentRadius);
        p.height = a.height();
        p.maxAcceleration = a.acceleration();
        // Zero speed is part of what makes a stopped agent stand, so a change of isStopped must
        // reach the crowd through AgentParamsChanged.
        p.maxSpeed = a.isStopped() ? 0.0f : a.speed();
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                        DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = kAvoidanceFine;
        p.separationWeight = 2.0f;
        p.queryFilterType = static_cast<unsigned char>(filter);
        return p;
    }
    bool MakeCrowd(int capacity) {
        crowd.reset(dtAllocCrowd());
        crowdCapacity = capacity;
        if (!crowd->init(capacity, kMaxAgentRadius, mesh.get())) {
            crowd.reset();
            return false;
        }
        dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(0);
        params.velBias = 0.5f;
        // The pattern is the centre plus divs times rings, repeated for each depth: (1 + 7 * 2) *
        // 3 = 45, and below (1 + 5 * 2) * 2 = 22.
        params.adaptiveDivs = 7;  // 45 samples
        params.adaptiveRings = 2;
        params.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(kAvoidanceFine, &params);
        params.adaptiveDivs = 5;  // 22 samples
        params.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(kAvoidanceCrowded, &params);
        for (size_t i = 0; i < filterMasks.size(); ++i) *crowd->getEditableFilter(static_cast<int>(i)) = Filter(filterMasks[i]);
        return true;
    }
    void Place(AgentRec& r, Vector3 p) {
        Transform& t = r.agent->transform();
        Vector3 at = p + Vector3{0, r.agent->baseOffset(), 0};
        t.SetPosition(at);
        // Read back rather than copied from at, so that rounding inside the transform is not taken
        // for a move by code.
        r.written = t.position();
        r.placed = Vector3{NAN, NAN, NAN};
    }
    // Puts an agent on the mesh near its object (or the given point).
    bool Attach(AgentRec& r, Vector3 from, bool warnWhenOff) {
        // Cleared even when the attempt fails, so an agent off the mesh is not searched for again
        // at every EnsureReady; Build sets it again for a new mesh.
        r.waiting = false;
        if (!crowd) return false;
        dtPolyRef ref;
        Vector3 p;
        // The search comes before Detach, so when it finds nothing an agent already in the crowd
        // keeps its place, as after a failed Warp.
        if (!Nearest(from, kAttachHalfExtents, r.agent->areaMask(), ref, p)) {
            if (warnWhenOff) r.offPending = true;
            return false;
        }
        r.offPending = false;
        Detach(r);
        r.filter = FilterIndex(r.agent->areaMask());
        dtCrowdAgentParams params = Params(*r.agent, r.filter);
        float pos[3] = {p.x, p.y, p.z};
        int idx = crowd->addAgent(pos, &params);
        // A full crowd gives a negative index. Regrow then doubles it, from 128 to 256 the first
        // time, and moves the others over; r was detached just before, so it is not among them and
        // is added here.
        if (idx < 0) {
            Regrow();
            idx = crowd->addAgent(pos, &params);
            if (idx < 0) return false;
        }
        r.index = idx;
        Place(r, p);
        // The new crowd agent knows no target, so one set earlier is asked for again and the walk
        // goes on.
        if (r.hasTarget) Request(r);
        return true;
    }
    // An object pushed a little off its agent's place (a body the physics step nudged)
    // takes the agent with it along the mesh: the agent keeps its path and its speed, as
    // a walker bumped in a crowd does.  Anything further, or off the agent's floor, is a
    // move by code and attaches the agent again where it was put.
    bool Follow(AgentRec& r, Vector3 now) {
        dtCrowdAgent* ag = crowd->getEditableAgent(r.index);
        if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING || !now.IsFinite()) return false;
        const float feet[3] = {now.x, now.y - r.agent->baseOffset(), now.z};
        const float dx = feet[0] - ag->npos[0], dz = feet[2] - ag->npos[2];
        const float reach = ag->params.radius;
        // With radius 0.5 and height 2, a push of up to 0.5 sideways and 1 up or down is followed.
        if (dx * dx + dz * dz > reach * reach || std::fabs(feet[1] - ag->npos[1]) > ag->params.height * 0.5f) return false;
        // The corridor moves along the surface and stops at its edges, so the result may fall
        // short of feet; npos takes the corridor's position to keep the two in step.
        if (!ag->corridor.movePosition(feet, query.get(), crowd->getFilter(ag->params.queryFilterType))) return false;
        dtVcopy(ag->npos, ag->corridor.getPos());
        // The crowd's position is the agent's from here on: the object is written again.
        r.placed = Vector3{NAN, NAN, NAN};
        r.written = now;
        // The push is taken; what speed the contact left the body would slide it on at
        // every step, against the walk (a hit that should fling it lets its agent go).
        if (Rigidbody* body = r.agent->GetComponent<Rigidbody>(); body && !body->isKinematic()) body->SetVelocity({});
        return true;
    }
    // Target and hasTarget stay, so a later Attach can resume the walk.
    void Detach(AgentRec& r) {
        if (r.index >= 0 && crowd) crowd->removeAgent(r.index);
        r.index = -1;
    }
    // The list is taken before MakeCrowd destroys the old crowd, and each index is cleared so that
    // Attach does not remove a slot of the new one. The agents start again from their objects'
    // positions, at rest, with their targets requested anew.
    void Regrow() {
        std::vector<AgentRec*> on;
        for (auto& a : agents)
            if (a->index >= 0) { on.push_back(a.get()); a->index = -1; }
        MakeCrowd(crowdCapacity * 2);
        for (AgentRec* a : on) Attach(*a, a->agent->transform().position() - Vector3{0, a->agent->baseOffset(), 0}, false);
    }
    // Needs an agent already in the crowd. A remembered point counts for the same target, area
    // mask and mesh; asked starts as NaN, which equals nothing, so the first request searches.
    bool Request(AgentRec& r) {
        dtPolyRef ref;
        Vector3 p;
        r.pathFound = false;
        const int mask = r.agent->areaMask();
        if (r.target == r.asked && mask == r.askedMask && r.askedMesh == meshGeneration) {
            ref = r.askedRef;
            p = r.askedPoint;
        } else if (Nearest(r.target, kTargetHalfExtents, mask, ref, p)) {
            r.asked = r.target;
            r.askedMask = mask;
            r.askedMesh = meshGeneration;
            r.askedRef = ref;
            r.askedPoint = p;
        } else {
            r.hasTarget = false;
            crowd->resetMoveTarget(r.index);
            return false;
        }
        float pos[3] = {p.x, p.y, p.z};
        // Starts huge so that the stall test in UpdateAgents sees great progress at the first step
        // of a new path.
        r.lastDistance = 1e30f;
        crowd->requestMoveTarget(r.index, ref, pos);
        // The velocity request replaces the move just asked for, so a stopped agent stands;
        // r.target stays for SetIsStopped to ask again.
        if (r.agent->isStopped()) {
            float zero[3] = {0, 0, 0};
            crowd->requestMoveVelocity(r.index, zero);
        }
        return true;
    }
    // Sets each agent's avoidance for the coming step.  One that wants no speed (no
    // target, stopped, speed 0) would sample every velocity only to keep standing: it is
    // left out of the sampling, yet still an obstacle for the others and still pushed out
    // of overlaps.  A large crowd samples fewer velocities each: the step's collision pass
    // keeps them apart, and the finer pattern costs twice as much for every walker.
    void PrepareAvoidance() {
        int moving = 0;
        for (auto& a : agents) {
            if (a->index < 0) continue;
            dtCrowdAgent* ag = crowd->getEditableAgent(a->index);
            const bool still = ag->params.maxSpeed <= 0 || ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
                               (ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY && dtVlenSqr(ag->targetPos) <= 0);
            if (!still) ++moving;
            SetFlag(*ag, DT_CROWD_OBSTACLE_AVOIDANCE, !still);
            // A path of one polygon that ends at the target has no shortcut to find: the
            // crowd's visibility pass would cast a ray only to keep it.  Nothing in this
            // update changes such a path before that pass (no replan, no topology pass
            // below three polygons, no new request while the target stays).
            const bool onePolygon = ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() == 1 &&
                                    ag->corridor.getLastPoly() == ag->targetRef;
            SetFlag(*ag, DT_CROWD_OPTIMIZE_VIS, !onePolygon);
        }
        // Chosen after the count is complete and given to all alike: 40 walkers still use the fine
        // pattern, 41 the coarse one.
        const unsigned char quality = moving > kCrowdedAgents ? kAvoidanceCrowded : kAvoidanceFine;
        for (auto& a : agents)
            if (a->index >= 0) crowd->getEditableAgent(a->index)->params.obstacleAvoidanceType = quality;
    }
    static void SetFlag(dtCrowdAgent& ag, unsigned char flag, bool on) {
        ag.params.updateFlags = static_cast<unsigned char>(on ? ag.params.updateFlags | flag : ag.params.updateFlags & ~flag);
    }
    const dtCrowdAgent* Crowd(const AgentRec& r) const { return r.index >= 0 && crowd ? crowd->getAgent(r.index) : nullptr; }
};


NavigationWorld::NavigationWorld(Runtime& runtime) : runtime_(runtime), impl_(std::make_unique<Impl>()) {
    stageId_ = runtime_.AddStageCallback(Stage::Input, [this] { UpdateAgents(Time::deltaTime()); });
}

NavigationWorld::~NavigationWorld() {
    runtime_.RemoveStageCallback(stageId_);
    // Agents can outlive the world. With these pointers cleared, their destructor and OnDisable do
    // not call into it.
    for (auto& a : impl_->agents) {
        a->agent->rec_ = nullptr;
        a->agent->world_ = nullptr;
    }
}

void NavigationWorld::SurfaceChanged() { impl_->stale = true; }

namespace {
// Recast and Detour from one input: the Detour mesh data, or why there is none.
std::string BuildMeshData(const MeshInput& in, std::vector<unsigned char>& out, int& polygons) {
    rcConfig cfg{};
    cfg.cs = in.cellSize;
    cfg.ch = in.cellHeight;
    cfg.walkableSlopeAngle = in.agentMaxSlope;
    // Recast counts in voxels. Height and radius round up and climb rounds down, so rounding never
    // favours the agent: a height of 2.0, a radius of 0.5 and a climb of 0.4 become 20, 2 and 4 at
    // the default cell sizes.
    cfg.walkableHeight = static_cast<int>(std::ceil(in.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(in.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(in.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    const std::vector<float>& verts = in.verts;
    const std::vector<int>& tris = in.tris;
    // A copy, because steep triangles are cleared below while the input must stay whole as the key
    // under which Build keeps the mesh.
    std::vector<unsigned char> areas = in.areas;
    int nverts = static_cast<int>(verts.size() / 3), ntris = static_cast<int>(tris.size() / 3);
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] -= 1.0f;
        cfg.bmax[i] += 1.0f;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // 16 M cells is 4096 by 4096, or 1024 by 1024 units at a cell size of 0.25; beyond it the
    // level is refused before any field is allocated.
    if (static_cast<long>(cfg.width) * cfg.height > 16L * 1024 * 1024) return "level too large for the cell size";

    rcContext ctx(false);
    // Only triangles flat enough to walk on keep their area; the rest are obstacles.
    std::vector<unsigned char> walkable(static_cast<size_t>(ntris), 0);
    // Recast writes its own walkable value into the array it is given, so it gets a separate one
    // and the area numbers survive.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, walkable.data());
    for (int i = 0; i < ntris; ++i) {
        if (!walkable[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
    }
    Owned<rcHeightfield> hf(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return "out of memory";
    rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *hf, cfg.walkableClimb);
    // This filter makes low steps walkable and would undo the ledge filter if it ran after it. The
    // third removes floors without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return "out of memory";
    hf.reset();
    // Shrinks the floor by the agent's radius, so that the centre of an agent of that size can
    // follow the mesh edge without its body entering a wall. Regions are built from what remains,
    // so this comes first.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return "regions failed";
    Owned<rcContourSet> cset(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return "contours failed";
    Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return "polygons failed";
    if (pmesh->npolys == 0) return "no walkable geometry";
    Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) return "detail failed";
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Areas were stored one higher, since Recast uses 0 for not walkable. Area 2 arrives as 3,
        // becomes 2 again and sets bit 2, value 4, which Filter tests.
        int area = pmesh->areas[i] - 1;
        pmesh->flags[i] = static_cast<unsigned short>(1u << std::clamp(area, 0, kMaxAreas - 1));
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = in.agentHeight;
    params.walkableRadius = in.agentRadius;
    params.walkableClimb = in.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return "mesh data failed (too many vertices?)";
    out.assign(data, data + size);
    dtFree(data);
    polygons = pmesh->npolys;
    return {};
}
}  // namespace

// Keeps the mesh in use when the input is unchanged; otherwise drops it, then takes mesh data from
// built, from baked or from Recast, in that order. A failure after the drop leaves no mesh at all.
bool NavigationWorld::Build() {
    Impl& im = *impl_;
    auto start = std::chrono::steady_clock::now();
    auto finish = [&](bool built) {
        lastBuildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return built;
    };
    // Cleared at the start, so a failed build is not tried again at every query but waits for the
    // next surface change.
    im.stale = false;
    // A level destroyed this frame is gone by the next one: leave it out now, so that
    // the level replacing it is not built twice (and its agents not placed twice).
    std::vector<NavMeshSurface*> staying;
    for (NavMeshSurface* surface : im.surfaces)
        if (!Leaving(surface->gameObject())) staying.push_back(surface);
    // The generation goes up so that remembered polygon references lapse. Agents leave the crowd
    // while it exists, and crowd and query go before the mesh they point into.
    auto dropMesh = [&] {
        ++im.meshGeneration;
        for (auto& a : im.agents) im.Detach(*a);
        im.crowd.reset();
        im.query.reset();
        im.mesh.reset();
        im.current.reset();
    };
    if (staying.empty()) {
        dropMesh();
        return finish(false);
    }

    const NavMeshSurface& s = *staying[0];
    MeshInput in;
    in.cellSize = std::max(0.01f, s.cellSize);
    in.cellHeight = std::max(0.01f, s.cellHeight);
    in.agentMaxSlope = s.agentMaxSlope;
    in.agentHeight = s.agentHeight;
    in.agentClimb = s.agentClimb;
    in.agentRadius = s.agentRadius;
    std::set<const Collider*> seen;
    for (NavMeshSurface* surface : staying) {
        for (Collider* c : surface->gameObject().GetComponentsInChildren<Collider>(true)) {
            // A shape below two nested surfaces is considered once, with the mask and default area
            // of the one enabled first.
            if (!seen.insert(c).second) continue;
            if (!c->enabled() || !ActiveChain(c->gameObject()) || c->isTrigger() || c->attachedRigidbody()) continue;
            if (Leaving(c->gameObject())) continue;
            if (!(surface->layerMask & (1u << (c->gameObject().layer() & 31)))) continue;
            if (!ShapeUsable(*c)) continue;
            int area = surface->defaultArea;
            if (auto* mod = c->GetComponentInParent<NavMeshModifier>(true)) {
                if (mod->ignoreFromBuild) continue;
                if (mod->overrideArea) area = mod->area;
            }
            // -1 plus one gives 0, Recast's not-walkable area, while area 0 goes in as 1. The
            // shape still enters the voxels, so it blocks the way and takes up headroom.
            if (area == 1 || area < 0 || area >= kMaxAreas) area = -1;  // not walkable: an obstacle
            AppendShape(*c, area + 1, in.verts, in.tris, in.areas);
        }
    }
    // The same walkable geometry as the mesh in use: keep it, and the agents where they are.
    if (im.mesh && im.current && *im.current == in) return finish(true);
    dropMesh();

    auto fail = [&](const std::string& why) {
        Log::Error("[navigation] no navigation mesh for \"" + s.gameObject().name() + "\": " + why, &s.gameObject());
        return finish(false);
    };
    if (in.tris.empty()) return fail("no walkable geometry");
    for (float v : in.verts)
        if (!std::isfinite(v)) return fail("non-finite geometry");

    // A level built before (played again, or back from the home screen) loads its mesh.
    const std::vector<unsigned char>* data = nullptr;
    int polygons = 0;
    for (auto it = im.built.begin(); it != im.built.end(); ++it) {
        if (!(it->input == in)) continue;
        // A hit on A in A, B, C gives B, C, A, so the front is the one unused longest and the
        // first to be evicted.
        std::rotate(it, it + 1, im.built.end());  // most recent last
        data = &im.built.back().data;
        polygons = im.built.back().polygons;
        break;
    }
    bool loaded = data != nullptr;
    if (!data)
        for (const Impl::BuiltMesh& b : im.baked)
            if (b.input == in) {
                data = &b.data;
                polygons = b.polygons;
                loaded = true;
                break;
            }
    if (!data) {
        Impl::BuiltMesh b{in, {}, 0};
        if (std::string why = BuildMeshData(in, b.data, b.polygons); !why.empty()) return fail(why);
        // Room is made before the push, and data is taken after it, because both can move the
        // elements.
        if (im.built.size() >= Impl::kBuiltKept) im.built.erase(im.built.begin());
        im.built.push_back(std::move(b));
        data = &im.built.back().data;
        polygons = im.built.back().polygons;
    }
    // The mesh frees its data with dtFree and writes links into it, so it gets its own block and
    // the kept bytes stay as built.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data->size()), DT_ALLOC_PERM));
    if (!copy) return fail("out of memory");
    std::copy(data->begin(), data->end(), copy);
    Owned<dtNavMesh> mesh(dtAllocNavMesh());
    if (dtStatusFailed(mesh->init(copy, static_cast<int>(data->size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        return fail("mesh init failed");
    }
    Owned<dtNavMeshQuery> query(dtAllocNavMeshQuery());
    if (dtStatusFailed(query->init(mesh.get(), 4096))) return fail("query init failed");
    im.mesh = std::move(mesh);
    im.query = std::move(query);
    im.walkableClimb = s.agentClimb;
    im.MakeCrowd(im.crowdCapacity);
    im.current = std::make_unique<MeshInput>(std::move(in));
    finish(true);
    Log::Debug("[navigation] navigation mesh: " + std::to_string(polygons) + " polygons from " +
               std::to_string(im.current->tris.size() / 3) + " triangles" + (loaded ? " (loaded)" : ""));
    // The agents are attached by the next EnsureReady, at the mesh point nearest their objects; a
    // build called directly leaves them waiting until then.
    for (auto& a : im.agents) a->waiting = true;
    return true;
}

// May take long, as it can build a whole mesh. Feet are baseOffset below the object, and agents
// about to be destroyed are passed over.
void NavigationWorld::EnsureReady() {
    Impl& im = *impl_;
    if (im.stale) Build();
    for (auto& a : im.agents)
        if (a->waiting && !Leaving(a->agent->gameObject()))
            im.Attach(*a, a->agent->transform().position() - Vector3{0, a->agent->baseOffset(), 0}, im.crowd != nullptr);
}

namespace {
constexpr char kMeshesMagic[8] = {'D', 'O', 'U', 'S', 'E', 'N', 'A', 'V'};
// Must change with the layout SaveMeshes writes, because the file holds bare values with no names
// or types to tell them apart.
constexpr uint32_t kMeshesVersion = 1;

// Detour trusts its data blob's counts; a blob damaged on disk is caught here instead.
uint64_t Checksum(const std::vector<unsigned char>& bytes) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Writes the value's bytes as they lie in memory, so T must be plain data and a file suits
// machines with the same byte order.
template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
void PutAll(std::string& out, const std::vector<T>& v) {
    Put(out, static_cast<uint32_t>(v.size()));
    out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}
// at never passes the end of bytes, which the subtractions below rely on. A failed read clears ok
// and leaves at alone, so a caller can read a whole record and test ok once.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;
    template <class T>
    T Get() {
        T v{};
        if (bytes.size() - at < sizeof v) { ok = false; return v; }
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    template <class T>
    void GetAll(std::vector<T>& v) {
        uint32_t n = Get<uint32_t>();
        // Dividing what is left avoids an overflow of n * sizeof(T), and a damaged count is
        // refused before resize would allocate for it.
        if (!ok || (bytes.size() - at) / sizeof(T) < n) { ok = false; return; }
        v.resize(n);
        std::memcpy(v.data(), bytes.data() + at, n * sizeof(T));
        at += n * sizeof(T);
    }
};
}  // namespace

// Fields are written in exactly the order LoadMeshes reads them, so the two must change together.
// The file is put together in memory first and written in one go.
bool NavigationWorld::SaveMeshes(const std::string& file) const {
    std::string out(kMeshesMagic, sizeof kMeshesMagic);
    Put(out, kMeshesVersion);
    std::vector<const Impl::BuiltMesh*> all;
    for (const auto& b : impl_->baked) all.push_back(&b);
    for (const auto& b : impl_->built) all.push_back(&b);
    Put(out, static_cast<uint32_t>(all.size()));
    for (const Impl::BuiltMesh* m : all) {
        const Impl::BuiltMesh& b = *m;
        const MeshInput& in = b.input;
        for (float f : {in.cellSize, in.cellHeight, in.agentMaxSlope, in.agentHeight, in.agentClimb, in.agentRadius}) Put(out, f);
        PutAll(out, in.verts);
        PutAll(out, in.tris);
        PutAll(out, in.areas);
        Put(out, static_cast<int32_t>(b.polygons));
        PutAll(out, b.data);
        Put(out, Checksum(b.data));
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes the last bytes, so a full disk shows in the stream state tested next.
    f.close();
    if (!f) Log::Error("[navigation] cannot write the navigation meshes to " + file);
    return static_cast<bool>(f);
}

// All or nothing: meshes gather in read and join baked after the whole file has passed, so a bad
// file changes nothing. Loading a second file adds to the first.
int NavigationWorld::LoadMeshes(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    std::string bytes;
    if (f) {
        f.seekg(0, std::ios::end);
        bytes.resize(static_cast<size_t>(std::max<std::streamoff>(0, f.tellg())));
        f.seekg(0);
        f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    auto bad = [&](const std::string& why) {
        Log::Warning("[navigation] " + file + ": " + why + "; the meshes are built when needed");
        return -1;
    };
    if (!f) return bad("cannot be read");
    Reader r{bytes};
    if (bytes.compare(0, sizeof kMeshesMagic, kMeshesMagic, sizeof kMeshesMagic) != 0) return bad("not a navigation mesh file");
    r.at = sizeof kMeshesMagic;
    if (r.Get<uint32_t>() != kMeshesVersion) return bad("another version");
    uint32_t count = r.Get<uint32_t>();
    std::vector<Impl::BuiltMesh> read;
    for (uint32_t i = 0; r.ok && i < count; ++i) {
        Impl::BuiltMesh b;
        MeshInput& in = b.input;
        for (float* v : {&in.cellSize, &in.cellHeight, &in.agentMaxSlope, &in.agentHeight, &in.agentClimb, &in.agentRadius})
            *v = r.Get<float>();
        r.GetAll(in.verts);
        r.GetAll(in.tris);
        r.GetAll(in.areas);
        b.polygons = r.Get<int32_t>();
        r.GetAll(b.data);
        uint64_t sum = r.Get<uint64_t>();
        if (!r.ok) break;
        if (sum != Checksum(b.data)) return bad("a damaged mesh");
        // Detour checks the rest when the mesh is made; a foreign blob is refused here.
        dtMeshHeader header{};
        if (b.data.size() < sizeof header) return bad("a damaged mesh");
        std::memcpy(&header, b.data.data(), sizeof header);
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) return bad("a mesh of another Detour");
        if (in.tris.size() % 3 || in.areas.size() * 3 != in.tris.size() || in.verts.size() % 3) return bad("a damaged input");
        for (int t : in.tris)
            if (t < 0 || static_cast<size_t>(t) >= in.verts.size() / 3) return bad("a damaged input");
        read.push_back(std::move(b));
    }
    if (!r.ok || r.at != bytes.size()) return bad("truncated or damaged");
    for (auto& b : read) impl_->baked.push_back(std::move(b));
    return static_cast<int>(read.size());
}

// The mesh in use lives on its own copy and stays; as long as the input is the same, Build keeps
// it.
void NavigationWorld::ForgetMeshes() {
    impl_->baked.clear();
    impl_->built.clear();
}

bool NavigationWorld::hasMesh() {
    EnsureReady();
    return impl_->mesh != nullptr;
}

int NavigationWorld::polygonCount() {
    EnsureReady();
    if (!impl_->mesh) return 0;
    const dtNavMesh& m = *impl_->mesh;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

bool NavigationWorld::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    EnsureReady();
    hit = NavMeshHit{};
    // The distance test is a negated comparison so that NaN is refused too.
    if (!impl_->query || !source.IsFinite() || !(maxDistance >= 0)) return false;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref;
    Vector3 p;
    if (!impl_->Nearest(source, ext, areaMask, ref, p)) return false;
    float d = Vector3::Distance(p, source);
    // The search box reaches further at its corners than at its sides: with a limit of 1, a point
    // 0.9 off on both x and z is 1.27 away and is refused here.
    if (d > maxDistance) return false;
    unsigned short flags = 0;
    impl_->mesh->getPolyFlags(ref, &flags);
    hit.position = p;
    hit.distance = d;
    hit.mask = flags;
    hit.hit = true;
    return true;
}

// Runs in a fixed order: earlier warnings, mesh and waiting agents, objects moved from outside,
// crowd step, write-back. Outside moves must be read before the step, or the write-back would
// overwrite them.
void NavigationWorld::UpdateAgents(float dt) {
    Impl& im = *impl_;
    // An agent found off the mesh while its level was waking may be switched off by its
    // owner's Start (a candle fixed to a boss); one still here a frame later is really off.
    for (auto& a : im.agents) {
        if (!a->offPending) continue;
        a->offPending = false;
        Log::Warning("[navigation] agent \"" + a->agent->name() + "\" is not on the navigation mesh", &a->agent->gameObject());
    }
    EnsureReady();
    if (!im.crowd) return;
    // Objects nudged or moved by code take their agents with them.
    for (auto& a : im.agents) {
        if (a->index < 0) continue;
        Vector3 now = a->agent->transform().position();
        // 1e-8 is a squared distance, so moves up to 0.0001 units are ignored as rounding. Follow
        // takes small pushes; for what it refuses, Attach is tried at the new place.
        if ((now - a->written).sqrMagnitude() > 1e-8f && !im.Follow(*a, now))
            im.Attach(*a, now - Vector3{0, a->agent->baseOffset(), 0}, true);
    }
    if (dt <= 0) return;
    im.PrepareAvoidance();
    im.crowd->update(dt, nullptr);
    for (auto& ap : im.agents) {
        AgentRec& r = *ap;
        const dtCrowdAgent* ag = im.Crowd(r);
        if (!ag) continue;
        NavMeshAgent& a = *r.agent;
        // A stopped agent is in the velocity state and skips both branches, so pathFound keeps the
        // last answer for hasPath.
        if (r.hasTarget && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            r.pathFound = ag->corridor.getPathCount() > 0;
            const float* end = ag->corridor.getTarget();
            float dx = end[0] - ag->npos[0], dy = end[1] - ag->npos[1], dz = end[2] - ag->npos[2];
            float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Walls keep an agent up to its radius from a target on the mesh edge.
            bool stalled = d < a.radius() && r.lastDistance - d < 0.02f * a.speed() * dt;
            r.lastDistance = d;
            // The 0.05 floor lets an agent with stopping distance 0 arrive without hitting the
            // point exactly.
            if (d <= std::max(a.stoppingDistance(), 0.05f) || stalled) {
                r.hasTarget = false;
                r.pathFound = false;
                im.crowd->resetMoveTarget(r.index);
            }
        } else if (r.hasTarget && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            r.hasTarget = false;
            r.pathFound = false;
        }
        // An agent that stands where it was written last leaves its object untouched.
        const Vector3 at{ag->npos[0], ag->npos[1] + a.baseOffset(), ag->npos[2]};
        if (a.updatePosition && !(at == r.placed)) {
            Transform& t = a.transform();
            t.SetPosition(at);
            r.written = t.position();
            r.placed = at;
        }
        if (a.updateRotation) {
            // Height is dropped so that a slope does not tilt the object. Below 0.01 units/s the
            // direction is too uncertain to turn to.
            Vector3 v{ag->vel[0], 0, ag->vel[2]};
            if (v.sqrMagnitude() > 1e-4f) {
                Transform& t = a.transform();
                // At 120 degrees/s and 60 frames a second the object turns at most 2 degrees a
                // step.
                t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(v), a.angularSpeed() * dt));
            }
        }
    }
}

// Only registers the agent; the record starts as waiting and EnsureReady attaches it. Records are
// held by pointer, so rec_ stays valid when the list grows.
void NavigationWorld::AddAgent(NavMeshAgent& a) {
    if (a.rec_) return;
    auto rec = std::make_unique<AgentRec>();
    rec->agent = &a;
    a.rec_ = rec.get();
    a.world_ = this;
    impl_->agents.push_back(std::move(rec));
}

void NavigationWorld::RemoveAgent(NavMeshAgent& a) {
    AgentRec* r = static_cast<AgentRec*>(a.rec_);
    if (!r) return;
    impl_->Detach(*r);
    std::erase_if(impl_->agents, [r](const std::unique_ptr<AgentRec>& p) { return p.get() == r; });
    a.rec_ = nullptr;
    a.world_ = nullptr;
}

// Off the mesh there is nothing to update, as Attach reads the agent's values afresh. In the
// crowd, a mask not met before takes a new filter slot.
void NavigationWorld::AgentParamsChanged(NavMeshAgent& a) {
    AgentRec* r = static_cast<AgentRec*>(a.rec_);
    if (!r || r->index < 0 || !impl_->crowd) return;
    int filter = impl_->FilterIndex(a.areaMask());
    r->filter = filter;
    dtCrowdAgentParams p = impl_->Params(a, filter);
    impl_->crowd->updateAgentParameters(r->index, &p);
}

// ------------------------------------------------------------------ agent

NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() { Runtime::Current().Service<NavigationWorld>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
    if (world_) world_->RemoveAgent(*this);
}

void NavMeshAgent::SetSpeed(float s) {
    speed_ = s < 0 ? 0 : s;
    if (world_) world_->AgentParamsChanged(*this);
}
void NavMeshAgent::SetAcceleration(float a) {
    acceleration_ = a < 0 ? 0 : a;
    if (world_) world_->AgentParamsChanged(*this);
}
// The limit keeps the radius above zero, on which the crowd ranges in Params depend; NaN also
// fails the comparison and gives 0.01.
void NavMeshAgent::SetRadius(float r) {
    radius_ = r > 0.01f ? r : 0.01f;
    if (world_) world_->AgentParamsChanged(*this);
}
void NavMeshAgent::SetHeight(float h) {
    height_ = h > 0.01f ? h : 0.01f;
    if (world_) world_->AgentParamsChanged(*this);
}
void NavMeshAgent::SetAreaMask(int m) {
    areaMask_ = m;
    if (world_) world_->AgentParamsChanged(*this);
}

// More than a getter: it may build the mesh and attach agents. After true, the crowd and this
// agent's place in it exist, which the methods below rely on.
bool NavMeshAgent::isOnNavMesh() {
    if (!world_) return false;
    world_->EnsureReady();
    AgentRec* r = static_cast<AgentRec*>(rec_);
    return r && r->index >= 0;
}

// Looks up the end point at once, but the path itself is planned in the crowd's update. Just after
// a successful call on an agent that is not stopped, hasPath is therefore false and pathPending
// true.
bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isOnNavMesh() || !target.IsFinite()) return false;
    AgentRec& r = *static_cast<AgentRec*>(rec_);
    destination_ = target;
    r.target = target;
    r.hasTarget = true;
    return world_->impl().Request(r);
}

void NavMeshAgent::ResetPath() {
    if (!isOnNavMesh()) return;
    AgentRec& r = *static_cast<AgentRec*>(rec_);
    r.hasTarget = false;
    r.pathFound = false;
    world_->impl().crowd->resetMoveTarget(r.index);
}

bool NavMeshAgent::hasPath() {
    if (!isOnNavMesh()) return false;
    AgentRec& r = *static_cast<AgentRec*>(rec_);
    if (!r.hasTarget) return false;
    const dtCrowdAgent* ag = world_->impl().Crowd(r);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) return ag->corridor.getPathCount() > 0;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) return r.pathFound;
    return false;
}

bool NavMeshAgent::pathPending() {
    if (!isOnNavMesh()) return false;
    AgentRec& r = *static_cast<AgentRec*>(rec_);
    const dtCrowdAgent* ag = world_->impl().Crowd(r);
    return r.hasTarget && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped == isStopped_) return;
    // Set before the calls below, since Params takes the speed from it and Request checks it. Off
    // the mesh that is enough, as Attach reads it later.
    isStopped_ = stopped;
    if (!isOnNavMesh()) return;
    AgentRec& r = *static_cast<AgentRec*>(rec_);
    auto& im = world_->impl();
    world_->AgentParamsChanged(*this);
    if (stopped) {
        float zero[3] = {0, 0, 0};
        im.crowd->requestMoveVelocity(r.index, zero);
    } else if (r.hasTarget) {
        im.Request(r);
    }
}

// Adds up the corners the crowd has looked ahead to. If the last is not the end of the path, the
// rest is taken as a straight line: 3 and 4 units to the corners and 5 beyond give 12, which is
// short when the rest bends.
float NavMeshAgent::remainingDistance() {
    if (!hasPath()) return 0;
    const dtCrowdAgent* ag = world_->impl().Crowd(*static_cast<AgentRec*>(rec_));
    float total = 0;
    const float* from = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        const float* c = &ag->cornerVerts[i * 3];
        total += std::sqrt(dtVdistSqr(from, c));
        from = c;
    }
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        total += std::sqrt(dtVdistSqr(from, ag->corridor.getTarget()));
    return total;
}

Vector3 NavMeshAgent::velocity() {
    if (!isOnNavMesh()) return {};
    const dtCrowdAgent* ag = world_->impl().Crowd(*static_cast<AgentRec*>(rec_));
    return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

// position is the point for the feet; the object lands baseOffset above the nearest mesh point. A
// target set before is requested again from there.
bool NavMeshAgent::Warp(Vector3 position) {
    if (!world_ || !position.IsFinite()) return false;
    world_->EnsureReady();
    AgentRec* r = static_cast<AgentRec*>(rec_);
    return r && world_->impl().Attach(*r, position, false);
}

// ------------------------------------------------------------------ surface

bool NavMeshSurface::BuildNavMesh() { return Runtime::Current().Service<NavigationWorld>().Build(); }

void NavMeshSurface::OnEnable() {
    auto& w = Runtime::Current().Service<NavigationWorld>();
    // The order of enabling matters: Build takes its settings from the first in this list that is
    // not being destroyed.
    w.impl().surfaces.push_back(this);
    w.SurfaceChanged();
}

void NavMeshSurface::OnDisable() {
    // There may be no world at this point, and then there is no list to leave.
    if (auto* w = Runtime::Current().FindService<NavigationWorld>()) {
        std::erase(w->impl().surfaces, this);
        w->SurfaceChanged();
    }
}

// ------------------------------------------------------------------ statics

int NavMesh::GetAreaFromName(const std::string& name) {
    // Names must match exactly, including case and the space in the middle.
    if (name == "Walkable") return 0;
    if (name == "Not Walkable") return 1;
    if (name == "Jump") return 2;
    return -1;
}

NavigationWorld& NavMesh::World() { return Runtime::Current().Service<NavigationWorld>(); }

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    return World().SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

}  // namespace engine
