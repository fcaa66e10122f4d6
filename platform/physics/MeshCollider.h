// MeshCollider: a triangle mesh in the object's local space (vertices, three indices
// per triangle).  It never moves with a rigid body's simulation: it is static geometry
// that follows its object's placement (level floors, ramps, walls).
#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    void SetVertices(std::vector<Vector3> v);
    void SetTriangles(std::vector<int> t);

private:
    friend class PhysicsWorld;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace engine
