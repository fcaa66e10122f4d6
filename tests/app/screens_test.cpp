// The real game scene's screens, headless: at four phone and tablet sizes every screen a
// player reaches (home, home with the bonus offer, play, win, lose, settings, weapons) has
// its controls on the screen and none over another; the first level's aiming hint lives
// until the first creature is put out, and never comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/enemies/Boss.h"
#include "game/enemies/Enemy.h"
#include "game/flow/Flow.h"
#include "game/player/Player.h"
#include "game/ui/AimHint.h"
#include "game/ui/LevelLabel.h"
#include "game/ui/MenuCustomize.h"
#include "game/ui/Menus.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/render/Components.h"
#include "platform/render/Mesh.h"
#include "platform/ui/UI.h"
#include "platform/ui/UiDraw.h"
#include "services/ADataManager.h"
#include "services/AdsManager.h"
#include "services/QVManager.h"
#include "services/SettingManager.h"
#include "services/SettingsWindow.h"

namespace douse {
namespace {

namespace fs = std::filesystem;

struct ScreenSize {
    int width, height;
    const char* name;
};
constexpr ScreenSize kSizes[] = {
    {540, 1170, "phone 540x1170"},
    {1080, 2400, "phone 1080x2400"},
    {480, 854, "phone 480x854"},
    {768, 1024, "tablet 768x1024"},
};

// A control as the player sees it: its name path and its rectangle in screen pixels.
struct Control {
    std::string path;
    ui::Rect rect;
};

std::string PathOf(const engine::GameObject& g) {
    std::string path = g.name();
    for (const engine::Transform* t = g.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

class Screens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = fs::temp_directory_path() / ("douse-screens-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::DataFolder::Set(folder_);
        engine::Random::InitState(7);
        engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
        runtime_ = std::make_unique<engine::Runtime>();
        started_ = StartGame(*runtime_);
    }
    static void TearDownTestSuite() {
        if (runtime_) runtime_->NotifyApplicationQuit();
        runtime_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    void SetUp() override {
        ASSERT_TRUE(started_) << "the game scene did not start";
        Run(0.1);
    }

    static void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < std::max(n, 1); ++i) runtime_->Tick();
    }
    static Game& game() { return *QVBehaviour::GAME; }

    // Home on `level` with a fresh level built; any screen the test opened is closed.
    static void Home(int level) {
        gearvane::ADataManager::SetInt(DataManager::LEVEL, level);
        // The map of this level, not the one cached since the last win.
        if (ResourcesManager* maps = QVBehaviour::RESOURCESMANAGER.get()) maps->mapLast = nullptr;
        if (game().state() == Game::States::Home) game().SetState(Game::States::Lose);
        if (gearvane::SettingManager* s = Settings())
            if (s->settingsWindow) s->settingsWindow->Hide();
        game().SetState(Game::States::Home);
        Run(0.5);
    }
    static void Play() {
        game().SetState(Game::States::Playing);
        Run(1.0);
    }
    static gearvane::SettingManager* Settings() {
        gearvane::QVManager* q = gearvane::QVManager::instance.get();
        return q ? q->settingManager.get() : nullptr;
    }
    static MenuHome& menuHome() { return *dynamic_cast<MenuHome*>(game().menuHome.get()); }
    static MenuGame& menuGame() { return *dynamic_cast<MenuGame*>(game().menuGame.get()); }

    static AimHint* Hint() {
        auto hints = runtime_->FindObjectsOfType<AimHint>(true);
        return hints.empty() ? nullptr : hints.front();
    }
    static Enemy* AnEnemy() {
        Map* map = game().map.get();
        auto enemies = map ? map->gameObject().GetComponentsInChildren<Enemy>() : std::vector<Enemy*>{};
        return enemies.empty() ? nullptr : enemies.front();
    }

    // Every control the player can reach now, in drawing order.  A full-screen panel that
    // takes touches (a dimmed screen, a window's backdrop) puts everything drawn before it
    // out of reach; those controls are not counted.
    static std::vector<Control> ReachableControls() {
        const float screenArea = static_cast<float>(engine::Screen::width() * engine::Screen::height());
        auto fullScreen = [screenArea](const ui::Rect& r) { return r.width * r.height >= 0.9f * screenArea; };
        std::vector<std::pair<Control, ui::Selectable*>> drawn;
        size_t reachableFrom = 0;
        auto* canvases = runtime_->FindService<ui::CanvasRegistry>();
        for (ui::Canvas* canvas : canvases ? canvases->Sorted() : std::vector<ui::Canvas*>{}) {
            for (ui::Graphic* g : canvas->GraphicsInOrder()) {
                if (!g->isActiveAndEnabled() || ui::GroupAlpha(g->gameObject()) <= 0.01f) continue;
                auto* rect = g->GetComponent<ui::RectTransform>();
                if (!rect) continue;
                ui::Rect r = rect->worldRect();
                if (g->raycastTarget && ui::GroupBlocksRaycasts(g->gameObject()) && fullScreen(r)) {
                    reachableFrom = drawn.size();
                    continue;
                }
                // A control counts once, at its first graphic.
                ui::Selectable* s = g->GetComponentInParent<ui::Selectable>();
                if (!s || !s->isActiveAndEnabled()) continue;
                // Display-only controls (the boss strip's sliders) are not controls to touch.
                if (!dynamic_cast<ui::Button*>(s) && !s->interactable()) continue;
                if (std::any_of(drawn.begin(), drawn.end(), [s](const auto& d) { return d.second == s; })) continue;
                auto* own = s->GetComponent<ui::RectTransform>();
                if (!own) continue;
                ui::Rect c = own->worldRect();
                if (c.width <= 0 || c.height <= 0) continue;
                drawn.push_back({{PathOf(s->gameObject()), c}, s});
            }
        }
        std::vector<Control> out;
        for (size_t i = reachableFrom; i < drawn.size(); ++i) out.push_back(drawn[i].first);
        return out;
    }

    static void ExpectLaidOut(const ScreenSize& size, const std::string& screen, size_t atLeast) {
        SCOPED_TRACE(std::string(size.name) + ", " + screen);
        std::vector<Control> controls = ReachableControls();
        EXPECT_GE(controls.size(), atLeast) << "fewer controls than the screen has";
        constexpr float kSlack = 1.0f;  // pixels: rounding of scaled layouts
        for (const Control& c : controls) {
            EXPECT_TRUE(c.rect.x >= -kSlack && c.rect.y >= -kSlack && c.rect.x + c.rect.width <= size.width + kSlack &&
                        c.rect.y + c.rect.height <= size.height + kSlack)
                << c.path << " leaves the screen: " << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x"
                << c.rect.height;
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const ui::Rect& a = controls[i].rect;
                const ui::Rect& b = controls[j].rect;
                float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                EXPECT_FALSE(w > kSlack && h > kSlack)
                    << controls[i].path << " and " << controls[j].path << " overlap by " << w << "x" << h << " px";
            }
    }

    // Where a 3D object shows on screen: the box around its visible meshes, in pixels from
    // the bottom-left like the controls' rectangles.
    static ui::Rect ScreenBox(const engine::GameObject& root) {
        const render::Camera* camera = render::Camera::main();
        engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        if (!camera) return {};
        for (render::MeshRenderer* r : root.GetComponentsInChildren<render::MeshRenderer>()) {
            const render::Mesh* mesh = r->visible ? r->currentMesh() : nullptr;
            if (!mesh || mesh->vertices.empty()) continue;
            const render::Bounds b = mesh->bounds();
            for (int corner = 0; corner < 8; ++corner) {
                engine::Vector3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
                engine::Vector3 s = camera->WorldToScreenPoint(r->transform().TransformPoint(p));
                if (s.z <= 0) continue;
                lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
                hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
            }
        }
        if (hi.x < lo.x) return {};
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    static bool Overlap(const ui::Rect& a, const ui::Rect& b) {
        return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) &&
               std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y);
    }

    // Every text drawn now whose lines, laid out as the renderer lays them out, leave its
    // box: a word wider than the box, or more lines than its height holds.
    static std::vector<std::string> TextsThatDoNotFit() {
        constexpr float kSlack = 1.0f;  // pixels
        std::vector<std::string> out;
        auto* canvases = runtime_->FindService<ui::CanvasRegistry>();
        for (ui::Canvas* canvas : canvases ? canvases->Sorted() : std::vector<ui::Canvas*>{}) {
            for (ui::Graphic* g : canvas->GraphicsInOrder()) {
                auto* text = dynamic_cast<ui::Text*>(g);
                if (!text || text->text.empty() || !g->isActiveAndEnabled() || ui::GroupAlpha(g->gameObject()) <= 0.01f) continue;
                auto* rect = g->GetComponent<ui::RectTransform>();
                if (!rect) continue;
                const ui::Rect box = rect->worldRect();
                const float scale = std::fabs(g->transform().lossyScale().x);
                auto runs = text->Runs();
                for (auto& r : runs) r.size *= scale;
                float width = 0, height = 0;
                for (const ui::TextLine& line : ui::LayoutText(runs, box.width)) {
                    width = std::max(width, line.width);
                    height += line.ascent + line.descent;
                }
                if (width > box.width + kSlack || height > box.height + kSlack)
                    out.push_back(PathOf(g->gameObject()) + " \"" + text->text + "\": " + std::to_string(int(width)) + "x" +
                                  std::to_string(int(height)) + " px in " + std::to_string(int(box.width)) + "x" +
                                  std::to_string(int(box.height)));
            }
        }
        return out;
    }

    static inline std::unique_ptr<engine::Runtime> runtime_;
    static inline fs::path folder_;
    static inline bool started_ = false;
};

TEST_F(Screens, EveryScreenKeepsItsControlsOnTheScreenAndApartAtFourSizes) {
    for (const ScreenSize& size : kSizes) {
        engine::Screen::SetSize(size.width, size.height);
        engine::Prefs::DeleteAll();

        Home(1);
        // PLAY, WEAPONS, SETTINGS and the rig's three weapon buttons.
        ExpectLaidOut(size, "home", 6);

        // From the second level on, the bonus offer stands in for PLAY.
        Home(2);
        ASSERT_TRUE(menuHome()._bonusMenu && menuHome()._bonusMenu->gameObject().activeInHierarchy())
            << "no bonus offer on level 2";
        ExpectLaidOut(size, "home with the bonus offer", 7);

        menuHome().bSetting->onClick.Invoke();
        Run(0.5);
        ExpectLaidOut(size, "settings", 1);

        Home(1);
        menuHome().bCustom->onClick.Invoke();
        Run(0.5);
        ExpectLaidOut(size, "weapons", 1);
        auto* custom = dynamic_cast<MenuCustomize*>(game().menuCustomize.get());
        ASSERT_TRUE(custom && custom->_done);
        custom->_done->onClick.Invoke();
        Run(0.2);

        Home(1);
        Play();
        // The bonus buttons, as they stand while their bonuses run.
        menuGame().SetBottleButton(true);
        menuGame().SetTyphoonButton(true);
        ExpectLaidOut(size, "play", 6);
        menuGame().SetBottleButton(false);
        menuGame().SetTyphoonButton(false);

        game().Lose();
        Run(0.5);
        ExpectLaidOut(size, "lose", 1);

        Home(1);
        Play();
        game().Win();
        // The progress runs, then the continue button shows.
        Run(1.5);
        ExpectLaidOut(size, "win", 2);
    }
}

// The bonus offer on the home screen hides nothing of the level: not the rig at the bottom,
// not a creature of an ordinary map, not the boss hanging over a boss map.
TEST_F(Screens, TheBonusOfferCoversNeitherTheRigNorTheCreatures) {
    for (const ScreenSize& size : kSizes) {
        engine::Screen::SetSize(size.width, size.height);
        // Level 6 with no boss won is the chandelier, hanging in the sky; level 12 after one
        // boss won is the furnace, standing on the ground.
        struct Case {
            int level, bossesWon;
        };
        for (Case c : {Case{2, 0}, Case{5, 0}, Case{6, 0}, Case{8, 1}, Case{12, 1}}) {
            const int level = c.level;
            SCOPED_TRACE(std::string(size.name) + ", level " + std::to_string(level));
            engine::Prefs::DeleteAll();
            gearvane::ADataManager::SetInt(DataManager::BOSSLEVEL, c.bossesWon);
            Home(level);
            ASSERT_TRUE(game().map && game().map->isBoss == (level % 6 == 0)) << "level 6 and 12 are boss levels";
            AMenu* offer = menuHome()._bonusMenu.get();
            ASSERT_TRUE(offer && offer->gameObject().activeInHierarchy()) << "no bonus offer";
            std::vector<Control> rows;
            for (ui::RectTransform* r : offer->gameObject().GetComponentsInChildren<ui::RectTransform>()) {
                const engine::GameObject& g = r->gameObject();
                if (&g == &offer->gameObject() || g.name() == "bNoThanks" || g.transform().parent() != &offer->transform())
                    continue;
                rows.push_back({PathOf(g), r->worldRect()});
            }
            ASSERT_GE(rows.size(), 2u) << "the offer has a caption and a row of buttons";

            std::vector<Control> scene;
            if (QVBehaviour::PLAYER) scene.push_back({"the rig", ScreenBox(QVBehaviour::PLAYER->gameObject())});
            Map* map = game().map.get();
            ASSERT_NE(map, nullptr);
            for (Enemy* e : map->gameObject().GetComponentsInChildren<Enemy>()) scene.push_back({PathOf(e->gameObject()), ScreenBox(e->gameObject())});
            for (Boss* b : map->gameObject().GetComponentsInChildren<Boss>()) scene.push_back({PathOf(b->gameObject()), ScreenBox(b->gameObject())});
            ASSERT_GE(scene.size(), 2u) << "the rig and the level's creatures are on screen";
            for (const Control& row : rows)
                for (const Control& thing : scene)
                    EXPECT_FALSE(Overlap(row.rect, thing.rect))
                        << row.path << " covers " << thing.path << " (" << row.rect.y << ".." << row.rect.y + row.rect.height
                        << " over " << thing.rect.y << ".." << thing.rect.y + thing.rect.height << " px from the bottom)";
        }
    }
}

// Every screen's texts fit their boxes in every language, on the narrowest phone and on
// the tablet.
TEST_F(Screens, EveryTextFitsItsBoxInEveryLanguage) {
    const std::vector<std::string> languages = {"EN", "FR", "DE", "ES", "IT", "PT", "NL", "PL", "TR", "RU"};
    for (const ScreenSize& size : {kSizes[2], kSizes[3]}) {
        engine::Screen::SetSize(size.width, size.height);
        for (const std::string& language : languages) {
            ApplyLanguage(language);
            auto expectFit = [&](const char* screen) {
                Run(0.1);
                for (const std::string& text : TextsThatDoNotFit())
                    ADD_FAILURE() << size.name << ", " << language << ", " << screen << ": " << text << " does not fit";
            };
            engine::Prefs::DeleteAll();
            Home(1);
            expectFit("home");
            Home(2);
            expectFit("home with the bonus offer");
            menuHome().bSetting->onClick.Invoke();
            Run(0.5);
            expectFit("settings");
            if (gearvane::SettingManager* settings = Settings(); settings && settings->settingsWindow && settings->settingsWindow->bLang) {
                settings->settingsWindow->bLang->onClick.Invoke();
                Run(0.5);
                expectFit("languages");
            }
            Home(1);
            menuHome().bCustom->onClick.Invoke();
            Run(0.5);
            expectFit("weapons");
            if (auto* custom = dynamic_cast<MenuCustomize*>(game().menuCustomize.get()); custom && custom->_done)
                custom->_done->onClick.Invoke();
            Home(6);
            Play();
            expectFit("boss level");
            Home(1);
            Play();
            expectFit("play");
            game().Lose();
            Run(0.5);
            expectFit("lose");
            Home(1);
            Play();
            game().Win();
            Run(1.5);
            expectFit("win");
        }
    }
    ApplyLanguage("EN");
}

// The banner's background stands exactly behind the banner: no strip of it above the
// banner at any aspect ratio, and none at all before the banner has loaded.
TEST_F(Screens, TheBannerBackgroundIsExactlyTheBanner) {
    gearvane::QVManager* q = gearvane::QVManager::instance.get();
    ASSERT_TRUE(q && q->adsManager && q->adsManager->iBanner);
    ui::Image& background = *q->adsManager->iBanner;
    // The ad service starts and the banner loads within the first second or two.
    Run(2.0);
    engine::GameObject* banner = runtime_->Find("Banner");
    ASSERT_NE(banner, nullptr);
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        engine::Screen::SetSize(size.width, size.height);
        Run(0.1);
        ASSERT_TRUE(banner->activeInHierarchy());
        ASSERT_TRUE(background.gameObject().activeInHierarchy());
        ui::Rect b = banner->GetComponent<ui::RectTransform>()->worldRect();
        ui::Rect g = background.GetComponent<ui::RectTransform>()->worldRect();
        EXPECT_NEAR(b.y, 0, 0.5f);
        EXPECT_NEAR(g.y, 0, 0.5f);
        EXPECT_NEAR(g.height, b.height, 0.5f);
        EXPECT_NEAR(g.width, b.width, 0.5f);
    }
}

TEST_F(Screens, TheLevelNumberShowsAtHomeAndInPlayInThePlayersLanguage) {
    engine::Prefs::DeleteAll();
    Home(7);
    auto levelText = [](AMenu* menu) {
        for (LevelLabel* l : menu->gameObject().GetComponentsInChildren<LevelLabel>())
            if (auto* t = l->GetComponent<ui::Text>()) return t->text;
        return std::string("(no level label)");
    };
    EXPECT_EQ(levelText(game().menuHome.get()), "LEVEL 7");
    Play();
    EXPECT_EQ(levelText(game().menuGame.get()), "LEVEL 7");
    ApplyLanguage("FR");
    EXPECT_EQ(levelText(game().menuGame.get()), "NIVEAU 7");
    ApplyLanguage("EN");
    Home(8);
    EXPECT_EQ(levelText(game().menuHome.get()), "LEVEL 8");
}

TEST_F(Screens, TheAimingHintLastsUntilTheFirstKillOnLevelOneAndNeverReturns) {
    engine::Prefs::DeleteAll();
    engine::Screen::SetSize(540, 1170);
    Home(1);
    ASSERT_NE(Hint(), nullptr);
    EXPECT_FALSE(Hint()->Showing()) << "the hint belongs to play, not to the home screen";
    Play();
    EXPECT_TRUE(Hint()->Showing());

    // A level lost before any kill: the hint is back for the retry.
    game().Lose();
    Run(0.2);
    Home(1);
    Play();
    ASSERT_TRUE(Hint()->Showing());

    // A step's spawner puts creatures at the scene's root once play is on; putting out one
    // of those is a first kill too.
    Enemy* enemy = AnEnemy();
    ASSERT_NE(enemy, nullptr);
    engine::GameObject* spawned = engine::Instantiate(enemy->gameObject(), nullptr);
    ASSERT_NE(spawned, nullptr);
    Run(0.1);
    ASSERT_TRUE(Hint()->Showing()) << "a creature arriving is not a kill";
    spawned->GetComponent<Enemy>()->ReceiveDamage(1e6f, DamageType::NEUTRAL);
    Run(0.1);
    EXPECT_FALSE(Hint()->Showing()) << "the first kill, of a creature spawned during play, ends the hint";
    EXPECT_EQ(gearvane::ADataManager::GetInt(AimHint::SEEN, 0), 1);
    engine::Destroy(spawned);

    // Not on the next try of level 1, nor later.
    game().Lose();
    Run(0.2);
    Home(1);
    Play();
    EXPECT_FALSE(Hint()->Showing());
}

TEST_F(Screens, TheAimingHintIsForTheFirstLevelOnly) {
    engine::Prefs::DeleteAll();
    Home(2);
    Play();
    ASSERT_NE(Hint(), nullptr);
    EXPECT_FALSE(Hint()->Showing());
    EXPECT_EQ(gearvane::ADataManager::GetInt(AimHint::SEEN, 0), 0);
}

}  // namespace
}  // namespace douse
