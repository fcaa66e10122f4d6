// Frame order, lifecycle hooks, activation and destruction timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

// Builds small object trees under a Runtime, steps them with Tick or RunFrames, and checks which
// hooks ran and in what order. Recorder components send a line for each hook through Trace into
// the list that a live TraceScope has put behind g_trace, and tests clear that list between steps
// to see one step alone. Other tests cover destruction, component look-ups, searches and cached
// placements. The Runtime is made first in each test, before the objects that live in it.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    // With no TraceScope alive the pointer is null and the line is dropped, so a Recorder can also
    // run untraced.
    if (g_trace) g_trace->push_back(s);
}

// Awake runs inside AddComponent, so the id is taken from here at construction.
std::string g_nextId = "r";

class Recorder : public Component {
public:
    std::string id = g_nextId;
    void Awake() override { Trace(id + ".Awake"); }
    void OnEnable() override { Trace(id + ".OnEnable"); }
    void Start() override { Trace(id + ".Start"); }
    void Update() override { Trace(id + ".Update"); }
    void FixedUpdate() override { Trace(id + ".FixedUpdate"); }
    void LateUpdate() override { Trace(id + ".LateUpdate"); }
    void OnDisable() override { Trace(id + ".OnDisable"); }
    void OnDestroy() override { Trace(id + ".OnDestroy"); }
};

// Tests declare this after the Runtime, so it is destroyed first: g_trace is null again before the
// list dies, and a hook run while the Runtime shuts down cannot write into a dead vector.
struct TraceScope {
    std::vector<std::string> lines;
    TraceScope() { g_trace = &lines; }
    ~TraceScope() { g_trace = nullptr; }
};

// The name must be set before AddComponent, because Awake already traces with it. It stays set
// afterwards, so a bare AddComponent later on would take the same id.
Recorder* AddRecorder(GameObject* g, std::string id) {
    g_nextId = std::move(id);
    return g->AddComponent<Recorder>();
}

}  // namespace

TEST(Lifecycle, FrameOrderWithStagesAndPhysicsSteps) {
    Runtime rt;
    TraceScope t;
    rt.AddStageCallback(Stage::PollEvents, [] { Trace("poll"); });
    rt.AddStageCallback(Stage::PhysicsSimulate, [] { Trace("simulate"); });
    rt.AddStageCallback(Stage::Input, [] { Trace("input"); });
    rt.AddStageCallback(Stage::Tweens, [] { Trace("tweens"); });
    rt.AddStageCallback(Stage::Render, [] { Trace("render"); });
    auto* g = new GameObject("a");
    AddRecorder(g, "a");
    EXPECT_EQ(t.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    t.lines.clear();
    rt.Tick();  // 1/60 s: no physics step yet (0.0167 < 0.02)
    // Start comes after the event poll and before input, so a component has started by its first
    // Update.
    EXPECT_EQ(t.lines, (std::vector<std::string>{"poll", "a.Start", "input", "a.Update", "tweens", "a.LateUpdate", "render"}));
    t.lines.clear();
    rt.Tick();  // 0.0333 s: one step
    // Two frames add up to 0.0333 s, which pays for one step of 0.02 and leaves 0.0133 over. Start
    // is not repeated, and FixedUpdate runs before the simulation of the same step.
    EXPECT_EQ(t.lines, (std::vector<std::string>{"poll", "a.FixedUpdate", "simulate", "input", "a.Update", "tweens",
                                                 "a.LateUpdate", "render"}));
}

// Each hook from somewhere else in the class tree: the passes find inherited hooks too,
// keep creation order, and drop a destroyed component before it is freed.
class OnlyLate : public Component {
public:
    std::string id = g_nextId;
    void LateUpdate() override { Trace(id + ".LateUpdate"); }
};
// Declares no hook of its own, so its passes can only be found through the base class.
class InheritsUpdate : public Recorder {};
// Takes LateUpdate from its base and adds FixedUpdate itself, so one object's hooks come from two
// levels of the class tree.
class InheritsLate : public OnlyLate {
public:
    void FixedUpdate() override { Trace(id + ".FixedUpdate"); }
};

TEST(Lifecycle, FramePassesReachInheritedHooksInCreationOrder) {
    Runtime rt;
    TraceScope t;
    auto* g = new GameObject("a");
    g_nextId = "late";
    g->AddComponent<OnlyLate>();
    g->AddComponent<EmptyComponent>();
    g_nextId = "inherited";
    g->AddComponent<InheritsUpdate>();
    g_nextId = "both";
    auto* both = g->AddComponent<InheritsLate>();
    rt.Tick();
    // Drops the lines of creation and of the first frame, Start among them, so that only the
    // per-frame hooks are compared.
    t.lines.clear();
    rt.Tick();  // one physics step
    // Each pass goes over all components before the next pass begins, and within a pass the order
    // is that of AddComponent: "late" was added first and so leads the LateUpdate lines.
    EXPECT_EQ(t.lines, (std::vector<std::string>{"inherited.FixedUpdate", "both.FixedUpdate", "inherited.Update",
                                                 "late.LateUpdate", "inherited.LateUpdate", "both.LateUpdate"}));
    Destroy(both);
    // The deferred destroy is carried out at the end of this frame, in which the component may
    // still run; the count therefore starts with the frames after it.
    rt.Tick();
    t.lines.clear();
    rt.RunFrames(2);
    EXPECT_EQ(std::count(t.lines.begin(), t.lines.end(), "both.LateUpdate"), 0);
    EXPECT_EQ(std::count(t.lines.begin(), t.lines.end(), "late.LateUpdate"), 2);
}

TEST(Lifecycle, PhysicsStepsFollowGameTimeAndStopAtScaleZero) {
    Runtime rt;
    int steps = 0;
    rt.AddStageCallback(Stage::PhysicsSimulate, [&] { ++steps; });
    rt.RunFrames(60);  // one second of 1/60 frames: 50 steps of 0.02
    EXPECT_EQ(steps, 50);
    rt.SetTimeScale(0);
    rt.RunFrames(60);
    EXPECT_EQ(steps, 50);
    // The 60 frames at scale zero added nothing to game time, while unscaled time went on from 1
    // to 2 seconds.
    EXPECT_NEAR(rt.time(), 1.0, 1e-9);
    EXPECT_NEAR(rt.unscaledTime(), 2.0, 1e-9);
    rt.SetTimeScale(2);
    rt.RunFrames(30);  // 1 s of game time more
    // 30 frames of 1/60 s at scale 2 make 1 s of game time, or 50 more steps on top of the first
    // 50.
    EXPECT_EQ(steps, 100);
    // Frames count whatever the time scale is: 60 + 60 + 30.
    EXPECT_EQ(rt.frameCount(), 150);
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    Runtime rt;
    TraceScope t;
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (done) return;
            // Set before the spawn so that one object is made, not one in each frame.
            done = true;
            Trace("spawn");
            AddRecorder(new GameObject("b"), "b");
        }
    };
    (new GameObject("s"))->AddComponent<Spawner>();
    rt.Tick();
    // Awake and OnEnable run at once inside AddComponent, even in the middle of the Update pass.
    // The new object then gets no Update or LateUpdate in what is left of this frame.
    EXPECT_EQ(t.lines, (std::vector<std::string>{"spawn", "b.Awake", "b.OnEnable"}));
    t.lines.clear();
    rt.Tick();
    EXPECT_EQ(t.lines, (std::vector<std::string>{"b.Start", "b.FixedUpdate", "b.Update", "b.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectWaitsForActivationAndParentsWakeFirst) {
    Runtime rt;
    TraceScope t;
    auto* parent = new GameObject("p");
    // Switched off before the Recorder is added; on an active object Awake would run right inside
    // AddComponent.
    parent->SetActive(false);
    AddRecorder(parent, "p");
    auto* child = new GameObject("c", &parent->transform());
    AddRecorder(child, "c");
    rt.Tick();
    EXPECT_TRUE(t.lines.empty());
    parent->SetActive(true);
    // Activation finishes one object, Awake then OnEnable, before it goes down to the child. The
    // child was never switched off itself; only its parent held it back.
    EXPECT_EQ(t.lines, (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    t.lines.clear();
    parent->SetActive(false);
    EXPECT_EQ(t.lines, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the object's own switch and does not change with the parent, which is why the
    // child comes back when the parent does.
    EXPECT_TRUE(child->activeSelf());
    t.lines.clear();
    parent->SetActive(true);  // awake only once
    EXPECT_EQ(t.lines, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateButKeepsItsObject) {
    Runtime rt;
    TraceScope t;
    auto* g = new GameObject("a");
    auto* r = AddRecorder(g, "a");
    r->SetEnabled(false);
    rt.Tick();
    // Disabled before the first frame, the component has woken but Start is held back until it is
    // enabled.
    EXPECT_EQ(t.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    t.lines.clear();
    r->SetEnabled(true);
    rt.Tick();
    // The first Tick counted towards physics time although the component was off, so this second
    // frame brings a FixedUpdate, and Start still comes before it.
    EXPECT_EQ(t.lines, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    // Disabled once it has started: no per-frame hook either.
    t.lines.clear();
    r->SetEnabled(false);
    rt.RunFrames(2);
    EXPECT_EQ(t.lines, (std::vector<std::string>{"a.OnDisable"}));
}

TEST(Lifecycle, DeferredDestructionWaitsForEndOfFrameAndHandlesReadNone) {
    Runtime rt;
    TraceScope t;
    auto* parent = new GameObject("p");
    AddRecorder(parent, "p");
    auto* child = new GameObject("c", &parent->transform());
    AddRecorder(child, "c");
    rt.Tick();
    Handle<GameObject> hp(parent), hc(child);
    Handle<Recorder> hr(child->GetComponent<Recorder>());
    t.lines.clear();
    Destroy(parent);
    EXPECT_TRUE(hp);  // still alive until the end of the frame
    EXPECT_TRUE(parent->destroying());
    rt.Tick();
    EXPECT_FALSE(hp);
    // The child was not passed to Destroy; it goes with its parent, and so does its component.
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_TRUE(hc == nullptr);
    // The frame still ran them; then disable and destroy hooks, parent first.
    std::vector<std::string> tail(t.lines.end() - 4, t.lines.end());
    // The hooks go by phase and not by object: the whole subtree is disabled before the first
    // OnDestroy runs.
    EXPECT_EQ(tail, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(rt.activeScene().rootCount(), 0);
}

TEST(Lifecycle, ImmediateAndDelayedDestruction) {
    Runtime rt;
    auto* a = new GameObject("a");
    auto* b = new GameObject("b");
    Handle<GameObject> ha(a), hb(b);
    DestroyImmediate(a);
    // No Tick is needed here: the handle reads none as soon as DestroyImmediate returns.
    EXPECT_FALSE(ha);
    Destroy(b, 0.5f);
    rt.RunFrames(29);  // 0.483 s
    EXPECT_TRUE(hb);
    rt.RunFrames(1);  // 0.5 s
    EXPECT_FALSE(hb);
}

TEST(Lifecycle, DestroyingInsideUpdateIsSafe) {
    Runtime rt;
    struct Killer : Component {
        Handle<GameObject> victim;
        // The victim dies in the first frame, and the two frames after it make this call again
        // with a handle whose object is gone.
        void Update() override { DestroyImmediate(victim.get()); }
    };
    struct Counter : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    auto* victim = new GameObject("v");
    auto* k = (new GameObject("k"))->AddComponent<Killer>();
    // Added after the Killer, so it stands behind it in the Update pass and is destroyed in
    // mid-pass, before its own turn comes.
    auto* c = victim->AddComponent<Counter>();
    k->victim = victim;
    Handle<Counter> hc(c);
    rt.RunFrames(3);
    EXPECT_FALSE(hc);
}

// Components that woke but wait for their Start (their object went inactive, or they were
// switched off) and are then destroyed, whole objects or one component, never start; the
// ones left start once when they can, also when the same frame destroyed others.
TEST(Lifecycle, WaitingComponentsDestroyedBeforeStartNeverStart) {
    Runtime rt;
    TraceScope trace;
    std::vector<GameObject*> objs;
    for (int i = 0; i < 6; ++i) {
        g_nextId = "w" + std::to_string(i);
        auto* g = new GameObject(g_nextId);
        g->AddComponent<Recorder>();
        g->SetActive(false);  // woken, waiting for activation to start
        objs.push_back(g);
    }
    g_nextId = "off";
    auto* host = new GameObject("host");
    auto* off = host->AddComponent<Recorder>();
    off->SetEnabled(false);
    off->SetEnabled(true);   // in the start queue twice
    off->SetEnabled(false);
    // g_nextId outlives the test, so its initial value is put back.
    g_nextId = "r";
    rt.RunFrames(1);
    // Takes out w0, w2 and w4 and leaves their neighbours waiting, with both kinds of destruction
    // in the same frame: w2 goes at once, w0 and w4 at the end of the frame.
    Destroy(objs[0]);
    DestroyImmediate(objs[2]);
    Destroy(objs[4]);
    DestroyImmediate(off);
    rt.RunFrames(1);
    for (int i : {1, 3, 5}) objs[static_cast<size_t>(i)]->SetActive(true);
    rt.RunFrames(2);
    // Counts over the whole run, as this test never clears the trace.
    auto count = [&](const std::string& line) { return std::count(trace.lines.begin(), trace.lines.end(), line); };
    for (int i = 0; i < 6; ++i) {
        const std::string id = "w" + std::to_string(i);
        EXPECT_EQ(count(id + ".Awake"), 1) << id;
        // Odd ones were activated again and start once, although two frames follow; even ones were
        // destroyed while waiting and must show no Start.
        EXPECT_EQ(count(id + ".Start"), i % 2 == 1 ? 1 : 0) << id;
    }
    EXPECT_EQ(count("off.Start"), 0);
    // A component that woke gets its OnDestroy even if it never started.
    EXPECT_EQ(count("off.OnDestroy"), 1);
}

TEST(Lifecycle, ReparentKeepsOrResetsWorldPlacement) {
    Runtime rt;
    auto* p = new GameObject("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    p->transform().SetLocalScale({2, 2, 2});
    auto* c = new GameObject("c");
    c->transform().SetPosition({1, 2, 3});
    c->transform().SetParent(&p->transform(), true);
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(w.z, 3, 1e-4);
    // A world scale of 1 under a parent scaled by 2 means that the local scale was turned into 0.5
    // to keep the placement.
    EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-4);
    auto* d = new GameObject("d");
    d->transform().SetLocalPosition({1, 0, 0});
    d->transform().SetParent(&p->transform(), false);
    // Local kept: (1,0,0) scaled by 2 and turned 90 degrees about up lands at (10,0,-2).
    Vector3 dw = d->transform().position();
    EXPECT_NEAR(dw.x, 10, 1e-4);
    EXPECT_NEAR(dw.z, -2, 1e-4);
    EXPECT_EQ(p->transform().childCount(), 2);
    // Three objects were made, but c and d now hang under p and no longer count as roots.
    EXPECT_EQ(rt.activeScene().rootCount(), 1);
    EXPECT_EQ(p->transform().Find("d"), &d->transform());
}

// Look-ups are answered from a cache: each change of the component list must show.
TEST(Lifecycle, ComponentLookupsFollowAddsAndDestroys) {
    Runtime rt;
    struct Base : Component {};
    struct A : Base {};
    struct B : Base {};
    auto* g = new GameObject("g");
    // Asking before anything is added matters: a remembered "none" must not outlive the
    // AddComponent below.
    EXPECT_EQ(g->GetComponent<A>(), nullptr);
    EXPECT_TRUE(g->GetComponents<Base>().empty());
    auto* a = g->AddComponent<A>();
    EXPECT_EQ(g->GetComponent<A>(), a);
    EXPECT_EQ(g->GetComponent<Base>(), a);
    auto* b = g->AddComponent<B>();
    // A look-up by base class finds derived components too, in the order they were added.
    EXPECT_EQ(g->GetComponents<Base>(), (std::vector<Base*>{a, b}));
    int visits = 0;
    g->ForEachComponent<Base>([&](Base*) { ++visits; });
    EXPECT_EQ(visits, 2);
    DestroyImmediate(a);
    EXPECT_EQ(g->GetComponent<A>(), nullptr);
    // With the first match gone, the same question must move on to the next one.
    EXPECT_EQ(g->GetComponent<Base>(), b);
    Destroy(b);
    EXPECT_EQ(g->GetComponent<B>(), b);  // a deferred destroy waits for the end of the frame
    rt.Tick();
    EXPECT_EQ(g->GetComponent<B>(), nullptr);
    EXPECT_TRUE(g->GetComponents<Base>().empty());
    auto* a2 = g->AddComponent<A>();
    // The empty answer just given for Base has to be forgotten as well.
    EXPECT_EQ(g->GetComponent<Base>(), a2);
}

// World placements are cached: a move of any parent, a reparent or a local write must show below.
TEST(Lifecycle, WorldPlacementFollowsEveryMoveAbove) {
    Runtime rt;
    auto* root = new GameObject("root");
    auto* mid = new GameObject("mid", &root->transform());
    auto* leaf = new GameObject("leaf", &mid->transform());
    mid->transform().SetLocalPosition({0, 1, 0});
    leaf->transform().SetLocalPosition({0, 0, 1});
    auto near = [](Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-4f; };
    // Each check reads the placement before the next write, so the cache is filled every time and
    // a change that fails to reach the leaf would show the old position.
    EXPECT_TRUE(near(leaf->transform().position(), {0, 1, 1}));
    root->transform().SetPosition({5, 0, 0});
    EXPECT_TRUE(near(leaf->transform().position(), {5, 1, 1}));
    root->transform().Rotate({0, 90, 0});
    // The turn carries the leaf's offset (0,1,1) to (1,1,0), which is added to the root at
    // (5,0,0).
    EXPECT_TRUE(near(leaf->transform().position(), {6, 1, 0}));
    root->transform().SetLocalScale({2, 2, 2});
    // Scaling the root doubles the offset to (2,2,0), while the root itself stays at x = 5.
    EXPECT_TRUE(near(leaf->transform().position(), {7, 2, 0}));
    mid->transform().SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(near(leaf->transform().position(), {7, 0, 0}));
    auto* other = new GameObject("other");
    leaf->transform().SetParent(&other->transform(), false);
    // The local position (0,0,1) is kept, and the new parent stands unmoved at the origin, so
    // nothing of the old root may remain.
    EXPECT_TRUE(near(leaf->transform().position(), {0, 0, 1}));
    other->transform().Translate({0, 3, 0});
    EXPECT_TRUE(near(leaf->transform().position(), {0, 3, 1}));
    EXPECT_TRUE(near(leaf->transform().localToWorldMatrix().MultiplyPoint({0, 0, 0}), {0, 3, 1}));
}

TEST(Lifecycle, PlacementVersionMovesWithEveryMoveAboveAfterARead) {
    Runtime rt;
    auto* root = new GameObject("root");
    auto* mid = new GameObject("mid", &root->transform());
    auto* leaf = new GameObject("leaf", &mid->transform());
    auto* other = new GameObject("other");
    Transform& t = leaf->transform();
    unsigned seen = t.placementVersion();
    // Reports whether the version differs from the last one read and then remembers the new one,
    // so each call covers just the time since the call before it. Only a difference counts, not
    // its size.
    auto movedSinceRead = [&] {
        unsigned v = t.placementVersion();
        bool moved = v != seen;
        seen = v;
        return moved;
    };
    // Reading the version must not change it.
    EXPECT_FALSE(movedSinceRead());
    // Two moves between reads, the world matrices left stale in between: still seen.
    root->transform().SetPosition({1, 0, 0});
    mid->transform().SetLocalScale({2, 2, 2});
    EXPECT_TRUE(movedSinceRead());
    EXPECT_FALSE(movedSinceRead());
    mid->transform().SetLocalScale({2, 2, 2});  // the value it holds: no move
    EXPECT_FALSE(movedSinceRead());
    // A parent read by someone else in between must not hide the next move from the leaf.
    (void)mid->transform().position();
    (void)mid->transform().placementVersion();
    root->transform().Rotate({0, 90, 0});
    // The read of mid may have refreshed its cached state, yet the root's turn still has to pass
    // through mid to the leaf.
    EXPECT_TRUE(movedSinceRead());
    t.SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(movedSinceRead());
    // Reparenting, then a move of the new parent.
    t.SetParent(&other->transform(), false);
    EXPECT_TRUE(movedSinceRead());
    other->transform().Translate({0, 3, 0});
    EXPECT_TRUE(movedSinceRead());
    mid->transform().SetLocalPosition({4, 0, 0});  // no longer above it
    EXPECT_FALSE(movedSinceRead());
}

TEST(Lifecycle, SearchesAreDepthFirstAndRespectInactive) {
    Runtime rt;
    struct Mark : Component { int n = 0; };
    auto* root = new GameObject("root");
    auto* a = new GameObject("a", &root->transform());
    auto* a1 = new GameObject("a1", &a->transform());
    auto* b = new GameObject("b", &root->transform());
    a1->AddComponent<Mark>()->n = 1;
    b->AddComponent<Mark>()->n = 2;
    EXPECT_EQ(root->GetComponentInChildren<Mark>()->n, 1);  // a's subtree before b
    a->SetActive(false);
    // Switching a off hides a1 below it, so the search goes on to b.
    EXPECT_EQ(root->GetComponentInChildren<Mark>()->n, 2);
    EXPECT_EQ(root->GetComponentInChildren<Mark>(true)->n, 1);
    EXPECT_EQ(root->GetComponentsInChildren<Mark>(true).size(), 2u);
    // The search upwards begins at the object itself: neither a nor root has a Mark.
    EXPECT_EQ(a1->GetComponentInParent<Mark>(true)->n, 1);
    EXPECT_EQ(rt.FindObjectsOfType<Mark>().size(), 1u);
    EXPECT_EQ(rt.Find("a1"), nullptr);  // inactive
    EXPECT_EQ(rt.Find("b"), b);
}

TEST(Lifecycle, ApplicationQuitAndPauseReachComponents) {
    Runtime rt;
    struct App : Component {
        int quits = 0;
        std::vector<bool> pauses;
        void OnApplicationQuit() override { ++quits; }
        void OnApplicationPause(bool p) override { pauses.push_back(p); }
    };
    auto* a = (new GameObject("a"))->AddComponent<App>();
    rt.NotifyApplicationPause(true);
    rt.NotifyApplicationPause(false);
    rt.NotifyApplicationQuit();
    // No Tick has run, so the notices reach a component that has not started yet.
    EXPECT_EQ(a->quits, 1);
    EXPECT_EQ(a->pauses, (std::vector<bool>{true, false}));
}

TEST(Lifecycle, ChildrenCountAsActiveDuringTheParentsCreationHook) {
    Runtime rt;
    struct Probe : Component {
        bool childActiveInAwake = false;
        void Awake() override {
            // The count is tested first so that GetChild(0) is not asked of a parent without
            // children.
            childActiveInAwake = transform().childCount() > 0 && transform().GetChild(0)->gameObject().activeInHierarchy();
        }
    };
    auto* parent = new GameObject("p");
    // Holds Awake back until the child exists; on an active parent it would run inside
    // AddComponent and find no child.
    parent->SetActive(false);
    auto* probe = parent->AddComponent<Probe>();
    new GameObject("c", &parent->transform());
    parent->SetActive(true);
    // Awake runs within SetActive(true), before the child's own hooks, and the child must already
    // count as active by then.
    EXPECT_TRUE(probe->childActiveInAwake);
}
