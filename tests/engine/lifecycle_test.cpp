#include <gtest/gtest.h>
#include "platform/engine/Runtime.h"
TEST(Smoke, Runs) { engine::Runtime rt; rt.RunFrames(3); EXPECT_EQ(rt.frameCount(), 3); }
