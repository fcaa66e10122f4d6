// Scripts against the real game scene, in process: what a tap refuses and what a
// snapshot holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/ScriptRunner.h"
#include "app/SceneQuery.h"
#include "app/Snapshot.h"
#include "app/Startup.h"
#include "game/flow/Game.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Selectable.h"

namespace douse {
namespace {

using Json = nlohmann::ordered_json;

// Runs the script text; returns the error line ("" when every step holds).
std::string RunText(engine::Runtime& rt, const std::string& text) {
    // A script that fails to parse is reported here, but the run goes on with whatever steps were
    // parsed.
    ScriptParse parsed = ParseScript(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    // The capture must exist before RunScript starts, since the failure is read back from its
    // lines afterwards. Only the first Error line is returned, so an expected message below is the
    // first one logged.
    engine::LogCapture log;
    ScriptRunOptions options;
    options.file = "t.script";
    options.frameCap = 20000;
    if (RunScript(rt, parsed.steps, options) == 0) return "";
    for (const engine::LogLine& line : log.lines())
        if (line.level == engine::LogLevel::Error) return line.message;
    // This text is not empty, so a failed run that logged no error can't be taken for a pass.
    return "exit 1 without an error line";
}

// Walks the tree depth first, testing an element before its children, and compares the whole path.
// The pointer leads into the caller's Json, which must outlive it; null means no match.
const Json* FindElement(const Json& list, const std::string& path) {
    for (const Json& e : list) {
        if (e["path"] == path) return &e;
        if (e.contains("children"))
            if (const Json* found = FindElement(e["children"], path)) return found;
    }
    return nullptr;
}

// One runtime serves the whole test, so each RunText call starts from the screen and state the
// previous one left. Their order matters.
TEST(ScriptRun, RefusesWhatAPersonCouldNotTapAndSnapshotsTheGame) {
    engine::Random::InitState(1);
    // Cleared before the game starts so that values stored earlier can't affect it.
    engine::Prefs::DeleteAll();
    engine::Runtime rt;
    ASSERT_TRUE(StartGame(rt));
    ASSERT_EQ(RunText(rt, "wait-state Home\nexpect bPlay enabled\n"), "");

    engine::GameObject* play = FindShown(rt, "bPlay").object;
    ASSERT_TRUE(play);
    ui::Button* button = play->GetComponent<ui::Button>();
    button->SetInteractable(false);
    EXPECT_EQ(RunText(rt, "tap bPlay"), "[script] t.script:1: tap bPlay: bPlay is not interactable");
    EXPECT_EQ(RunText(rt, "\nexpect bPlay enabled"), "[script] t.script:2: expect bPlay enabled: bPlay is disabled");
    button->SetInteractable(true);

    // The lose menu's full-screen dim lies over the home buttons.
    engine::GameObject* lose = &QVBehaviour::GAME->menuLose->gameObject();
    lose->SetActive(true);
    EXPECT_EQ(RunText(rt, "tap bCustom"), "[script] t.script:1: tap bCustom: bCustom is covered by Canvas/MenuLose/Dim");
    // With both menus shown, the bare name matches two objects, and the step fails before any text
    // is compared.
    EXPECT_EQ(RunText(rt, "expect Title text \"DOUSE\""),
              "[script] t.script:1: expect Title text \"DOUSE\": Title names 2 shown objects (Canvas/MenuHome/Title, "
              "Canvas/MenuLose/Title); name one by its path");
    EXPECT_EQ(RunText(rt, "expect MenuLose/Title text \"DOUSE\""),
              "[script] t.script:1: expect MenuLose/Title text \"DOUSE\": MenuLose/Title shows \"MELTED!\"");
    // Hidden again before the drag and the later taps, which the dim would otherwise cover.
    lose->SetActive(false);

    // A drag between two elements moves the temperature slider's handle over to HOT.
    ui::Slider* temperature = FindShown(rt, "Temperature").object->GetComponent<ui::Slider>();
    ASSERT_TRUE(temperature);
    float before = temperature->value();
    EXPECT_EQ(RunText(rt, "drag Temperature/HandleArea/Handle Temperature/Hot 0.5"), "");
    // Guards against a handle that never moved: a slider already at its maximum would pass the
    // next check alone.
    EXPECT_GT(temperature->value(), before + 0.2f);
    EXPECT_FLOAT_EQ(temperature->value(), temperature->maxValue);

    EXPECT_EQ(RunText(rt, "tap bPlay\nwait-state Playing 5\nexpect bBack shown\nwait 0.5\nwait-state Win 1"),
              "[script] t.script:5: wait-state Win 1: the state is Playing after 1 s");

    // A world object is tapped where the camera shows it; a button's label is tapped through its button.
    EXPECT_EQ(RunText(rt, "tap Selector/Icon1\ntap bBack/Label\nwait-state Home 5"), "");
    EXPECT_EQ(RunText(rt, "tap bPlay\nwait-state Playing 5"), "");

    Json s = TakeSnapshot(rt);
    EXPECT_EQ(s["state"], "Playing");
    EXPECT_EQ(s["level"], 1);
    EXPECT_EQ(s["boss_level"], 0);
    EXPECT_EQ(s["boss_map"], false);
    EXPECT_EQ(s["weapons"]["equipped"].size(), 3u);
    EXPECT_FALSE(s["enemies"].empty());
    EXPECT_TRUE(s["advertisement"].is_null());
    const Json* back = FindElement(s["ui"], "Canvas/MenuGame/bBack");
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["shown"], true);
    EXPECT_EQ((*back)["enabled"], true);
    EXPECT_EQ((*back)["children"][0]["text"], "HOME");
    const Json& r = (*back)["rect"];
    EXPECT_GT(r[2].get<double>(), 0);
    // Elements 1 and 3 are the bottom edge and the height, so their sum is the top edge, which
    // must lie above 936.
    EXPECT_GT(r[1].get<double>() + r[3].get<double>(), 1170 * 0.8);  // a top-of-screen button, from the bottom-left
    const Json* home = FindElement(s["ui"], "Canvas/MenuHome");
    ASSERT_TRUE(home);
    // A hidden element is still listed, but without its children, so FindElement can reach the
    // menu and nothing below it.
    EXPECT_EQ((*home)["shown"], false);
    EXPECT_FALSE(home->contains("children"));
}

}  // namespace
}  // namespace douse
