/*
 * Plays parsed script steps against the running game by feeding it input and ticking its frames,
 * and stops at the first step that does not hold. Every check returns a text: empty means the step
 * holds, anything else is the reason that goes to the log. Input, waits and screenshots advance
 * the game through Frame, which enforces the frame cap, closes advertisements and notices a quit
 * request; its reason is kept in stop_ for the calling step to return. The bot step runs its own
 * frames and so watches the cap separately. Finding objects and reading preferences is left to the
 * shared query helpers.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <filesystem>

#include "app/Autoplay.h"
#include "app/PrefValue.h"
#include "app/SceneQuery.h"
#include "app/Snapshot.h"
#include "game/flow/Game.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/render/Components.h"
#include "platform/render/Display.h"
#include "platform/sdk/ads/AdMediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace douse {

namespace {

using Type = engine::PointerEvent::Type;
constexpr int kMouse = 0;
constexpr int kFinger = 1;
constexpr double kFramesPerSecond = 60;

// True also when both are the same object, because the walk starts at inner itself.
bool Within(const engine::GameObject& inner, const engine::GameObject& outer) {
    for (const engine::Transform* t = &inner.transform(); t; t = t->parent())
        if (&t->gameObject() == &outer) return true;
    return false;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

class Runner {
public:
    Runner(engine::Runtime& rt, const ScriptRunOptions& o) : rt_(rt), options_(o) {}

    // Empty when the step holds; otherwise why not.
    std::string Run(const ScriptStep& s) {
        using K = ScriptStep::Kind;
        switch (s.kind) {
            case K::Tap: return Tap(s.names[0]);
            case K::DragNames: return DragNames(s);
            case K::DragPoints: {
                float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
                // Script points count y from the top while engine screen positions count it from
                // the bottom, hence 1 - y. With a height of 1170, a y of 0.2 becomes 936.
                return Drag({s.points[0] * w, (1 - s.points[1]) * h}, {s.points[2] * w, (1 - s.points[3]) * h}, s.seconds);
            }
            case K::Key: return Key(s.word);
            case K::Wait: return Wait(s.seconds);
            case K::WaitState: return WaitState(s.names[0], s.seconds);
            case K::ExpectElement: return ExpectElement(s.names[0], s.word);
            case K::ExpectText: return ExpectText(s.names[0], s.word);
            case K::ExpectState: {
                std::string now = StateName();
                return now == s.names[0] ? "" : "the state is " + now;
            }
            case K::ExpectPref: return ExpectPref(s.names[0], s.pref);
            case K::Bot: return Bot(s.count);
            case K::Shot: return Shot(s.names[0]);
            case K::Dump: return WriteSnapshot(rt_, s.names[0]) ? "" : "cannot write " + s.names[0];
        }
        return "unknown step";
    }

private:
    // One frame of the game; false (with stop_ set) when the run cannot go on.
    bool Frame() {
        // Checked before the tick, so the frame that would exceed the cap is not run. The count is
        // the runtime's own and includes frames from before the script; a negative cap means no
        // limit.
        if (options_.frameCap >= 0 && rt_.frameCount() >= options_.frameCap) {
            stop_ = "the frame cap of " + std::to_string(options_.frameCap) + " frames was reached";
            return false;
        }
        // A person closes a full-screen advertisement as soon as it lets them, and
        // watches a rewarded one to its end to earn the reward.
        sdk::AdMediation& ads = sdk::AdMediation::Get();
        const sdk::AdOverlay& ad = ads.overlay();
        // A rewarded advertisement stays open until its reward is granted, even if closing is
        // already allowed. This happens before the tick, so steps need not deal with
        // advertisements themselves.
        if (ad.closeAllowed() && !(ad.kind == sdk::AdOverlay::Kind::Rewarded && !ad.rewardGranted)) ads.Close();
        rt_.Tick();
        if (rt_.quitRequested()) {
            stop_ = "the game was asked to quit";
            return false;
        }
        return true;
    }

    // Each event gets a frame to itself, so the game sees a press and its release in different
    // frames.
    bool Send(Type type, int id, engine::Vector2 at) {
        rt_.Service<engine::InputQueue>().Push({type, id, at});
        return Frame();
    }

    std::string StateName() const {
        // Without a game object the answer is None, which a script can wait for or expect like any
        // other state.
        Game* g = QVBehaviour::GAME.get();
        return g ? ToString(g->state()) : "None";
    }

    // Where a finger touches the named object, after checking that it would get the touch.
    std::string TouchPoint(const std::string& name, bool needControl, engine::Vector2& at) {
        Lookup l = FindShown(rt_, name);
        if (!l.object) return l.error;
        engine::GameObject& g = *l.object;
        // Layout is brought up to date before the rectangle is read, as the touch point is
        // computed from it.
        if (auto* canvases = rt_.FindService<ui::CanvasRegistry>()) canvases->LayoutAll();
        if (auto* r = g.GetComponent<ui::RectTransform>()) {
            at = r->worldRect().center();
        } else {
            render::Camera* cam = render::Camera::main();
            if (!cam) return name + " is a world object and no camera shows the world";
            engine::Vector3 p = cam->WorldToScreenPoint(g.transform().position());
            // The projection also yields x and y for points behind the camera, so depth has to be
            // tested before the position is used.
            if (p.z <= cam->nearClipPlane) return name + " is behind the camera";
            at = {p.x, p.y};
        }
        if (at.x < 0 || at.y < 0 || at.x > engine::Screen::width() || at.y > engine::Screen::height())
            return name + " is off screen, at (" + std::to_string(static_cast<int>(at.x)) + ", " +
                   std::to_string(static_cast<int>(at.y)) + ")";
        // Only taps ask for this. An object without a Selectable passes, and whether it catches
        // the touch is left to the raycast below.
        if (needControl)
            if (auto* sel = g.GetComponent<ui::Selectable>(); sel && !sel->IsInteractable()) return name + " is not interactable";
        ui::EventSystem* es = ui::EventSystem::current();
        engine::GameObject* hit = es ? es->RaycastTopmost(at) : nullptr;
        if (g.GetComponent<ui::RectTransform>()) {
            if (!hit) return name + " does not catch touches at its centre";
            // The hit may lie inside the named object, such as a label in a button, or be one of
            // its ancestors. An unrelated object means that something covers it.
            if (!Within(*hit, g) && !Within(g, *hit)) return name + " is covered by " + PathOf(*hit);
        } else if (hit) {
            // A world object is expected to have nothing from the event system in front of it, so
            // any hit at all counts as a cover.
            return name + " is covered by " + PathOf(*hit);
        }
        return "";
    }

    std::string Tap(const std::string& name) {
        engine::Vector2 at;
        // The point is worked out once and used for both press and release, even if the object
        // moves in the frame between them.
        if (std::string why = TouchPoint(name, true, at); !why.empty()) return why;
        if (!Send(Type::Down, kMouse, at) || !Send(Type::Up, kMouse, at)) return stop_;
        return "";
    }

    std::string DragNames(const ScriptStep& s) {
        engine::Vector2 from, to;
        // The start must be touchable, but it need not be interactable.
        if (std::string why = TouchPoint(s.names[0], false, from); !why.empty()) return why;
        // What is dragged may lie over the target: only its place counts.
        Lookup target = FindShown(rt_, s.names[1]);
        if (!target.object) return target.error;
        if (auto* r = target.object->GetComponent<ui::RectTransform>()) {
            to = r->worldRect().center();
        } else if (render::Camera* cam = render::Camera::main()) {
            engine::Vector3 p = cam->WorldToScreenPoint(target.object->transform().position());
            to = {p.x, p.y};
        } else {
            return s.names[1] + " is a world object and no camera shows the world";
        }
        return Drag(from, to, s.seconds);
    }

    // Press, one movement per frame for the given time, release.
    std::string Drag(engine::Vector2 from, engine::Vector2 to, double seconds) {
        // At 60 frames a second the default 0.3 seconds gives 18 movements, so 20 frames with
        // press and release. Very short lengths still get one movement.
        int moves = std::max(1, static_cast<int>(std::lround(seconds * kFramesPerSecond)));
        if (!Send(Type::Down, kFinger, from)) return stop_;
        // Counting from 1 to moves makes the last movement land exactly on the target before the
        // release.
        for (int i = 1; i <= moves; ++i)
            if (!Send(Type::Move, kFinger, from + (to - from) * (static_cast<float>(i) / moves))) return stop_;
        if (!Send(Type::Up, kFinger, to)) return stop_;
        return "";
    }

    std::string Key(const std::string& key) {
        if (key == "escape" || key == "back") {
            // Only a flag is set here; the frame at the end of the method lets the game act on it.
            rt_.Service<engine::InputQueue>().backPressed = true;
        } else {
            // As from the keyboard: these keys only reach a text field being edited.
            auto& text = rt_.Service<render::TextInputQueue>();
            if (text.active) {
                if (key == "backspace") ++text.backspaces;
                else text.submitted = true;
            }
        }
        // A frame is spent even when no text field is active and the key was dropped; the step
        // then still holds.
        return Frame() ? "" : stop_;
    }

    // Frames of game time; real frames bound it too, for game time stands still while
    // an advertisement shows.
    long FrameBound(double seconds) const { return static_cast<long>(seconds * kFramesPerSecond * 20) + 3600; }

    std::string Wait(double seconds) {
        const double end = rt_.time() + seconds;
        // The small tolerance keeps rounding in the summed frame times from costing an extra
        // frame. A wait of 0 runs no frame.
        for (long n = 0; rt_.time() + 1e-6 < end; ++n) {
            // For a wait of 2 seconds the bound is 2 * 60 * 20 + 3600 = 6000 frames.
            if (n > FrameBound(seconds)) return "game time stood still";
            if (!Frame()) return stop_;
        }
        return "";
    }

    std::string WaitState(const std::string& state, double timeout) {
        const double start = rt_.time();
        // The state is tested before the time, so a state already reached costs no frame, and one
        // reached in the last allowed frame still counts.
        for (long n = 0; StateName() != state; ++n) {
            if (rt_.time() - start >= timeout || n > FrameBound(timeout)) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", timeout);
                return "the state is " + StateName() + " after " + buf + " s";
            }
            if (!Frame()) return stop_ + " (the state is " + StateName() + ")";
        }
        return "";
    }

    std::string ExpectElement(const std::string& name, const std::string& want) {
        if (want == "shown" || want == "hidden") {
            // These two checks accept several matches: shown needs at least one active object,
            // hidden needs none. Hidden therefore also holds when no object has that name.
            std::vector<engine::GameObject*> all = FindAll(rt_, name);
            engine::GameObject* shown = nullptr;
            for (engine::GameObject* g : all)
                if (!shown && g->activeInHierarchy()) shown = g;
            if (want == "hidden") return shown ? name + " is shown (" + PathOf(*shown) + ")" : "";
            if (shown) return "";
            return all.empty() ? "no element named " + name : name + " is hidden (" + WhyHidden(*all.front()) + ")";
        }
        // Enabled and disabled need exactly one shown object, since the answer must come from a
        // definite control.
        Lookup l = FindShown(rt_, name);
        if (!l.object) return l.error;
        auto* sel = l.object->GetComponent<ui::Selectable>();
        if (!sel) return name + " is not a control (no button, toggle or slider)";
        bool enabled = sel->IsInteractable();
        if (enabled == (want == "enabled")) return "";
        return name + " is " + (enabled ? "enabled" : "disabled");
    }

    std::string ExpectText(const std::string& name, const std::string& want) {
        Lookup l = FindShown(rt_, name);
        if (!l.object) return l.error;
        const ui::Text* text = l.object->GetComponent<ui::Text>();
        // Naming a button is enough to check its label: the object's own text comes first, then
        // one among its children.
        if (!text) text = l.object->GetComponentInChildren<ui::Text>();
        if (!text) return name + " shows no text";
        return text->text == want ? "" : name + " shows " + Quote(text->text);
    }

    std::string ExpectPref(const std::string& key, const PrefValue& want) {
        std::optional<PrefValue> stored = ReadPref(key);
        if (!stored) return key + " is not stored";
        // Type and value must both agree: with int 1 stored, expecting 1.0 fails and reports "int
        // 1".
        return *stored == want ? "" : key + " is " + stored->Describe();
    }

    std::string Bot(int levels) {
        // The check comes before any frame is run, so a refused bot step leaves the game as it
        // was.
        if (std::string now = StateName(); now == "Win" || now == "Lose")
            return "the bot starts on the home screen or in a level, not on the " + now + " menu";
        AutoplayOptions bot;
        bot.levels = levels;
        bot.levelTimeout = options_.levelTimeout;
        bot.seed = options_.seed;
        bot.stayOnLastResult = true;
        // The frame cap holds inside the bot's own frames too.
        int cap = options_.frameCap < 0 ? -1
                                        : rt_.AddStageCallback(engine::Stage::PollEvents, [this] {
                                              // The bot ticks the runtime without going through
                                              // Frame, so the cap is turned into a quit request.
                                              if (rt_.frameCount() >= options_.frameCap) rt_.RequestQuit();
                                          });
        int code = RunAutoplay(rt_, bot);
        // The callback holds a pointer to this runner, which lives only as long as RunScript, so
        // it must not stay registered.
        if (cap >= 0) rt_.RemoveStageCallback(cap);
        // Tested before the bot's own result, because a quit may have cut its run short. The cap
        // is compared again to tell its quit from one the game asked for.
        if (rt_.quitRequested())
            return options_.frameCap >= 0 && rt_.frameCount() >= options_.frameCap
                       ? "the frame cap of " + std::to_string(options_.frameCap) + " frames was reached"
                       : "the game was asked to quit";
        return code == 0 ? "" : "the bot could not play (see the lines above)";
    }

    std::string Shot(const std::string& file) {
        auto* display = rt_.FindService<render::Display>();
        // A run without graphics logs a line and lets the step hold, so the same script can run
        // there.
        if (!display || !display->hasGL()) {
            engine::Log::Info("[script] " + file + ": no picture, this run draws nothing (use --offscreen)");
            return "";
        }
        std::error_code ec;
        // An old picture is removed first, or the check after the frame would accept it as the new
        // one. The error code keeps a failed removal from throwing.
        std::filesystem::remove(file, ec);
        display->RequestScreenshot(file);
        // The request is only recorded before this point; the picture is looked for once a frame
        // has been run.
        if (!Frame()) return stop_;
        if (!std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0) return "no picture was written to " + file;
        return "";
    }

    engine::Runtime& rt_;
    // Held by reference, so the options must outlive the runner.
    const ScriptRunOptions& options_;
    std::string stop_;
};

}  // namespace

// Returns 0 when every step holds and 1 at the first that does not; later steps are then not run,
// as they build on the state the earlier ones leave. An empty list succeeds.
int RunScript(engine::Runtime& rt, const std::vector<ScriptStep>& steps, const ScriptRunOptions& options) {
    Runner runner(rt, options);
    // The game's first frame enters Home: the first step finds the home screen built.
    if (rt.frameCount() == 0) rt.Tick();
    for (const ScriptStep& s : steps) {
        std::string why = runner.Run(s);
        if (!why.empty()) {
            engine::Log::Error("[script] " + options.file + ":" + std::to_string(s.line) + ": " + s.source + ": " + why);
            return 1;
        }
    }
    engine::Log::Info("[script] " + options.file + ": all " + std::to_string(steps.size()) + " steps hold");
    return 0;
}

}  // namespace douse
