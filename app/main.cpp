// douse: start-up order, command line and the frame-loop driver.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/PrefValue.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/InstanceLock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Display.h"
#include "app/Startup.h"
#include "services/Gearvane.h"
#include "game/flow/DataManager.h"
#include "game/flow/ResourcesManager.h"
#include "services/ADataManager.h"

namespace {
// --equip unlocks this many levels ahead: every weapon of the unlock tables.
constexpr int kEquipUnlockLevels = 100;
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }
int RunGame(const douse::AppOptions& opt, const std::vector<douse::ScriptStep>* script);
int CheckContent(const douse::AppOptions& opt);

constexpr int kExitUsage = 2;
constexpr int kExitFolderInUse = 3;

// An output file must be writable before a run that ends by writing it starts: an
// existing file is opened for appending (not changed), a new one created and removed.
bool Writable(const std::string& file, std::string& why) {
    bool existed = std::filesystem::exists(file);
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    if (!existed) ::unlink(file.c_str());
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    douse::AppOptions opt;
    std::vector<std::string> args(argv + 1, argv + argc);
    douse::ParseResult parsed = douse::ParseOptions(args, opt);
    if (!parsed.ok) {
        std::fprintf(stderr, "douse: %s\n%s\n", parsed.error.c_str(), douse::UsageLine());
        return 2;
    }
    if (opt.help) {
        std::printf("%s", douse::UsageText().c_str());
        return 0;
    }
    if (opt.version) {
        std::printf("douse %s (%s)\n", DOUSE_APP_VERSION, DOUSE_APP_ID);
        return 0;
    }
    if (opt.verbose) {
        engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
        engine::Log::SetFileLevel(engine::LogLevel::Debug);
    }

    for (auto [option, file] : {std::pair{"--screenshot", &opt.screenshot}, std::pair{"--report", &opt.reportFile}}) {
        std::string why;
        if (!file->empty() && !Writable(*file, why)) {
            std::fprintf(stderr, "douse: %s %s: cannot write the file (%s)\n", option, file->c_str(), why.c_str());
            return kExitUsage;
        }
    }

    // A script is read and checked whole before anything starts.
    std::vector<douse::ScriptStep> script;
    if (!opt.scriptFile.empty()) {
        std::ifstream in(opt.scriptFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "douse: cannot read the script %s\n", opt.scriptFile.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        douse::ScriptParse parsed = douse::ParseScript(text.str());
        if (!parsed.ok()) {
            std::fprintf(stderr, "douse: %s: %s\n", opt.scriptFile.c_str(), parsed.error.c_str());
            return 1;
        }
        script = std::move(parsed.steps);
    }

    // Runs without a window make no sound either, unless the caller chose a driver.
    if (opt.mode != douse::DisplayMode::Windowed || opt.checkContent) setenv("ALSOFT_DRIVERS", "null", 0);
    if (opt.checkContent || !opt.bakeNavigation.empty()) return CheckContent(opt);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // Data folder first: the log file, the preferences and the device id live there.
    std::optional<std::filesystem::path> cliData;
    if (!opt.dataDir.empty()) cliData = std::filesystem::path(opt.dataDir);
    engine::DataFolder::Set(engine::DataFolder::Resolve(cliData));
    // One game per folder, before anything in it is opened.
    engine::InstanceLock lock;
    std::string lockError;
    if (!lock.Acquire(engine::DataFolder::Get(), lockError)) {
        std::fprintf(stderr, "douse: %s; quit it first or pass another --data-dir\n", lockError.c_str());
        return kExitFolderInUse;
    }
    if (!lockError.empty()) engine::Log::Warning("[app] " + lockError);
    engine::Log::OpenFile((engine::DataFolder::Get() / "douse.log").string());
    engine::Prefs::OpenInDataFolder();
    for (const std::string& pref : opt.prefs) {
        std::string key, value;
        douse::SplitPrefAssignment(pref, key, value);
        douse::WritePref(key, douse::ParsePrefValue(value));
    }
    // Stored as the customize menu stores slots, so the player equips it the usual way; the
    // start-up restores slots through the unlocks, so the weapons are unlocked first.
    if (opt.equipKind > 0) {
        if (gearvane::ADataManager::GetInt(douse::DataManager::UNLOCKLEVEL, 0) < kEquipUnlockLevels)
            gearvane::ADataManager::SetInt(douse::DataManager::UNLOCKLEVEL, kEquipUnlockLevels);
        for (const std::string& slot : {douse::DataManager::SLOT1, douse::DataManager::SLOT2, douse::DataManager::SLOT3})
            gearvane::ADataManager::SetInt(slot, opt.equipKind);
    }

    if (!opt.resourcesDir.empty()) engine::Resources::SetRoot(opt.resourcesDir);
    if (!opt.analyticsUrl.empty()) gearvane::RequestManager::SetBaseUrlOverride(opt.analyticsUrl);
    if (!opt.language.empty()) {
        std::string code = douse::KnownLanguage(opt.language);
        if (code.empty()) {
            std::fprintf(stderr, "douse: unknown language \"%s\"; the languages are: %s\n", opt.language.c_str(),
                         douse::LanguageList().c_str());
            engine::Prefs::Close();
            engine::Log::CloseFile();
            return 2;
        }
        opt.language = code;
    }
    uint64_t seed = opt.seed.value_or(1);
    engine::Random::InitState(seed);

    int code = RunGame(opt, opt.scriptFile.empty() ? nullptr : &script);
    engine::Prefs::Close();
    engine::Log::CloseFile();
    return code;
}

namespace {

// The start-up check alone (or the navigation bake), in a throw-away data folder:
// preferences in memory, no window, no frame.
int CheckContent(const douse::AppOptions& opt) {
    std::string dir = (std::filesystem::temp_directory_path() / "douse-check-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        std::fprintf(stderr, "douse: --check-content: cannot create a temporary folder (%s)\n", std::strerror(errno));
        return 1;
    }
    engine::DataFolder::Set(dir);
    if (!opt.resourcesDir.empty()) engine::Resources::SetRoot(opt.resourcesDir);
    engine::Random::InitState(opt.seed.value_or(1));
    int code = 0;
    {
        engine::RuntimeOptions ro;
        ro.frameDelta = 1.0 / 60.0;
        engine::Runtime runtime(ro);
        render::DisplayOptions display;
        display.mode = render::DisplayMode::Headless;
        if (!render::OpenDisplay(runtime, display)) {
            code = render::DisplayExitCode();
        } else {
            if (!opt.bakeNavigation.empty()) {
                int meshes = douse::BakeNavigation(runtime, opt.bakeNavigation);
                code = meshes < 0 ? 1 : 0;
                if (meshes >= 0) std::printf("douse: %d navigation meshes written to %s\n", meshes, opt.bakeNavigation.c_str());
            } else if ((code = douse::StartGame(runtime) ? 0 : 1) == 0)
                std::printf("douse: content ok in %s\n", engine::Resources::Root().string().c_str());
            else
                std::printf("douse: content has errors (see above)\n");
            runtime.NotifyApplicationQuit();
            render::CloseDisplay(runtime);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return code;
}

// A screenshot asked of a run that draws must exist afterwards.
bool ScreenshotFailed(const douse::AppOptions& opt) {
    if (opt.screenshot.empty() || opt.mode == douse::DisplayMode::Headless) return false;
    std::error_code ec;
    if (std::filesystem::file_size(opt.screenshot, ec) > 0 && !ec) return false;
    engine::Log::Error("[app] --screenshot " + opt.screenshot + ": no screenshot was written");
    return true;
}

// The end of a run that played frames: the count is what --frames is checked against.
void EndRun(engine::Runtime& runtime) {
    engine::Log::Debug("[app] ran " + std::to_string(runtime.frameCount()) + " frames");
    runtime.NotifyApplicationQuit();
    render::CloseDisplay(runtime);
}

// Everything that lives in the runtime; the runtime goes (and its objects with it)
// before the preferences close.
int RunGame(const douse::AppOptions& opt, const std::vector<douse::ScriptStep>* script) {
    engine::RuntimeOptions ro;
    ro.frameDelta = opt.mode == douse::DisplayMode::Windowed ? 0.0 : 1.0 / 60.0;
    engine::Runtime runtime(ro);

    render::DisplayOptions display;
    display.mode = opt.mode == douse::DisplayMode::Windowed    ? render::DisplayMode::Windowed
                   : opt.mode == douse::DisplayMode::Offscreen ? render::DisplayMode::Offscreen
                                                               : render::DisplayMode::Headless;
    display.width = opt.windowWidth;
    display.height = opt.windowHeight;
    display.screenshotPath = opt.screenshot;
    // On screen while the content loads; its colours are the game scene's sky.
    display.splash.show = true;
    display.splash.title = "DOUSE";
    display.splash.top = engine::Color::FromHex(0x4f9fe8);
    display.splash.bottom = engine::Color::FromHex(0xc9ecfa);
    if (!render::OpenDisplay(runtime, display)) return render::DisplayExitCode();

    if (!douse::StartGame(runtime)) {
        engine::Log::Error("[app] the game could not start; see the lines above");
        return 1;
    }
    // The first Home builds the cached choice, so a map asked for is played first.
    if (!opt.map.empty()) {
        engine::TemplateRef map = engine::Resources::LoadTemplate(opt.map);
        douse::ResourcesManager* maps = douse::QVBehaviour::RESOURCESMANAGER.get();
        if (!map || map->errorCount() > 0) {
            std::fprintf(stderr, "douse: --map %s: no such map template\n", opt.map.c_str());
            return 2;
        }
        if (maps) maps->mapLast = map;
    }
    // Before the first frame: every text already built is rewritten at once.
    if (!opt.language.empty()) douse::ApplyLanguage(opt.language);

    if (script) {
        douse::ScriptRunOptions run;
        run.file = opt.scriptFile;
        run.frameCap = opt.frames;
        run.levelTimeout = opt.levelTimeout;
        run.seed = engine::Random::Seed();
        int code = douse::RunScript(runtime, *script, run);
        EndRun(runtime);
        return code;
    }

    if (opt.autoplayAttempts > 0) {
        douse::AutoplayOptions bot;
        bot.levels = opt.autoplayAttempts;
        bot.reportFile = opt.reportFile;
        bot.levelTimeout = opt.levelTimeout;
        bot.seed = engine::Random::Seed();
        bot.offers = opt.offers == "accept" ? douse::OfferAnswer::Accept
                     : opt.offers == "decline" ? douse::OfferAnswer::Decline
                                               : douse::OfferAnswer::Random;
        // A frame count cuts the bot's run short (to look at a moment of play).
        if (opt.frames >= 0)
            runtime.AddStageCallback(engine::Stage::PollEvents, [&runtime, limit = opt.frames] {
                if (runtime.frameCount() >= limit) runtime.RequestQuit();
            });
        int code = douse::RunAutoplay(runtime, bot);
        EndRun(runtime);
        return code == 0 && ScreenshotFailed(opt) ? 1 : code;
    }

    // Without a window, a run with no frame count still ends: a minute of play.
    int frames = opt.frames >= 0 ? opt.frames : (opt.mode == douse::DisplayMode::Windowed ? -1 : 3600);
    int frame = 0;
    while (!runtime.quitRequested() && (frames < 0 || frame < frames)) {
        if (g_interrupted) runtime.RequestQuit();
        runtime.Tick();
        ++frame;
    }
    EndRun(runtime);
    return ScreenshotFailed(opt) ? 1 : 0;
}

}  // namespace
