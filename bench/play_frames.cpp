// Frame cost of real play: the game scene, headless, played by the autoplay bot for a
// fixed number of frames at the fixed 1/60 s delta.  Prints the start-up time, the
// frame time percentiles (wall clock, and the main thread's CPU time, which a busy
// shared machine disturbs less) and game seconds per wall second.
//   bench_play [--frames N] [--levels N] [--seed S]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "app/Autoplay.h"
#include "app/Startup.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Display.h"

namespace {
using Clock = std::chrono::steady_clock;
// Converts any steady-clock duration to fractional milliseconds, so frames shorter than one
// millisecond keep their value.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
// CPU time used so far by the calling thread alone, so time spent waiting or work on other threads
// is not counted. Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000 ns give
// 2000.5.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}
}  // namespace

// Returns 1 when the game does not start or no frame interval was measured, and otherwise the
// bot's own result code.
int main(int argc, char** argv) {
    int frames = 6000, levels = 1000;
    uint64_t seed = 1;
    // Options are read as name and value pairs. An unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--frames") frames = std::atoi(argv[i + 1]);
        else if (a == "--levels") levels = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    // The final 0 keeps a driver already set in the environment. The variable has to be in place
    // before the audio library opens a device.
    setenv("ALSOFT_DRIVERS", "null", 0);

    // A fresh data folder so every run starts from level 1 with the same progress.
    auto data = std::filesystem::temp_directory_path() / ("bench_play_" + std::to_string(getpid()));
    // Process ids are reused, so a folder of this name may be left over from an earlier run.
    std::filesystem::remove_all(data);
    // The folder is set first because the preferences then open inside it.
    engine::DataFolder::Set(engine::DataFolder::Resolve(data));
    engine::Log::OpenFile((data / "douse.log").string());
    engine::Prefs::OpenInDataFolder();
    engine::Random::InitState(seed);

    std::vector<double> times, cpuTimes;
    // Reserved up front so that appending a sample does not reallocate in the middle of a measured
    // frame.
    times.reserve(static_cast<size_t>(frames) + 1);
    cpuTimes.reserve(static_cast<size_t>(frames) + 1);
    double startMs = 0, wallMs = 0;
    int code = 0;
    {
        // The enclosing block destroys the runtime before the preferences and the log are closed
        // below.
        Clock::time_point t0 = Clock::now();
        engine::RuntimeOptions ro;
        ro.frameDelta = 1.0 / 60.0;
        engine::Runtime runtime(ro);
        render::DisplayOptions display;
        display.mode = render::DisplayMode::Headless;
        if (!render::OpenDisplay(runtime, display) || !douse::StartGame(runtime)) {
            std::fprintf(stderr, "bench_play: the game does not start\n");
            return 1;
        }
        Clock::time_point playStart = Clock::now();
        startMs = Ms(playStart - t0);
        Clock::time_point last = playStart;
        double lastCpu = 0;
        bool first = true;
        // The callback runs once a frame at the same stage, so the gap between two calls covers
        // one whole frame. The first call only sets the starting point, which leaves one sample
        // fewer than calls.
        runtime.AddStageCallback(engine::Stage::PollEvents, [&] {
            Clock::time_point now = Clock::now();
            double cpu = ThreadCpuMs();
            if (!first) {
                times.push_back(Ms(now - last));
                cpuTimes.push_back(cpu - lastCpu);
            }
            first = false;
            last = now;
            lastCpu = cpu;
            // The frame limit ends the run even if the bot still has levels to play.
            if (runtime.frameCount() >= frames) runtime.RequestQuit();
        });
        douse::AutoplayOptions bot;
        bot.levels = levels;
        bot.seed = seed;
        code = douse::RunAutoplay(runtime, bot);
        // Taken before the shutdown calls, so their cost stays out of the wall time.
        wallMs = Ms(Clock::now() - playStart);
        runtime.NotifyApplicationQuit();
        render::CloseDisplay(runtime);
    }
    engine::Prefs::Close();
    engine::Log::CloseFile();
    std::filesystem::remove_all(data);

    // Without samples, size() - 1 would wrap round and back() would be undefined.
    if (times.empty()) return 1;
    // Copies are sorted because the frame numbers printed at the end depend on the original order
    // of times.
    std::vector<double> sorted = times, cpuSorted = cpuTimes;
    std::sort(sorted.begin(), sorted.end());
    std::sort(cpuSorted.begin(), cpuSorted.end());
    // Takes the nearest sample without interpolating. With 10 samples and p = 0.5 the index is 4.5
    // + 0.5 = 5, the sixth smallest; the min keeps the index inside the vector.
    auto at = [](const std::vector<double>& v, double p) {
        return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
    };
    auto pct = [&](double p) { return at(sorted, p); };
    // Adding 1 restores the frame that gave no sample: 5999 samples are 6000 frames, or 100 game
    // seconds.
    double gameSeconds = static_cast<double>(times.size() + 1) / 60.0;
    std::printf("bench_play: %zu frames, start-up %.1f ms, frame p50 %.3f ms, p99 %.3f ms, max %.3f ms, "
                "%.0f game-seconds per wall-second\n",
                times.size(), startMs, pct(0.5), pct(0.99), sorted.back(), gameSeconds / (wallMs / 1000.0));
    std::printf("bench_play: main thread CPU per frame p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", at(cpuSorted, 0.5),
                at(cpuSorted, 0.99), cpuSorted.back());
    // The slowest frames, for looking at spikes.
    std::vector<std::pair<double, size_t>> worst;
    // Sample i was closed by callback call i + 2, counting from 1, so the first sample is shown as
    // #2.
    for (size_t i = 0; i < times.size(); ++i) worst.emplace_back(times[i], i + 2);
    // Only the five largest are put in order at the front; the min covers runs with fewer samples.
    std::partial_sort(worst.begin(), worst.begin() + std::min<size_t>(5, worst.size()), worst.end(),
                      [](auto& a, auto& b) { return a.first > b.first; });
    std::printf("bench_play: slowest frames:");
    for (size_t i = 0; i < std::min<size_t>(5, worst.size()); ++i) std::printf(" #%zu %.2f ms", worst[i].second, worst[i].first);
    std::printf("\n");
    return code;
}
