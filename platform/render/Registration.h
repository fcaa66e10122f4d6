// Template bindings of the renderer's components.
//
//   { "type": "Camera", "fieldOfView": 60, "backgroundColor": "#87ceeb", "nearClipPlane": 0.3, "farClipPlane": 500 }
//   { "type": "Light", "color": [1, 1, 0.9], "intensity": 1 }
//   { "type": "MeshFilter", "mesh": "box", "size": [1, 2, 1] }                        one shape
//   { "type": "MeshFilter", "mesh": { "shape": "cylinder", "radius": 0.2, "height": 1, "rings": 6 },
//     "squashBlendShape": 0.7 }                                                       a candle that melts
//   { "type": "MeshFilter", "parts": [ { "shape": "cylinder", ... },
//       { "shape": "cone", "position": [0, 0.6, 0], "submesh": 1, "color": "#ffaa00" } ] }
//   { "type": "MeshRenderer", "color": "#ff8800" }                                    one material
//   { "type": "MeshRenderer", "materials": [ { "color": "#ffffff", "texture": "Textures/Wax" },
//       { "color": [1, 0.5, 0, 0.6], "blend": "transparent", "lit": false }, "Materials/Water" ] }
//   { "type": "SkinnedMeshRenderer", ..., "blendShapeWeights": [0] }
//   { "type": "SpriteRenderer", "sprite": "Sprites/Icons/Fish", "color": "#ffffff", "flipX": false }
// A material given as a string is a shared material file (Src/Resources/<path>.json with
// the same keys), one instance for every renderer naming it.
#pragma once

#include <vector>

#include "platform/engine/Template.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace render {
// Binds Camera, Light, MeshFilter, MeshRenderer, SkinnedMeshRenderer and SpriteRenderer
// with the component registry, and the texture and sprite loaders with Resources.
void RegisterComponents();
// A shared material by resource path (cached); a white one and an error line when missing.
MaterialRef LoadMaterial(const std::string& path);
}  // namespace render

namespace engine {
template <>
struct FieldCodec<render::ShapeDesc> {
    static Applier<render::ShapeDesc> Decode(const Json& j, LoadContext& ctx);
};
template <>
struct FieldCodec<render::MaterialRef> {
    static Applier<render::MaterialRef> Decode(const Json& j, LoadContext& ctx);
};
}  // namespace engine
