// TweenAnimation: tweens described on templates, played and killed by their component.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/tween/Tween.h"

using namespace engine;
using namespace tween;

namespace {
const char* kBobbing = R"({
  "name": "Candle",
  "children": [{"name": "Visual", "position": [0, 1, 0],
                "components": [{"type": "TweenAnimation", "enabled": false, "animationType": "LocalMove",
                                "endValueV3": [0, 0.5, 0], "isRelative": true, "duration": 0.5,
                                "easeType": "Linear", "loops": -1, "loopType": "Yoyo"}]}]
})";
}  // namespace

TEST(TweenAnimation, PlaysOnceEnabledAndReplaysFromItsRestAfterAKill) {
    RegisterComponents();
    Runtime rt;
    auto tpl = Template::Parse("Candle.json", Json::parse(kBobbing));
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->errorCount(), 0);
    GameObject* candle = tpl->Instantiate();
    auto* anim = candle->GetComponentInChildren<TweenAnimation>(true);
    ASSERT_NE(anim, nullptr);
    Transform& visual = anim->transform();

    rt.RunFrames(30);  // disabled: waits
    EXPECT_FALSE(anim->tween().IsActive());
    EXPECT_EQ(visual.localPosition().y, 1.0f);

    anim->SetEnabled(true);
    rt.RunFrames(15);  // made at its first frame and moved in that frame already
    EXPECT_NEAR(visual.localPosition().y, 1.25f, 1e-4f);
    rt.RunFrames(30);  // on the way back down
    EXPECT_NEAR(visual.localPosition().y, 1.25f, 1e-4f);

    anim->DOKill();  // physics mode: the bobbing stops where it is
    rt.RunFrames(10);
    EXPECT_NEAR(visual.localPosition().y, 1.25f, 1e-4f);
    visual.SetLocalScale({0.5f, 0.5f, 0.5f});  // another tween's work: not the bobbing's to undo
    anim->DOPlay();  // back to walking: from the rest position again, no drift
    EXPECT_EQ(visual.localPosition().y, 1.0f);
    EXPECT_EQ(visual.localScale().x, 0.5f);
    rt.RunFrames(30);
    EXPECT_NEAR(visual.localPosition().y, 1.5f, 1e-4f);

    Destroy(candle);
    rt.RunFrames(1);
    EXPECT_EQ(TweenManager::Current().CountActive(), 0);
}

TEST(TweenAnimation, KilledBeforeItsFirstFrameStaysKilled) {
    RegisterComponents();
    Runtime rt;
    auto* anim = (new GameObject("hanging"))->AddComponent<TweenAnimation>();
    anim->endValueV3 = {0, 1, 0};
    anim->DOKill();  // the chandelier freezes its candles at creation
    rt.RunFrames(10);
    EXPECT_FALSE(anim->tween().IsActive());
    EXPECT_EQ(anim->transform().localPosition(), Vector3::zero());
}

TEST(TweenAnimation, BadNamesAreContentErrors) {
    RegisterComponents();
    Runtime rt;
    LogCapture log;
    auto tpl = Template::Parse("Bad.json", Json::parse(R"({"components": [
        {"type": "TweenAnimation", "easeType": "Wobbly", "loopType": "Sideways", "animationType": 99}]})"));
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->errorCount(), 3);
    EXPECT_TRUE(log.Contains("Bad.json: $.components[0].easeType: expected an ease name"));
    EXPECT_TRUE(log.Contains("$.components[0].loopType: expected \"Restart\" or \"Yoyo\""));
    EXPECT_TRUE(log.Contains("$.components[0].animationType: expected an animation type"));
    EXPECT_NE(tpl->Instantiate(), nullptr);
}
