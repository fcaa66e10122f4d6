#include "app/Options.h"

#include <charconv>

namespace douse {
namespace {

bool ToInt(const std::string& s, long long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ToDouble(const std::string& s, double& v) {
    try {
        size_t n = 0;
        v = std::stod(s, &n);
        return n == s.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

const char* UsageLine() {
    return "usage: douse [--headless | --offscreen] [--window WxH] [--frames N] [--seed S] [--data-dir DIR] "
           "[--resources DIR] [--screenshot FILE] [--language CODE] [--autoplay N] [--report FILE] [--level-timeout S] "
           "[--script FILE] [--pref KEY=VALUE]... [--analytics-url URL] [--version] [--help]";
}

std::string UsageText() {
    return std::string(UsageLine()) +
           "\n\n"
           "Douse: spray water at walking candles, lighters and furnaces, step after step.\n\n"
           "  --headless         no window, no GL, no sound device; simulated clock\n"
           "  --offscreen        render without a display (software GL); simulated clock\n"
           "  --window WxH       window size in pixels (default 540x1170)\n"
           "  --frames N         run N frames, then quit\n"
           "  --seed S           seed of the random source (same seed, same run)\n"
           "  --data-dir DIR     where progress and logs are kept (default $XDG_DATA_HOME/douse)\n"
           "  --resources DIR    content folder (default: the source tree's Src/Resources)\n"
           "  --screenshot FILE  write the last frame as a PNG\n"
           "  --language CODE    play in this language from now on (EN, FR, DE...)\n"
           "  --autoplay N       let the bot play N levels through input events\n"
           "  --report FILE      write the autoplay report as JSON\n"
           "  --level-timeout S  game seconds before the bot gives a level up (default 120; boss levels 3x)\n"
           "  --script FILE      run the steps of FILE (tap, drag, key, wait, expect, bot, shot, dump);\n"
           "                     exit 0 when every step holds, 1 naming the first that fails\n"
           "  --pref KEY=VALUE   store a preference before the first frame (repeatable); KEY is the\n"
           "                     stored key (LEVEL1=12); 12 is an int, 0.5 a float, s:12 or text a string\n"
           "  --analytics-url URL  base address of the games service for this run, ending in /v\n"
           "                     (the development receiver: http://127.0.0.1:8765/v)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args, AppOptions& o) {
    auto fail = [](std::string e) { return ParseResult{false, std::move(e)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.mode = DisplayMode::Headless;
        } else if (a == "--offscreen") {
            o.mode = DisplayMode::Offscreen;
        } else if (a == "--window") {
            if (!value(v)) return fail("--window needs WxH");
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 64 || h < 64 ||
                w > 16384 || h > 16384)
                return fail("--window needs WxH, for example 540x1170");
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--frames") {
            if (!value(v) || !ToInt(v, n) || n < 0) return fail("--frames needs a count");
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v) || !ToInt(v, n) || n < 0) return fail("--seed needs a non-negative integer");
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--resources") {
            if (!value(o.resourcesDir) || o.resourcesDir.empty()) return fail("--resources needs a folder");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file");
        } else if (a == "--language") {
            if (!value(o.language) || o.language.empty()) return fail("--language needs a language code");
        } else if (a == "--autoplay") {
            if (!value(v) || !ToInt(v, n) || n < 1) return fail("--autoplay needs a number of levels");
            o.autoplayLevels = static_cast<int>(n);
        } else if (a == "--report") {
            if (!value(o.reportFile) || o.reportFile.empty()) return fail("--report needs a file");
        } else if (a == "--level-timeout") {
            double d = 0;
            if (!value(v) || !ToDouble(v, d) || d <= 0) return fail("--level-timeout needs seconds");
            o.levelTimeout = d;
        } else if (a == "--script") {
            if (!value(o.scriptFile) || o.scriptFile.empty()) return fail("--script needs a file");
        } else if (a == "--pref") {
            if (!value(v) || v.find('=') == std::string::npos || v.front() == '=')
                return fail("--pref needs KEY=VALUE");
            o.prefs.push_back(v);
        } else if (a == "--analytics-url") {
            if (!value(o.analyticsUrl) || (o.analyticsUrl.rfind("http://", 0) != 0 && o.analyticsUrl.rfind("https://", 0) != 0))
                return fail("--analytics-url needs an http:// or https:// address");
        } else {
            return fail("unknown option " + a);
        }
    }
    if (!o.scriptFile.empty() && o.autoplayLevels > 0)
        return fail("--script and --autoplay do not go together; a script hands over with its bot step");
    return {};
}

}  // namespace douse
