// Scene components of the renderer: Camera, Light, MeshFilter, MeshRenderer,
// SkinnedMeshRenderer (blend shapes) and SpriteRenderer.  They are plain data plus a
// registration with the runtime's RenderWorld while enabled, so they behave the same
// in headless runs, where nothing is drawn.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace render {

class RenderWorld;

struct Ray {
    engine::Vector3 origin, direction;
    engine::Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its object's forward (+Z).  The main camera is
// the first enabled one tagged "MainCamera", else the first enabled one; it is the
// one drawn (others serve for picking).
class Camera : public engine::Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    engine::Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // Drawn only: an offset along the camera's own axes (a shake) that picking and
    // WorldToScreenPoint ignore, so aim and UI stay steady while the view jolts.
    engine::Vector3 shakeOffset{};

    static Camera* main();
    float aspect() const;
    engine::Matrix4x4 projectionMatrix() const;
    engine::Matrix4x4 worldToCameraMatrix() const;
    // Screen points are pixels from the bottom-left; z is the distance along forward.
    engine::Vector3 WorldToScreenPoint(engine::Vector3 world) const;
    engine::Vector3 ScreenToWorldPoint(engine::Vector3 screen) const;
    Ray ScreenPointToRay(engine::Vector2 screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderWorld* world_ = nullptr;
};

// The scene's directional light, shining along its object's forward.  Ambient light
// is RenderWorld::ambientLight.
class Light : public engine::Component {
public:
    engine::Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderWorld* world_ = nullptr;
};

// The sky behind the scene: a vertical gradient by view elevation, from horizonColor
// at the horizon to zenithColor straight up (and groundColor below the horizon).  The
// first enabled Sky replaces the camera's plain background colour.
class Sky : public engine::Component {
public:
    engine::Color zenithColor{0.36f, 0.64f, 0.93f, 1.0f};
    engine::Color horizonColor{0.80f, 0.93f, 0.98f, 1.0f};
    engine::Color groundColor{0.93f, 0.96f, 0.90f, 1.0f};
    // Elevation in degrees at which the zenith colour is reached.
    float zenithElevation = 50.0f;

    // The colour seen along a view direction.
    engine::Color ColorAt(engine::Vector3 direction) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderWorld* world_ = nullptr;
};

// Holds the mesh of its object.  Templates describe it by shape (see RegisterComponents).
class MeshFilter : public engine::Component {
public:
    MeshRef mesh;
    // Template description, built into `mesh` on creation when no mesh is set.
    std::vector<ShapeDesc> parts;
    float squashBlendShape = 0;  // > 0: adds blend shape 0 "Squash" of this fraction

    void Awake() override;
    // Objects with the same description share one mesh.
    void BuildFromParts();

private:
    void BuildFromPartsUncached();
};

// Draws its object's mesh (from the MeshFilter, or its own `mesh` when set) with one
// material per sub-mesh; missing materials reuse the last one, none draws white.
class MeshRenderer : public engine::Component {
public:
    std::vector<MaterialRef> materials;
    MeshRef mesh;  // overrides the MeshFilter's mesh when set
    bool visible = true;

    // The first material, created white when there is none.
    Material& material();
    Material* GetMaterial(int index) const;
    const Mesh* currentMesh() const;
    // Blend-shape weights, 0..100 each; none set draws the mesh as is.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    bool hasBlendWeights() const { return blendActive_; }
    // The mesh with the blend shapes applied (rebuilt when a weight or the mesh changes).
    const Mesh& BlendedMesh() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    RenderWorld* world_ = nullptr;
    std::vector<float> weights_;
    bool blendActive_ = false;
    mutable Mesh blended_;
    mutable bool blendDirty_ = true;
    mutable const Mesh* blendedFrom_ = nullptr;
    mutable uint64_t blendedVersion_ = 0;
};

// The renderer of deforming meshes; blend shapes as on MeshRenderer.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    MeshRef& sharedMesh() { return mesh; }
};

// A sprite drawn in the world on the XY plane of its object, facing -Z, measuring
// rect / pixelsPerUnit world units.  Drawn with the transparent objects.
class SpriteRenderer : public engine::Component {
public:
    SpriteRef sprite;
    engine::Color color = engine::Color::white();
    bool flipX = false, flipY = false;
    int sortingOrder = 0;  // higher draws later among sprites at the same distance

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderWorld* world_ = nullptr;
};

}  // namespace render
