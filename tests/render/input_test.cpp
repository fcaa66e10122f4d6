// SDL events become pointer events, pause notifications, quit requests and "back".
#include <SDL2/SDL.h>

#include <csignal>
#include <cstring>
#include <optional>

#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "tests/render/RenderFixture.h"

using namespace engine;
using namespace render;

namespace {

// Puts hand-made events into SDL's queue and checks what the runtime makes of them. A test pushes
// events first, calls Tick to have them translated, and then reads the outcome from the input
// queues, the runtime's flags or a recording component. Pushing alone changes nothing in the
// engine, so checks placed before Tick see the old state. The last test differs: it builds its own
// Runtime and expects opening a window to fail.
class PauseRecorder : public Component {
public:
    // One entry per notification in arrival order, so a repeated pause shows up as an extra
    // element instead of being lost in a flag.
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Takes window pixels counted from the top left, as SDL reports them. Motion carries the
// left-button mask even when no press came before it, so a hover is told apart by the missing
// button-down event, not by the mask.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Unlike the mouse, SDL gives touch positions as fractions of the window, 0 to 1 from the top
// left.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void PushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

}  // namespace

using Type = PointerEvent::Type;

TEST_F(OffscreenTest, MouseDragBecomesPointerEventsFromTheBottomLeft) {
    PushMouse(SDL_MOUSEMOTION, 5, 5);  // hovering: no event
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 150);
    PushMouse(SDL_MOUSEMOTION, 30, 100);
    PushMouse(SDL_MOUSEMOTION, 60, 40);
    PushMouse(SDL_MOUSEBUTTONUP, 60, 40);
    rt.Tick();
    auto events = rt.Service<InputQueue>().Drain();
    ASSERT_EQ(events.size(), 4u);
    Type types[] = {Type::Down, Type::Move, Type::Move, Type::Up};
    // The y axis is flipped against a height of 160: 150 from the top becomes 10 from the bottom,
    // 100 becomes 60 and 40 becomes 120.
    Vector2 at[] = {{10, 10}, {30, 60}, {60, 120}, {60, 120}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].type, types[i]) << i;
        EXPECT_EQ(events[i].id, 0);
        EXPECT_FLOAT_EQ(events[i].position.x, at[i].x) << i;
        EXPECT_FLOAT_EQ(events[i].position.y, at[i].y) << i;
    }
    // The pan is upwards on screen: y grows.
    EXPECT_GT(events[2].position.y, events[0].position.y);
}

// SDL's finger ids can be any number, so they are mapped to small ones from 1 up, leaving 0 to the
// mouse. Here 9001 gets 1 and 42 gets 2; lifting 9001 frees 1, which finger 5 then takes.
TEST_F(OffscreenTest, FingersGetSmallIdsAndPixelPositions) {
    PushFinger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 42, 0.0f, 1.0f);
    PushFinger(SDL_FINGERMOTION, 9001, 0.6f, 0.25f);
    PushFinger(SDL_FINGERUP, 9001, 0.6f, 0.25f);
    PushFinger(SDL_FINGERMOTION, 7, 0.1f, 0.1f);  // never went down: ignored
    PushFinger(SDL_FINGERDOWN, 5, 1.0f, 0.0f);    // takes the freed id
    rt.Tick();
    auto events = rt.Service<InputQueue>().Drain();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, Type::Down);
    EXPECT_EQ(events[0].id, 1);
    EXPECT_FLOAT_EQ(events[0].position.x, kWidth * 0.5f);
    EXPECT_FLOAT_EQ(events[0].position.y, kHeight * 0.5f);
    EXPECT_EQ(events[1].id, 2);
    EXPECT_FLOAT_EQ(events[1].position.y, 0);
    EXPECT_EQ(events[2].type, Type::Move);
    // A quarter of the way down from the top is three quarters of the way up.
    EXPECT_FLOAT_EQ(events[2].position.y, kHeight * 0.75f);
    EXPECT_EQ(events[3].type, Type::Up);
    EXPECT_EQ(events[3].id, 1);
    EXPECT_EQ(events[4].id, 1);
    EXPECT_FLOAT_EQ(events[4].position.x, kWidth);
}

TEST_F(OffscreenTest, WindowEventsPauseResumeQuitAndBack) {
    auto* g = new GameObject("Listener");
    auto* rec = g->AddComponent<PauseRecorder>();
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);  // already paused: once only
    rt.Tick();
    EXPECT_EQ(rec->calls, std::vector<bool>{true});
    EXPECT_TRUE(rt.applicationPaused());
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    rt.Tick();
    EXPECT_EQ(rec->calls, (std::vector<bool>{true, false}));
    PushWindow(SDL_WINDOWEVENT_RESTORED);  // restoring a window that was not minimised
    rt.Tick();
    EXPECT_EQ(rec->calls.size(), 2u);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    EXPECT_FALSE(rt.quitRequested());
    rt.Tick();
    EXPECT_TRUE(rt.Service<InputQueue>().backPressed);
    EXPECT_FALSE(rt.quitRequested());  // Escape is "back", not quit

    PushWindow(SDL_WINDOWEVENT_CLOSE);
    rt.Tick();
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(OffscreenTest, ResizingTheWindowResizesScreenAndFrame) {
    display->SetWindowSize(120, 200);
    rt.Tick();
    EXPECT_EQ(Screen::width(), 120);
    EXPECT_EQ(Screen::height(), 200);
    EXPECT_EQ(display->lastFrame().width, 120);
    EXPECT_EQ(display->lastFrame().height, 200);
    // The last column and row of the new size, so the picture must reach the far corner.
    ExpectColor(Pixel(119, 199), kClear);
}

TEST_F(OffscreenTest, SigintRequestsQuit) {
    // The raise returns after the signal handler has run, yet the quit flag is still false: the
    // request is picked up by the next Tick.
    std::raise(SIGINT);
    EXPECT_FALSE(rt.quitRequested());
    rt.Tick();
    EXPECT_TRUE(rt.quitRequested());
}

TEST_F(OffscreenTest, TypedTextReachesTheQueueOnlyWhileTextInputIsOn) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "ab");
    SDL_PushEvent(&t);
    rt.Tick();
    auto& q = rt.Service<TextInputQueue>();
    EXPECT_EQ(q.text, "");
    display->StartTextInput();
    // SDL copied the event on the first push, so the same struct can be sent again.
    SDL_PushEvent(&t);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&back);
    rt.Tick();
    EXPECT_EQ(q.text, "ab");
    // Backspaces are counted beside the text and not applied to it, which is why the text stays
    // "ab".
    EXPECT_EQ(q.backspaces, 1);
    display->StopTextInput();
}

TEST(NoDisplay, WindowedWithoutADisplayFailsWithExitCodeTwo) {
    // Saved and restored: CTest runs everything with the offscreen driver.
    auto save = [](const char* name) {
        const char* v = std::getenv(name);
        // Copied into a string because later environment changes may invalidate the pointer;
        // nullopt keeps an unset variable distinct from an empty one.
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto driver = save("SDL_VIDEODRIVER"), x11 = save("DISPLAY"), wayland = save("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    {
        Runtime rt;
        LogCapture log;
        DisplayOptions o;  // windowed
        EXPECT_FALSE(OpenDisplay(rt, o));
        EXPECT_EQ(DisplayExitCode(), kNoDisplayExitCode);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].message.find("--offscreen"), std::string::npos);
        EXPECT_NE(log.lines()[0].message.find("--headless"), std::string::npos);
        EXPECT_FALSE(rt.Service<Display>().isOpen());
        rt.Tick();  // nothing registered, nothing breaks
    }
    // A variable that was unset before stays unset.
    if (driver) setenv("SDL_VIDEODRIVER", driver->c_str(), 1);
    if (x11) setenv("DISPLAY", x11->c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", wayland->c_str(), 1);
}
