// Placement maths: Euler conventions, look rotation, interpolation, rounding, random ranges.
#include <gtest/gtest.h>

#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

using namespace engine;

namespace {
// Checks the rotation, rounding and random functions against values worked out by hand or by a
// second route. Vectors are compared through ExpectNear, one component at a time with a small
// tolerance, as floating-point results seldom match exactly.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerConventions) {
    ExpectNear(Quaternion::Euler(-90, 0, 0) * Vector3::forward(), Vector3::up());  // a geyser points up
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // z first, then x, then y.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // In a product the rightmost rotation acts first, so this reads z, x, y from right to left.
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
    ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
    ExpectNear(q.eulerAngles(), {30, 40, 50}, 1e-3f);
    ExpectNear(Quaternion::Euler(-90, 0, 0).eulerAngles(), {270, 0, 0}, 1e-3f);
    // Angles are read back between 0 and 360: -20 becomes 340 and 370 becomes 10.
    ExpectNear(Quaternion::Euler(10, -20, 370).eulerAngles(), {10, 340, 10}, 1e-3f);
}

TEST(Math, LookRotationSlerpRotateTowards) {
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    ExpectNear(Quaternion::LookRotation({0, 0, -1}) * Vector3::up(), {0, 1, 0});
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0}, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 1e-2);
    // The two are 90 degrees apart, so a limit of 200 stops at b and does not turn past it.
    EXPECT_NEAR(Quaternion::Angle(b, Quaternion::RotateTowards(a, b, 200)), 0, 1e-2);
}

TEST(Math, NormaliseTinyVectorsAndRoundHalvesToEven) {
    // Too short to have a useful direction, the vector becomes zero and not (1,0,0).
    ExpectNear(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    ExpectNear(Vector3(0, 3, 4).normalized(), {0, 0.6f, 0.8f});
    struct Case { float v; int r; };
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2; other values go to the nearest.
    for (Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{0.9f, 1}, Case{66.7f, 67}})
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.r) << c.v;
}

TEST(Math, RandomRangesAndReplay) {
    Random::InitState(42);
    std::vector<int> first;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        // The upper end is left out for whole numbers, while the float range below may reach it.
        ASSERT_LT(v, 3);
        first.push_back(v);
        float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        sawHigh |= f > 0.999f;
    }
    EXPECT_TRUE(sawHigh);
    // An empty range gives back its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
        // The result is not needed, but the draw is: both kinds share one sequence, and leaving it
        // out would shift the whole numbers that follow.
        Random::Range(0.0f, 1.0f);
    }
}
