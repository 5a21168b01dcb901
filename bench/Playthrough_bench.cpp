// Playthroughs headless (run it from the build folder: bench/Playthrough_bench): level000 played
// from its script for one minute of game time at 60 steps a second, its end menus ignored so the
// whole minute runs, on the null renderer and the manual clock, as the playthrough tests play it.
// One iteration is one whole playthrough: the game and the session made, 3600 steps, all torn
// down. The figure is game seconds played per wall second.
//
// Target: at least 20 times real time in RelWithDebInfo.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/NullRenderer.h"
#include "platform/Platform.h"
#include "tools/playthrough/Playthrough.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStepsPerSecond = 60;
constexpr int kGameSeconds = 60;

void BM_PlaythroughLevel000(benchmark::State& state) {
    Playthrough::Script script;
    std::string error;
    fs::current_path(QV_RUN_DIR);
    if (!Playthrough::loadScript(std::string(QV_SOURCE_DIR) + "/tests/playthrough/level000.script", script,
                                 error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    script.endMenus.clear();
    script.stepLimit = kStepsPerSecond * kGameSeconds;
    Playthrough::Options options;
    options.stepsPerSecond = kStepsPerSecond;
    options.endMenus.clear();

    const fs::path documents =
        fs::temp_directory_path() / ("qv-playthrough-bench-" + std::to_string(::getpid()));
    fs::create_directories(documents);
    Platform::setDocumentsFolderOverride(documents.string());
    std::vector<std::string> log;  // kept in memory: no file writes in the measured loop
    Quorvan::captureLog(&log);

    long long steps = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A fresh engine for each playthrough, as the tests give each theirs.
        Platform::useManualClock(0);
        Quorvan::TimerManager::destroyInstance();
        auto* renderer = new Quorvan::NullRenderer();
        auto* managers = new Quorvan::Managers(renderer);
        renderer->init("bench", 1280, 720, 32, false);
        {
            Playthrough::Run run(script, options);
            steps += run.play().steps;
        }
        managers->destroyManagers();
        delete managers;
        log.clear();
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Quorvan::captureLog(nullptr);
    Platform::useRealClock();
    Platform::setDocumentsFolderOverride("");
    std::error_code ec;
    fs::remove_all(documents, ec);

    state.counters["game_s_per_wall_s"] = static_cast<double>(steps) / kStepsPerSecond / wallSeconds;
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_PlaythroughLevel000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
