// Offscreen renders of known scenes checked by their pixels.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/engine/Resources.h"

#include "tests/render/RenderFixture.h"

using namespace engine;
using namespace render;

TEST_F(OffscreenTest, ClearColourInTheCornerAndLitBoxInTheCentre) {
    AddMesh(Shapes::Box({2, 2, 2}), Color(0.5f, 0.25f, 0.1f));
    rt.Tick();
    ASSERT_EQ(display->lastFrame().width, kWidth);
    ASSERT_EQ(display->lastFrame().height, kHeight);
    ExpectColor(Pixel(0, 0), kClear);
    ExpectColor(Pixel(kWidth - 1, kHeight - 1), kClear);
    // Facing the light square on: colour x (ambient + light).
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), Color(0.6f, 0.3f, 0.12f));
    EXPECT_EQ(world->stats.meshRenderers, 1);

    // Turned away from the light, only the ambient term is left on the visible face.
    light->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), Color(0.1f, 0.05f, 0.02f));
}

TEST_F(OffscreenTest, BlendShapeChangesTheSilhouette) {
    auto mesh = Shapes::Box({1, 2, 1});
    Shapes::AddSquashBlendShape(*mesh, "Melt", 0.75f);
    auto* g = AddMesh(mesh, Color(1, 1, 1));
    auto* r = g->GetComponent<MeshRenderer>();
    // Screen row a bit below the top of the box (y = 0.8 in the world).
    int row = static_cast<int>(camera->WorldToScreenPoint({0, 0.8f, -0.5f}).y);
    int below = static_cast<int>(camera->WorldToScreenPoint({0, -0.8f, -0.5f}).y);
    rt.Tick();
    EXPECT_GT(Pixel(kWidth / 2, row).r, 0.9f);
    r->SetBlendShapeWeight(0, 100);  // top now at y = -0.5
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, row), kClear);
    EXPECT_GT(Pixel(kWidth / 2, below).r, 0.9f);
    r->SetBlendShapeWeight(0, 0);
    rt.Tick();
    EXPECT_GT(Pixel(kWidth / 2, row).r, 0.9f);
}

TEST_F(OffscreenTest, BlendModesMixWithWhatIsBehind) {
    struct Case {
        const char* name;
        Color color;
        BlendMode blend;
        Color expected;
    };
    Color c(1, 0, 0, 0.5f);
    Case cases[] = {
        {"opaque", c, BlendMode::Opaque, Color(1, 0, 0)},
        {"transparent", c, BlendMode::Transparent, Color(0.6f, 0.2f, 0.3f)},
        {"additive", c, BlendMode::Additive, Color(0.7f, 0.4f, 0.6f)},
    };
    auto* g = AddMesh(Shapes::Quad({4, 4}), c);
    auto* r = g->GetComponent<MeshRenderer>();
    r->material().lit = false;
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        r->material().blend = k.blend;
        rt.Tick();
        ExpectColor(Pixel(kWidth / 2, kHeight / 2), k.expected);
    }
}

TEST_F(OffscreenTest, SharedLooksAreInstancedInOneDrawCall) {
    auto box = Shapes::Box({0.2f, 0.2f, 0.2f});
    auto shared = MakeMaterial(Color::red());
    for (int i = 0; i < 40; ++i) {
        auto* g = AddMesh(box, Color::red(), {-1.5f + (i % 8) * 0.4f, -1.0f + (i / 8) * 0.4f, 0});
        // Half share one material; the others own an equal copy.
        if (i % 2 == 0) g->GetComponent<MeshRenderer>()->materials = {shared};
    }
    AddMesh(box, Color::green(), {0, 2, 0});
    rt.Tick();
    EXPECT_EQ(world->stats.meshRenderers, 41);
    EXPECT_EQ(world->stats.drawCalls, 2);
    EXPECT_EQ(world->stats.instancedBatches, 1);
    // A colour change on the shared material shows on its renderers only.
    shared->color = Color::blue();
    rt.Tick();
    EXPECT_EQ(world->stats.drawCalls, 3);
}

TEST_F(OffscreenTest, CanvasDrawsOverTheSceneInPixelsFromTheBottomLeft) {
    AddMesh(Shapes::Box({10, 10, 1}), Color::white());
    world->AddOverlayDrawer([&] {
        world->canvas.FillRect({0, 0, 10, 20}, Color::green());
        world->canvas.FillRect({kWidth - 10, kHeight - 10, 10, 10}, Color(1, 0, 0, 0.5f));
        world->canvas.DrawText(*Font::Default(true), "W", {30, 60}, 40, Color::black());
    });
    rt.Tick();
    ExpectColor(Pixel(5, 5), Color::green());
    Color scene = Pixel(5, 25);  // just above the rect: the lit white box
    EXPECT_GT(scene.g, 0.9f);
    EXPECT_GT(scene.b, 0.9f);
    ExpectColor(Pixel(kWidth - 5, kHeight - 5), Color(1, 0.5f * scene.g, 0.5f * scene.b), 0.02f);
    int dark = 0;
    for (int y = 60; y < 100; ++y)
        for (int x = 30; x < 70; ++x) dark += Pixel(x, y).r < 0.2f;
    EXPECT_GT(dark, 100);  // the glyph is drawn above its baseline
    // Calls made in Update are drawn under the hooks' calls, then dropped with their frame.
    rt.Tick();
    ExpectColor(Pixel(5, 5), Color::green());
}

// The atlas keeps no pixels: glyphs placed after its first upload go up on their own,
// and a new context gets every placed glyph again, so a frame draws as it did before.
TEST_F(OffscreenTest, GlyphAtlasDrawsLaterGlyphsAndSurvivesANewContext) {
    FontRef font = Font::Load("DejaVuSerif");  // a face no other test has drawn with
    ASSERT_TRUE(font->valid());
    // One line per round of new glyphs, baselines 55 pixels apart.
    std::string lines[3] = {"I", "", ""};
    world->AddOverlayDrawer([&] {
        for (int i = 0; i < 3; ++i) world->canvas.DrawText(*font, lines[i], {4, 125.0f - 55 * i}, 30, Color::black());
    });
    auto darkOnLine = [&](int i) {
        int dark = 0;
        for (int y = 117 - 55 * i; y < 150 - 55 * i; ++y)
            for (int x = 0; x < kWidth; ++x) dark += Pixel(x, y).r < 0.2f;
        return dark;
    };
    rt.Tick();
    const int first = darkOnLine(0);
    EXPECT_GT(first, 20);
    EXPECT_EQ(darkOnLine(1), 0);

    lines[1] = "WM";  // glyphs the atlas has not got yet
    rt.Tick();
    EXPECT_EQ(darkOnLine(0), first);
    const int second = darkOnLine(1);
    EXPECT_GT(second, 2 * first);
    EXPECT_TRUE(font->atlas()->pixels().empty());
    const Image before = display->lastFrame();

    ASSERT_TRUE(ReopenDisplay());
    rt.Tick();
    EXPECT_EQ(display->lastFrame().rgba, before.rgba);

    lines[2] = "g";  // and one placed in the new context
    rt.Tick();
    EXPECT_EQ(darkOnLine(1), second);
    EXPECT_GT(darkOnLine(2), 20);
}

TEST_F(OffscreenTest, MissingTextureIsAnErrorLineAndACheckerboard) {
    RegisterResourceLoaders();
    LogCapture log;
    auto tex = LoadTexture("Textures/NoSuchTexture");
    ASSERT_TRUE(tex);
    EXPECT_TRUE(tex->isPlaceholder());
    EXPECT_GE(log.Count("NoSuchTexture", LogLevel::Error), 1);
    auto* g = AddMesh(Shapes::Quad({6, 8}), Color::white());
    auto& m = g->GetComponent<MeshRenderer>()->material();
    m.texture = tex;
    m.lit = false;
    rt.Tick();
    int magenta = 0, black = 0;
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) {
            Color p = Pixel(x, y);
            magenta += p.r > 0.9f && p.g < 0.1f && p.b > 0.9f;
            black += p.r < 0.1f && p.g < 0.1f && p.b < 0.1f;
        }
    EXPECT_GT(magenta, 100);
    EXPECT_GT(black, 100);
}

// A texture read from a PNG gives its CPU copy up once uploaded and reads the file again
// when asked, also for a new context; an edited texture, or one made in code, keeps its pixels.
TEST_F(OffscreenTest, AFileTextureDropsItsPixelsOnceUploadedAndReadsThemBack) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("douse_tex_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Textures");
    Image img;
    img.width = img.height = 4;
    for (int i = 0; i < 16; ++i) img.rgba.insert(img.rgba.end(), {255, 0, 0, 255});
    ASSERT_TRUE(img.SavePng((dir / "Textures" / "Red.png").string()));
    Resources::SetRoot(dir);
    Resources::ClearCache();
    RegisterResourceLoaders();
    TextureRef tex = LoadTexture("Textures/Red");
    ASSERT_TRUE(tex && !tex->isPlaceholder());
    auto* g = AddMesh(Shapes::Quad({6, 8}), Color::white());
    Material& m = g->GetComponent<MeshRenderer>()->material();
    m.texture = tex;
    m.lit = false;
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), Color::red());
    EXPECT_TRUE(tex->pixelsReleased());
    EXPECT_EQ(tex->pixels(), img.rgba);
    EXPECT_FALSE(tex->pixelsReleased());

    // A new context uploads it again from the file.
    ASSERT_TRUE(tex->ReleasePixels());
    ASSERT_TRUE(ReopenDisplay());
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), Color::red());
    EXPECT_TRUE(tex->pixelsReleased());

    auto edited = Texture::FromImage(img, (dir / "Textures" / "Red.png").string());
    edited->mutablePixels()[1] = 255;
    EXPECT_FALSE(edited->ReleasePixels());
    EXPECT_EQ(edited->pixels()[1], 255);
    EXPECT_FALSE(Texture::FromImage(img)->ReleasePixels());
    Resources::ClearCache();
    fs::remove_all(dir);
}

TEST_F(OffscreenTest, SpritesAndBillboardsDrawInTheWorld) {
    auto* g = new GameObject("Sprite");
    auto* s = g->AddComponent<SpriteRenderer>();
    s->sprite = Sprite::FromTexture(WhiteTexture());  // 1 pixel at 100 per unit
    s->color = Color::yellow();
    g->transform().SetLocalScale({100, 100, 1});     // one world unit square
    world->world.Billboard({0, 1.5f, 0}, 0.8f, Color::red(), 0, WhiteTexture(), BlendMode::Transparent);
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), Color::yellow());
    int row = static_cast<int>(camera->WorldToScreenPoint({0, 1.5f, 0}).y);
    ExpectColor(Pixel(kWidth / 2, row), Color::red());
    EXPECT_EQ(world->stats.billboards, 1);
}

TEST_F(OffscreenTest, ScreenshotIsAPngOfTheWindowSize) {
    std::string path = ::testing::TempDir() + "render_shot.png";
    std::remove(path.c_str());
    AddMesh(Shapes::Box({2, 2, 2}), Color::red());
    display->RequestScreenshot(path);
    rt.Tick();
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    Image img = Image::LoadPng(path);
    EXPECT_EQ(img.width, kWidth);
    EXPECT_EQ(img.height, kHeight);
    // Same picture as the frame, bottom row first after loading.
    ExpectColor(img.GetPixel(0, 0), kClear);
    EXPECT_GT(img.GetPixel(kWidth / 2, kHeight / 2).r, 0.5f);
    std::remove(path.c_str());
}

TEST(OffscreenScreenshot, LastFrameIsWrittenWhenTheDisplayCloses) {
    std::string path = ::testing::TempDir() + "render_last.png";
    std::remove(path.c_str());
    {
        Runtime rt;
        DisplayOptions o;
        o.mode = DisplayMode::Offscreen;
        o.width = 64;
        o.height = 128;
        o.screenshotPath = path;
        ASSERT_TRUE(OpenDisplay(rt, o));
        rt.RunFrames(3);
        CloseDisplay(rt);
    }
    Image img = Image::LoadPng(path);
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 128);
    std::remove(path.c_str());
}

TEST_F(OffscreenTest, SkyShadesFromHorizonToZenithWithTheCamerasPitch) {
    auto* g = new GameObject("Sky");
    auto* sky = g->AddComponent<Sky>();
    sky->zenithColor = Color(0, 0, 1);
    sky->horizonColor = Color(1, 1, 1);
    sky->groundColor = Color(0, 1, 0);
    sky->zenithElevation = 30;  // the top edge of a level 60-degree view
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), Color(1, 1, 1), 0.04f);
    ExpectColor(Pixel(kWidth / 2, kHeight - 1), Color(0, 0, 1), 0.06f);
    ExpectColor(Pixel(kWidth / 2, 0), Color(0, 1, 0), 0.06f);
    // Looking up, the horizon leaves the screen: the middle is bluer than white.
    camera->transform().SetRotation(Quaternion::Euler(-20, 0, 0));
    rt.Tick();
    EXPECT_LT(Pixel(kWidth / 2, kHeight / 2).r, 0.6f);
    // Without a sky the camera's colour is back.
    Destroy(g);
    camera->transform().SetRotation(Quaternion::identity());
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), kClear);
}

TEST_F(OffscreenTest, FlatDotsLieOnTheirPlaneAndShakeMovesOnlyThePicture) {
    // Facing the camera, a flat dot darkens the middle; edge on, it is not seen at all
    // (a billboard would be).
    world->world.Flat({0, 0, 0}, {0, 0, -1}, 2.0f, Color(0, 0, 0, 1));
    rt.Tick();
    EXPECT_LT(Pixel(kWidth / 2, kHeight / 2).b, kClear.b - 0.3f);
    world->world.Flat({0, 0, 0}, {0, 1, 0}, 2.0f, Color(0, 0, 0, 1));
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), kClear);

    AddMesh(Shapes::Box({1, 1, 1}), Color(1, 1, 1));
    rt.Tick();
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 0.5f);
    const Vector3 screen = camera->WorldToScreenPoint({0, 0, 0});
    camera->shakeOffset = {2, 0, 0};  // the view slides right: the box leaves the middle
    rt.Tick();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), kClear);
    EXPECT_EQ(camera->WorldToScreenPoint({0, 0, 0}), screen);
}

// The splash is the sky gradient and the title in one draw call, so a software
// rasteriser builds a single pipeline before the first picture.
TEST_F(OffscreenTest, SplashIsOneDrawOfTheGradientAndTheTitle) {
    SplashOptions splash;
    splash.top = Color(0, 0, 1);
    splash.bottom = Color(1, 0, 0);
    world->AddOverlayDrawer([&] { BuildSplash(world->canvas, splash, kWidth, kHeight); });
    rt.Tick();
    EXPECT_EQ(world->stats.drawCalls, 1);
    auto gradient = [&](int y) { return Color::Lerp(splash.bottom, splash.top, (y + 0.5f) / kHeight); };
    for (int y : {0, kHeight / 4, kHeight - 1}) {
        SCOPED_TRACE(y);
        ExpectColor(Pixel(1, y), gradient(y), 4.0f / 255);
    }
    // The title is white where the gradient has no green at all.
    int white = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) white += Pixel(x, y).g > 0.95f ? 1 : 0;
    EXPECT_GT(white, 20);
}

// Shown at once when the display opens, the splash is no rendered frame: counts and
// frame screenshots are those of the caller's frames, drawn as without it.
TEST(OffscreenSplash, ComesBeforeTheFirstRenderedFrame) {
    std::string path = ::testing::TempDir() + "render_splash_frame1.png";
    std::remove(path.c_str());
    Runtime rt;
    DisplayOptions o;
    o.mode = DisplayMode::Offscreen;
    o.width = 64;
    o.height = 128;
    o.screenshotPath = path;
    o.screenshotAtFrame = 1;
    o.splash.show = true;
    ASSERT_TRUE(OpenDisplay(rt, o));
    Display& display = rt.Service<Display>();
    EXPECT_EQ(display.framesRendered(), 0);
    auto* cam = new GameObject("Main Camera");
    cam->SetTag("MainCamera");
    const Color background(0, 1, 0);
    cam->AddComponent<Camera>()->backgroundColor = background;
    // The kinds the splash warmed up still draw: a round dot and a beam.
    auto& world = rt.Service<RenderWorld>();
    world.AddWorldDrawer([&] {
        world.world.Billboard({0, 0, 5}, 1.0f, Color::red());
        world.world.Line({-3, -1.5f, 5}, {3, -1.5f, 5}, 0.3f, Color::blue(), Color::blue(), nullptr, BlendMode::Additive);
    });
    rt.Tick();
    EXPECT_EQ(display.framesRendered(), 1);
    CloseDisplay(rt);
    Image img = Image::LoadPng(path);
    ASSERT_EQ(img.width, 64);
    for (int y : {0, 127}) EXPECT_EQ(img.GetPixel(32, y), background) << y;
    EXPECT_EQ(img.GetPixel(32, 64), Color(1, 0, 0));
    EXPECT_EQ(img.GetPixel(32, 31), Color(0, 1, 1));
    std::remove(path.c_str());
}
