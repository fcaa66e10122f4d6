/*
 * Checks that an animator picks its state from bool parameters, shows the parts of that state and
 * blends a target object towards its pose. The fixture builds a small object tree with two states
 * and records each reported change. Setting a parameter does nothing visible by itself: the tests
 * set it, run at least one frame, and only then look at the state, the parts or the pose. The last
 * test loads the states from a template instead.
 */
#include <gtest/gtest.h>

#include "platform/engine/Animator.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace {

using engine::GameObject;

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = new GameObject("Candle");
        new GameObject("Alive", &root->transform());
        new GameObject("Dead", &root->transform());
        new GameObject("Body", &root->transform());
        animator = root->AddComponent<engine::Animator>();
        animator->poseTarget = "Body";
        // Idle has no conditions, so it is the state to fall back on when isDead is false. Dead
        // needs the parameter to be true, and its pose lowers the target by 0.5 and tips it by 90
        // degrees over 0.5 s.
        engine::AnimatorState idle{"Idle", {}, {"Alive"}, true, {}, {}, {1, 1, 1}, 0.2f};
        engine::AnimatorState dead{"Dead", {{"isDead", true, 0}}, {"Dead"}, true, {0, -0.5f, 0}, {90, 0, 0}, {1, 1, 1}, 0.5f};
        animator->states = {idle, dead};
        animator->onStateChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    }
    GameObject* Child(const char* n) { return &root->transform().Find(n)->gameObject(); }
    engine::Runtime rt;
    GameObject* root = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<std::string> changes;
};

TEST_F(AnimatorTest, BoolParametersSwitchStatesAndTheirVisibleParts) {
    rt.Tick();
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_TRUE(Child("Alive")->activeSelf());
    EXPECT_FALSE(Child("Dead")->activeSelf());
    EXPECT_FALSE(animator->GetBool("isDead"));
    animator->SetBool("isDead", true);
    EXPECT_TRUE(animator->GetBool("isDead"));
    rt.Tick();
    EXPECT_EQ(animator->currentStateName(), "Dead");
    EXPECT_FALSE(Child("Alive")->activeSelf());
    EXPECT_TRUE(Child("Dead")->activeSelf());
    // The pose blends over half a second: 30 frames.
    rt.RunFrames(14);
    // The tick that changed the state and these 14 frames make 15 of the 30, so the height must
    // lie strictly between the two poses. No exact value is asked for, which leaves the blend
    // curve free.
    float half = Child("Body")->transform().localPosition().y;
    EXPECT_GT(half, -0.5f);
    EXPECT_LT(half, 0);
    rt.RunFrames(20);
    EXPECT_NEAR(Child("Body")->transform().localPosition().y, -0.5f, 1e-5f);
    EXPECT_NEAR(Child("Body")->transform().localEulerAngles().x, 90, 1e-2f);
    animator->SetBool("isDead", false);
    rt.Tick();
    // Entering the first state is reported as well, hence three entries for two switches.
    EXPECT_EQ(changes, (std::vector<std::string>{"Idle", "Dead", "Idle"}));
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsStateAndPose) {
    rt.Tick();
    animator->SetEnabled(false);
    // The parameter is still stored while the animator is disabled, and one tick after it is
    // enabled again is enough to act on it.
    animator->SetBool("isDead", true);
    rt.RunFrames(40);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(Child("Body")->transform().localPosition().y, 0, 1e-6f);
    animator->SetEnabled(true);
    rt.Tick();
    EXPECT_EQ(animator->currentStateName(), "Dead");
}

TEST(AnimatorTemplate, StatesLoadFromATemplate) {
    // The type has to be registered before the template names it.
    engine::RegisterAnimator();
    engine::Runtime rt;
    engine::LogCapture logs;
    auto t = engine::Template::Parse("Candle.json", engine::Json::parse(R"({ "name": "Candle",
        "components": [ { "type": "Animator", "states": [
            { "name": "Walk" },
            { "name": "Dead", "conditions": [ { "parameter": "isDead" } ], "pose": { "localEulerAngles": [90, 0, 0] } } ] } ] })"));
    GameObject* g = t->Instantiate();
    EXPECT_EQ(logs.Count("Candle.json", engine::LogLevel::Error), 0);
    auto* a = g->GetComponent<engine::Animator>();
    ASSERT_EQ(a->states.size(), 2u);
    // Nothing in the template sets this flag directly; giving a pose is what turns it on.
    EXPECT_TRUE(a->states[1].hasPose);
    a->SetBool("isDead", true);
    rt.Tick();
    EXPECT_EQ(a->currentStateName(), "Dead");
}

}  // namespace
