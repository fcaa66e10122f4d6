/*
 * Draws numbers from one process-wide 64-bit generator, so the seed and the order of calls decide
 * the results; floats, integers and vectors advance the same sequence.
 */
#include "platform/engine/Random.h"

namespace engine {
namespace {
struct RandomState {
    uint64_t seed = 1;
    std::mt19937_64 gen{1};
};
RandomState& S() {
    static RandomState s;
    return s;
}
// 24 random bits mapped onto [0, 1] with both ends reachable.
float Unit() { return static_cast<float>(S().gen() >> 40) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void Random::InitState(uint64_t seed) {
    S().seed = seed;
    S().gen.seed(seed);
}
uint64_t Random::Seed() { return S().seed; }
float Random::value() { return Unit(); }
float Random::Range(float a, float b) { return a + (b - a) * Unit(); }
int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened to 64 bits because b - a can exceed an int: from -2000000000 to 2000000000 the span
    // is 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(S().gen() % span));
}
Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        float m = v.sqrMagnitude();
        // Points outside the ball are redrawn to keep directions even; tiny ones too, before the
        // division.
        if (m > 1e-4f && m <= 1.0f) return v / std::sqrt(m);
    }
}
// Volume grows with the radius cubed, hence the cube root: 0.125 gives radius 0.5.
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(Unit()); }
Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}
std::mt19937_64& Random::Engine() { return S().gen; }

}  // namespace engine
