#include "platform/render/Display.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderWorld.h"

namespace render {

namespace {

// The type the language lets a signal handler write; volatile makes PollEvents read it afresh each
// time.
volatile std::sig_atomic_t g_interrupted = 0;
// Reset by Open and set when it fails. It lives outside Display so that the code can still be
// asked for after the failed display has been closed.
int g_lastExitCode = 0;
// Number of open displays relying on the handlers; the first installs them and the last puts the
// previous ones back.
int g_signalUsers = 0;
void (*g_previousInt)(int) = SIG_DFL;
void (*g_previousTerm)(int) = SIG_DFL;

// Logging or quitting is not allowed in a signal handler, so it just raises the flag and
// PollEvents does the rest on the normal thread of control.
void OnSignal(int) { g_interrupted = 1; }

// Set while the program loads, before main: the start of the first frame's wait.
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();

// The program's own CPU time so far (all threads, the driver's included), in ms.
double ProcessCpuMs() {
    // Seconds and nanoseconds both become milliseconds: 1 s and 500,000,000 ns give 1500.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void InstallSignals() {
    if (g_signalUsers++ == 0) {
        // Drops an interrupt left over from an earlier display, which would otherwise quit the new
        // run at its first poll.
        g_interrupted = 0;
        g_previousInt = std::signal(SIGINT, OnSignal);
        g_previousTerm = std::signal(SIGTERM, OnSignal);
    }
}
void RestoreSignals() {
    // The first test stops an unmatched call from driving the count below zero.
    if (g_signalUsers > 0 && --g_signalUsers == 0) {
        std::signal(SIGINT, g_previousInt);
        std::signal(SIGTERM, g_previousTerm);
    }
}

// The GL driver libraries stay mapped once loaded: they hold process-lifetime state,
// reopening a display is then cheap, and leak checkers can still name their frames.
void PinGraphicsLibraries() {
    // Walks the libraries loaded in this process; returning 0 continues the walk. It has to run
    // after the context exists, because creating it is what loads the driver.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // A missing name becomes empty and matches none of the parts, so dlopen never receives
            // null, which would mean the main program.
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"dri", "EGL", "GLES", "gallium", "glapi", "LLVM"})
                if (name.find(part) != std::string_view::npos) {
                    // NOLOAD touches a library only if it is already mapped, and NODELETE then
                    // keeps it mapped for good. The handle itself is not needed for that.
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
}

// "[render] <what> N ms after the program started (M ms of CPU[, note])".
void LogFirstPresent(const std::string& what, const std::string& note) {
    // A steady clock is used so that a change of the system time cannot distort the figure.
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_programStart).count();
    engine::Log::Debug("[render] " + what + " " + std::to_string(static_cast<int>(wall)) +
                       " ms after the program started (" + std::to_string(static_cast<int>(ProcessCpuMs())) +
                       " ms of CPU" + (note.empty() ? "" : ", " + note) + ")");
}

const char* ModeName(DisplayMode m) {
    switch (m) {
        case DisplayMode::Windowed: return "windowed";
        case DisplayMode::Offscreen: return "offscreen";
        case DisplayMode::Headless: return "headless";
    }
    // Reached only by a value outside the enum.
    return "?";
}

}  // namespace

// Splits at the first x and parses both sides: "540x1170" gives 540 and 1170. Signs, spaces, an
// empty side or a second x make it fail. The outputs are written only when both numbers are good,
// so a caller's defaults survive bad input.
bool ParseWindowSize(std::string_view text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](std::string_view s, int& out) {
        // Five digits at most keep v below 100000, so the multiplication cannot overflow before
        // the range check.
        if (s.empty() || s.size() > 5) return false;
        int v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        if (v < 1 || v > 16384) return false;
        out = v;
        return true;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

// Returns whether the argument belongs to the display, not whether it was valid: a missing or
// malformed value also returns true, with error filled in. Callers must check both. Requires i <
// argc.
bool ParseDisplayArgument(int argc, char** argv, int& i, DisplayOptions& o, std::string& error) {
    std::string_view a = argv[i];
    if (a == "--offscreen") {
        o.mode = DisplayMode::Offscreen;
        return true;
    }
    if (a == "--headless") {
        o.mode = DisplayMode::Headless;
        return true;
    }
    if (a == "--no-vsync") {
        o.vsync = false;
        return true;
    }
    if (a == "--window" || a == "--screenshot") {
        if (i + 1 >= argc) {
            error = std::string(a) + " needs a value";
            return true;
        }
        // Advancing i consumes the value, so the caller's loop does not see it as an argument of
        // its own.
        std::string_view v = argv[++i];
        if (a == "--screenshot") o.screenshotPath = std::string(v);
        else if (!ParseWindowSize(v, o.width, o.height))
            error = "--window expects WIDTHxHEIGHT, e.g. 540x1170 (got \"" + std::string(v) + "\")";
        return true;
    }
    return false;
}

bool OpenDisplay(engine::Runtime& runtime, const DisplayOptions& options) {
    return runtime.Service<Display>().Open(options);
}

int DisplayExitCode() { return g_lastExitCode; }

void CloseDisplay(engine::Runtime& runtime) {
    // Uses the lookup that can come back empty, so closing is harmless when no display was ever
    // set up.
    if (Display* d = runtime.FindService<Display>()) d->Close();
}

// ---------------------------------------------------------------- Display

Display::Display(engine::Runtime& runtime) : runtime_(runtime) {}

// Close clears each handle it releases, so running it here after an explicit Close releases
// nothing twice.
Display::~Display() { Close(); }

const char* Display::videoDriver() const {
    // SDL is asked only while this display has its video subsystem up.
    if (!sdlVideo_) return "none";
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

// Brings the display up step by step and returns false after the first failure, with everything
// undone, the reason logged and the exit code set. Headless mode skips SDL and GL entirely but
// still registers the stages, so the frame loop runs the same way.
bool Display::Open(const DisplayOptions& options) {
    // Must precede the assignment below: closing may still write the previous run's screenshot,
    // using the old options.
    if (open_) Close();
    options_ = options;
    g_lastExitCode = 0;
    splashShown_ = false;
    // Usable at any stage because Close tests each resource. As open_ is still false, Close
    // neither writes a screenshot nor restores signal handlers that were not installed. The
    // message is built before Close runs, so SDL's error text is still there.
    auto fail = [&](int code, const std::string& line) {
        engine::Log::Error(line);
        g_lastExitCode = code;
        Close();
        return false;
    };

    if (options_.mode != DisplayMode::Headless) {
        const char* envDriver = std::getenv("SDL_VIDEODRIVER");
        bool envOffscreen = envDriver && (std::strcmp(envDriver, "offscreen") == 0);
        // Switching the mode itself, not just the driver, makes all later choices follow: no
        // vsync, no hidden window, fences in place of presentation.
        if (options_.mode == DisplayMode::Windowed && envOffscreen) options_.mode = DisplayMode::Offscreen;
        // Checked before SDL starts, to give a clear message. An explicit SDL_VIDEODRIVER skips
        // the check, since that driver may need neither variable.
        if (options_.mode == DisplayMode::Windowed && !envDriver && !std::getenv("DISPLAY") &&
            !std::getenv("WAYLAND_DISPLAY"))
            return fail(kNoDisplayExitCode,
                        "[render] no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                        "run with --offscreen to render without a window, or --headless to run without graphics");
        // Hints have to be set before the video subsystem starts. SDL's own signal handling is
        // turned off in favour of InstallSignals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Without these two, SDL would also report a touch as a mouse event and the reverse, and
        // one tap could arrive twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Override priority is needed because a plain hint loses to an SDL_VIDEODRIVER environment
        // variable.
        if (options_.mode == DisplayMode::Offscreen)
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::string why = SDL_GetError();
            if (options_.mode == DisplayMode::Windowed)
                return fail(kNoDisplayExitCode, "[render] cannot open the display (" + why +
                                                    "); run with --offscreen to render without a window, "
                                                    "or --headless to run without graphics");
            return fail(1, "[render] cannot start SDL video (" + why + ")");
        }
        // Set only after success, so that Close does not shut down a subsystem this display never
        // started.
        sdlVideo_ = true;
        std::string driver = videoDriver();
        // With one of these drivers a window would open that nobody can see, so a windowed run
        // stops here unless the environment asked for the driver.
        if (options_.mode == DisplayMode::Windowed && !envDriver && (driver == "offscreen" || driver == "dummy"))
            return fail(kNoDisplayExitCode,
                        "[render] no display to open a window on (SDL found only the \"" + driver +
                            "\" video driver); run with --offscreen to render without a window, "
                            "or --headless to run without graphics");

        // These attributes must be set before the window is created, since its pixel format is
        // chosen then.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        // A window opens hidden and shows once it has a finished picture (the splash, or
        // else the first frame): nothing half-built reaches the screen.
        if (options_.mode == DisplayMode::Windowed) flags |= SDL_WINDOW_HIDDEN;
        SDL_Window* w = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         options_.width, options_.height, flags);
        if (!w) return fail(options_.mode == DisplayMode::Windowed ? kNoDisplayExitCode : 1,
                            std::string("[render] cannot create the window (") + SDL_GetError() + ")");
        window_ = w;
        SDL_GLContext ctx = SDL_GL_CreateContext(w);
        if (!ctx) return fail(1, std::string("[render] cannot create an OpenGL ES 3.0 context (") + SDL_GetError() + ")");
        context_ = ctx;
        SDL_GL_MakeCurrent(w, ctx);
        PinGraphicsLibraries();
        // The interval applies to the current context, so it comes after MakeCurrent. Offscreen
        // runs use 0 and are paced by fences in RenderFrame.
        SDL_GL_SetSwapInterval(options_.mode == DisplayMode::Windowed && options_.vsync ? 1 : 0);
        renderer_ = std::make_unique<GlRenderer>();
        std::string error;
        if (!renderer_->Init(error)) return fail(1, "[render] " + error);
        // The drawable can have more pixels than the window size asked for on a high-density
        // screen, so the real size is read back before anything is drawn.
        UpdateSize();
        engine::Log::Debug(std::string("[render] ") + ModeName(options_.mode) + " " + std::to_string(width_) + "x" +
                          std::to_string(height_) + " on " + driver + ", " +
                          reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " (" +
                          reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")");
        if (options_.splash.show) PresentSplash();
    } else {
        width_ = options_.width;
        height_ = options_.height;
        // Code that lays out by screen size gets the requested dimensions although no surface
        // exists.
        engine::Screen::SetSize(width_, height_);
        if (!options_.screenshotPath.empty())
            engine::Log::Warning("[render] headless runs draw nothing; no screenshot will be written");
    }

    runtime_.Service<RenderWorld>().framesDiscarded = options_.mode == DisplayMode::Headless;
    runtime_.Service<engine::InputQueue>();
    runtime_.Service<TextInputQueue>();
    // From here on nothing can fail, so installing the handlers is always matched by the open_
    // flag that makes Close restore them.
    InstallSignals();
    pollStage_ = runtime_.AddStageCallback(engine::Stage::PollEvents, [this] { PollEvents(); });
    renderStage_ = runtime_.AddStageCallback(engine::Stage::Render, [this] { RenderFrame(); });
    open_ = true;
    // Counted up before it is compared, so the first frame is number 1.
    frames_ = 0;
    screenshotDone_ = false;
    return true;
}

void Display::Close() {
    // The shot taken at closing applies when no positive frame number was asked for. It has to be
    // taken first, while the renderer and context still exist.
    if (open_ && renderer_ && !options_.screenshotPath.empty() && options_.screenshotAtFrame <= 0 && !screenshotDone_) {
        // Offscreen frames are not read back one by one, so the surface is read now. With capture_
        // on, lastFrame_ already holds the latest picture.
        if (options_.mode == DisplayMode::Offscreen && frames_ > 0 && !capture_) {
            lastFrame_ = renderer_->ReadPixels(width_, height_);
            for (size_t i = 3; i < lastFrame_.rgba.size(); i += 4) lastFrame_.rgba[i] = 255;
        }
        if (lastFrame_.width > 0) {
            if (lastFrame_.SavePng(options_.screenshotPath))
                engine::Log::Info("[render] screenshot of the last frame written to " + options_.screenshotPath);
        } else {
            engine::Log::Warning("[render] no frame was drawn; no screenshot written to " + options_.screenshotPath);
        }
        screenshotDone_ = true;
    }
    // A zero handle means the stage was never registered, as after a failed Open.
    if (pollStage_) runtime_.RemoveStageCallback(pollStage_);
    if (renderStage_) runtime_.RemoveStageCallback(renderStage_);
    pollStage_ = renderStage_ = 0;
    if (auto* world = runtime_.FindService<RenderWorld>()) world->framesDiscarded = false;
    if (open_) RestoreSignals();
    open_ = false;
    // Fences belong to the GL context and must be deleted before it goes.
    for (void*& f : fences_) {
        if (f) glDeleteSync(static_cast<GLsync>(f));
        f = nullptr;
    }
    // The renderer goes before the context, because GL objects cannot be released without one. The
    // context in turn goes before its window.
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlVideo_ = false;
    // Forgotten here so that fingers or a button held during closing do not carry over into the
    // next Open.
    fingers_.clear();
    mouseDown_ = false;
}

void Display::UpdateSize() {
    int w = options_.width, h = options_.height;
    if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    // A zero size, as a minimised window may report, is ignored; the last usable size stays and
    // divisions by it remain valid.
    if (w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
    engine::Screen::SetSize(w, h);
}

// Stored until the next RenderFrame; a second request before then replaces the first.
void Display::RequestScreenshot(std::string path) { nextScreenshot_ = std::move(path); }

void Display::Finish() {
    if (renderer_) renderer_->Finish();
}

// Handles three cases: an offscreen surface is replaced at once, a real window is asked to resize,
// and a headless display just changes its numbers. Non-positive sizes are ignored.
void Display::SetWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (window_ && options_.mode == DisplayMode::Offscreen) {
        // An offscreen window is a fixed-size pbuffer: a new one of the new size takes the context.
        SDL_Window* w = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        // The old window is kept until the context has moved to the new one. If either step fails,
        // the context returns to the old window and drawing goes on at the old size.
        if (!w || SDL_GL_MakeCurrent(w, static_cast<SDL_GLContext>(context_)) != 0) {
            engine::Log::Error(std::string("[render] cannot resize the offscreen surface (") + SDL_GetError() + ")");
            if (w) SDL_DestroyWindow(w);
            SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
            return;
        }
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        window_ = w;
        options_.width = width;
        options_.height = height;
        UpdateSize();
    } else if (window_) {
        // This is only a request. width_ and height_ change when SDL's size event reaches
        // HandleEvent, which also covers a window manager granting a different size.
        SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
    } else if (open_) {
        width_ = width;
        height_ = height;
        engine::Screen::SetSize(width, height);
    }
}

void Display::StartTextInput() {
    // The flag is what HandleEvent checks before it queues text, Backspace or Enter, and it is set
    // in headless runs too. SDL is told separately, as it must be to deliver text events.
    runtime_.Service<TextInputQueue>().active = true;
    if (sdlVideo_) SDL_StartTextInput();
}

void Display::StopTextInput() {
    runtime_.Service<TextInputQueue>().active = false;
    if (sdlVideo_) SDL_StopTextInput();
}

// Scales window units to drawable pixels and flips y. In a 400x300 window with an 800x600
// drawable, the mouse at (100, 50) becomes (200, 500). Without a window, or with a zero window
// size, the scale is 1.
engine::Vector2 Display::MouseToPixels(int x, int y) const {
    int ww = width_, wh = height_;
    if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(width_) / ww : 1, sy = wh > 0 ? static_cast<float>(height_) / wh : 1;
    return {x * sx, (wh - y) * sy};
}

// Maps SDL's arbitrary finger ids to small pointer ids. With fingers 1 and 2 down, lifting the
// first frees 1, and the next touch gets 1 again, not 3. An unknown finger yields -1 unless add is
// set.
int Display::FingerId(long long finger, bool add) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!add) return -1;
    // The mouse is 0; fingers take the smallest free id from 1.
    int id = 1;
    // Tries 1, 2, 3 and so on against all fingers held; it ends because the map is finite.
    for (;;) {
        bool taken = false;
        for (auto& [k, v] : fingers_) taken = taken || v == id;
        if (!taken) break;
        ++id;
    }
    fingers_[finger] = id;
    return id;
}

void Display::PollEvents() {
    // Comes before the SDL check so that Ctrl-C also ends a headless run.
    if (g_interrupted) {
        // Cleared before acting, so a later signal is noticed as a new request.
        g_interrupted = 0;
        engine::Log::Info("[render] interrupted; quitting");
        runtime_.RequestQuit();
    }
    if (!sdlVideo_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e);
}

// Translates one SDL event; raw must point to an SDL_Event. The mouse is pointer 0 and fingers
// count from 1, with positions in bottom-left pixels for both.
void Display::HandleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    auto& input = runtime_.Service<engine::InputQueue>();
    using Type = engine::PointerEvent::Type;
    switch (e.type) {
        case SDL_QUIT:
            runtime_.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: runtime_.RequestQuit(); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Window and app events can both report the same change, so the state is
                    // tested first and the runtime hears of each pause or resume once.
                    if (!runtime_.applicationPaused()) runtime_.NotifyApplicationPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (runtime_.applicationPaused()) runtime_.NotifyApplicationPause(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!runtime_.applicationPaused()) runtime_.NotifyApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (runtime_.applicationPaused()) runtime_.NotifyApplicationPause(false);
            break;
        case SDL_KEYDOWN:
            // Escape and the Android back key both count as back, whether or not text input is
            // active.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.backPressed = true;
            else if (e.key.keysym.sym == SDLK_BACKSPACE && runtime_.Service<TextInputQueue>().active)
                runtime_.Service<TextInputQueue>().backspaces++;
            else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                     runtime_.Service<TextInputQueue>().active)
                runtime_.Service<TextInputQueue>().submitted = true;
            break;
        case SDL_TEXTINPUT:
            if (runtime_.Service<TextInputQueue>().active) runtime_.Service<TextInputQueue>().text += e.text.text;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            input.Push({Type::Down, 0, MouseToPixels(e.button.x, e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            // Hovering is not reported: moves count only between a left press and its release.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            input.Push({Type::Move, 0, MouseToPixels(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was not seen is dropped, so each Up pushed here has a Down
            // before it.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            input.Push({Type::Up, 0, MouseToPixels(e.button.x, e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool down = e.type == SDL_FINGERDOWN;
            // Only a touch-down may create an id. A motion or release of a finger not known to be
            // down returns -1 and is skipped.
            int id = FingerId(static_cast<long long>(e.tfinger.fingerId), down);
            if (id < 0) break;
            // SDL gives finger positions as fractions from the top-left; with a height of 1000, y
            // = 0.25 becomes pixel 750 from the bottom.
            engine::Vector2 p{e.tfinger.x * width_, (1.0f - e.tfinger.y) * height_};
            Type t = down ? Type::Down : e.type == SDL_FINGERUP ? Type::Up : Type::Move;
            input.Push({t, id, p});
            // Erased after the push, since the Up event still needs the id; from here the id is
            // free for the next touch.
            if (e.type == SDL_FINGERUP) fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        default: break;
    }
}

// Draws the splash from its own canvas, leaving the world's canvas untouched. It needs the
// renderer initialised and the size known, so Open calls it after both.
void Display::PresentSplash() {
    Canvas2D canvas;
    BuildSplash(canvas, options_.splash, width_, height_);
    auto* window = static_cast<SDL_Window*>(window_);
    renderer_->DrawCanvasFrame(canvas, width_, height_);
    SDL_GL_SwapWindow(window);
    LogFirstPresent("first frame presented", "the start-up splash");
    if (options_.mode == DisplayMode::Windowed) {
        // Shown only now, with a finished picture; a window's first swap before it maps
        // may not reach the screen, so the picture is swapped in once more.
        SDL_ShowWindow(window);
        // Drawn again rather than just swapped, because the back buffer's contents are undefined
        // after a swap.
        renderer_->DrawCanvasFrame(canvas, width_, height_);
        SDL_GL_SwapWindow(window);
    }
    // While it shows: pipelines play would otherwise build in the middle of a frame.
    renderer_->WarmUpWorldBatch();
    splashShown_ = true;
}

// Produces one frame: drawers record, the renderer draws, pixels are read if wanted, the picture
// is swapped, and the recorded calls are dropped. Without a renderer the drawers still run and a
// few statistics are filled in.
void Display::RenderFrame() {
    RenderWorld& world = runtime_.Service<RenderWorld>();
    // Both drawer passes must finish before DrawFrame, which consumes what they record.
    world.RunWorldDrawers();
    world.RunOverlayDrawers();
    ++frames_;
    if (renderer_) {
        renderer_->DrawFrame(world, width_, height_);
        bool atFrame = !options_.screenshotPath.empty() && options_.screenshotAtFrame == frames_;
        // An offscreen pbuffer keeps its picture after the swap, so the last frame is read
        // once, when the display closes; a window's back buffer does not.
        bool lastFrameShot = !options_.screenshotPath.empty() && options_.screenshotAtFrame <= 0 &&
                             options_.mode != DisplayMode::Offscreen;
        if (capture_ || atFrame || lastFrameShot || !nextScreenshot_.empty()) {
            // Must happen before the swap, after which a window's back buffer can no longer be
            // relied on. One read serves every kind of screenshot due this frame.
            lastFrame_ = renderer_->ReadPixels(width_, height_);
            // The window is opaque; the picture is too.
            for (size_t i = 3; i < lastFrame_.rgba.size(); i += 4) lastFrame_.rgba[i] = 255;
        }
        if (atFrame && lastFrame_.SavePng(options_.screenshotPath)) {
            engine::Log::Info("[render] screenshot of frame " + std::to_string(frames_) + " written to " +
                              options_.screenshotPath);
            screenshotDone_ = true;
        }
        if (!nextScreenshot_.empty()) {
            if (lastFrame_.SavePng(nextScreenshot_)) engine::Log::Info("[render] screenshot written to " + nextScreenshot_);
            // Cleared even if saving failed, so a bad path is not retried every frame.
            nextScreenshot_.clear();
        }
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
        if (frames_ == 1)
            LogFirstPresent(splashShown_ ? "first game frame presented" : "first frame presented",
                            splashShown_ ? "after the splash" : "");
        // Still hidden here means that no splash was shown; the window appears now that the first
        // frame has been drawn and swapped.
        if (options_.mode == DisplayMode::Windowed && (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_HIDDEN))
            SDL_ShowWindow(static_cast<SDL_Window*>(window_));
        if (options_.mode == DisplayMode::Offscreen) {
            // A pbuffer swap neither presents nor throttles; like a swap chain, keep at
            // most two frames in flight, so every frame is really drawn.
            auto* fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            // Sends the commands and the new fence to the GPU, so that a later wait on it can
            // complete.
            glFlush();
            // Slot 1 holds the fence from two frames back: frame 3 waits for frame 1, then 2 and 3
            // move into slots 1 and 0. The wait is limited to one second (in nanoseconds), so a
            // stalled GPU slows the loop but does not hang it.
            if (fences_[1]) {
                glClientWaitSync(static_cast<GLsync>(fences_[1]), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
                glDeleteSync(static_cast<GLsync>(fences_[1]));
            }
            fences_[1] = fences_[0];
            fences_[0] = fence;
        }
    } else {
        // Counted before the clears below empty both lists. Fields not set here keep their
        // FrameStats defaults.
        world.stats = FrameStats{};
        world.stats.billboards = world.world.count();
        world.stats.quads2D = world.canvas.quadCount();
        if (!nextScreenshot_.empty()) {
            engine::Log::Warning("[render] headless runs draw nothing; no screenshot written to " + nextScreenshot_);
            nextScreenshot_.clear();
        }
    }
    // Runs with or without a renderer; otherwise headless runs would pile up recorded calls from
    // frame to frame.
    world.canvas.Clear();
    world.world.Clear();
}

}  // namespace render
