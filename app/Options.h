// Command line of the douse executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace douse {

enum class DisplayMode { Windowed, Offscreen, Headless };

// Bounds of the command line's numbers.
inline constexpr int kMaxAutoplayAttempts = 1000000;
inline constexpr double kMaxLevelTimeout = 86400.0;

struct AppOptions {
    DisplayMode mode = DisplayMode::Windowed;
    int windowWidth = 540;
    int windowHeight = 1170;
    int frames = -1;  // run until quit
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string resourcesDir;
    std::string screenshot;
    std::string language;  // a translation's code, upper or lower case
    int autoplayAttempts = 0;  // levels the bot plays, each won, lost or timed out
    std::string reportFile;
    double levelTimeout = 120.0;
    std::string map;                 // --map: the template the first level builds
    std::string offers = "random";   // --offers: the bot's answer to the bonus offer
    std::string scriptFile;          // --script: steps to run instead of free play
    std::vector<std::string> prefs;  // --pref KEY=VALUE, in order
    std::string analyticsUrl;  // base address of the games service for this run
    bool checkContent = false;       // load what the game needs, report, exit
    std::string bakeNavigation;      // --bake-navigation: write every map's mesh there, exit
    int equipKind = 0;  // a weapon kind for all three slots, 0: keep the stored slots
    bool verbose = false;  // debug lines to standard error and the log file too
    bool help = false;
    bool version = false;
};

struct ParseResult {
    bool ok = true;
    std::string error;  // what was wrong, for the usage line
};

ParseResult ParseOptions(const std::vector<std::string>& args, AppOptions& out);
std::string UsageText();
const char* UsageLine();

}  // namespace douse
