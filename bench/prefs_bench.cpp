// Cost of the preferences on the main thread: a committed write (what a frame waits
// for when it stores a value) and a read from the in-memory copy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/Prefs.h"

namespace {

namespace fs = std::filesystem;

// A fresh store in a temporary folder, removed afterwards.
class ScratchStore {
public:
    ScratchStore() {
        std::string pattern = (fs::temp_directory_path() / "douse-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string();
        engine::Prefs::Open(fs::path(dir_) / engine::Prefs::kFileName);
    }
    ~ScratchStore() {
        engine::Prefs::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    std::string dir_;
};

void BM_PrefsCommittedSetInt(benchmark::State& state) {
    ScratchStore store;
    int32_t i = 0;
    for (auto _ : state) engine::Prefs::SetInt("QV_PLAYER_GAME_COUNT1", ++i);
}
BENCHMARK(BM_PrefsCommittedSetInt);

void BM_PrefsCommittedSetString(benchmark::State& state) {
    ScratchStore store;
    const std::string json(200, 'x');
    for (auto _ : state) engine::Prefs::SetString("FERROW_REVENUE1", json);
}
BENCHMARK(BM_PrefsCommittedSetString);

void BM_PrefsGetInt(benchmark::State& state) {
    ScratchStore store;
    for (int k = 0; k < 200; ++k) engine::Prefs::SetInt("KEY" + std::to_string(k), k);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetInt("KEY150", 0));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace

BENCHMARK_MAIN();
