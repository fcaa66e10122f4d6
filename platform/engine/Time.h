// Time: game time (real time x the global time scale), real time, frame deltas and
// the fixed physics step, read from the current Runtime.
#pragma once

namespace engine {

namespace Time {
// Game time since start; inside a physics step, the time of that step.
float time();
double timeAsDouble();
// Game-time length of this frame; inside a physics step, the fixed step.
float deltaTime();
float unscaledTime();
float unscaledDeltaTime();
float realtimeSinceStartup();
float fixedDeltaTime();
float fixedTime();
int frameCount();
float timeScale();
void SetTimeScale(float scale);
bool inFixedTimeStep();
}  // namespace Time

}  // namespace engine
