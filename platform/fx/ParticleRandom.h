// ParticleRandom: a particle system's own source of random draws (SplitMix64).  A
// system seeds it once from the engine's Random when it wakes, so a run replays from
// the engine's seed while births cost one cheap step a draw instead of the shared
// Mersenne Twister's.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/engine/Math.h"

namespace fx {

class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed) {}
    void Seed(uint64_t seed) { state_ = seed; }

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    float value() { return static_cast<float>(Next() >> 40) * (1.0f / static_cast<float>((1u << 24) - 1)); }
    float Range(float a, float b) { return a + (b - a) * value(); }
    engine::Vector3 onUnitSphere() {
        for (;;) {
            engine::Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
            float m = v.sqrMagnitude();
            if (m > 1e-4f && m <= 1.0f) return v / std::sqrt(m);
        }
    }
    engine::Vector2 insideUnitCircle() {
        for (;;) {
            engine::Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
            if (v.sqrMagnitude() <= 1.0f) return v;
        }
    }

private:
    uint64_t state_;
};

}  // namespace fx
