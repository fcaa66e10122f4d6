// Autoplay: a bot that plays levels headlessly through input events only, as a person
// would: it pans to aim the rig at the creatures (or ahead of it when there are
// none), taps the weapon buttons and the bonus buttons now and then, and starts each
// level from the home screen.  One summary line per level; with a report file, a JSON report:
//   {"seed": S, "wall_seconds": W, "levels": [{"level": 1, "map": "Map1",
//    "result": "win" | "lose" | "timeout", "game_seconds": G, "throws": T,
//    "bonuses": [keys active during the level], "offer": "accept" | "decline"}, ...]}
// The bonus offer on the home screen is taken or declined at random (from the seed);
// "offer" is left out when none was open.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Runtime;
}

namespace douse {

// How the bot answers the bonus offer on the home screen.
enum class OfferAnswer { Random, Accept, Decline };

struct AutoplayOptions {
    int levels = 1;              // levels to play
    std::string reportFile;      // empty: no report
    double levelTimeout = 120;   // game seconds before a level counts as "timeout"
    uint64_t seed = 1;           // written to the report
    OfferAnswer offers = OfferAnswer::Random;
    // The last level's win or lose menu stays on screen (a script goes on from there).
    bool stayOnLastResult = false;
};

// Plays options.levels levels on a runtime whose game scene is loaded (after
// StartGame); a level already being played is played on from where it is.  Returns the process exit code: 0, or 1 when the report cannot be written
// or the scene has no game to play.
int RunAutoplay(engine::Runtime& runtime, const AutoplayOptions& options);

}  // namespace douse
