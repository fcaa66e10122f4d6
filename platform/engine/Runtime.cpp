/*
 * Drives the frame: Tick advances the clocks, then runs starts, fixed steps, updates, routines,
 * delayed calls, late updates, destruction and rendering. Objects and components register with the
 * current Runtime, which owns the objects and keeps raw pointers to components in its hook and
 * start lists. Death therefore takes two steps: hooks run and the object is marked dead and moved
 * to a graveyard, then FreeGraveyard purges those lists before it releases memory. Loops around
 * user hooks work on copies, handles or indices, since a hook may create or destroy objects.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

enum : unsigned { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4, kAllHooks = 7 };

// The per-frame hooks a component's type overrides (the function its vtable holds
// differs from the empty one).  Other compilers than GCC visit every component.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
unsigned HooksOf(Component& c) {
    using Fn = void (*)(Component*);
    // A plain component supplies the addresses of the empty hooks. They are resolved once;
    // afterwards each call costs three lookups and comparisons.
    static EmptyComponent plain;
    static const Fn update = (Fn)(plain.*(&Component::Update));
    static const Fn late = (Fn)(plain.*(&Component::LateUpdate));
    static const Fn fixed = (Fn)(plain.*(&Component::FixedUpdate));
    unsigned m = 0;
    if ((Fn)(c.*(&Component::Update)) != update) m |= kHookUpdate;
    if ((Fn)(c.*(&Component::LateUpdate)) != late) m |= kHookLateUpdate;
    if ((Fn)(c.*(&Component::FixedUpdate)) != fixed) m |= kHookFixedUpdate;
    return m;
}
#pragma GCC diagnostic pop
#else
unsigned HooksOf(Component&) { return kAllHooks; }
#endif

// The runtime that constructors and free functions act on. Tick, the application notices and
// object destruction set it for their duration and put the former one back, so several runtimes
// can exist in turn.
Runtime* g_current = nullptr;
}

// ---------------------------------------------------------------- Scene

void Scene::AddRoot(GameObject* g, int index) {
    if (index < 0 || index >= static_cast<int>(roots_.size()))
        roots_.push_back(g);
    else
        roots_.insert(roots_.begin() + index, g);
}

void Scene::RemoveRoot(GameObject* g) {
    // Searched from the newest: what leaves is mostly what came lately (splashes, drops)
    // among a thousand roots that stay.  A root is listed once.
    auto it = std::find(roots_.rbegin(), roots_.rend(), g);
    // A reverse iterator's base() points one element past the one it refers to, so the step
    // forward is needed to erase the root that was found and not its neighbour.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void Scene::SetRootIndex(GameObject* g, int index) {
    // The index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C. An
    // index equal to the remaining size appends.
    RemoveRoot(g);
    AddRoot(g, std::clamp(index, 0, static_cast<int>(roots_.size())));
}

// ---------------------------------------------------------------- Runtime

Runtime::Runtime(RuntimeOptions options)
    : options_(options),
      activeScene_(std::make_unique<Scene>("Scene")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    previous_ = g_current;
    g_current = this;
    wallStart_ = wallLast_ = std::chrono::steady_clock::now();
}

Runtime::~Runtime() {
    shuttingDown_ = true;
    Runtime* saved = g_current;
    g_current = this;
    // The root list is a copy, so hooks may change the scenes meanwhile. A root that an earlier
    // hook destroyed is still readable, because its memory waits in the graveyard, and
    // DestroyImmediate passes over it.
    for (GameObject* r : AllRootObjects()) DestroyImmediate(r);
    routines_.clear();
    invokes_.clear();
    FreeGraveyard();
    // Releases objects that hooks created during the teardown and that were not among the copied
    // roots. Services are still there at this point for destructors that use them.
    objects_.clear();
    // Services go last, newest first (the map's references go before the ordered ones).
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    // If this runtime was current, the one it displaced comes back; if another was current, that
    // one stays.
    g_current = saved == this ? previous_ : saved;
}

size_t detail::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

Runtime& Runtime::Current() {
    assert(g_current && "no Runtime");
    return *g_current;
}

Runtime* Runtime::CurrentOrNull() { return g_current; }

// ---------------------------------------------------------------- frame

namespace {
// Hook lists hold thousands of components spread over the heap (most of them particle
// systems that are idle or inactive); reading their flags one after the other waits on
// memory at every step.  The components a few places ahead, then their objects, are
// fetched early so that the flags are at hand when the pass reaches them.
constexpr size_t kPrefetchComponent = 16, kPrefetchObject = 8;

// The filter of the components that died in a frame: 1,024 bits, one per address hash.
constexpr size_t kDeadFilterWords = 16;
inline size_t DeadFilterBit(const Component* c) {
    // The shift by 4 drops low address bits that alignment leaves equal, the product spreads the
    // rest, and the shift by 54 keeps the top 10 of 64 bits: an index from 0 to 1023.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(c) >> 4) * 0x9E3779B97F4A7C15ull >> 54);
}

#if defined(__GNUC__)
inline void Prefetch(const void* p) { __builtin_prefetch(p, 0, 1); }
#else
inline void Prefetch(const void*) {}
#endif
}  // namespace

void Runtime::RunHooks(std::vector<Component*>& hooks, void (Component::*hook)()) {
    // Components added by a hook wait for the next pass; the count is read once.
    for (size_t i = 0, n = hooks.size(); i < n; ++i) {
        if (i + kPrefetchComponent < n) Prefetch(hooks[i + kPrefetchComponent]);
        // This reads the component itself, which was prefetched eight steps earlier, so the read
        // seldom has to wait.
        if (i + kPrefetchObject < n) Prefetch(hooks[i + kPrefetchObject]->gameObject_);
        Component* c = hooks[i];
        // Dead components stay in the list until the end of the frame, so their flags must be
        // tested here. The test is made right before each call because an earlier hook in the same
        // pass may have disabled or destroyed this one.
        if (c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_ && !c->dead_) (c->*hook)();
    }
}

void Runtime::Tick() {
    Runtime* saved = g_current;
    g_current = this;

    double dt;
    // A fixed frame delta replaces the wall clock, so a run advances by the same time each frame
    // whatever the machine's speed.
    if (options_.frameDelta > 0) {
        dt = options_.frameDelta;
    } else {
        auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - wallLast_).count();
        wallLast_ = now;
    }
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    // The cap applies before the scale: a frame of 0.5 s with a maximum of 0.1 and a time scale of
    // 2 advances game time by 0.2. Unscaled time takes the full 0.5.
    deltaTime_ = std::min(dt, options_.maximumDeltaTime) * timeScale_;
    time_ += deltaTime_;

    RunStage(Stage::PollEvents);
    // Comes before the fixed steps and updates, since RunHooks passes over components that have
    // not started.
    RunStarts();

    // Physics steps of fixed game-time length; none at time scale 0.
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    const int maxSteps = static_cast<int>(options_.maximumDeltaTime / options_.fixedDelta) + 1;
    // The small tolerance keeps rounding from delaying a step that is due. With a maximum delta of
    // 0.1 and steps of 0.03 the limit is 3 + 1 = 4, the extra one making room for the remainder of
    // the frame before.
    while (fixedAccumulator_ + 1e-9 >= options_.fixedDelta && steps < maxSteps) {
        fixedAccumulator_ -= options_.fixedDelta;
        ++steps;
        FixedStep();
    }
    // A time scale above 1 can ask for more steps than the limit. With the same numbers and a
    // scale of 3, 0.3 s is due, four steps use 0.12, and the remaining 0.18 is cut to 0.03 so that
    // no backlog builds up.
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, options_.fixedDelta);

    RunStage(Stage::Input);

    RunHooks(updateHooks_, &Component::Update);

    // Follows Update, so a condition or timer that an Update has just fulfilled is seen in the
    // same frame. Time and predicate waits are served in this phase too.
    RunRoutines(WaitKind::Frame);
    RunInvokes();
    RunStage(Stage::Tweens);

    RunHooks(lateUpdateHooks_, &Component::LateUpdate);

    EndOfFrame();
    RunStage(Stage::Render);
    g_current = saved;
}

void Runtime::RunFor(double gameSeconds) {
    double end = time_ + gameSeconds;
    // At least one frame runs, even for 0 seconds. Game time has to advance for the loop to end,
    // so the time scale must be above 0.
    do Tick();
    while (time_ + 1e-9 < end);
}

void Runtime::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> batch;
    // Swapped out so that components which a Start creates gather in the emptied list and start in
    // the next frame, and the vector being walked does not grow.
    batch.swap(pendingStart_);
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        // A component can be listed twice, because enabling it queues it again; started_ makes the
        // second entry harmless. Dead ones are still readable, as memory is freed only later in
        // the frame.
        if (!c || c->dead_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(c);  // waits for its activation
            continue;
        }
        c->started_ = true;
        c->Start();
    }
}

void Runtime::FixedStep() {
    fixedTime_ += options_.fixedDelta;
    // Stays set through the hooks, the physics stage and the routines of the step, so all three
    // can tell that they run in fixed time.
    inFixed_ = true;
    RunHooks(fixedUpdateHooks_, &Component::FixedUpdate);
    RunStage(Stage::PhysicsSimulate);
    RunRoutines(WaitKind::FixedStep);
    inFixed_ = false;
}

void Runtime::EndOfFrame() {
    RunRoutines(WaitKind::EndOfFrame);

    // One pass that reads only the due times: a target gone early leaves at its due time,
    // so the hundreds that wait are not looked up every frame.
    std::erase_if(delayedDestroys_, [this](DelayedDestroy& d) {
        if (time_ + 1e-9 < d.due) return false;
        // The same object may be in the queue already through an immediate Destroy; the second
        // entry is then ignored when the queue is drained.
        if (d.target) destroyQueue_.push_back(std::move(d.target));
        return true;
    });
    // Destruction may queue more destruction; drain until quiet.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queue is moved out first because OnDisable and OnDestroy may call Destroy, which
        // would otherwise grow the vector under the loop. What they add is taken by the next
        // round.
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : objs)
            if (GameObject* g = h.get()) DestroyImmediate(g);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& h : comps)
            if (Component* c = h.get()) DestroyImmediate(c);
    }
    FreeGraveyard();
    CompactUpdateList();
}

void Runtime::DropDeadHooks() {
    if (deadHooked_.empty()) return;
    // Matched by address against the few that died: the lists' components stay unread.
    // A list is walked only when one of them was in it, and a bit per address hash turns
    // away almost every live entry before the search.
    std::sort(deadHooked_.begin(), deadHooked_.end(), std::less<>());
    // (They are freed only after this, with the graveyards.)
    unsigned lists = 0;
    uint64_t seen[kDeadFilterWords] = {};
    for (Component* c : deadHooked_) {
        // The flags gathered at registration tell which lists can contain the dead, so a list that
        // none of them was in is not walked.
        lists |= c->hooks_;
        const size_t bit = DeadFilterBit(c);
        // Bit 200, for example, is bit 8 of word 3.
        seen[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    auto dead = [this, &seen](Component* c) {
        const size_t bit = DeadFilterBit(c);
        // A clear bit proves the component is not among the dead. A set bit may come from another
        // address with the same hash, so the exact search decides.
        if (!(seen[bit / 64] >> (bit % 64) & 1)) return false;
        return std::binary_search(deadHooked_.begin(), deadHooked_.end(), c, std::less<>());
    };
    if (lists & kHookUpdate) std::erase_if(updateHooks_, dead);
    if (lists & kHookLateUpdate) std::erase_if(lateUpdateHooks_, dead);
    if (lists & kHookFixedUpdate) std::erase_if(fixedUpdateHooks_, dead);
    deadHooked_.clear();
}

void Runtime::NoteDeath(Component& c) {
    c.dead_ = true;
    // The lists cannot be cleaned on the spot, since a hook pass may be walking them. The death is
    // noted here and DropDeadHooks removes all of a frame's dead in one pass.
    if (c.hooks_) deadHooked_.push_back(&c);
    if (c.awoken_) deadAwoken_.push_back(&c);  // only awoken ones wait in pendingStart_
}

void Runtime::DropDeadPending() {
    if (deadAwoken_.empty()) return;
    // One pass a frame, matched by address: the waiting components stay unread (hundreds
    // of inactive ones wait there, and each destroyed object used to scan them all).
    std::sort(deadAwoken_.begin(), deadAwoken_.end(), std::less<>());
    std::erase_if(pendingStart_, [this](Component* c) {
        return std::binary_search(deadAwoken_.begin(), deadAwoken_.end(), c, std::less<>());
    });
    deadAwoken_.clear();
}

void Runtime::FreeGraveyard() {
    // Freeing may run destructors that destroy more; loop until empty.
    while (!graveyard_.empty() || !componentGraveyard_.empty()) {
        // Both purges must precede the release: the lists hold raw pointers, and DropDeadHooks
        // still reads the dead components' flags. They are repeated each round because destructors
        // may have added new dead.
        DropDeadHooks();
        DropDeadPending();
        auto objs = std::move(graveyard_);
        graveyard_.clear();
        auto comps = std::move(componentGraveyard_);
        componentGraveyard_.clear();
        // Components destroyed on their own go before the objects, so their owner still exists if
        // it died in the same frame.
        comps.clear();
        objs.clear();
    }
}

void Runtime::CompactUpdateList() {
    // Compacts only when about a quarter of the slots are empty, which keeps the cost per death
    // small: a list of 1000 waits for 254 dead, as 254 * 4 reaches 1016.
    if (deadInUpdateList_ * 4 < updateList_.size() + 16) return;
    size_t w = 0;
    for (size_t r = 0; r < updateList_.size(); ++r) {
        Component* c = updateList_[r];
        if (!c) continue;
        // The stored index must follow the move, because destruction uses it to find and empty the
        // component's slot.
        c->updateIndex_ = static_cast<int>(w);
        updateList_[w++] = c;
    }
    updateList_.resize(w);
    deadInUpdateList_ = 0;
}

void Runtime::RunStage(Stage s) {
    auto& list = stages_[static_cast<int>(s)];
    // The size is read again each time, so a callback added to this stage by another one still
    // runs in the same pass.
    for (size_t i = 0; i < list.size(); ++i) {
        auto fn = list[i].fn;  // a callback may remove itself
        fn();
    }
}

int Runtime::AddStageCallback(Stage stage, std::function<void()> fn) {
    // Numbers are shared by all stages, which is why removal needs only the number and not the
    // stage.
    int id = nextStageId_++;
    stages_[static_cast<int>(stage)].push_back({id, std::move(fn)});
    return id;
}

void Runtime::RemoveStageCallback(int id) {
    for (auto& list : stages_) std::erase_if(list, [id](const StageCallback& c) { return c.id == id; });
}

// ---------------------------------------------------------------- application

void Runtime::NotifyApplicationQuit() {
    Runtime* saved = g_current;
    g_current = this;
    // Handles are gathered before any hook runs: a hook may add components, which can move the
    // list, or destroy ones whose turn is still to come. Disabled components are told too,
    // provided they have been awoken.
    std::vector<Handle<Component>> all;
    for (Component* c : updateList_)
        if (c && c->awoken_ && !c->dead_) all.emplace_back(c);
    for (auto& h : all)
        if (Component* c = h.get()) c->OnApplicationQuit();
    g_current = saved;
}

void Runtime::NotifyApplicationPause(bool paused) {
    Runtime* saved = g_current;
    g_current = this;
    // Set before the hooks so that they already find the new state in the runtime.
    paused_ = paused;
    std::vector<Handle<Component>> all;
    for (Component* c : updateList_)
        if (c && c->awoken_ && !c->dead_) all.emplace_back(c);
    for (auto& h : all)
        if (Component* c = h.get()) c->OnApplicationPause(paused);
    g_current = saved;
}

// ---------------------------------------------------------------- scenes

std::vector<GameObject*> Runtime::AllRootObjects() const {
    std::vector<GameObject*> out = activeScene_->roots_;
    out.insert(out.end(), persistentScene_->roots_.begin(), persistentScene_->roots_.end());
    return out;
}

void Runtime::DontDestroyOnLoad(GameObject& g) {
    // The whole tree moves, starting at the topmost ancestor, because a child cannot be in another
    // scene than its parent. Passing a child therefore keeps its parents and siblings as well.
    GameObject* root = &g.transform().root().gameObject();
    if (root->scene_ == persistentScene_.get()) return;
    std::vector<GameObject*> stack{root};
    root->scene_->RemoveRoot(root);
    persistentScene_->AddRoot(root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = persistentScene_.get();
        for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
    }
}

void Runtime::UnloadActiveScene(std::string newName) {
    // A copy, since each destruction removes its root from the scene. The persistent scene is
    // untouched, and the name changes last, so the hooks still see the old one.
    auto roots = activeScene_->roots_;
    for (GameObject* r : roots) DestroyImmediate(r);
    activeScene_->SetName(std::move(newName));
}

namespace {

// Depth-first over the active objects in hierarchy order; the first that matches wins.
template <class Match>
GameObject* FindFirstActive(const std::vector<GameObject*>& roots, Match matches) {
    std::vector<const GameObject*> stack;
    // Pushed in reverse because the stack returns the last one first. With roots A (children A1,
    // A2) and B the visits go A, A1, A2, B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        // Skips the whole subtree: below an inactive object nothing is active.
        if (!g->activeInHierarchy()) continue;
        if (matches(*g)) return const_cast<GameObject*>(g);
        auto& ch = g->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
}

}  // namespace

GameObject* Runtime::Find(std::string_view name) const {
    return FindFirstActive(AllRootObjects(), [&](const GameObject& g) { return g.name() == name; });
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
    return FindFirstActive(AllRootObjects(), [&](const GameObject& g) { return g.tag() == tag; });
}

// ---------------------------------------------------------------- objects

GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
    return new GameObject(std::move(name), parent);  // registers itself with the current runtime
}

GameObject* Runtime::CreateObjectForBuild(std::string name, Transform* parent) {
    auto* g = new GameObject(std::move(name), nullptr);
    // Re-home under the parent without any lifecycle: the object is still being built.
    g->building_ = true;
    // The constructor has just registered the object as an active root. It has no components yet,
    // so clearing the flag calls no hook, and components added from now on wait for FinishBuild
    // before they awake.
    g->activeInHierarchy_ = false;
    if (parent) {
        g->scene_->RemoveRoot(g);
        g->transform_.parent_ = parent;
        parent->children_.push_back(&g->transform_);
        g->scene_ = parent->gameObject().scene_;
    }
    return g;
}

void Runtime::RegisterObject(GameObject* g, Transform* parent, bool building) {
    // The runtime takes ownership here, so objects must come from new and callers must not delete
    // them. The pointer is also the key by which DestroyImmediate finds the owner again.
    objects_.emplace(g, std::unique_ptr<GameObject>(g));
    g->building_ = building;
    if (parent) {
        g->transform_.parent_ = parent;
        parent->children_.push_back(&g->transform_);
        g->scene_ = parent->gameObject().scene_;
        g->activeInHierarchy_ = g->activeSelf_ && parent->gameObject().activeInHierarchy_ && !parent->gameObject().building_;
        // Building is inherited: a child made under an unfinished parent stays inactive and is
        // released together with it by FinishBuild.
        if (parent->gameObject().building_) g->building_ = true;
    } else {
        g->scene_ = activeScene_.get();
        activeScene_->AddRoot(g);
        g->activeInHierarchy_ = g->activeSelf_ && !building;
    }
}

void Runtime::FinishBuild(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Cleared for the whole tree before anything wakes, because RefreshActive passes over
        // objects still being built. As they were held inactive, it then sees those that should be
        // active as changed and wakes them.
        o->building_ = false;
        for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
    }
    Transform* p = root.transform_.parent();
    bool parentActive = p ? p->gameObject().activeInHierarchy_ : true;
    RefreshActive(root, parentActive);
}

void Runtime::RegisterComponent(GameObject& g, Component* c) {
    c->gameObject_ = &g;
    c->updateIndex_ = static_cast<int>(updateList_.size());
    updateList_.push_back(c);
    // The component is fully constructed by now, so its vtable is that of its final type and the
    // overrides are visible.
    const unsigned hooks = HooksOf(*c);
    c->hooks_ = static_cast<unsigned char>(hooks);
    if (hooks & kHookUpdate) updateHooks_.push_back(c);
    if (hooks & kHookLateUpdate) lateUpdateHooks_.push_back(c);
    if (hooks & kHookFixedUpdate) fixedUpdateHooks_.push_back(c);
    // Awake is put off for an inactive or unfinished object; WakeTree makes it up when the object
    // becomes active.
    if (g.building_ || !g.activeInHierarchy_) return;
    c->awoken_ = true;
    c->Awake();
    if (c->dead_) return;
    // Queued even when disabled: RunStarts keeps it waiting until it is active and enabled.
    pendingStart_.push_back(c);
    // Tested again after Awake, which may have disabled the component or deactivated its object.
    if (c->enabled_ && g.activeInHierarchy_) CallEnable(*c);
}

// Awake and OnEnable for every component of a tree that has just become active,
// parents before children.
void Runtime::WakeTree(GameObject& g) {
    // Handles the components of g only; RefreshActive calls it once per changed object. The handle
    // tells after each hook whether g is still alive.
    Handle<GameObject> self(&g);
    // Walked by index because Awake may add components and move the vector. Those awake on
    // registration, and the awoken_ and enableCalled_ tests keep them from being called twice.
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component* c = g.components_[i].get();
        if (c->dead_ || c->destroying_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!self || c->dead_) continue;
            pendingStart_.push_back(c);
        }
        if (!self || !g.activeInHierarchy_) return;
        if (c->enabled_ && !c->enableCalled_) CallEnable(*c);
        if (!self || !g.activeInHierarchy_) return;
    }
}

void Runtime::RefreshActive(GameObject& g, bool parentActive) {
    if (g.dead_ || g.building_) return;
    // First settle "active in hierarchy" for the whole subtree, so that a parent's
    // hooks already see its children as active; then run the hooks, parents first.
    struct Change {
        Handle<GameObject> object;
        bool active;
    };
    std::vector<Change> changes;
    std::vector<std::pair<GameObject*, bool>> stack{{&g, parentActive}};
    while (!stack.empty()) {
        auto [o, pa] = stack.back();
        stack.pop_back();
        if (o->dead_ || o->building_) continue;
        bool now = pa && o->activeSelf_;
        // An object that was active and stays so is not recorded, but its children are still
        // examined, since one of them may have changed, for instance after a build.
        if (now != o->activeInHierarchy_) {
            o->activeInHierarchy_ = now;
            changes.push_back({Handle<GameObject>(o), now});
        } else if (!now) {
            continue;  // inactive before and after: so is the whole subtree
        }
        auto& ch = o->transform_.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.emplace_back(&(*it)->gameObject(), now);
    }
    for (auto& c : changes) {
        GameObject* o = c.object.get();
        if (!o || o->activeInHierarchy_ != c.active) continue;  // a hook changed it meanwhile
        if (c.active) {
            WakeTree(*o);
        } else {
            // Deactivation ends routines for good; they do not resume when the object becomes
            // active again. Delayed calls are left alone and go on running.
            StopRoutinesOf(*o);
            Handle<GameObject> self(o);
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* comp = o->components_[i].get();
                if (comp->enableCalled_) CallDisable(*comp);
                if (!self) break;
            }
        }
    }
}

void Runtime::SetActive(GameObject& g, bool active) {
    if (g.dead_ || g.activeSelf_ == active) {
        g.activeSelf_ = active;
        return;
    }
    g.activeSelf_ = active;
    // While building only the wish is recorded; FinishBuild later works out the effective state
    // from it.
    if (g.building_) return;
    Transform* p = g.transform_.parent();
    RefreshActive(g, p ? p->gameObject().activeInHierarchy_ : true);
}

void Runtime::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled || c.dead_) {
        c.enabled_ = enabled;
        return;
    }
    c.enabled_ = enabled;
    // Without an awoken component on an active object no hook is due. WakeTree reads enabled_ when
    // the object becomes active and calls OnEnable then.
    if (!c.awoken_ || !c.gameObject_->activeInHierarchy_) return;
    if (enabled) {
        CallEnable(c);
        // It may be waiting in the list already; RunStarts ignores the second entry.
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (c.enableCalled_) {
        CallDisable(c);
    }
}

void Runtime::CallEnable(Component& c) {
    // Set before the hook, so that an OnEnable which disables its own component finds the pair
    // open and gets the matching OnDisable.
    c.enableCalled_ = true;
    c.OnEnable();
}

void Runtime::CallDisable(Component& c) {
    c.enableCalled_ = false;
    c.OnDisable();
}

void Runtime::Reparent(GameObject& g, GameObject* newParent) {
    Transform& t = g.transform_;
    if (t.layoutInput_ || (t.parent_ && t.parent_->layoutInput_) || (newParent && newParent->transform_.layoutInput_))
        Transform::NoteLayoutChange();
    if (t.parent_)
        t.parent_->RemoveChild(&t);
    else
        g.scene_->RemoveRoot(&g);
    if (newParent) {
        t.parent_ = &newParent->transform_;
        newParent->transform_.children_.push_back(&t);
        Scene* s = newParent->scene_;
        std::vector<GameObject*> stack{&g};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // The scene is stored in each object, so it has to be rewritten for the whole subtree,
            // not just for g.
            o->scene_ = s;
            for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
        }
    } else {
        t.parent_ = nullptr;
        // An object without a new parent becomes the last root of the scene it is already in,
        // which may be the persistent one.
        g.scene_->AddRoot(&g);
    }
    t.Moved();
    if (g.building_) return;
    // Moving under an inactive parent runs the disable hooks, and moving out from under one runs
    // the waking hooks; with equal states nothing is called.
    RefreshActive(g, newParent ? newParent->activeInHierarchy_ : true);
}

void Runtime::Destroy(GameObject* g, float delay) {
    if (IsNone(g)) return;
    if (delay > 0) {
        // Counted in game time: at time 10 a delay of 2 falls due at 12, and at time scale 0 it
        // does not progress. The object is not marked as destroying, so an earlier Destroy still
        // takes effect.
        delayedDestroys_.push_back({Handle<GameObject>(g), time_ + delay});
        return;
    }
    if (g->destroying_) return;
    // The mark makes repeated calls harmless. The object stays usable for the rest of the frame,
    // until EndOfFrame drains the queue.
    g->destroying_ = true;
    destroyQueue_.emplace_back(g);
}

void Runtime::Destroy(Component* c) {
    if (IsNone(c) || c->destroying_) return;
    c->destroying_ = true;
    componentDestroyQueue_.emplace_back(c);
}

void Runtime::DisableTree(GameObject& g) {
    if (g.activeInHierarchy_) {
        StopRoutinesOf(g);
        for (size_t i = 0; i < g.components_.size(); ++i) {
            Component* c = g.components_[i].get();
            if (c->enableCalled_ && !c->dead_) CallDisable(*c);
        }
    }
    // Copied because an OnDisable may reparent or destroy children, which changes the original
    // list.
    auto children = g.transform_.children();
    for (Transform* t : children)
        if (!t->gameObject().dead_) DisableTree(t->gameObject());
}

void Runtime::DestroyHooksTree(GameObject& g) {
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component* c = g.components_[i].get();
        // Only awoken components get OnDestroy, so it is paired with Awake. DestroyImmediate calls
        // this after DisableTree, so OnDisable has run across the tree before the first OnDestroy.
        if (c->awoken_ && !c->dead_) c->OnDestroy();
    }
    auto children = g.transform_.children();
    for (Transform* t : children)
        if (!t->gameObject().dead_) DestroyHooksTree(t->gameObject());
}

void Runtime::KillTree(GameObject& g) {
    g.dead_ = true;
    g.activeInHierarchy_ = false;
    g.ForgetLookups();
    for (auto& c : g.components_) {
        if (c->dead_) continue;
        NoteDeath(*c);
        StopAllRoutines(*c);
        CancelInvoke(*c, {}, true);
        // The slot is emptied, not erased, because erasing would shift the indices stored in later
        // components and disturb a walk in progress. The comparison guards against an index that
        // no longer belongs to this component.
        if (c->updateIndex_ >= 0 && static_cast<size_t>(c->updateIndex_) < updateList_.size() &&
            updateList_[static_cast<size_t>(c->updateIndex_)] == c.get()) {
            updateList_[static_cast<size_t>(c->updateIndex_)] = nullptr;
            ++deadInUpdateList_;
        }
        c->MarkDead();
    }
    for (Transform* t : g.transform_.children()) KillTree(t->gameObject());
    g.MarkDead();
}

void Runtime::DestroyImmediate(GameObject* g) {
    if (IsNone(g) || g->dead_) return;
    Runtime* saved = g_current;
    g_current = this;
    g->destroying_ = true;
    Handle<GameObject> h(g);
    DisableTree(*g);
    // A hook may have destroyed g itself by a nested call; the rest of the work is then done
    // already and only the current runtime has to be restored.
    if (!h) { g_current = saved; return; }
    DestroyHooksTree(*g);
    if (!h) { g_current = saved; return; }
    // Unlink from the hierarchy, then mark the whole tree dead.
    if (g->transform_.parent_)
        g->transform_.parent_->RemoveChild(&g->transform_);
    else
        g->scene_->RemoveRoot(g);
    g->transform_.parent_ = nullptr;
    g->transform_.Moved();
    KillTree(*g);
    // The tree is listed in full before any links are cut, since the child lists are the only way
    // to reach the descendants.
    std::vector<GameObject*> stack{g};
    std::vector<GameObject*> order;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
    }
    // Children are owned by the graveyard too; detach them so no one walks freed memory.
    for (GameObject* o : order) {
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        auto it = objects_.find(o);
        if (it != objects_.end()) {
            // Ownership moves to the graveyard and nothing is freed yet, so code further up the
            // call stack can still read the object's flags. FreeGraveyard releases it.
            graveyard_.push_back(std::move(it->second));
            objects_.erase(it);
        }
    }
    g_current = saved;
}

void Runtime::DestroyImmediate(Component* c) {
    if (IsNone(c) || c->dead_) return;
    c->destroying_ = true;
    Handle<Component> h(c);
    if (c->enableCalled_) CallDisable(*c);
    if (!h) return;
    if (c->awoken_) c->OnDestroy();
    // OnDestroy may have destroyed this component or its object; going on would count the death
    // twice.
    if (!h || c->dead_) return;
    NoteDeath(*c);
    c->gameObject_->ForgetLookups();
    StopAllRoutines(*c);
    CancelInvoke(*c, {}, true);
    if (c->updateIndex_ >= 0 && static_cast<size_t>(c->updateIndex_) < updateList_.size() &&
        updateList_[static_cast<size_t>(c->updateIndex_)] == c) {
        updateList_[static_cast<size_t>(c->updateIndex_)] = nullptr;
        ++deadInUpdateList_;
    }
    c->MarkDead();
    auto& list = c->gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Leaves the object at once but lives on in the graveyard, because the hook lists
            // still point to it.
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

// ---------------------------------------------------------------- delayed calls

void Runtime::AddInvoke(Component& owner, std::string name, double delay, double rate, std::function<void()> fn) {
    if (owner.dead_) return;
    // Keeps the owner twice: the handle tells whether it is alive, and the bare address allows
    // matching without reading it. A negative delay counts as 0; a negative rate marks a single
    // call.
    invokes_.push_back({Handle<Component>(&owner), &owner, std::move(name), time() + std::max(0.0, delay), rate, std::move(fn)});
}

void Runtime::CancelInvoke(const Component& owner, std::string_view name, bool all) {
    // Entries are only marked, since a callback may cancel while RunInvokes walks the vector; that
    // function erases them at its end.
    for (auto& e : invokes_)
        if (e.ownerPtr == &owner && (all || e.name == name)) e.cancelled = true;
}

bool Runtime::IsInvoking(const Component& owner, std::string_view name, bool any) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.ownerPtr == &owner && e.owner && (any || e.name == name)) return true;
    return false;
}

void Runtime::RunInvokes() {
    // The size is read again each time, so a call added with no delay by a callback runs in the
    // same pass.
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || !invokes_[i].owner) { invokes_[i].cancelled = true; continue; }
        if (time_ + 1e-9 < invokes_[i].due) continue;
        auto fn = invokes_[i].fn;  // the vector may grow while it runs
        if (invokes_[i].rate >= 0) {
            // Counted from the last due time and not from now, so lateness does not add up: due at
            // 1.0 with a rate of 0.5 and run at 1.02, it is next due at 1.5. An entry runs at most
            // once per pass; one that has fallen behind catches up over the following frames.
            invokes_[i].due += std::max(invokes_[i].rate, 1e-4);
        } else {
            // Marked before the call, so inside its own callback the entry no longer counts as
            // waiting and may be scheduled anew.
            invokes_[i].cancelled = true;
        }
        fn();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. After this function the coroutine goes to its final
        // suspend point, so a failed routine counts as finished and a parent awaiting it resumes.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("[engine] routine threw: ") + e.what());
    } catch (...) {
        Log::Error("[engine] routine threw an unknown exception");
    }
}

void detail::SuspendRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred) {
    Runtime::Current().SuspendCurrentRoutine(h, kind, seconds, std::move(pred));
}

void Runtime::SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds,
                                    std::function<bool()> pred) {
    // The awaiters do not know their task; it is known only while ResumeTask runs one.
    if (!currentTask_) {
        Log::Error("[engine] a routine waited outside of StartRoutine; it will not resume");
        return;
    }
    RoutineTask& t = *currentTask_;
    // The leaf is the innermost routine, the one that actually waits. A parent awaiting a child
    // keeps its root in the task, while the next resume goes straight to the child.
    t.leaf = h;
    t.wait = kind;
    t.frame = frameCount_;
    t.pred = std::move(pred);
    if (kind == WaitKind::GameSeconds) t.until = time_ + seconds;
    // Measured on the sum of frame deltas, not the wall clock, so a fixed frame delta governs
    // real-time waits too.
    if (kind == WaitKind::RealSeconds) t.until = unscaledTime_ + seconds;
}

RoutineId Runtime::StartRoutine(Component& owner, Routine routine) {
    if (owner.dead_ || routine.done()) return 0;
    if (!owner.gameObject_->activeInHierarchy_) {
        Log::Warning("[engine] routine not started: object " + owner.name() + " is inactive", &owner);
        return 0;
    }
    auto task = std::make_unique<RoutineTask>();
    task->id = nextRoutineId_++;
    task->owner = Handle<Component>(&owner);
    task->leaf = routine.handle();
    task->root = std::move(routine);
    // The task lives on the heap, so this pointer holds even when the routine starts others and
    // the vector moves its slots.
    RoutineTask* raw = task.get();
    RoutineId id = raw->id;
    routines_.push_back({&owner, owner.gameObject_, std::move(task)});
    // Runs at once up to the first wait. A routine without one has finished before the caller gets
    // its id.
    ResumeTask(*raw);
    return id;
}

void Runtime::ResumeTask(RoutineTask& t) {
    // Saved because a running routine may start another, which is resumed inside this call; waits
    // after it must again go to the outer task.
    RoutineTask* saved = currentTask_;
    currentTask_ = &t;
    t.running = true;
    t.wait = WaitKind::None;
    t.leaf.resume();
    t.running = false;
    currentTask_ = saved;
    // Only the root counts: when a child ends, control passes to its parent within the same
    // resume.
    if (t.root.done()) t.stopped = true;
}

void Runtime::RunRoutines(WaitKind phase) {
    // Routines started during the pass lie beyond n and are left for a later one.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineTask& t = *routines_[i].task;
        if (t.stopped || !t.owner) { t.stopped = true; continue; }
        bool due = false;
        switch (t.wait) {
            // A routine that begins to wait in frame 10, even before this pass, is resumed in
            // frame 11 and not in the same frame.
            case WaitKind::Frame: due = phase == WaitKind::Frame && frameCount_ > t.frame; break;
            case WaitKind::GameSeconds: due = phase == WaitKind::Frame && time_ + 1e-9 >= t.until; break;
            case WaitKind::RealSeconds: due = phase == WaitKind::Frame && unscaledTime_ + 1e-9 >= t.until; break;
            case WaitKind::EndOfFrame: due = phase == WaitKind::EndOfFrame; break;
            case WaitKind::FixedStep: due = phase == WaitKind::FixedStep; break;
            case WaitKind::Until: due = phase == WaitKind::Frame && t.pred(); break;
            case WaitKind::While: due = phase == WaitKind::Frame && !t.pred(); break;
            case WaitKind::None: break;
        }
        if (due) ResumeTask(*routines_[i].task);
    }
    // Only free frames that are not running (a routine may stop itself from inside).
    std::erase_if(routines_, [](const RoutineSlot& r) { return r.task->stopped && !r.task->running; });
}

void Runtime::StopRoutine(RoutineId id) {
    // Only marked here, because the routine may be the one that is running. Its frame, with its
    // local variables, is destroyed at the end of a later RunRoutines.
    for (auto& r : routines_)
        if (r.task->id == id) r.task->stopped = true;
}

void Runtime::StopAllRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.ownerPtr == &owner) r.task->stopped = true;
}

void Runtime::StopRoutinesOf(const GameObject& g) {
    for (auto& r : routines_)
        if (r.ownerObject == &g && !r.task->stopped && r.task->owner) r.task->stopped = true;
}

// ---------------------------------------------------------------- GameObject / Component

GameObject::GameObject(std::string name, Transform* parent) : name_(std::move(name)), transform_(*this) {
    // Called from the body, after transform_ is constructed, because registration links the
    // transform to its parent.
    Runtime::Current().RegisterObject(this, parent, false);
}

GameObject::~GameObject() = default;

bool GameObject::IsComponentDead(const Component* c) { return c->dead_; }

void GameObject::SetActive(bool active) { Runtime::Current().SetActive(*this, active); }

void GameObject::SetLayer(int l) {
    if (l == layer_) return;
    layer_ = l;
    // An index loop, since a hook may add components. Children keep their own layer.
    for (size_t i = 0; i < components_.size(); ++i)
        if (!IsComponentDead(components_[i].get())) components_[i]->OnLayerChanged();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Stored before registration, because that may call Awake, which can already look for
    // components on this object.
    components_.push_back(std::move(c));
    ForgetLookups();
    Runtime::Current().RegisterComponent(*this, raw);
}

Component::~Component() = default;

void Component::SetEnabled(bool e) { Runtime::Current().SetComponentEnabled(*this, e); }

void Component::Invoke(std::string n, float delay, std::function<void()> fn) {
    // The negative rate makes this a single call; RunInvokes repeats for rates of 0 and above.
    Runtime::Current().AddInvoke(*this, std::move(n), delay, -1, std::move(fn));
}
void Component::InvokeRepeating(std::string n, float delay, float rate, std::function<void()> fn) {
    Runtime::Current().AddInvoke(*this, std::move(n), delay, rate, std::move(fn));
}
void Component::CancelInvoke(std::string_view n) { Runtime::Current().CancelInvoke(*this, n, false); }
void Component::CancelInvoke() { Runtime::Current().CancelInvoke(*this, {}, true); }
bool Component::IsInvoking(std::string_view n) const { return Runtime::Current().IsInvoking(*this, n, false); }
bool Component::IsInvoking() const { return Runtime::Current().IsInvoking(*this, {}, true); }
RoutineId Component::StartRoutine(Routine r) { return Runtime::Current().StartRoutine(*this, std::move(r)); }
void Component::StopRoutine(RoutineId id) { Runtime::Current().StopRoutine(id); }
void Component::StopAllRoutines() { Runtime::Current().StopAllRoutines(*this); }

// ---------------------------------------------------------------- free functions

void Destroy(GameObject* g, float delay) { Runtime::Current().Destroy(g, delay); }
void Destroy(Component* c) { Runtime::Current().Destroy(c); }
void DestroyImmediate(GameObject* g) { Runtime::Current().DestroyImmediate(g); }
void DestroyImmediate(Component* c) { Runtime::Current().DestroyImmediate(c); }
void DontDestroyOnLoad(GameObject& g) { Runtime::Current().DontDestroyOnLoad(g); }

// Narrowed from double: beyond 65536 seconds a float moves in steps of about 0.008, so long runs
// that need finer times use timeAsDouble.
float Time::time() { return static_cast<float>(Runtime::Current().time()); }
double Time::timeAsDouble() { return Runtime::Current().time(); }
float Time::deltaTime() { return static_cast<float>(Runtime::Current().deltaTime()); }
float Time::unscaledTime() { return static_cast<float>(Runtime::Current().unscaledTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(Runtime::Current().unscaledDeltaTime()); }
float Time::realtimeSinceStartup() { return static_cast<float>(Runtime::Current().realtimeSinceStartup()); }
float Time::fixedDeltaTime() { return static_cast<float>(Runtime::Current().options().fixedDelta); }
float Time::fixedTime() { return static_cast<float>(Runtime::Current().fixedTime()); }
int Time::frameCount() { return Runtime::Current().frameCount(); }
float Time::timeScale() { return Runtime::Current().timeScale(); }
void Time::SetTimeScale(float s) { Runtime::Current().SetTimeScale(s); }
bool Time::inFixedTimeStep() { return Runtime::Current().inFixedStep(); }

}  // namespace engine
