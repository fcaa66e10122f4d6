// navigation: a navigation mesh per runtime, built with Recast from the static shapes
// under NavMeshSurface objects, queried with Detour, and agents moved by DetourCrowd.
// Recast and Detour stay inside this folder's .cpp files.
//
// NavigationWorld is a per-runtime service (runtime.Service<NavigationWorld>()).  The
// mesh is (re)built lazily, the first time it is needed after a surface was enabled or
// disabled: when a level loads, its surface marks the mesh stale and the next query or
// agent update builds it from every enabled surface at once; a surface destroyed this
// frame is left out (so a level change builds once), the same geometry as the mesh in
// use keeps it, and the meshes of the last few inputs are kept to load again instead of
// building (a level played again).  Walkable geometry: the
// enabled, non-trigger shapes under a surface (its object and descendants) that have no
// attached rigid body, on a layer of the surface's mask; steps are box platforms joined
// by ramps.  NavMeshModifier changes the area of the shapes below it or leaves them out.
//
// Agents move their objects in Stage::Input, after the physics steps and before the
// Update hooks, so game code sees this frame's positions; destinations set in Update
// are planned at the next frame.  A disabled agent does not move its object; when it is
// enabled again it re-attaches at the nearest mesh point (its object is moved there).
//
// Areas: 0 "Walkable", 1 "Not Walkable" (left out of the mesh), 2 "Jump", up to 15;
// area masks are bit masks of areas (NavMesh::AllAreas = every area).
//
// Needs: platform/engine, platform/physics (shape descriptions).  Bad input: a level
// whose surfaces hold no walkable geometry gets one "[navigation]" error line and no
// mesh; agents on it report that they are not on the mesh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class Runtime;
class NavMeshAgent;
class NavMeshSurface;

struct NavMeshHit {
    Vector3 position;
    Vector3 normal{0, 1, 0};
    float distance = 0;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

class NavigationWorld {
public:
    explicit NavigationWorld(Runtime& runtime);
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Builds the mesh now from every enabled surface.  False when there is no mesh.
    bool Build();
    bool hasMesh();
    int polygonCount();
    // Seconds the last build took (for the benchmark and the log).
    double lastBuildSeconds() const { return lastBuildSeconds_; }

    // Nearest mesh point within maxDistance of source, on an area of the mask.
    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);

    // Moves every attached agent by dt seconds (normally run by the Input stage).
    void UpdateAgents(float dt);

    // Used by the components.
    void SurfaceChanged();
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AgentParamsChanged(NavMeshAgent& a);
    // Builds a stale mesh and attaches waiting agents.
    void EnsureReady();
    // The meshes built so far with their inputs, to a file; and meshes read from one,
    // kept for good: a level whose geometry is one of them loads it instead of building
    // (the shipped maps' meshes, baked).  Load gives the count read, -1 for a bad file.
    bool SaveMeshes(const std::string& file) const;
    int LoadMeshes(const std::string& file);
    // Drops every kept mesh (the next build of any geometry builds).
    void ForgetMeshes();
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Runtime& runtime_;
    int stageId_ = 0;
    double lastBuildSeconds_ = 0;
    std::unique_ptr<Impl> impl_;
};

namespace NavMesh {
inline constexpr int AllAreas = -1;
// "Walkable" 0, "Not Walkable" 1, "Jump" 2; -1 for other names.
int GetAreaFromName(const std::string& name);
bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
NavigationWorld& World();
}  // namespace NavMesh

}  // namespace engine

namespace nav {
// Binds the navigation components and their template fields with the component registry.
void RegisterComponents();
}  // namespace nav
