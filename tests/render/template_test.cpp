// Templates describe cameras, meshes, materials and sprites by their fields.
#include <gtest/gtest.h>

#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Render.h"

using namespace engine;
using namespace render;

namespace {
// Both tests pass their template as inline JSON under the same name, so the fields under test
// stand next to the values expected from them.
TemplateRef Parse(const char* text) { return Template::Parse("Test/Render", Json::parse(text)); }
}  // namespace

TEST(RenderTemplates, BuildMeshesAndMaterialsFromFields) {
    RegisterComponents();
    Runtime rt;
    auto t = Parse(R"({
        "name": "Candle",
        "components": [
            { "type": "MeshFilter", "mesh": "cylinder", "radius": 0.25, "height": 2, "rings": 4, "squashBlendShape": 0.5 },
            { "type": "SkinnedMeshRenderer", "color": "#ff8000", "blendShapeWeights": [50] }
        ],
        "children": [
            { "name": "Flame", "position": [0, 1.2, 0],
              "components": [
                { "type": "MeshFilter", "parts": [
                    { "shape": "cone", "radius": 0.1, "height": 0.4 },
                    { "shape": "sphere", "radius": 0.1, "position": [0, -0.2, 0], "submesh": 1 } ] },
                { "type": "MeshRenderer", "materials": [
                    { "color": [1, 0.5, 0, 0.8], "blend": "additive", "lit": false },
                    { "color": "#ffff00", "blend": "transparent" } ] } ] },
            { "name": "Cam", "components": [ { "type": "Camera", "fieldOfView": 40, "backgroundColor": "#000000" } ] }
        ] })");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->errorCount(), 0);
    GameObject* a = t->Instantiate();
    GameObject* b = t->Instantiate();
    ASSERT_TRUE(a && b);
    auto* mf = a->GetComponent<MeshFilter>();
    ASSERT_TRUE(mf && mf->mesh);
    EXPECT_NEAR(mf->mesh->bounds().size().y, 2, 1e-4f);
    // The width is the cylinder's diameter: 2 * 0.25 = 0.5.
    EXPECT_NEAR(mf->mesh->bounds().size().x, 0.5f, 1e-3f);
    EXPECT_EQ(mf->mesh->blendShapeCount(), 1);
    auto* sk = a->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(sk);
    EXPECT_FLOAT_EQ(sk->GetBlendShapeWeight(0), 50);
    // Weights run to 100, so 50 applies half of the 0.5 squash: the height of 2 becomes 2 * (1 -
    // 0.5 * 0.5) = 1.5.
    EXPECT_NEAR(sk->BlendedMesh().bounds().size().y, 1.5f, 1e-4f);
    EXPECT_EQ(sk->material().color, Color::FromHex(0xFF8000));
    // Each instance owns its materials.
    sk->material().color = Color::black();
    EXPECT_EQ(b->GetComponent<SkinnedMeshRenderer>()->material().color, Color::FromHex(0xFF8000));

    // Find can return null, and the conditional keeps that case from being dereferenced; the
    // assertion below then stops the test.
    GameObject* flame = a->transform().Find("Flame") ? &a->transform().Find("Flame")->gameObject() : nullptr;
    ASSERT_TRUE(flame);
    auto* fr = flame->GetComponent<MeshRenderer>();
    ASSERT_EQ(fr->materials.size(), 2u);
    EXPECT_EQ(fr->materials[0]->blend, BlendMode::Additive);
    EXPECT_FALSE(fr->materials[0]->lit);
    EXPECT_EQ(fr->materials[1]->blend, BlendMode::Transparent);
    // The cone names no submesh and lands in submesh 0, the sphere asks for 1, which makes two and
    // matches the two materials of the renderer.
    EXPECT_EQ(flame->GetComponent<MeshFilter>()->mesh->subMeshCount(), 2);
    auto* cam = a->GetComponentInChildren<Camera>();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    EXPECT_EQ(cam->backgroundColor, Color::black());
}

TEST(RenderTemplates, BadFieldsAreContentErrorsNotCrashes) {
    RegisterComponents();
    Runtime rt;
    // The capture has to exist before Parse, because the messages counted below are logged while
    // the template is parsed, before Instantiate runs.
    LogCapture log;
    auto t = Parse(R"({
        "name": "Broken",
        "components": [
            { "type": "MeshFilter", "mesh": "dodecahedron" },
            { "type": "MeshRenderer", "materials": [ { "blend": "glowing" } ] },
            { "type": "SpriteRenderer", "sprite": "Sprites/NoSuchSprite" }
        ] })");
    ASSERT_TRUE(t);
    // The unknown mesh and the unknown blend mode account for the two errors; the lower bound
    // leaves open whether the missing sprite counts as a third.
    EXPECT_GE(t->errorCount(), 2);
    EXPECT_GE(log.Count("dodecahedron") + log.Count("expected a shape"), 1);
    EXPECT_GE(log.Count("\"opaque\", \"transparent\" or \"additive\""), 1);
    GameObject* g = t->Instantiate();
    ASSERT_TRUE(g);
    // The component survives its bad field and just has no mesh.
    EXPECT_FALSE(g->GetComponent<MeshFilter>()->mesh);
    // The missing sprite shows as the checkerboard.
    auto* sr = g->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sr->sprite);
    EXPECT_TRUE(sr->sprite->texture->isPlaceholder());
    // Two frames with the null mesh and the placeholder texture show that updating such an object
    // does not crash.
    rt.RunFrames(2);
}
