// NavMeshSurface: marks its object and descendants as walkable level geometry and holds
// the settings the mesh is built with (the first enabled surface's settings apply).
#pragma once

#include "platform/engine/Component.h"

namespace engine {

class NavMeshSurface : public Component {
public:
    // Agent the mesh is built for.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxSlope = 45.0f;  // degrees
    float agentClimb = 0.4f;      // highest step an agent walks up
    // Voxel sizes of the build: smaller is finer and slower.
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    unsigned layerMask = 0xFFFFFFFFu;
    int defaultArea = 0;

    // Rebuilds the whole mesh now.
    bool BuildNavMesh();

    void OnEnable() override;
    void OnDisable() override;
};

// Changes the area of the shapes on its object and below it, or leaves them out.
class NavMeshModifier : public Component {
public:
    int area = 0;
    bool overrideArea = true;
    bool ignoreFromBuild = false;
};

}  // namespace engine
