// Delayed calls, routines and events.
#include <gtest/gtest.h>

#include "platform/engine/Event.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {
struct Plain : Component {};
}

TEST(Invoke, DelayedAndRepeatingCallsByName) {
    Runtime rt;
    auto* c = (new GameObject("a"))->AddComponent<Plain>();
    int once = 0, rep = 0;
    c->Invoke("once", 0.5f, [&] { ++once; });
    // The first delay and the period are separate, so calls fall due at 0.1, 0.35 and 0.6 s.
    // Twenty-nine frames of a sixtieth reach 0.483 s, which takes in two of them and stops short
    // of the single call at 0.5.
    c->InvokeRepeating("rep", 0.1f, 0.25f, [&] { ++rep; });
    EXPECT_TRUE(c->IsInvoking("once"));
    rt.RunFrames(29);  // 0.483 s
    EXPECT_EQ(once, 0);
    EXPECT_EQ(rep, 2);  // at 0.1 and 0.35
    rt.RunFrames(1);   // 0.5 s
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(c->IsInvoking("once"));
    c->CancelInvoke("rep");
    rt.RunFrames(60);
    EXPECT_EQ(rep, 2);
    EXPECT_EQ(once, 1);
}

TEST(Invoke, CallsEndWithTheirComponentAndStopAtTimeScaleZero) {
    Runtime rt;
    auto* g = new GameObject("a");
    auto* c = g->AddComponent<Plain>();
    int fired = 0;
    c->Invoke("x", 0.1f, [&] { ++fired; });
    c->InvokeRepeating("y", 0.1f, 0.1f, [&] { ++fired; });
    // Destroyed before a frame has run, with both calls pending. The 30 frames that follow pass
    // their due time of 0.1 s, so a call left behind would show in the count.
    Destroy(g);
    rt.RunFrames(30);
    EXPECT_EQ(fired, 0);

    auto* c2 = (new GameObject("b"))->AddComponent<Plain>();
    c2->Invoke("z", 0.1f, [&] { ++fired; });
    rt.SetTimeScale(0);
    rt.RunFrames(120);
    EXPECT_EQ(fired, 0);
    rt.SetTimeScale(1);
    // The delay is counted in game time, so the frames at scale zero used up none of it. Six
    // frames would land right on 0.1 s, where rounding could decide; the seventh is clear of it.
    rt.RunFrames(7);
    EXPECT_EQ(fired, 1);
}

namespace {
struct Walker : Component {
    std::vector<std::string> log;
    Routine Walk() {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(Time::frameCount()));
        co_await WaitSeconds(0.5);
        log.push_back("game " + std::to_string(Time::frameCount()));
        // Waiting on another routine starts it at once, so the child logs in frame 31, the frame
        // that resumed this one. When the child ends a frame later, this routine goes on within
        // that same frame.
        co_await Child();
        log.push_back("after child");
        co_await WaitRealSeconds(0.1);
        log.push_back("real");
        co_await EndOfFrame{};
        log.push_back("end");
    }
    Routine Child() {
        log.push_back("child");
        co_await NextFrame{};
        log.push_back("child done");
    }
};
}  // namespace

TEST(Routines, WaitsResumeAtTheRightFrames) {
    Runtime rt;
    auto* w = (new GameObject("w"))->AddComponent<Walker>();
    w->StartRoutine(w->Walk());
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));  // runs to its first wait at once
    rt.Tick();
    EXPECT_EQ(w->log.back(), "frame 1");
    rt.RunFrames(29);  // frame 30: 0.5 s after frame 1 is frame 31
    EXPECT_EQ(w->log.back(), "frame 1");
    rt.Tick();
    EXPECT_EQ(w->log.back(), "child");
    EXPECT_EQ(w->log[w->log.size() - 2], "game 31");
    rt.Tick();
    EXPECT_EQ(w->log.back(), "after child");
    rt.SetTimeScale(0);  // real-time waits go on
    // Six frames are 0.1 s of real time. The end-of-frame wait that follows must finish within the
    // last of them, without needing a seventh.
    rt.RunFrames(6);
    EXPECT_EQ(w->log.back(), "end");
}

TEST(Routines, StopOnDeactivationDestructionAndStopAll) {
    Runtime rt;
    struct Looper : Component {
        int ticks = 0;
        Routine Loop() {
            for (;;) {
                ++ticks;
                co_await NextFrame{};
            }
        }
    };
    auto* g = new GameObject("g");
    auto* l = g->AddComponent<Looper>();
    l->StartRoutine(l->Loop());
    rt.RunFrames(3);
    EXPECT_EQ(l->ticks, 4);
    g->SetActive(false);
    g->SetActive(true);  // reactivation does not restart it
    rt.RunFrames(3);
    EXPECT_EQ(l->ticks, 4);
    // Two runs of one method are independent: each counts once on starting, 4 to 6, and once in
    // the tick, 6 to 8.
    l->StartRoutine(l->Loop());
    l->StartRoutine(l->Loop());
    rt.Tick();
    EXPECT_EQ(l->ticks, 8);
    l->StopAllRoutines();
    rt.RunFrames(2);
    EXPECT_EQ(l->ticks, 8);
    l->StartRoutine(l->Loop());
    Destroy(g);
    rt.RunFrames(3);  // the routine of a destroyed object never resumes: no use after free under the sanitizers
}

TEST(Routines, RoutineThatDeactivatesItsOwnObject) {
    Runtime rt;
    struct Self : Component {
        Routine Go() {
            co_await NextFrame{};
            // The object goes inactive while this very routine is running. The code still carries
            // on to the next wait, and it is from there that it must not come back.
            gameObject().SetActive(false);
            co_await NextFrame{};
            ADD_FAILURE() << "resumed after deactivation";
        }
    };
    auto* s = (new GameObject("s"))->AddComponent<Self>();
    s->StartRoutine(s->Go());
    rt.RunFrames(5);
    EXPECT_FALSE(s->gameObject().activeSelf());
}

TEST(Events, SubscriptionOrderRemovalAndDestroyedListenersSkipped) {
    Runtime rt;
    Event<int> ev;
    std::vector<std::string> calls;
    auto* a = (new GameObject("a"))->AddComponent<Plain>();
    auto* b = (new GameObject("b"))->AddComponent<Plain>();
    ev.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); }, a);
    ListenerId idB = ev.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); }, b);
    ev.AddListener([&](int v) { calls.push_back("free" + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "free1"}));
    calls.clear();
    // Destroys at once, so the owner is already gone at the next raise although no frame runs in
    // between.
    DestroyImmediate(&a->gameObject());
    ev.RemoveListener(idB);
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"free2"}));
    EXPECT_EQ(ev.listenerCount(), 1);
}

TEST(Events, ListenerRemovingAnotherDuringRaise) {
    Event<> ev;
    int second = 0;
    ListenerId id2 = 0;
    // Holds the id by reference, because the second listener is added later and has no id yet. The
    // removal has to take effect within the raise already under way.
    ev.AddListener([&] { ev.RemoveListener(id2); });
    id2 = ev.AddListener([&] { ++second; });
    ev.Invoke();
    EXPECT_EQ(second, 0);
}
