// Mesh: vertices, normals, UVs, vertex colours, one triangle list per sub-mesh (each
// drawn with the renderer's material of the same index) and blend shapes (vertex and
// normal offsets mixed in by weights 0..100).  Triangles wind clockwise seen from
// their front, as in a left-handed world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GpuResource.h"

namespace render {

struct BlendShape {
    std::string name;
    std::vector<engine::Vector3> deltaVertices;  // one per vertex
    std::vector<engine::Vector3> deltaNormals;   // one per vertex, or empty
};

struct Bounds {
    engine::Vector3 min, max;
    engine::Vector3 center() const { return (min + max) * 0.5f; }
    engine::Vector3 size() const { return max - min; }
};

class Mesh {
public:
    std::string name;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector2> uv;
    std::vector<engine::Color> colors;               // empty: white
    std::vector<std::vector<uint32_t>> submeshes;    // triangle indices per sub-mesh
    std::vector<BlendShape> blendShapes;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return static_cast<int>(submeshes.size()); }
    int triangleCount() const;
    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    // Index of a blend shape by name, or -1.
    int GetBlendShapeIndex(const std::string& shapeName) const;
    int AddBlendShape(std::string shapeName, std::vector<engine::Vector3> deltaVertices,
                      std::vector<engine::Vector3> deltaNormals = {});
    Bounds bounds() const;
    // Smooth normals from the triangles (shared vertices average their faces).
    void RecalculateNormals();
    // Call after editing the arrays so the GPU copy is refreshed.
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }
    // Fills missing normals, UVs and colours so every array has one entry per vertex.
    void Complete();

    // Backend data; not for game code.
    mutable GpuSlot gpu;

private:
    uint64_t version_ = 1;
};

using MeshRef = std::shared_ptr<Mesh>;

// Appends meshes placed by transforms into one mesh; each part goes to a sub-mesh
// (its material slot) and may be tinted through vertex colours.
class MeshBuilder {
public:
    // Adds every triangle of `part` (all its sub-meshes) to sub-mesh `submesh`.
    MeshBuilder& Add(const Mesh& part, const engine::Matrix4x4& placement, int submesh = 0,
                     engine::Color tint = engine::Color::white());
    MeshBuilder& Add(const Mesh& part, engine::Vector3 position = {}, engine::Quaternion rotation = {},
                     engine::Vector3 scale = engine::Vector3::one(), int submesh = 0,
                     engine::Color tint = engine::Color::white());
    MeshRef Build(std::string name = "Combined") const;
    const Mesh& mesh() const { return mesh_; }

private:
    Mesh mesh_;
};

// Procedural shapes, centred on the origin, round ones along Y.  Defaults are low-poly:
// the look wants facets, and software rasterisers pay per triangle.
namespace Shapes {
MeshRef Box(engine::Vector3 size = engine::Vector3::one());
MeshRef Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
// `rings` splits the height so blend shapes can bend it.
MeshRef Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 1);
MeshRef Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
MeshRef Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 8);
// A flat square in the XZ plane facing up.
MeshRef Plane(engine::Vector2 size = {10, 10}, int subdivisions = 1);
// A flat square in the XY plane facing -Z (towards a camera looking along +Z).
MeshRef Quad(engine::Vector2 size = {1, 1});
MeshRef Torus(float radius = 0.5f, float tube = 0.15f, int segments = 16, int sides = 8);
// Adds a blend shape that squashes the mesh down towards its lowest point, leaving
// (1 - fraction) of its height at weight 100 (a melting candle).  Returns its index.
int AddSquashBlendShape(Mesh& mesh, const std::string& name = "Squash", float fraction = 0.7f);
}  // namespace Shapes

// A shape description, as used by templates: {"shape": "cylinder", "radius": 0.2, ...}.
struct ShapeDesc {
    std::string shape = "box";  // box sphere cylinder cone capsule plane quad torus
    engine::Vector3 size = engine::Vector3::one();
    float radius = 0.5f, height = 1.0f, tube = 0.15f;
    int segments = 12, rings = 1;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale = engine::Vector3::one();
    int submesh = 0;
    engine::Color color = engine::Color::white();
};
// The mesh of one description (placement not applied), or null for an unknown shape.
MeshRef BuildShape(const ShapeDesc& desc);
// Several descriptions combined with their placements.
MeshRef BuildShapes(const std::vector<ShapeDesc>& parts);

}  // namespace render
