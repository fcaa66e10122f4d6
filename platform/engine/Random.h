// Random: the one seedable source of random draws, so that a run can be replayed.
#pragma once

#include <cstdint>
#include <random>

#include "platform/engine/Math.h"

namespace engine {

namespace Random {
void InitState(uint64_t seed);
uint64_t Seed();
// A float in [a, b], both ends included.
float Range(float a, float b);
// An integer in [a, b), b excluded (a when b <= a).
int Range(int a, int b);
// A float in [0, 1].
float value();
Vector3 insideUnitSphere();
Vector3 onUnitSphere();
Vector2 insideUnitCircle();
std::mt19937_64& Engine();
}  // namespace Random

}  // namespace engine
