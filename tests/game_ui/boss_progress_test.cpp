// Boss progress strip: its points and sliders per stored level, the win fill, and
// where it hides.
#include <gtest/gtest.h>

#include "game/flow/Flow.h"
#include "game/ui/UI_BossProgress.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/UI.h"

namespace douse {
namespace {

// Builds the strip and its managers by hand, without a scene, and checks it as the game changes
// state. A test stores its level with SetLevel, calls MakeStrip, which reads that level, and then
// moves the game through Playing, Win and Home. Level and boss count together give a position from
// 0 to 4 in the cycle, with the boss as the last point.
struct BossProgressTest : ::testing::Test {
    // Declared first, so the runtime exists before the sprites below are made and is destroyed
    // after the other members.
    engine::Runtime rt;
    Game* game = nullptr;
    DataManager* data = nullptr;
    ResourcesManager* maps = nullptr;
    // Three separate sprites over the same white texture. Only their identity matters: the tests
    // compare references to tell which icon a point shows.
    render::SpriteRef fill = Sprite("Fill"), plain = Sprite("Plain"), boss = Sprite("Boss");

    static render::SpriteRef Sprite(const char* name) {
        return render::Sprite::FromTexture(render::WhiteTexture(), name);
    }

    void SetUp() override {
        // Progress is kept in the preferences, so a level left by an earlier test would shift the
        // position of the strip.
        engine::Prefs::DeleteAll();
        ui::RegisterComponents();
        RegisterBossProgressComponent();
        auto* g = new engine::GameObject("Game");
        game = g->AddComponent<Game>();
        data = g->AddComponent<DataManager>();
        maps = g->AddComponent<ResourcesManager>();
        // Thirteen empty entries, matched by the last test, which raises the level to 13 to use
        // them up.
        maps->_maps.resize(13);
        // These pointers are static, so they still refer to the previous test's objects until they
        // are set here. That has to happen before MakeStrip.
        QVBehaviour::GAME = game;
        QVBehaviour::DATAMANAGER = data;
        QVBehaviour::RESOURCESMANAGER = maps;
        // The strip keeps a static instance as well; it is cleared so that the next strip starts
        // without the old one.
        UI_BossProgress::ResetInstance();
    }

    // The strip as the game scene lays it out, built once the stored level is set.
    UI_BossProgress* MakeStrip() {
        auto* root = new engine::GameObject("BossProgress");
        root->AddComponent<ui::RectTransform>();
        auto* container = new engine::GameObject("Strip", &root->transform());
        auto* sliders = new engine::GameObject("Sliders", &container->transform());
        auto* points = new engine::GameObject("Points", &container->transform());
        auto* strip = root->AddComponent<UI_BossProgress>();
        strip->_slidersContainer = sliders;
        strip->_pointsContainer = points;
        engine::Json slider{{"name", "Slider"}, {"components", engine::Json::array({engine::Json{{"type", "RectTransform"}}, engine::Json{{"type", "Slider"}}})}};
        // The icon has to be the first child of the point, because Icon() and the check of the
        // boss's scale both take children().front().
        engine::Json point{{"name", "Point"},
                           {"components", engine::Json::array({engine::Json{{"type", "RectTransform"}}})},
                           {"children", engine::Json::array({engine::Json{{"name", "Icon"}, {"components", engine::Json::array({engine::Json{{"type", "RectTransform"}}, engine::Json{{"type", "Image"}}})}}})}};
        strip->_sliderPrefab = engine::Template::Parse("UI/Slider", slider);
        strip->_pointPrefab = engine::Template::Parse("UI/Point", point);
        strip->_iconPointFill = fill;
        strip->_iconPointDefault = plain;
        strip->_iconBoss = boss;
        // The points and sliders are built from the prefabs by the end of this tick, so the
        // containers, prefabs and icons must all be assigned before it.
        rt.Tick();
        return strip;
    }
    static float SliderValue(UI_BossProgress* s, int i) {
        return s->_sliders[static_cast<size_t>(i)]->GetComponent<ui::Slider>()->value();
    }
    static render::SpriteRef Icon(UI_BossProgress* s, int i) {
        return s->_points[static_cast<size_t>(i)]->transform().children().front()->gameObject().GetComponent<ui::Image>()->sprite;
    }
    // The level can only be raised, one step at a time; asking for a lower or equal level leaves
    // it as it is. The boss count is set directly.
    void SetLevel(int level, int bosses) {
        while (data->GetLevel() < level) data->NextLevel();
        data->SetBossLevel(bosses);
    }
};

TEST_F(BossProgressTest, FirstLevelShowsNothingPassedAndTheBossLast) {
    UI_BossProgress* strip = MakeStrip();
    ASSERT_EQ(strip->_points.size(), 5u);
    ASSERT_EQ(strip->_sliders.size(), 5u);
    EXPECT_EQ(strip->GetLevel(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SliderValue(strip, i), 0) << i;
    EXPECT_EQ(Icon(strip, 4), boss);
    // The boss point is drawn larger (its first child doubled); the others keep their size.
    EXPECT_EQ(strip->_points[4]->transform().children().front()->localScale(), (engine::Vector3{2, 2, 2}));
    // The plain icons are checked only after the change to Home, while the boss icon is expected
    // both before and after it.
    game->SetState(Game::States::Home);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Icon(strip, i), plain) << i;
    EXPECT_EQ(Icon(strip, 4), boss);
}

TEST_F(BossProgressTest, AWinFillsItsSliderOverOneSecondThenMarksItsPoint) {
    SetLevel(3, 0);  // position 2 of the cycle
    UI_BossProgress* strip = MakeStrip();
    // At position 2 the points 0 and 1 are already passed, so slider 1 is full and slider 2 is the
    // one the win will fill.
    EXPECT_EQ(SliderValue(strip, 1), 1);
    EXPECT_EQ(Icon(strip, 1), fill);
    game->SetState(Game::States::Playing);
    game->SetState(Game::States::Win);  // the level is added after the strip has read it
    rt.RunFor(0.5);
    // Half of the one-second fill has run. The wide band from 0.2 to 0.8 proves that the slider is
    // moving without depending on exact frame times.
    EXPECT_GT(SliderValue(strip, 2), 0.2f);
    EXPECT_LT(SliderValue(strip, 2), 0.8f);
    EXPECT_NE(Icon(strip, 2), fill);
    // 1.05 s in total, just past the end of the fill. The point is marked only now, as the check
    // at half time shows.
    rt.RunFor(0.55);
    EXPECT_EQ(SliderValue(strip, 2), 1);
    EXPECT_EQ(Icon(strip, 2), fill);
    game->SetState(Game::States::Home);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Icon(strip, i), fill) << i;
    EXPECT_EQ(SliderValue(strip, 3), 0);
}

TEST_F(BossProgressTest, TheBossPointKeepsItsIconAndABossWinStartsAgain) {
    // Level 5 with no boss beaten is position 4, so this win fills the last slider, the one that
    // leads to the boss point.
    SetLevel(5, 0);  // the fifth ordinary level
    UI_BossProgress* strip = MakeStrip();
    game->SetState(Game::States::Playing);
    game->SetState(Game::States::Win);
    rt.RunFor(1.1);
    EXPECT_EQ(SliderValue(strip, 4), 1);
    EXPECT_EQ(Icon(strip, 4), boss);
    // Level 7 with one boss beaten is position 0 of the next cycle, so after the return to Home
    // all five sliders are empty again.
    SetLevel(7, 1);  // the boss is beaten
    game->SetState(Game::States::Home);
    EXPECT_EQ(strip->GetLevel(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SliderValue(strip, i), 0) << i;
}

TEST_F(BossProgressTest, HiddenOnBossMapsAndGoneOnceTheMapsAreUsedUp) {
    UI_BossProgress* strip = MakeStrip();
    // The callback is called directly, in place of a boss map starting. It hides the container
    // inside the strip, whereas using up the maps switches off the strip's whole object.
    Map::onShowBossProgress(false);
    EXPECT_FALSE(strip->_container->activeSelf());
    Map::onShowBossProgress(true);
    EXPECT_TRUE(strip->_container->activeSelf());
    SetLevel(13, 2);
    game->SetState(Game::States::Home);
    EXPECT_FALSE(strip->gameObject().activeSelf());
}

}  // namespace
}  // namespace douse
