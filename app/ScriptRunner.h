// ScriptRunner: plays a parsed script against the running game, through the same
// input path as a mouse or a finger (pointer events into engine::InputQueue, one per
// frame).  Full-screen advertisements are closed as soon as they let a person do so; a
// rewarded one is watched to its end first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Script.h"

namespace engine {
class Runtime;
}

namespace douse {

struct ScriptRunOptions {
    std::string file;          // named in the report lines
    int frameCap = -1;         // the run fails when it needs more frames; -1: no cap
    double levelTimeout = 120; // handed to the bot
    uint64_t seed = 1;         // handed to the bot
};

// Runs every step in order on a runtime whose game scene is loaded (after its first
// frame, run here when it has not run yet).  Returns 0 when
// every step holds, 1 after one error line naming the first failing step and why.
int RunScript(engine::Runtime& runtime, const std::vector<ScriptStep>& steps, const ScriptRunOptions& options);

}  // namespace douse
