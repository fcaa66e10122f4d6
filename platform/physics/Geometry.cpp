/*
 * Turns colliders and their placement into plain measures and answers geometric questions about
 * them. Problem vets the collider's settings, ComputeDims then works the scale into the measures,
 * and ClosestPointLocal and Volume read those without looking at the scale again. FramePosition
 * gives the place of the shape's own frame, in which the closest point is sought. The kind passed
 * along must be that of the collider the measures came from, since it decides which of them are
 * read.
 */
#include "platform/physics/Geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace engine::physics_detail {
namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Finite(float f) { return std::isfinite(f); }

// The corners and edges are ruled out one after another, and what is left is the inside of the
// face. If the three corners coincide, the first test already returns a, before a division is
// reached.
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    // Voronoi regions of the triangle (Ericson, Real-Time Collision Detection 5.1.5).
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // With a at 0, b at 4 on the x axis and p above x = 1, d1 is 4 and d3 is -12, so the fraction
    // is 4/16 and the point lies a quarter of the way to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The three values are in proportion to the weights of the corners; dividing by their sum
    // makes the weights add up to 1, so a's need not be written out.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
}  // namespace

Placement PlacementOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

// Returns the first fault found, or an empty string. Finiteness is asked for separately because a
// NaN compares false with 0 and would slip past the range checks.
std::string Problem(const Collider& c, const Placement& p) {
    if (!p.position.IsFinite() || !IsFinite(p.rotation) || !p.scale.IsFinite()) return "non-finite placement";
    if (!c.center().IsFinite()) return "non-finite center";
    switch (c.kind()) {
        case Collider::Kind::Sphere: {
            float r = static_cast<const SphereCollider&>(c).radius();
            if (!Finite(r) || r <= 0) return "radius must be positive (is " + std::to_string(r) + ")";
            break;
        }
        case Collider::Kind::Box: {
            Vector3 s = static_cast<const BoxCollider&>(c).size();
            if (!s.IsFinite() || s.x <= 0 || s.y <= 0 || s.z <= 0) return "size must be positive on every axis";
            break;
        }
        case Collider::Kind::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            if (!Finite(k.radius()) || k.radius() <= 0) return "radius must be positive";
            if (!Finite(k.height()) || k.height() <= 0) return "height must be positive";
            if (k.direction() < 0 || k.direction() > 2) return "direction must be 0, 1 or 2";
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            if (m.triangles().empty() || m.triangles().size() % 3 != 0) return "mesh needs whole triangles";
            // ClosestPointLocal uses these indices unchecked. The negative case is tested before
            // the cast, which would turn it into a huge number.
            for (int i : m.triangles())
                if (i < 0 || static_cast<size_t>(i) >= m.vertices().size()) return "triangle index out of range";
            for (const Vector3& v : m.vertices())
                if (!v.IsFinite()) return "non-finite vertex";
            break;
        }
    }
    return "";
}

// Returns false when the scaled shape is too small to use. Only the fields of the collider's own
// kind are written; the others keep what they held.
bool ComputeDims(const Collider& c, Vector3 scale, ShapeDims& d) {
    Vector3 s = Abs(scale);
    d.owner = const_cast<Collider*>(&c);
    switch (c.kind()) {
        case Collider::Kind::Sphere:
            // A ball cannot be stretched, so the largest axis counts: radius 0.5 under scale (1,
            // -3, 2) becomes 1.5.
            d.radius = static_cast<const SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z});
            return d.radius > 1e-6f;
        case Collider::Kind::Box:
            d.halfExtents = Vector3::Scale(static_cast<const BoxCollider&>(c).size(), s) * 0.5f;
            return d.halfExtents.x > 1e-6f && d.halfExtents.y > 1e-6f && d.halfExtents.z > 1e-6f;
        case Collider::Kind::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            d.axis = k.direction();
            float along = s[d.axis];
            // The remainder picks the two axes beside the capsule's own: for axis 1 they are 2 and
            // 0. The direction must be 0 to 2, as Problem checks.
            float across = std::max(s[(d.axis + 1) % 3], s[(d.axis + 2) % 3]);
            d.radius = k.radius() * across;
            // The half height leaves out the caps. Height 2 and radius 0.5 along y under scale (2,
            // 1, 1) give radius 1 and half height 0, which is a ball; the floor at 0 keeps wider
            // ones from going negative.
            d.halfHeight = std::max(0.0f, k.height() * along * 0.5f - d.radius);
            return d.radius > 1e-6f;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            d.vertices.clear();
            d.vertices.reserve(m.vertices().size());
            // Vertices take the signed scale, so a mirrored object gets a mirrored mesh.
            for (const Vector3& v : m.vertices()) d.vertices.push_back(Vector3::Scale(v, scale));
            // One axis of some size is enough here, so a mesh flattened by its scale is accepted,
            // unlike a box.
            return s.x > 1e-6f || s.y > 1e-6f || s.z > 1e-6f;
        }
    }
    return false;
}

// A mesh's center is not used. For the others the signed scale applies: center (1, 0, 0) under an
// x scale of -1 lies on the other side of the object.
Vector3 FramePosition(const Collider& c, const Placement& p) {
    if (c.kind() == Collider::Kind::Mesh) return p.position;
    return p.position + p.rotation * Vector3::Scale(c.center(), p.scale);
}

// The point is in the shape's own frame, with the scale already in the measures. A point inside a
// ball, box or capsule comes back unchanged, while a mesh answers with a point on one of its
// triangles.
Vector3 ClosestPointLocal(const ShapeDims& d, Collider::Kind kind, Vector3 p) {
    switch (kind) {
        case Collider::Kind::Sphere: {
            float m = p.magnitude();
            // The division is reached only when m exceeds the radius, so it is not by zero for
            // measures ComputeDims accepted.
            return m <= d.radius ? p : p * (d.radius / m);
        }
        case Collider::Kind::Box:
            return {std::clamp(p.x, -d.halfExtents.x, d.halfExtents.x), std::clamp(p.y, -d.halfExtents.y, d.halfExtents.y),
                    std::clamp(p.z, -d.halfExtents.z, d.halfExtents.z)};
        case Collider::Kind::Capsule: {
            Vector3 s{};
            // Takes the nearest point of the capsule's inner segment first, then treats the rest
            // as a ball around it.
            s[d.axis] = std::clamp(p[d.axis], -d.halfHeight, d.halfHeight);
            Vector3 off = p - s;
            float m = off.magnitude();
            return m <= d.radius ? p : s + off * (d.radius / m);
        }
        case Collider::Kind::Mesh: {
            auto* m = static_cast<const MeshCollider*>(d.owner);
            const auto& tri = m->triangles();
            // With no triangles the point itself is returned.
            Vector3 best = p;
            float bestSq = std::numeric_limits<float>::infinity();
            for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                // The indices come from the collider and the scaled vertices from d, so the mesh
                // must not have changed since ComputeDims filled d.
                Vector3 q = ClosestOnTriangle(p, d.vertices[static_cast<size_t>(tri[i])], d.vertices[static_cast<size_t>(tri[i + 1])],
                                              d.vertices[static_cast<size_t>(tri[i + 2])]);
                float sq = (q - p).sqrMagnitude();
                if (sq < bestSq) { bestSq = sq; best = q; }
            }
            return best;
        }
    }
    return p;
}

float Volume(const ShapeDims& d, Collider::Kind kind) {
    constexpr float pi = 3.14159265f;
    switch (kind) {
        case Collider::Kind::Sphere: return 4.0f / 3.0f * pi * d.radius * d.radius * d.radius;
        case Collider::Kind::Box: return 8.0f * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
        case Collider::Kind::Capsule:
            // The cylinder between the caps plus the two caps, which together make one ball.
            return pi * d.radius * d.radius * (2.0f * d.halfHeight) + 4.0f / 3.0f * pi * d.radius * d.radius * d.radius;
        // A mesh is given no volume, so a caller that divides by the result must allow for 0.
        case Collider::Kind::Mesh: return 0;
    }
    return 0;
}

const char* TypeName(Collider::Kind kind) {
    switch (kind) {
        case Collider::Kind::Sphere: return "SphereCollider";
        case Collider::Kind::Box: return "BoxCollider";
        case Collider::Kind::Capsule: return "CapsuleCollider";
        case Collider::Kind::Mesh: return "MeshCollider";
    }
    return "Collider";
}

std::string PathOf(const GameObject& g) {
    std::string path = g.name();
    // Walks up to the root, putting each parent's name in front, as in "root/arm/hand". Siblings
    // with the same name get the same path.
    for (const Transform* t = g.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace engine::physics_detail
