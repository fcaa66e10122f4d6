// Renderer data without any GL: shapes, blend shapes, gradients, the 2D canvas,
// camera projections and argument parsing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/Render.h"

using namespace engine;
using namespace render;

namespace {

// The plain mean of the vertices, so repeated seam or rim vertices pull it to their side. For a
// convex shape it still lies within the hull, which is all the facing checks need. The mesh must
// have at least one vertex, since the sum is divided by the count.
Vector3 Centroid(const Mesh& m) {
    Vector3 c;
    for (auto& v : m.vertices) c += v;
    return c / static_cast<float>(m.vertices.size());
}

}  // namespace

// Every closed convex shape faces outwards: each triangle's clockwise normal and its
// vertex normals point away from the centre, and the bounds match the asked sizes.
TEST(Shapes, ConvexShapesFaceOutwardsWithTheirSize) {
    struct Case {
        const char* name;
        MeshRef mesh;
        Vector3 size;
    };
    // Sizes are full extents, not radii: the cylinder of radius 0.25 and height 2 spans 0.5 x 2 x
    // 0.5. The capsule's 2 is its whole height with the caps, so it spans 1 x 2 x 1.
    Case cases[] = {
        {"box", Shapes::Box({1, 2, 3}), {1, 2, 3}},
        {"sphere", Shapes::Sphere(0.5f), {1, 1, 1}},
        {"cylinder", Shapes::Cylinder(0.25f, 2, 12, 4), {0.5f, 2, 0.5f}},
        {"cone", Shapes::Cone(0.5f, 1), {1, 1, 1}},
        {"capsule", Shapes::Capsule(0.5f, 2), {1, 2, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        // The loop below reads normals by vertex index, so a shorter normal list has to end the
        // test here.
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        Vector3 size = m.bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 0.02f);
        EXPECT_NEAR(size.y, c.size.y, 0.02f);
        EXPECT_NEAR(size.z, c.size.z, 0.02f);
        Vector3 centre = Centroid(m);
        int bad = 0, checked = 0;
        // Three indices make a triangle. Writing the bound as i + 2 < size avoids subtracting from
        // an unsigned size, which would wrap on an empty list.
        for (size_t i = 0; i + 2 < m.submeshes[0].size(); i += 3) {
            const auto& s = m.submeshes[0];
            Vector3 a = m.vertices[s[i]], b = m.vertices[s[i + 1]], d = m.vertices[s[i + 2]];
            Vector3 n = Vector3::Cross(b - a, d - a);
            // The cross product's length is twice the triangle's area. Slivers with next to no
            // area have no usable direction, so they are left out instead of being counted as
            // badly wound.
            if (n.sqrMagnitude() < 1e-12f) continue;
            ++checked;
            Vector3 mid = (a + b + d) / 3.0f;
            // The line from the centre to the triangle's middle points outwards on a convex shape,
            // so the winding normal must have a positive part along it. Exactly zero counts as bad
            // too.
            if (Vector3::Dot(n, mid - centre) <= 0) ++bad;
            // Only the first corner's stored normal is tested for each triangle, with a small
            // allowance for rounding.
            if (Vector3::Dot(m.normals[s[i]], mid - centre) < -1e-4f) ++bad;
        }
        // Without this a mesh of nothing but degenerate triangles would pass with no bad ones.
        EXPECT_GT(checked, 10);
        EXPECT_EQ(bad, 0);
    }
}

TEST(Shapes, PlaneAndQuadFaceTheirSideAndTorusIsARing) {
    // Three segments a side give 4 x 4 = 16 vertices and 3 x 3 x 2 = 18 triangles.
    auto plane = Shapes::Plane({4, 2}, 3);
    EXPECT_EQ(plane->vertexCount(), 16);
    EXPECT_EQ(plane->triangleCount(), 18);
    const auto& s = plane->submeshes[0];
    // The first triangle stands for the whole plane: its winding normal must point up, along +Y.
    Vector3 n = Vector3::Cross(plane->vertices[s[1]] - plane->vertices[s[0]], plane->vertices[s[2]] - plane->vertices[s[0]]);
    EXPECT_GT(n.y, 0);
    auto quad = Shapes::Quad();
    const auto& q = quad->submeshes[0];
    n = Vector3::Cross(quad->vertices[q[1]] - quad->vertices[q[0]], quad->vertices[q[2]] - quad->vertices[q[0]]);
    EXPECT_LT(n.z, 0);  // towards a camera looking along +Z
    // Ring radius 1 and tube radius 0.25: the width is 2 x (1 + 0.25) = 2.5, the height 2 x 0.25 =
    // 0.5, and no vertex comes nearer the axis than 1 - 0.25 = 0.75, which is the hole.
    auto torus = Shapes::Torus(1, 0.25f);
    Bounds b = torus->bounds();
    EXPECT_NEAR(b.size().x, 2.5f, 0.01f);
    EXPECT_NEAR(b.size().y, 0.5f, 0.01f);
    for (auto& v : torus->vertices) EXPECT_GE(std::sqrt(v.x * v.x + v.z * v.z), 0.75f - 1e-4f);
}

TEST(MeshBuilder, CombinesPartsIntoSubmeshesWithPlacementAndTint) {
    auto box = Shapes::Box();
    MeshBuilder b;
    // With no submesh or tint given, a part goes to submesh 0 in white.
    b.Add(*box, Vector3{0, 0.5f, 0});
    b.Add(*box, Vector3{0, 2, 0}, Quaternion::Euler(0, 45, 0), Vector3{1, 2, 1}, 1, Color::red());
    // A mirroring placement keeps triangles facing outwards.
    b.Add(*box, Vector3{5, 0, 0}, Quaternion{}, Vector3{-1, 1, 1}, 1);
    auto m = b.Build("Crate");
    // A box is 24 vertices and 36 indices. Submesh 0 holds one box and submesh 1 two, hence 36 and
    // 72 indices over 3 x 24 = 72 shared vertices.
    EXPECT_EQ(m->subMeshCount(), 2);
    EXPECT_EQ(m->submeshes[0].size(), 36u);
    EXPECT_EQ(m->submeshes[1].size(), 72u);
    EXPECT_EQ(m->vertexCount(), 72);
    // The top comes from the stretched box, 2 + 2 x 0.5 = 3, which its turn about Y leaves alone.
    // The bottom comes from the mirrored box centred on y = 0, at -0.5.
    EXPECT_NEAR(m->bounds().max.y, 3.0f, 1e-4f);
    EXPECT_NEAR(m->bounds().min.y, -0.5f, 1e-4f);
    // One tinted part gives every vertex a colour. Parts are appended in the order added, so
    // vertex 0 belongs to the first box and vertex 24 is the first of the red one.
    ASSERT_EQ(m->colors.size(), 72u);
    EXPECT_EQ(m->colors[0], Color::white());
    EXPECT_EQ(m->colors[24], Color::red());
    const auto& s = m->submeshes[1];
    // The first 36 indices of submesh 1 are the red box, so starting there leaves just the
    // mirrored one.
    for (size_t i = 36; i < s.size(); i += 3) {
        Vector3 a = m->vertices[s[i]], c1 = m->vertices[s[i + 1]], c2 = m->vertices[s[i + 2]];
        Vector3 n = Vector3::Cross(c1 - a, c2 - a);
        // Measured from the mirrored box's own centre. A negative scale reverses the winding, so
        // the builder has to turn the triangles round again, and the stored normals must agree
        // with the result.
        EXPECT_GT(Vector3::Dot(n, (a + c1 + c2) / 3.0f - Vector3{5, 0, 0}), 0);
        EXPECT_GT(Vector3::Dot(n, m->normals[s[i]]), 0);
    }
}

TEST(BlendShapes, WeightsMixOffsetsFromZeroToHundred) {
    Runtime rt;
    auto* g = new GameObject("Candle");
    auto mesh = Shapes::Cylinder(0.5f, 2, 8, 4);
    // The cylinder is centred on the origin, so its height of 2 runs from y = -1 to y = 1.
    int shape = Shapes::AddSquashBlendShape(*mesh, "Melt", 0.5f);
    EXPECT_EQ(shape, 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Melt"), 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("None"), -1);
    g->AddComponent<MeshFilter>()->mesh = mesh;
    auto* r = g->AddComponent<SkinnedMeshRenderer>();
    // The addresses are compared: without a weight the renderer hands back the shared mesh and
    // makes no blended copy.
    EXPECT_EQ(&r->BlendedMesh(), mesh.get());  // no weight: the mesh itself
    struct Case {
        float weight, top;
    };
    // At full weight the height is halved with the base held at -1, so the top is 1 - weight /
    // 100: weight 30 gives 0.7. Going from 100 back to 30 also shows that each blend starts from
    // the unblended mesh and does not add to the last one.
    for (Case c : {Case{0, 1.0f}, Case{50, 0.5f}, Case{100, 0.0f}, Case{30, 0.7f}}) {
        r->SetBlendShapeWeight(0, c.weight);
        EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), c.weight);
        EXPECT_NEAR(r->BlendedMesh().bounds().max.y, c.top, 1e-4f) << c.weight;
        EXPECT_NEAR(r->BlendedMesh().bounds().min.y, -1.0f, 1e-4f);
    }
    // Reading a shape the mesh does not have gives 0 and is no error.
    EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(7), 0);
    r->SetBlendShapeWeight(-1, 10);  // ignored
}

TEST(Gradient, EvaluatesBlendedAndFixedKeys) {
    // Colour keys come first, then alpha keys, each as value and time: red at 0 to blue at 1, and
    // alpha from 1 at time 0 down to 0 at time 1.
    Gradient g({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 1}});
    struct Case {
        float t;
        Color expected;
    };
    // At 0.25 a quarter of the way is covered: red 0.75, blue 0.25, alpha 0.75. Times before the
    // first key or after the last take that key's value, as -1 and 2 show.
    for (Case c : {Case{-1, Color(1, 0, 0, 1)}, Case{0, Color(1, 0, 0, 1)}, Case{0.25f, Color(0.75f, 0, 0.25f, 0.75f)},
                   Case{1, Color(0, 0, 1, 0)}, Case{2, Color(0, 0, 1, 0)}}) {
        Color v = g.Evaluate(c.t);
        EXPECT_NEAR(v.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(v.b, c.expected.b, 1e-5f) << c.t;
        EXPECT_NEAR(v.a, c.expected.a, 1e-5f) << c.t;
    }
    // Fixed mode takes the next key ahead, not the one just passed: 0.3 gives the green key at
    // 0.5, and 0.7 the blue key at 1. An empty alpha list means opaque.
    Gradient stepped({{Color(1, 0, 0), 0}, {Color(0, 1, 0), 0.5f}, {Color(0, 0, 1), 1}}, {}, Gradient::Mode::Fixed);
    EXPECT_EQ(stepped.Evaluate(0.3f), Color(0, 1, 0, 1));
    EXPECT_EQ(stepped.Evaluate(0.7f), Color(0, 0, 1, 1));
    EXPECT_EQ(Gradient().Evaluate(0.5f), Color::white());
    // Keys given out of order are sorted.
    Gradient unordered({{Color(0, 0, 1), 1}, {Color(1, 0, 0), 0}});
    EXPECT_NEAR(unordered.Evaluate(0.0f).r, 1, 1e-6f);
}

TEST(Canvas2D, BatchesByTextureAndClipAndDropsLastFramesCalls) {
    Runtime rt;
    Canvas2D& c = Canvas(rt);
    auto texA = WhiteTexture();
    auto texB = PlaceholderTexture();
    c.FillRect({0, 0, 10, 10}, Color::red());
    c.FillRect({0, 0, 5, 5}, Color::blue());
    c.DrawImage(texA, {0, 0, 10, 10}, Color::white());
    c.DrawImage(texA, {0, 0, 5, 5}, Color::white());
    c.DrawImage(texB, {0, 0, 10, 10}, Color::white());
    c.PushClip({0, 0, 4, 4});
    c.FillRect({0, 0, 10, 10}, Color::green());
    c.PushClip({2, 2, 10, 10});
    c.FillRect({0, 0, 10, 10}, Color::green());
    c.PopClip();
    c.PopClip();
    c.FillRect({0, 0, 1, 1}, Color::white());
    // A batch ends when the texture or the clip changes: two plain quads, two of texA, one of
    // texB, one in each clip, and one after both clips are popped. The plain quads inside the
    // clips cannot join the first batch although they share its lack of texture.
    ASSERT_EQ(c.batches().size(), 6u);
    EXPECT_EQ(c.batches()[0].texture, nullptr);  // plain colours together
    // Six indices make a quad, so 12 are two quads.
    EXPECT_EQ(c.batches()[0].indexCount, 12u);
    EXPECT_EQ(c.batches()[1].texture, texA);     // then one call per texture run
    EXPECT_EQ(c.batches()[1].indexCount, 12u);
    EXPECT_EQ(c.batches()[2].texture, texB);
    EXPECT_EQ(c.batches()[3].clip, 0);
    EXPECT_EQ(c.batches()[4].clip, 1);
    EXPECT_EQ(c.clips()[1], Rect(2, 2, 2, 2));  // nested clips intersect
    // An index of -1 means no clip, which is what popping the last one must restore.
    EXPECT_EQ(c.batches()[5].clip, -1);
    EXPECT_EQ(c.quadCount(), 8);
    // Widgets side by side (panel, then its label) share two batches in all.
    c.Clear();
    // The panels are 18 wide at steps of 20, so none touches a neighbour's label. A later panel
    // can therefore join the first panel's batch, behind the labels, without changing the picture:
    // four quads of 6 indices in each batch.
    for (int i = 0; i < 4; ++i) {
        c.FillRect({i * 20.0f, 0, 18, 18}, Color::black());
        c.DrawImage(texA, {i * 20.0f + 2, 2, 10, 10}, Color::white());
    }
    ASSERT_EQ(c.batches().size(), 2u);
    EXPECT_EQ(c.batches()[0].indexCount, 24u);
    EXPECT_EQ(c.batches()[1].indexCount, 24u);
    // Something over the last label keeps its place after it.
    c.FillRect({60, 0, 18, 18}, Color::red());
    EXPECT_EQ(c.batches().size(), 3u);
    rt.Tick();  // a new frame: the next call starts afresh
    c.FillRect({0, 0, 1, 1}, Color::white());
    // Just the new quad is left, with no Clear called between the frames.
    EXPECT_EQ(c.quadCount(), 1);
}

TEST(Canvas2D, FilledImagesCoverTheirFraction) {
    Runtime rt;
    Canvas2D& c = Canvas(rt);
    Sprite s = *Sprite::FromTexture(WhiteTexture());
    c.DrawFilledSprite(&s, {10, 20, 100, 50}, Color::white(), FillMethod::Horizontal, 0.4f, 1);
    ASSERT_EQ(c.vertices().size(), 4u);
    // The last argument picks the right side as the start: 0.4 of 100 is kept, so the left edge
    // moves to 110 - 40 = 70 and the right edge stays at 110.
    EXPECT_FLOAT_EQ(c.vertices()[0].x, 70);   // filled from the right
    EXPECT_FLOAT_EQ(c.vertices()[1].x, 110);
    c.Clear();
    c.DrawFilledSprite(&s, {0, 0, 100, 100}, Color::white(), FillMethod::Radial360, 0.25f);
    // A quarter turn clockwise from the top ends at the middle of the right edge.
    const Vertex2D& last = c.vertices().back();
    EXPECT_NEAR(last.x, 100, 1e-3f);
    EXPECT_NEAR(last.y, 50, 1e-3f);
    c.Clear();
    c.DrawFilledSprite(&s, {0, 0, 100, 100}, Color::white(), FillMethod::Vertical, 0);
    // A fill of zero adds no geometry at all, not even a flat quad.
    EXPECT_TRUE(c.vertices().empty());
}

TEST(Font, MeasuresAndRasterisesTextAndFallsBackToBoxes) {
    auto font = Font::Default();
    ASSERT_TRUE(font->valid());
    float w = font->Measure("Douse", 32);
    EXPECT_GT(w, 60);
    EXPECT_LT(w, 140);
    // Twice the word should be twice as wide. The two pixels of slack leave room for spacing where
    // the words meet.
    EXPECT_NEAR(font->Measure("DouseDouse", 32), 2 * w, 2.0f);
    EXPECT_GT(font->Ascent(32), font->Descent(32));
    const Glyph& g = font->GetGlyph('D', 32);
    EXPECT_TRUE(g.visible);
    EXPECT_GT(g.y1, 15);
    EXPECT_FALSE(font->GetGlyph(' ', 32).visible);
    EXPECT_GT(Font::Default(true)->Measure("Douse", 32), w);  // bold is wider

    // The capture has to exist before the load, or the error line would go uncounted.
    LogCapture log;
    auto missing = Font::Load("NoSuchFont");
    EXPECT_FALSE(missing->valid());
    EXPECT_EQ(log.Count("cannot load font \"NoSuchFont\"", LogLevel::Error), 1);
    Runtime rt;
    Canvas2D& c = Canvas(rt);
    c.DrawText(*missing, "ab", {0, 0}, 20, Color::white());
    // Each character without a glyph is drawn as four thin sides, so two characters make 8 quads.
    EXPECT_EQ(c.quadCount(), 8);  // two hollow boxes
}

TEST(Utf8, DecodesCodepointsAndReplacesBrokenBytes) {
    // One codepoint each of one, two, three and four bytes, then a lead byte with nothing after
    // it.
    std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xA5\xC3";
    size_t i = 0;
    std::vector<uint32_t> cps;
    while (i < s.size()) cps.push_back(NextCodepoint(s, i));
    // The decoder must move the index on even for the broken last byte, or the loop filling this
    // list would never end. That byte comes out as the replacement character U+FFFD.
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F525, 0xFFFD}));
}

TEST(Camera, ProjectsWorldPointsToPixelsAndBack) {
    Runtime rt;
    Screen::SetSize(540, 1170);
    auto* g = new GameObject("Cam");
    g->transform().SetPosition({1, 2, -10});
    // A turned and shifted camera, so that a projection ignoring either part of its transform
    // cannot pass.
    g->transform().SetRotation(Quaternion::Euler(10, 20, 0));
    auto* cam = g->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    Vector3 ahead = g->transform().position() + g->transform().forward() * 5;
    // A point straight ahead lands in the middle of the 540 x 1170 screen, at 270 and 585. The z
    // is the distance along the view in world units, here 5.
    Vector3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 270, 1e-2f);
    EXPECT_NEAR(s.y, 585, 1e-2f);
    EXPECT_NEAR(s.z, 5, 1e-4f);
    Vector3 p{3, 1, 4};
    Vector3 sp = cam->WorldToScreenPoint(p);
    // The way back needs the z from the projection: x and y alone fix a line, and z picks the
    // point on it.
    Vector3 back = cam->ScreenToWorldPoint(sp);
    EXPECT_NEAR(Vector3::Distance(back, p), 0, 1e-3f);
    // The ray gets only the pixel. Going along it by the distance from its own origin to p must
    // arrive at p, wherever on that line the ray starts.
    Ray ray = cam->ScreenPointToRay({sp.x, sp.y});
    Vector3 onRay = ray.GetPoint(Vector3::Distance(ray.origin, p));
    EXPECT_NEAR(Vector3::Distance(onRay, p), 0, 1e-3f);
    // Right of the view is right on screen, up is up.
    EXPECT_GT(cam->WorldToScreenPoint(ahead + g->transform().right()).x, 270);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + g->transform().up()).y, 585);
    // A tagged camera wins; a disabled one leaves the list.
    auto* g2 = new GameObject("Tagged");
    g2->SetTag("MainCamera");
    auto* cam2 = g2->AddComponent<Camera>();
    // The second camera is newer as well as tagged; the first was accepted as the main one with no
    // tag while it was alone.
    EXPECT_EQ(Camera::main(), cam2);
    cam2->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam);
}

TEST(DisplayArguments, ParsesWindowSizesAndFlags) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // Either case of x is accepted. Both numbers must be present, above zero and within the upper
    // limit, with nothing left over after the second.
    for (Case c : {Case{"540x1170", true, 540, 1170}, Case{"720X1280", true, 720, 1280}, Case{"1x1", true, 1, 1},
                   Case{"x100", false, 0, 0}, Case{"100x", false, 0, 0}, Case{"0x100", false, 0, 0},
                   Case{"-5x100", false, 0, 0}, Case{"100x20000", false, 0, 0}, Case{"abc", false, 0, 0},
                   Case{"100x100x3", false, 0, 0}}) {
        int w = 0, h = 0;
        EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok) << c.text;
        // The outputs are compared only on success, so nothing is promised about them after a
        // failure.
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
    const char* argv[] = {"douse", "--offscreen", "--window", "300x600", "--screenshot", "shot.png", "--frames", "--window"};
    int argc = 8;
    DisplayOptions o;
    std::string error;
    int i = 1;
    // The parser takes char** while literals are const, so the cast holds only as long as it never
    // writes to the arguments.
    EXPECT_TRUE(ParseDisplayArgument(argc, const_cast<char**>(argv), i, o, error));
    EXPECT_EQ(o.mode, DisplayMode::Offscreen);
    i = 2;
    EXPECT_TRUE(ParseDisplayArgument(argc, const_cast<char**>(argv), i, o, error));
    // The index is left on the value just used, 3, so a caller's own increment moves on to the
    // next argument.
    EXPECT_EQ(i, 3);
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 600);
    i = 4;
    EXPECT_TRUE(ParseDisplayArgument(argc, const_cast<char**>(argv), i, o, error));
    EXPECT_EQ(o.screenshotPath, "shot.png");
    i = 6;
    // False means the argument is not a display option and is free for another parser to take.
    EXPECT_FALSE(ParseDisplayArgument(argc, const_cast<char**>(argv), i, o, error));  // not ours
    i = 7;
    // True here means recognised, not valid: --window is the last argument and has no value. A
    // caller has to look at the error text as well as the result.
    EXPECT_TRUE(ParseDisplayArgument(argc, const_cast<char**>(argv), i, o, error));
    EXPECT_NE(error.find("--window needs a value"), std::string::npos);
    EXPECT_TRUE(error.find("--window") != std::string::npos);
}

TEST(Headless, ComponentsAndHooksWorkWithoutGl) {
    Runtime rt;
    DisplayOptions o;
    o.mode = DisplayMode::Headless;
    ASSERT_TRUE(OpenDisplay(rt, o));
    Display& d = rt.Service<Display>();
    EXPECT_FALSE(d.hasGL());
    auto* g = new GameObject("Box");
    g->AddComponent<MeshFilter>()->mesh = Shapes::Box();
    auto* r = g->AddComponent<MeshRenderer>();
    r->material().color = Color::red();
    // The box has no blend shapes, so setting a weight must do no harm.
    r->SetBlendShapeWeight(0, 50);
    auto& rw = rt.Service<RenderWorld>();
    int world = 0, overlay = 0;
    // The drawers count their own calls, which shows that headless frames still run them.
    rw.AddWorldDrawer([&] { ++world; rw.world.Billboard({0, 0, 0}, 1, Color::white()); });
    rw.AddOverlayDrawer([&] { ++overlay; rw.canvas.FillRect({0, 0, 10, 10}, Color::white()); });
    LogCapture log;
    d.RequestScreenshot("/tmp/never.png");
    rt.RunFrames(3);
    EXPECT_EQ(world, 3);
    EXPECT_EQ(overlay, 3);
    // Three frames each added one billboard and one quad, yet the counts are 1: the statistics are
    // for the last frame, not a running total.
    EXPECT_EQ(rw.stats.billboards, 1);
    EXPECT_EQ(rw.stats.quads2D, 1);
    EXPECT_EQ(rw.stats.drawCalls, 0);
    EXPECT_EQ(rw.meshRenderers().size(), 1u);
    // The request is answered with a single warning, not one for each of the three frames.
    EXPECT_EQ(log.Count("headless runs draw nothing", LogLevel::Warning), 1);
    EXPECT_EQ(d.framesRendered(), 3);
    engine::Destroy(g);
    // The renderer list is read only after a tick has followed the Destroy.
    rt.Tick();
    EXPECT_TRUE(rw.meshRenderers().empty());
}

// Without a display the drawers never run: a removed drawer must still leave the list
// (particle systems add one each time they are switched on), and one removed by a
// running drawer is skipped.
TEST(Headless, RemovedDrawersLeaveTheListWithOrWithoutADisplay) {
    Runtime rt;
    auto& rw = rt.Service<RenderWorld>();
    // The list need not start empty, so the counts are compared with this one.
    const size_t before = rw.drawerCount();
    for (int i = 0; i < 1000; ++i) rw.RemoveDrawer(rw.AddWorldDrawer([] {}));
    EXPECT_EQ(rw.drawerCount(), before);
    int second = 0;
    int id = 0;
    // The id is captured by reference because the second drawer does not exist yet. The orders 1
    // and 2 make this one run first, so the removal happens while the list is being walked.
    rw.AddWorldDrawer([&] { rw.RemoveDrawer(id); }, 1);
    id = rw.AddWorldDrawer([&] { ++second; }, 2);
    rw.RunWorldDrawers();
    EXPECT_EQ(second, 0);
    // Of the two, only the drawer that did the removing is left.
    EXPECT_EQ(rw.drawerCount(), before + 1);
}

namespace {

std::string Chunk(const char* type, const std::string& body) {
    std::string o;
    // A PNG chunk opens with the length of its body alone, highest byte first; the type and the
    // checksum are not counted.
    for (int i = 3; i >= 0; --i) o += static_cast<char>((body.size() >> (8 * i)) & 255);
    return o + type + body + std::string(4, '\0');  // the decoder does not check CRCs
}

// A black one-bit grey PNG of side x side, its data in stored (uncompressed) deflate blocks.
std::string BlackPng(uint32_t side) {
    auto be32 = [](uint32_t v) {
        std::string o;
        for (int i = 3; i >= 0; --i) o += static_cast<char>((v >> (8 * i)) & 255);
        return o;
    };
    // A row is one filter byte and then eight pixels to the byte, rounded up. Side 64 gives 64 x 9
    // = 576 bytes, side 4100 gives 4100 x 514 = 2107400.
    const std::string raw(static_cast<size_t>(side) * (1 + (side + 7) / 8), '\0');  // filter 0, zero bits
    std::string z = "\x78\x01";
    // A stored block keeps its length in 16 bits, so it holds at most 65535 bytes. The 576 bytes
    // fit in one block, the 2107400 need 33.
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // The lowest bit marks the last block, and the zero bits above it mean stored.
        z += static_cast<char>(at + n == raw.size() ? 1 : 0);
        // The length goes lowest byte first, unlike the PNG fields, and is followed by its
        // complement, which an inflater compares with it.
        z += static_cast<char>(n & 255);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 255);
        z += static_cast<char>((~n >> 8) & 255);
        z += raw.substr(at, n);
    }
    z += std::string(4, '\0');  // nor the Adler sum
    // The explicit length of 5 keeps the zero bytes, at the first of which a plain literal would
    // end.
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", be32(side) + be32(side) + std::string("\x01\x00\x00\x00\x00", 5)) +
           Chunk("IDAT", z) + Chunk("IEND", "");
}

}  // namespace

// A PNG cut short anywhere, or one whose image data chunk is empty (stb_image then
// copies zero bytes from a null buffer, which the sanitizers stop on; found by
// fuzz_png), is no image, and as a texture the placeholder with one error line naming
// the file.
TEST(PngLoading, TruncatedFilesAreNoImageAndOneErrorLine) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path dir = fs::path(::testing::TempDir()) / ("douse_png_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Cut");
    Image img;
    img.width = img.height = 16;
    for (int i = 0; i < 16 * 16; ++i)
        img.rgba.insert(img.rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), 90, 255});
    ASSERT_TRUE(img.SavePng((dir / "whole.png").string()));
    std::ifstream in(dir / "whole.png", std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), {});
    // The cuts below take 33 bytes from the front and 12 from the end, so the file has to be
    // longer than both together.
    ASSERT_GT(whole.size(), 60u);
    // The whole file decodes, so the failures below come from the cuts and not from the saved
    // picture.
    ASSERT_EQ(Image::DecodePng(reinterpret_cast<const unsigned char*>(whole.data()), whole.size()).width, 16);

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The signature is 8 bytes and the header chunk 25, which puts the end of the header at 33. A
    // cut at 20 falls inside it, after the width and before the height. HalfData keeps half of
    // what lies between the header and the 12-byte end chunk.
    const Case cases[] = {
        {"Empty", ""},
        {"Signature", whole.substr(0, 8)},
        {"HalfHeader", whole.substr(0, 20)},
        {"HeaderOnly", whole.substr(0, 33)},
        {"HalfData", whole.substr(0, 33 + (whole.size() - 33 - 12) / 2)},
        {"EmptyData", whole.substr(0, 33) + Chunk("IDAT", "") + Chunk("IEND", "")},
    };
    Resources::SetRoot(dir);
    Resources::ClearCache();
    for (const Case& c : cases) {
        Image decoded = Image::DecodePng(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(decoded.width, 0) << c.name;
        EXPECT_TRUE(decoded.rgba.empty()) << c.name;
        std::string file = (dir / "Cut" / (std::string(c.name) + ".png")).string();
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the texture is loaded.
        std::ofstream(file, std::ios::binary) << c.bytes;
        // Made after the direct decode and anew for each case, so it holds only the lines of this
        // one load.
        LogCapture log;
        TextureRef t = LoadTexture(std::string("Cut/") + c.name);
        ASSERT_TRUE(t) << c.name;
        EXPECT_TRUE(t->isPlaceholder()) << c.name;
        EXPECT_EQ(log.Count(file, LogLevel::Error), 1) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Count("PNG ()"), 0) << c.name;  // a reason is always given
    }
    Resources::ClearCache();
    fs::remove_all(dir);
}

// A texture reads only its size until first used; a file whole in its chunks whose image
// data does not inflate shows as a checkerboard of its size then, with one error line.
TEST(PngLoading, PixelsAreDecodedOnFirstUse) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("douse_lazypng_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Image img;
    img.width = 8;
    img.height = 4;
    for (int i = 0; i < 8 * 4; ++i) img.rgba.insert(img.rgba.end(), {0, 200, static_cast<uint8_t>(i), 255});
    ASSERT_TRUE(img.SavePng((dir / "Good.png").string()));
    std::ifstream in(dir / "Good.png", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    // The good file's first 33 bytes give a valid header of 8 x 4. The 40 bytes of 0xff after it
    // form a well-placed chunk but no zlib stream.
    std::ofstream(dir / "Bad.png", std::ios::binary)
        << good.substr(0, 33) + Chunk("IDAT", std::string(40, '\xff')) + Chunk("IEND", "");
    Resources::SetRoot(dir);
    Resources::ClearCache();

    LogCapture log;
    TextureRef t = LoadTexture("Good");
    TextureRef bad = LoadTexture("Bad");
    // The bad file must not be reported yet, because its data has not been looked at.
    EXPECT_EQ(log.lines().size(), 0u);
    for (const TextureRef& tex : {t, bad}) {
        ASSERT_FALSE(tex->isPlaceholder());
        EXPECT_EQ(tex->width(), 8);
        EXPECT_EQ(tex->height(), 4);
        EXPECT_TRUE(tex->pixelsReleased());  // nothing decoded yet
    }
    // Asking for the pixels is what decodes them, and they come back in the order the image was
    // saved in.
    EXPECT_EQ(t->pixels(), img.rgba);
    // Even the undecodable file yields a full buffer, 8 x 4 pixels of 4 bytes, so code that trusts
    // width and height stays in bounds.
    ASSERT_EQ(bad->pixels().size(), 8u * 4 * 4);
    EXPECT_EQ(log.Count((dir / "Bad.png").string(), LogLevel::Error), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    // The first byte is the red of pixel 0. Index 2 x 4 is the red of pixel 2, already in the next
    // cell.
    EXPECT_EQ(bad->pixels()[0], 255);                 // magenta at the corner
    EXPECT_EQ(bad->pixels()[2 * 4 + 0], 0);           // black in the next cell
    Resources::ClearCache();
    fs::remove_all(dir);
}

// A few kilobytes of PNG can claim a picture of gigabytes (fuzz_png ran out of memory on
// one): more than 4096 x 4096 pixels is refused before decoding, with the reason.
TEST(PngLoading, PicturesOverTheLimitAreRefusedBeforeDecoding) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / ("douse_bigpng_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Resources::SetRoot(dir);
    Resources::ClearCache();
    // Side 64 shows that the generated files are readable, so size alone is the reason for the
    // refusal. Side 4100 is just over: 16810000 pixels against 16777216.
    for (uint32_t side : {64u, 4100u}) {
        const std::string png = BlackPng(side);
        Image img = Image::DecodePng(reinterpret_cast<const unsigned char*>(png.data()), png.size());
        std::ofstream(dir / "Big.png", std::ios::binary) << png;
        LogCapture log;
        TextureRef t = LoadTexture("Big");
        // Both rounds use the same name, so without this the second would get the small texture
        // from the cache. The reference t keeps its texture for the checks below.
        Resources::ClearCache();
        ASSERT_TRUE(t);
        if (side == 64) {
            EXPECT_EQ(img.width, 64);
            EXPECT_EQ(img.GetPixel(5, 5).r, 0.0f);
            EXPECT_FALSE(t->isPlaceholder());
            continue;
        }
        EXPECT_EQ(img.width, 0);
        EXPECT_TRUE(img.rgba.empty());
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_EQ(log.Count("image too large", LogLevel::Error), 1);
    }
    fs::remove_all(dir);
}
