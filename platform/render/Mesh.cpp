/*
 * Holds the mesh upkeep methods, a builder that merges placed parts into one mesh, and generators
 * for basic shapes. BuildShapes sends each description through BuildShape to a generator, and
 * MeshBuilder::Add then transforms the result and appends it to the mesh that Build copies out.
 * The generators write vertices first and triangles second, because AddTriangle reads the stored
 * normals to choose the winding. Positions, normals and uvs are appended together, so one index
 * serves all three.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Color;
using engine::Mathf::PI;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

int Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : submeshes) n += s.size() / 3;
    return static_cast<int>(n);
}

// Returns the first match, so a later shape with the same name can be reached only by its index.
int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

int Mesh::AddBlendShape(std::string shapeName, std::vector<Vector3> dv, std::vector<Vector3> dn) {
    // Keeps one delta per vertex: short lists are padded and long ones cut. Empty normal deltas
    // stay empty, meaning that the shape has none. Add the vertices first, since later ones get no
    // delta here.
    dv.resize(vertices.size());
    if (!dn.empty()) dn.resize(vertices.size());
    blendShapes.push_back({std::move(shapeName), std::move(dv), std::move(dn)});
    MarkChanged();
    return static_cast<int>(blendShapes.size()) - 1;
}

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starts from a real vertex rather than zero, so a mesh far from the origin does not get a box
    // stretched to include it.
    Bounds b{vertices[0], vertices[0]};
    for (const Vector3& v : vertices) {
        b.min = Vector3::Min(b.min, v);
        b.max = Vector3::Max(b.max, v);
    }
    return b;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (auto& s : submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            Vector3 a = vertices[s[i]], b = vertices[s[i + 1]], c = vertices[s[i + 2]];
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // large triangles weigh more in a shared vertex's normal. An area of 2 adds a vector
            // of length 4, an area of 0.5 one of length 1.
            Vector3 n = Vector3::Cross(b - a, c - a);
            normals[s[i]] += n;
            normals[s[i + 1]] += n;
            normals[s[i + 2]] += n;
        }
    for (Vector3& n : normals) n = n.normalized();
    MarkChanged();
}

void Mesh::Complete() {
    size_t n = vertices.size();
    // Normals of the wrong count are all rebuilt, not just the missing ones. Colours are optional,
    // so an empty list stays empty, while a partial one is filled up with white.
    if (normals.size() != n) RecalculateNormals();
    if (uv.size() != n) uv.resize(n);
    if (!colors.empty() && colors.size() != n) colors.resize(n, Color::white());
}

// ---------------------------------------------------------------- builder

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Matrix4x4& m, int submesh, Color tint) {
    if (submesh < 0) submesh = 0;
    // Taken before any vertex is appended, as the offset for the part's indices: with 24 vertices
    // present, the part's index 2 becomes 26.
    uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    bool hadColors = !mesh_.colors.empty();
    bool tinted = !(tint == Color::white()) || !part.colors.empty();
    // Colours must be absent or match the vertices one to one. When the first coloured part
    // arrives, the vertices already present get white; once colours exist, uncoloured parts add
    // theirs too.
    if (tinted && !hadColors) mesh_.colors.assign(mesh_.vertices.size(), Color::white());
    // Normals go through the inverse transpose, which for a TRS matrix is R * S^-1.
    Vector3 sc{Vector3(m.m[0][0], m.m[0][1], m.m[0][2]).sqrMagnitude(),
               Vector3(m.m[1][0], m.m[1][1], m.m[1][2]).sqrMagnitude(),
               Vector3(m.m[2][0], m.m[2][1], m.m[2][2]).sqrMagnitude()};
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        mesh_.vertices.push_back(m.MultiplyPoint(part.vertices[i]));
        Vector3 n = i < part.normals.size() ? part.normals[i] : Vector3::up();
        // Dividing by the squared scale and then multiplying by the matrix leaves a division by
        // the scale: at x scale 2, n.x / 4 * 2 = n.x / 2. The lower limit avoids dividing by zero
        // when an axis is flattened.
        n = {n.x / std::max(sc.x, 1e-12f), n.y / std::max(sc.y, 1e-12f), n.z / std::max(sc.z, 1e-12f)};
        mesh_.normals.push_back(m.MultiplyVector(n).normalized());
        mesh_.uv.push_back(i < part.uv.size() ? part.uv[i] : Vector2{});
        if (tinted || hadColors) mesh_.colors.push_back((i < part.colors.size() ? part.colors[i] : Color::white()) * tint);
    }
    if (static_cast<int>(mesh_.submeshes.size()) <= submesh) mesh_.submeshes.resize(submesh + 1);
    // A mirroring placement flips the winding.
    float det = Vector3::Dot(Vector3::Cross({m.m[0][0], m.m[0][1], m.m[0][2]}, {m.m[1][0], m.m[1][1], m.m[1][2]}),
                             {m.m[2][0], m.m[2][1], m.m[2][2]});
    // Taken after the resize, which may move the submesh lists. All submeshes of the part are
    // merged into this one.
    auto& dst = mesh_.submeshes[submesh];
    for (auto& s : part.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            dst.push_back(base + s[i]);
            // A scale of (-1, 1, 1) gives a negative determinant, so triangle 0, 1, 2 is stored as
            // 0, 2, 1 and still faces outwards.
            if (det < 0) {
                dst.push_back(base + s[i + 2]);
                dst.push_back(base + s[i + 1]);
            } else {
                dst.push_back(base + s[i + 1]);
                dst.push_back(base + s[i + 2]);
            }
        }
    return *this;
}

MeshBuilder& MeshBuilder::Add(const Mesh& part, Vector3 position, Quaternion rotation, Vector3 scale, int submesh,
                              Color tint) {
    return Add(part, Matrix4x4::TRS(position, rotation, scale), submesh, tint);
}

MeshRef MeshBuilder::Build(std::string name) const {
    // Copies the mesh, so the builder can take more parts and build again without changing the
    // vertices or triangles of meshes already returned.
    auto m = std::make_shared<Mesh>(mesh_);
    m->name = std::move(name);
    for (auto& s : m->submeshes)
        if (s.empty()) s.clear();
    m->MarkChanged();
    return m;
}

// ---------------------------------------------------------------- shapes

namespace {

// Front faces wind clockwise seen from outside: the face normal Cross(b-a, c-a)
// points the same way as the vertex normals.
void AddTriangle(Mesh& m, std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c) {
    Vector3 n = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    Vector3 avg = m.normals[a] + m.normals[b] + m.normals[c];
    // Callers may pass the corners in either order, but their normals must already be stored and
    // point outwards.
    if (Vector3::Dot(n, avg) < 0) std::swap(b, c);
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// The corners must run around the edge in order, as the quad is split along the diagonal from a to
// c.
void AddQuad(Mesh& m, std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(m, out, a, b, c);
    AddTriangle(m, out, a, c, d);
}

uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// One row of a lathed surface: its distance from the Y axis, its height, its normal and its v
// texture coordinate.
struct ProfilePoint {
    float radius, y;
    float nr, ny;  // normal in the (radial, up) plane
    float v;
};

// Turns a profile about Y.
void Lathe(Mesh& m, std::vector<uint32_t>& out, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // Each row has segments + 1 vertices. The last lies on the first but has u = 1 instead of 0,
    // so the texture closes at the seam rather than running backwards across the final segment.
    for (const ProfilePoint& p : profile)
        for (int j = 0; j <= segments; ++j) {
            float a = 2 * PI * j / segments;
            float c = std::cos(a), s = std::sin(a);
            AddVertex(m, {p.radius * c, p.y, p.radius * s}, Vector3{p.nr * c, p.ny, p.nr * s}.normalized(),
                      {static_cast<float>(j) / segments, p.v});
        }
    uint32_t row = segments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            // a and b lie on row i, d and c above them on row i + 1. Where a row has shrunk to a
            // point, two of the corners coincide, so a single triangle is added in place of a quad
            // with an empty half.
            uint32_t a = base + i * row + j, b = a + 1, c = a + row + 1, d = a + row;
            if (profile[i].radius < 1e-6f) AddTriangle(m, out, a, c, d);
            else if (profile[i + 1].radius < 1e-6f) AddTriangle(m, out, a, b, c);
            else AddQuad(m, out, a, b, c, d);
        }
}

void Disc(Mesh& m, std::vector<uint32_t>& out, float y, float radius, float ny, int segments) {
    // The disc gets its own vertices even where it meets a side wall, so the edge between them
    // stays sharp. The sign of ny decides which way its triangles face.
    uint32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
        float a = 2 * PI * j / segments;
        float c = std::cos(a), s = std::sin(a);
        AddVertex(m, {radius * c, y, radius * s}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j) AddTriangle(m, out, centre, centre + 1 + j, centre + 2 + j);
}

MeshRef NewMesh(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    // The generators write straight into submeshes[0], so it has to exist from the start.
    m->submeshes.resize(1);
    return m;
}

}  // namespace

namespace Shapes {

MeshRef Box(Vector3 size) {
    auto m = NewMesh("Box");
    Vector3 h = size * 0.5f;
    const Vector3 axes[6] = {Vector3::right(), Vector3::left(), Vector3::up(), Vector3::down(), Vector3::forward(),
                             Vector3::back()};
    for (const Vector3& n : axes) {
        // Two axes spanning the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::right() : Vector3::up();
        // u is picked so that it is never parallel to n, which would make this cross product zero.
        // Each face has its own four vertices, 24 in all, to keep the normals flat.
        Vector3 v = Vector3::Cross(n, u);
        uint32_t idx[4];
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            // p is a corner of a cube reaching from -1 to 1, then scaled by the half size: for
            // size (2, 4, 6), corner (1, 1, -1) lands at (1, 2, -3).
            Vector3 p = n + u * corners[k][0] + v * corners[k][1];
            idx[k] = AddVertex(*m, Vector3::Scale(p, h), n, {(corners[k][0] + 1) * 0.5f, (corners[k][1] + 1) * 0.5f});
        }
        AddQuad(*m, m->submeshes[0], idx[0], idx[1], idx[2], idx[3]);
    }
    return m;
}

MeshRef Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto m = NewMesh("Sphere");
    std::vector<ProfilePoint> p;
    for (int i = 0; i <= rings; ++i) {
        float phi = -PI / 2 + PI * i / rings;
        p.push_back({radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi),
                     static_cast<float>(i) / rings});
    }
    // The cosine of a rounded PI / 2 is not exactly 0, and a large radius could lift it over the
    // limit by which Lathe recognises a pole.
    p.front().radius = 0;
    p.back().radius = 0;
    Lathe(*m, m->submeshes[0], p, segments);
    return m;
}

MeshRef Cylinder(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    auto m = NewMesh("Cylinder");
    std::vector<ProfilePoint> p;
    // rings only divides the side wall; with 1 there are two rows, at the bottom and the top.
    for (int i = 0; i <= rings; ++i)
        p.push_back({radius, -height / 2 + height * i / rings, 1, 0, static_cast<float>(i) / rings});
    Lathe(*m, m->submeshes[0], p, segments);
    Disc(*m, m->submeshes[0], height / 2, radius, 1, segments);
    Disc(*m, m->submeshes[0], -height / 2, radius, -1, segments);
    return m;
}

MeshRef Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto m = NewMesh("Cone");
    float len = std::sqrt(radius * radius + height * height);
    // The side normal is perpendicular to the slope: radius 3 and height 4 give len 5, nr 0.8 and
    // ny 0.6.
    float nr = height / len, ny = radius / len;
    Lathe(*m, m->submeshes[0], {{radius, -height / 2, nr, ny, 0}, {0, height / 2, nr, ny, 1}}, segments);
    Disc(*m, m->submeshes[0], -height / 2, radius, -1, segments);
    return m;
}

MeshRef Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    // Rounded down to an even number so that one ring falls exactly on the equator: 5 becomes 4.
    rings = std::max(rings, 2) / 2 * 2;
    auto m = NewMesh("Capsule");
    // height includes both caps: height 2 with radius 0.5 leaves half = 0.5, a straight wall of
    // length 1. A height below twice the radius gives a plain sphere.
    float half = std::max(height / 2 - radius, 0.0f);
    std::vector<ProfilePoint> p;
    for (int i = 0; i <= rings; ++i) {
        float phi = -PI / 2 + PI * i / rings;
        float y = radius * std::sin(phi);
        float c = std::cos(phi), s = std::sin(phi);
        // The equator ring passes both tests and is added twice, once at each end of the wall;
        // Lathe joins the two copies to form the wall. Four rings therefore give six profile
        // points.
        if (i <= rings / 2) p.push_back({radius * c, y - half, c, s, 0});
        if (i >= rings / 2) p.push_back({radius * c, y + half, c, s, 0});
    }
    p.front().radius = 0;
    p.back().radius = 0;
    float total = 2 * half + 2 * radius;
    // v follows the height from 0 at the bottom to 1 at the top, so the texture is spread over
    // caps and wall alike.
    for (auto& q : p) q.v = total > 0 ? (q.y + half + radius) / total : 0;
    Lathe(*m, m->submeshes[0], p, segments);
    return m;
}

MeshRef Plane(Vector2 size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    auto m = NewMesh("Plane");
    // Vertices per row, one more than the cells: 4 subdivisions give 25 vertices and 32 triangles.
    // size.y is the extent along Z.
    int row = subdivisions + 1;
    for (int i = 0; i <= subdivisions; ++i)
        for (int j = 0; j <= subdivisions; ++j) {
            float u = static_cast<float>(j) / subdivisions, v = static_cast<float>(i) / subdivisions;
            AddVertex(*m, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, Vector3::up(), {u, v});
        }
    for (int i = 0; i < subdivisions; ++i)
        for (int j = 0; j < subdivisions; ++j) {
            uint32_t a = i * row + j;
            AddQuad(*m, m->submeshes[0], a, a + 1, a + row + 1, a + row);
        }
    return m;
}

MeshRef Quad(Vector2 size) {
    auto m = NewMesh("Quad");
    // Only one side is built, the one facing back.
    Vector3 n = Vector3::back();
    uint32_t a = AddVertex(*m, {-size.x / 2, -size.y / 2, 0}, n, {0, 0});
    uint32_t b = AddVertex(*m, {size.x / 2, -size.y / 2, 0}, n, {1, 0});
    uint32_t c = AddVertex(*m, {size.x / 2, size.y / 2, 0}, n, {1, 1});
    uint32_t d = AddVertex(*m, {-size.x / 2, size.y / 2, 0}, n, {0, 1});
    AddQuad(*m, m->submeshes[0], a, b, c, d);
    return m;
}

MeshRef Torus(float radius, float tube, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    auto m = NewMesh("Torus");
    // The first row and column are repeated at the end in both directions, so u and v each reach
    // 1. radius runs to the middle of the tube: radius 1 with tube 0.25 reaches out to 1.25.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * PI * i / segments;
        Vector3 dir{std::cos(a), 0, std::sin(a)};
        for (int j = 0; j <= sides; ++j) {
            float b = 2 * PI * j / sides;
            Vector3 n = dir * std::cos(b) + Vector3::up() * std::sin(b);
            AddVertex(*m, dir * radius + n * tube, n,
                      {static_cast<float>(i) / segments, static_cast<float>(j) / sides});
        }
    }
    uint32_t row = sides + 1;
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            uint32_t a = i * row + j;
            AddQuad(*m, m->submeshes[0], a, a + 1, a + row + 1, a + row);
        }
    return m;
}

int AddSquashBlendShape(Mesh& mesh, const std::string& name, float fraction) {
    Bounds b = mesh.bounds();
    std::vector<Vector3> dv(mesh.vertices.size());
    // Each vertex sinks in proportion to its height above the lowest point, so the base stays put.
    // With fraction 0.25, the top of a mesh 2 high gets a delta of -0.5.
    for (size_t i = 0; i < dv.size(); ++i) dv[i] = {0, -(mesh.vertices[i].y - b.min.y) * fraction, 0};
    return mesh.AddBlendShape(name, std::move(dv));
}

}  // namespace Shapes

MeshRef BuildShape(const ShapeDesc& d) {
    const std::string& s = d.shape;
    if (s == "box" || s == "cube") return Shapes::Box(d.size);
    // The ring count is raised to at least three quarters of the segments: 16 segments give 12
    // rings or more.
    if (s == "sphere") return Shapes::Sphere(d.radius, d.segments, std::max(d.rings, d.segments * 3 / 4));
    if (s == "cylinder") return Shapes::Cylinder(d.radius, d.height, d.segments, d.rings);
    if (s == "cone") return Shapes::Cone(d.radius, d.height, d.segments);
    if (s == "capsule") return Shapes::Capsule(d.radius, d.height, d.segments, std::max(d.rings, 8));
    if (s == "plane") return Shapes::Plane({d.size.x, d.size.z}, std::max(d.rings, 1));
    if (s == "quad") return Shapes::Quad({d.size.x, d.size.y});
    if (s == "torus") return Shapes::Torus(d.radius, d.tube, std::max(d.segments, 3), std::max(d.rings, 8));
    // An unknown shape name gives null, which BuildShapes skips; if no part is known, the result
    // is an empty mesh, not null.
    return nullptr;
}

MeshRef BuildShapes(const std::vector<ShapeDesc>& parts) {
    MeshBuilder b;
    for (const ShapeDesc& d : parts)
        if (MeshRef m = BuildShape(d)) b.Add(*m, d.position, d.rotation, d.scale, d.submesh, d.color);
    return b.Build();
}

}  // namespace render
