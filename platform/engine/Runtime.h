// Runtime: the engine core.  Owns the scenes and their objects, drives one frame in
// the order of the platform contract, keeps time, delayed calls, routines and
// deferred destruction, and hosts the per-runtime services of other platform modules
// (physics world, tweens, touch input, renderer) through stage callbacks.
//
// One Runtime is "current" at a time; the static helpers (Time, Instantiate, Destroy,
// Find...) act on it.  Headless runs use a simulated clock with a fixed frame delta,
// so the same seed gives the same run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"

namespace engine {

// Points of the frame where other modules plug their work in.
enum class Stage {
    PollEvents,       // before anything else in the frame (window and device events)
    PhysicsSimulate,  // inside each physics step, after the physics-step hooks
    Input,            // after the physics steps, before the per-frame hooks
    Tweens,           // after routines and delayed calls
    Render,           // after the end of the frame
    Count
};

struct RuntimeOptions {
    // Simulated clock: every frame advances real time by this much.  0 reads the wall clock.
    double frameDelta = 1.0 / 60.0;
    double fixedDelta = 0.02;
    // Longest game-time step a single frame may take (a stall does not explode physics).
    double maximumDeltaTime = 1.0 / 3.0;
};

namespace detail {
// Each service type's place in a runtime's service table, handed out on first use, so a
// look-up is an index rather than a hash of the type.
size_t NextServiceSlot();
template <class T>
size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* CurrentOrNull();

    const RuntimeOptions& options() const { return options_; }

    // Runs one whole frame.
    void Tick();
    void RunFrames(int n) { for (int i = 0; i < n; ++i) Tick(); }
    // Runs frames until the game time has advanced by seconds (at least one frame).
    void RunFor(double gameSeconds);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Application notifications, delivered to every living component that has woken.
    void NotifyApplicationQuit();
    void NotifyApplicationPause(bool paused);
    bool applicationPaused() const { return paused_; }

    // Time.
    double time() const { return inFixed_ ? fixedTime_ : time_; }
    double deltaTime() const { return inFixed_ ? options_.fixedDelta : deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double realtimeSinceStartup() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    int frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    bool inFixedStep() const { return inFixed_; }

    // Scenes.
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    // Moves a root object to the scene kept across scene loads.
    void DontDestroyOnLoad(GameObject& root);
    // Destroys every root of the active scene at once and renames it.
    void UnloadActiveScene(std::string newName = "Scene");
    std::vector<GameObject*> AllRootObjects() const;

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Building: the objects' hooks wait until FinishBuild runs them for the whole tree.
    GameObject* CreateObjectForBuild(std::string name, Transform* parent);
    void FinishBuild(GameObject& root);
    void Destroy(GameObject* g, float delay = 0.0f);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* g);
    void DestroyImmediate(Component* c);
    void SetActive(GameObject& g, bool active);
    void SetComponentEnabled(Component& c, bool enabled);
    void Reparent(GameObject& g, GameObject* newParent);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* r : AllRootObjects())
            if (T* c = r->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* r : AllRootObjects())
            for (T* c : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
        return out;
    }
    // First active object with this name, searched depth first from the roots.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;

    // Stage callbacks (run in registration order within a stage).
    int AddStageCallback(Stage stage, std::function<void()> fn);
    void RemoveStageCallback(int id);

    // Per-runtime services: created on first use with a Runtime&, destroyed (in reverse
    // order of creation) after every object.
    template <class T>
    T& Service() {
        const size_t slot = detail::ServiceSlot<T>();
        if (slot < services_.size() && services_[slot]) return *static_cast<T*>(services_[slot]);
        auto holder = std::make_shared<T>(*this);
        T& ref = *holder;
        if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
        services_[slot] = &ref;
        serviceOrder_.push_back(holder);
        return ref;
    }
    template <class T>
    T* FindService() const {
        const size_t slot = detail::ServiceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }

    // Timed work (used through Component).
    void AddInvoke(Component& owner, std::string name, double delay, double rate, std::function<void()> fn);
    void CancelInvoke(const Component& owner, std::string_view name, bool all);
    bool IsInvoking(const Component& owner, std::string_view name, bool any) const;
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines(const Component& owner);
    void StopRoutinesOf(const GameObject& g);
    void SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> pred);

    int objectCount() const { return static_cast<int>(objects_.size()); }

private:
    friend class GameObject;
    friend class Component;

    struct InvokeEntry {
        Handle<Component> owner;
        const Component* ownerPtr;
        std::string name;
        double due;
        double rate;  // < 0: one shot
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct RoutineTask {
        RoutineId id;
        Handle<Component> owner;
        Routine root;
        std::coroutine_handle<> leaf;
        WaitKind wait = WaitKind::None;
        double until = 0;
        int frame = 0;
        std::function<bool()> pred;
        bool running = false;
        bool stopped = false;
    };
    struct StageCallback {
        int id;
        std::function<void()> fn;
    };
    struct DelayedDestroy {
        Handle<GameObject> target;
        double due;
    };

    void RegisterObject(GameObject* g, Transform* parent, bool building);
    void RegisterComponent(GameObject& g, Component* c);
    void WakeTree(GameObject& g);
    void RefreshActive(GameObject& g, bool parentActive);
    void CallEnable(Component& c);
    void CallDisable(Component& c);
    void DisableTree(GameObject& g);
    void DestroyHooksTree(GameObject& g);
    void KillTree(GameObject& g);
    void ResumeTask(RoutineTask& t);
    void RunRoutines(WaitKind phase);
    void RunInvokes();
    void RunStage(Stage s);
    void RunStarts();
    void FixedStep();
    // One frame pass over a hook list, in its order.
    void RunHooks(std::vector<Component*>& hooks, void (Component::*hook)());
    void EndOfFrame();
    void FreeGraveyard();
    void CompactUpdateList();

    RuntimeOptions options_;
    Runtime* previous_ = nullptr;

    // Clock.
    std::chrono::steady_clock::time_point wallStart_, wallLast_;
    double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0, fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    int frameCount_ = 0;
    float timeScale_ = 1.0f;
    bool inFixed_ = false;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool shuttingDown_ = false;

    std::unique_ptr<Scene> activeScene_, persistentScene_;
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updateList_;
    size_t deadInUpdateList_ = 0;
    // The components whose type has its own Update, LateUpdate or FixedUpdate, in the
    // update list's order: the frame passes visit these only.  Dead ones leave before
    // they are freed.
    std::vector<Component*> updateHooks_, lateUpdateHooks_, fixedUpdateHooks_;
    void DropDeadHooks();
    // Takes the components that died from the start queue before they are freed.
    void DropDeadPending();
    // Marks a component dead and remembers it when it sits in a hook list.
    void NoteDeath(Component& c);
    std::vector<Component*> deadHooked_;
    std::vector<Component*> deadAwoken_;  // died since the last graveyard sweep
    std::vector<Component*> pendingStart_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;

    std::vector<InvokeEntry> invokes_;
    // The owners sit beside each task so that stopping an object's or a component's
    // routines reads one packed list instead of every task.
    struct RoutineSlot {
        const Component* ownerPtr;
        const GameObject* ownerObject;  // a component never changes object
        std::unique_ptr<RoutineTask> task;
    };
    std::vector<RoutineSlot> routines_;
    RoutineTask* currentTask_ = nullptr;
    RoutineId nextRoutineId_ = 1;

    std::vector<StageCallback> stages_[static_cast<int>(Stage::Count)];
    int nextStageId_ = 1;

    std::vector<void*> services_;  // by service slot; null where none was made
    std::vector<std::shared_ptr<void>> serviceOrder_;
};

// Unity-style shorthands acting on the current runtime.
void Destroy(GameObject* g, float delay = 0.0f);
void Destroy(Component* c);
void DestroyImmediate(GameObject* g);
void DestroyImmediate(Component* c);
void DontDestroyOnLoad(GameObject& g);

}  // namespace engine
