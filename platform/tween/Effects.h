// Shaped tweens through a getter and a setter: Euler rotations along the shortest way,
// jumps along arcs, punches (a kick that swings back to rest) and shakes (random
// jolts that fade).  Punch and shake offsets count from the value at the start and end
// back on it; their random directions come from engine::Random, so a seeded run
// replays them.
#pragma once

#include <vector>

#include "platform/tween/Values.h"

namespace tween {

enum class RotateMode {
    Fast,           // each Euler axis turns the shortest way (at most 180 degrees)
    FastBeyond360,  // each axis turns by exactly the difference, full turns kept
};

// Turns a rotation to the given Euler angles (degrees), interpolating the angles.
Tween RotateEuler(Getter<engine::Quaternion> getter, Setter<engine::Quaternion> setter, engine::Vector3 endEuler,
                  float duration, RotateMode mode = RotateMode::Fast);

// Moves from the current position to `end` in `duration` seconds along `numJumps` arcs
// (at least 1) rising `jumpPower` units above the straight line.  The tween's ease
// (the default one unless set) shapes the progress along the whole way.
Tween Jump(Getter<engine::Vector3> getter, Setter<engine::Vector3> setter, engine::Vector3 end, float jumpPower,
           int numJumps, float duration, bool snapping = false);

// A kick of `direction` that swings back and forth `vibrato` times a second, each
// swing back reaching `elasticity` (0..1) of the forward one, ending at rest.
Tween Punch(Getter<engine::Vector3> getter, Setter<engine::Vector3> setter, engine::Vector3 direction,
            float duration, int vibrato = 10, float elasticity = 1.0f, bool snapping = false);

// Random jolts of length `strength`, `vibrato` a second, each turned by up to
// `randomness` degrees (0..180) from the opposite of the previous one; fadeOut shrinks
// them to nothing.  ignoreZ keeps them in the XY plane (2D positions).
Tween Shake(Getter<engine::Vector3> getter, Setter<engine::Vector3> setter, float duration, float strength = 1.0f,
            int vibrato = 10, float randomness = 90.0f, bool snapping = false, bool fadeOut = true,
            bool ignoreZ = false);
// The same in 2D (an anchored position on the screen, say).
Tween Shake(Getter<engine::Vector2> getter, Setter<engine::Vector2> setter, float duration, float strength = 1.0f,
            int vibrato = 10, float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

// Goes through the offsets from the start value, one segment per offset, each segment
// lasting its duration and eased on its own.
Tween OffsetPath(Getter<engine::Vector3> getter, Setter<engine::Vector3> setter, std::vector<engine::Vector3> offsets,
                 std::vector<float> durations, bool snapping = false);

}  // namespace tween
