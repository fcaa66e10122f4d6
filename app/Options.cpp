/*
 * Turns command-line arguments into filled-in options, or into a message naming the first argument
 * that is wrong, and supplies the short and long usage texts. The parser walks the arguments once
 * from left to right, and an option that needs a value consumes the argument after it. Numbers go
 * through the range-checking helpers before they are stored, and weapon kinds through a lookup
 * that accepts a name or a number. Rules that span two options are checked only after the walk, so
 * the order on the command line does not matter to them.
 */
#include "app/Options.h"

#include <climits>

#include "app/StrictNumber.h"

#include "game/player/WaterProjectionType.h"

namespace douse {
namespace {

// A weapon kind by name ("BOUNCING_FISH") or number (10); NONE is no kind to equip.
bool ToEquipKind(const std::string& s, int& kind) {
    // The number is tried first and its range starts at 1, so "10" gives 10 while "0" falls
    // through to the names. The upper bound is the last enumerator's value, which keeps the later
    // cast to the enum within its kinds.
    if (std::optional<int64_t> n = ParseInteger(s, 1, kWaterProjectionTypeCount - 1)) {
        kind = static_cast<int>(*n);
        return true;
    }
    // Names must match exactly, capitals included. Starting at 1 keeps the name of kind 0 from
    // being accepted.
    for (int i = 1; i < kWaterProjectionTypeCount; ++i)
        if (ToString(static_cast<WaterProjectionType>(i)) == s) {
            kind = i;
            return true;
        }
    // `kind` is left untouched here, so a failed lookup keeps whatever the caller had stored.
    return false;
}

}  // namespace

const char* UsageLine() {
    // UsageText begins with this same line, so a new option has to be added here, in the long text
    // and in ParseOptions.
    return "usage: douse [--headless | --offscreen] [--window WxH] [--frames N] [--seed S] [--data-dir DIR] "
           "[--resources DIR] [--screenshot FILE] [--language CODE] [--autoplay N] [--report FILE] [--level-timeout S] "
           "[--map PATH] [--offers accept|decline|random] [--equip KIND] [--script FILE] [--pref KEY=VALUE]... "
           "[--analytics-url URL] [--check-content] [--bake-navigation FILE] [--verbose] [--version] [--help]";
}

std::string UsageText() {
    // The conversion to std::string must come first, since two C strings cannot be joined with +.
    // The defaults and ranges in the text (540x1170, 120, 1-16) are plain words, so they have to
    // be edited by hand when the values they describe change.
    return std::string(UsageLine()) +
           "\n\n"
           "Douse: spray water at walking candles, lighters and furnaces, step after step.\n\n"
           "  --headless         no window, no GL, no sound device; simulated clock\n"
           "  --offscreen        render without a display (software GL); simulated clock\n"
           "  --window WxH       window size in pixels (default 540x1170)\n"
           "  --frames N         run N frames, then quit (in every mode, with --autoplay too; a script\n"
           "                     that needs more frames fails)\n"
           "  --seed S           seed of the random source (same seed, same run)\n"
           "  --data-dir DIR     where progress and logs are kept (default $XDG_DATA_HOME/douse)\n"
           "  --resources DIR    content folder (default: $DOUSE_RESOURCES, else ../share/douse beside an\n"
           "                     installed douse, else the source tree's Src/Resources)\n"
           "  --screenshot FILE  write the last frame as a PNG\n"
           "  --language CODE    play in this language from now on (EN, FR, DE...)\n"
           "  --autoplay N       let the bot make N attempts through input events: N levels played,\n"
           "                     each won, lost or timed out (a lost level is tried again next attempt)\n"
           "  --report FILE      write the autoplay report as JSON\n"
           "  --level-timeout S  game seconds before the bot gives a level up (default 120; boss levels 3x)\n"
           "  --map PATH         build this map for the first level, whatever the stored level picks\n"
           "                     (Maps/Playable/Level6); the stored level still sets the unlocks\n"
           "  --offers MODE      the bot's answer to the home screen's bonus offer: accept, decline,\n"
           "                     or random from the seed (default); decline measures the bare game\n"
           "  --script FILE      run the steps of FILE (tap, drag, key, wait, expect, bot, shot, dump);\n"
           "                     exit 0 when every step holds, 1 naming the first that fails\n"
           "  --pref KEY=VALUE   store a preference before the first frame (repeatable); KEY is the\n"
           "                     stored key (LEVEL1=12); 12 is an int, 0.5 a float, s:12 or text a string\n"
           "  --analytics-url URL  base address of the games service for this run, ending in /v\n"
           "                     (the development receiver: http://127.0.0.1:8765/v)\n"
           "  --equip KIND       unlock every weapon and store KIND (FLUSH, WIDE... or 1-16) in all three slots\n"
           "  --check-content    load the scene, services and every template they need, report errors, exit\n"
           "                     (0 when all is well)\n"
           "  --bake-navigation FILE  build the navigation mesh of every map and write them to FILE\n"
           "                     (the shipped ones: Src/Resources/Navigation/Meshes.bin), exit\n"
           "  --verbose          also print debug lines (throws, doors, levels built...) to standard error\n"
           "                     and the log file\n"
           "\n"
           "Exit status: 0 done, 1 the game could not start or a run failed, 2 bad command line or\n"
           "unwritable output, 3 the data folder is in use by another douse.\n";
}

// Options are written into `o` as they are met, so after a failure it still holds everything read
// before the bad argument; use it only when the result reports success. A repeated option
// overwrites its earlier value, except --pref, which accumulates. --help and --version only set a
// flag, so a later mistake still fails the parse.
ParseResult ParseOptions(const std::vector<std::string>& args, AppOptions& o) {
    auto fail = [](std::string e) { return ParseResult{false, std::move(e)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, and the loop's own increment then steps past it. The next
        // argument is taken as it stands, even if it begins with dashes. When there is none, `out`
        // and `i` stay unchanged.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Scratch space for values that must be converted or checked before they reach `o`; plain
        // text options are read straight into their field.
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.mode = DisplayMode::Headless;
        } else if (a == "--offscreen") {
            o.mode = DisplayMode::Offscreen;
        } else if (a == "--window") {
            if (!value(v)) return fail("--window needs WxH");
            auto x = v.find('x');
            std::optional<int64_t> w, h;
            // "540x1170" splits at index 3 into "540" and "1170". Without an x both numbers stay
            // empty and the check below refuses the value; the guard matters because npos + 1
            // would wrap round to 0.
            if (x != std::string::npos) {
                w = ParseInteger(std::string_view(v).substr(0, x), 64, 16384);
                h = ParseInteger(std::string_view(v).substr(x + 1), 64, 16384);
            }
            if (!w || !h) return fail("--window needs WxH from 64x64 to 16384x16384, for example 540x1170");
            o.windowWidth = static_cast<int>(*w);
            o.windowHeight = static_cast<int>(*h);
        } else if (a == "--frames") {
            std::optional<int64_t> n;
            // The order of the || matters: `v` is parsed only once a value was there. The INT_MAX
            // bound lets the result be narrowed to int without loss.
            if (!value(v) || !(n = ParseInteger(v, 0, INT_MAX)))
                return fail("--frames needs a whole number of frames from 0 to " + std::to_string(INT_MAX));
            o.frames = static_cast<int>(*n);
        } else if (a == "--seed") {
            std::optional<uint64_t> n;
            // Seeds use the full unsigned 64-bit range, whose upper half a signed parse could not
            // hold.
            if (!value(v) || !(n = ParseUnsigned(v)))
                return fail("--seed needs a whole number from 0 to " + std::to_string(UINT64_MAX));
            o.seed = *n;
        } else if (a == "--data-dir") {
            // An empty argument, such as an unset shell variable in quotes, is refused just like a
            // missing one.
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--resources") {
            if (!value(o.resourcesDir) || o.resourcesDir.empty()) return fail("--resources needs a folder");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file");
        } else if (a == "--language") {
            if (!value(o.language) || o.language.empty()) return fail("--language needs a language code");
        } else if (a == "--autoplay") {
            std::optional<int64_t> n;
            if (!value(v) || !(n = ParseInteger(v, 1, kMaxAutoplayAttempts)))
                return fail("--autoplay needs a number of attempts from 1 to " + std::to_string(kMaxAutoplayAttempts));
            o.autoplayAttempts = static_cast<int>(*n);
        } else if (a == "--report") {
            if (!value(o.reportFile) || o.reportFile.empty()) return fail("--report needs a file");
        } else if (a == "--level-timeout") {
            std::optional<double> d;
            // The range passed to ParseFinite starts at 0, so zero itself needs the extra test;
            // `d` is dereferenced only after it is known to hold a number.
            if (!value(v) || !(d = ParseFinite(v, 0, kMaxLevelTimeout)) || *d <= 0)
                return fail("--level-timeout needs a number of seconds above 0 and at most " +
                            std::to_string(static_cast<int>(kMaxLevelTimeout)));
            o.levelTimeout = *d;
        } else if (a == "--bake-navigation") {
            if (!value(o.bakeNavigation) || o.bakeNavigation.empty()) return fail("--bake-navigation needs a file");
        } else if (a == "--map") {
            if (!value(o.map) || o.map.empty()) return fail("--map needs a map template path");
        } else if (a == "--offers") {
            if (!value(o.offers) || (o.offers != "accept" && o.offers != "decline" && o.offers != "random"))
                return fail("--offers needs accept, decline or random");
        } else if (a == "--equip") {
            if (!value(v) || !ToEquipKind(v, o.equipKind)) return fail("--equip needs a weapon kind (FLUSH... RAY, or 1-16)");
        } else if (a == "--script") {
            if (!value(o.scriptFile) || o.scriptFile.empty()) return fail("--script needs a file");
        } else if (a == "--pref") {
            // "LEVEL1=12" and "LEVEL1=" pass, "=12" does not. An empty value fails at the find, so
            // front() is never called on an empty string.
            if (!value(v) || v.find('=') == std::string::npos || v.front() == '=')
                return fail("--pref needs KEY=VALUE");
            // The whole KEY=VALUE text is kept, in command-line order.
            o.prefs.push_back(v);
        } else if (a == "--analytics-url") {
            // rfind with position 0 can match only at the very start, which makes it a prefix
            // test.
            if (!value(o.analyticsUrl) || (o.analyticsUrl.rfind("http://", 0) != 0 && o.analyticsUrl.rfind("https://", 0) != 0))
                return fail("--analytics-url needs an http:// or https:// address");
        } else {
            return fail("unknown option " + a);
        }
    }
    if (!o.scriptFile.empty() && o.autoplayAttempts > 0)
        return fail("--script and --autoplay do not go together; a script hands over with its bot step");
    return {};
}

}  // namespace douse
