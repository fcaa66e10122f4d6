// Display: the window (SDL2), its GLES 3.0 context and the event pump, as a
// per-runtime service.  Three modes share one code path for the game:
//   Windowed  - an SDL window (portrait 540x1170 by default, resizable) with vsync;
//   Offscreen - the same GL rendering with no display (SDL's "offscreen" video driver,
//               which makes an EGL pbuffer context: GLES 3.2 on Mesa's llvmpipe, with no
//               X or Wayland server), for CI, screenshots and benchmarks;
//   Headless  - no SDL video and no GL at all; components and draw calls are kept as
//               data and dropped each frame.
// Opening registers two stages: PollEvents (mouse and touch -> engine::InputQueue in
// pixels from the bottom-left, minimise/restore -> application pause, close or SIGINT
// -> quit request, Escape -> back) and Render (draw, swap, screenshot).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Splash.h"
#include "platform/render/Texture.h"

namespace engine {
class Runtime;
}

namespace render {

enum class DisplayMode { Windowed, Offscreen, Headless };

struct DisplayOptions {
    DisplayMode mode = DisplayMode::Windowed;
    int width = 540, height = 1170;
    bool vsync = true;            // windowed only
    std::string title = "Douse";
    std::string screenshotPath;   // PNG written at screenshotAtFrame, or of the last frame when it is 0
    int screenshotAtFrame = 0;    // 1-based count of rendered frames
    // Presented as soon as the GL context exists, before the caller loads anything; it
    // is not a rendered frame (frame counts and screenshots start after it).  While it
    // shows, the renderer builds the pipelines of the world batch's untextured kinds.
    SplashOptions splash;
};

// Exit code for "no display and no --offscreen".
inline constexpr int kNoDisplayExitCode = 2;

// "540x1170" -> width and height (both 1..16384).
bool ParseWindowSize(std::string_view text, int& width, int& height);
// Consumes one display argument at argv[i] (--offscreen, --headless, --window WxH,
// --screenshot FILE, --no-vsync), moving i past its value.  Returns false when argv[i]
// is not one of them; sets error (and returns true) when its value is bad.
bool ParseDisplayArgument(int argc, char** argv, int& i, DisplayOptions& options, std::string& error);

// Opens the display service of the runtime; false after one error line on failure.
bool OpenDisplay(engine::Runtime& runtime, const DisplayOptions& options);
// Exit code the app should use after OpenDisplay failed: 2 with no display, else 1.
int DisplayExitCode();
// Writes a pending last-frame screenshot and closes the window (also done at runtime teardown).
void CloseDisplay(engine::Runtime& runtime);

// Text typed while text input is on (UI input fields read and clear it).
class TextInputQueue {
public:
    explicit TextInputQueue(engine::Runtime&) {}
    std::string text;      // UTF-8
    int backspaces = 0;
    bool submitted = false;
    bool active = false;
    void Clear() { text.clear(); backspaces = 0; submitted = false; }
};

class GlRenderer;

class Display {
public:
    explicit Display(engine::Runtime& runtime);
    ~Display();

    bool Open(const DisplayOptions& options);
    void Close();

    bool isOpen() const { return open_; }
    bool hasGL() const { return renderer_ != nullptr; }
    DisplayMode mode() const { return options_.mode; }
    const char* videoDriver() const;
    int width() const { return width_; }
    int height() const { return height_; }
    int framesRendered() const { return frames_; }

    // The next rendered frame is written to this PNG.
    void RequestScreenshot(std::string path);
    // Keeps a copy of every rendered frame in lastFrame() (tests, last-frame screenshots).
    void SetCaptureFrames(bool capture) { capture_ = capture; }
    const Image& lastFrame() const { return lastFrame_; }
    // Waits for the GPU to finish the frame (benchmarks).
    void Finish();
    // Resizes the window (windowed: the size reaches engine::Screen with the window's resize
    // event; offscreen: at once, on a new surface).
    void SetWindowSize(int width, int height);

    void StartTextInput();
    void StopTextInput();

private:
    void PollEvents();
    void RenderFrame();
    void PresentSplash();
    void HandleEvent(const void* sdlEvent);
    void UpdateSize();
    engine::Vector2 MouseToPixels(int x, int y) const;
    int FingerId(long long sdlFinger, bool add);

    engine::Runtime& runtime_;
    DisplayOptions options_;
    bool open_ = false;
    bool sdlVideo_ = false;
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    int width_ = 0, height_ = 0;
    int frames_ = 0;
    bool splashShown_ = false;
    int pollStage_ = 0, renderStage_ = 0;
    bool capture_ = false;
    Image lastFrame_;
    std::string nextScreenshot_;
    bool screenshotDone_ = false;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;
    void* fences_[2] = {nullptr, nullptr};  // frames in flight (offscreen)
};

}  // namespace render
