// The back key: topmost handler first, overlays before screens, handlers that decline
// pass it on, and a handler ends with its owner.
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BackStack.h"

namespace {

struct Marker : engine::Component {};

TEST(BackStack, TheTopmostHandlerThatUsesTheKeyTakesIt) {
    engine::Runtime rt;
    auto& back = rt.Service<ui::BackStack>();
    std::string heard;
    auto handler = [&heard](const char* name, bool uses) {
        return [&heard, name, uses] {
            heard += name;
            return uses;
        };
    };
    auto* owner = new engine::GameObject("Window");
    auto* marker = owner->AddComponent<Marker>();
    back.Push(handler("a", true));
    int b = back.Push(handler("b", false));
    back.Push(handler("o", false), nullptr, ui::BackStack::kOverlay);  // pushed early, asked first
    back.Push(handler("w", true), marker);

    // The key pressed in a frame reaches the handlers once.
    rt.Service<engine::InputQueue>().backPressed = true;
    rt.Tick();
    EXPECT_EQ(heard, "ow");
    EXPECT_FALSE(rt.Service<engine::InputQueue>().backPressed);
    rt.Tick();
    EXPECT_EQ(heard, "ow");

    engine::Destroy(owner);
    rt.Tick();
    heard.clear();
    EXPECT_TRUE(back.HandleBack());
    EXPECT_EQ(heard, "oba");  // b declines, a takes it

    back.Remove(b);
    heard.clear();
    back.HandleBack();
    EXPECT_EQ(heard, "oa");
}

}  // namespace
