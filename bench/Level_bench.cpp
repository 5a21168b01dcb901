// The first level on the real renderer at 1280 x 720 (run it under Xvfb from the build folder:
// xvfb-run -a -s "-screen 0 1920x1080x24" bench/Level_bench): the load of level000, one update
// step of its session, and whole frames through the post chain and the direct chain, each frame
// also as a multiple of an empty frame (clear and swap). Every figure carries the peak resident
// memory of the process so far.
//
// Targets: an update step under 5 % of a 1/60 s frame; a whole frame with the post chain under
// 1/60 s on Mesa's software renderer; the level loads in under a second.
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/OverlayManager.h"
#include "engine/render/Renderer.h"
#include "game/shell/Game.h"
#include "game/shell/GameCamera.h"
#include "game/shell/Session.h"
#include "game/shell/Settings.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// One window, one game and level000 for the whole run, in the run folder, with the settings kept
// in a temporary documents folder.
class LevelRun {
  public:
    static LevelRun* get() {
        static LevelRun* run = new LevelRun();
        return run->game ? run : nullptr;
    }

    void step(float dt) {
        Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
        timers->step = dt;
        timers->substeps = 1;
        timers->updateTimers();
        ++managers->renderer->updateCounter;
        game->session->update(timers->getTimer("game")->dt);
    }
    // The frame after the update steps, as Game::update draws it, finished on the GPU.
    void frame(int post) {
        game->settings->options[Settings::kPostProcessing] = post;
        Quorvan::Renderer* r = managers->renderer;
        game->session->gameCamera->renderFrame();
        r->clearDepth();
        managers->overlayManager->renderFirstPass();
        managers->overlayManager->renderSecondPass();
        r->endFrame();
        glFinish();
    }
    void emptyFrame() {
        managers->renderer->bindRenderTarget(0, true);
        managers->renderer->endFrame();
        glFinish();
    }

    Quorvan::Managers* managers = nullptr;
    std::unique_ptr<Game> game;
    double emptyFrameSeconds = 0;
    double firstLoadSeconds = 0;  // the game's start: preloads and the first session of level000

  private:
    LevelRun() {
        documents_ = fs::temp_directory_path() / ("qv-level-bench-" + std::to_string(::getpid()));
        fs::create_directories(documents_);
        Platform::setDocumentsFolderOverride(documents_.string());
        fs::current_path(QV_RUN_DIR);
        managers = new Quorvan::Managers();
        if (!managers->renderer->init("bench", 1280, 720, 32, false)) {
            std::fprintf(stderr, "no window: run under Xvfb\n");
            return;
        }
        game = std::make_unique<Game>();
        game->settings->options[Settings::kSuperSample] = 0;
        game->settings->options[Settings::kViewSize] = 100;
        game->currentLevel = 0;
        const auto loadStart = std::chrono::steady_clock::now();
        game->preloadAndStart();
        firstLoadSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
        // Warm up: the shaders and the chain's targets are built on their first use.
        for (int i = 0; i < 5; ++i) {
            frame(1);
            frame(0);
            emptyFrame();
        }
        const int frames = 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) emptyFrame();
        emptyFrameSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    }

    fs::path documents_;
};

// Seconds per iteration of a timed loop, from the wall clock.
class LoopClock {
  public:
    LoopClock() : start_(std::chrono::steady_clock::now()) {}
    double perIteration(const benchmark::State& state) const {
        const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

void reportMemory(benchmark::State& state) {
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

void BM_LoadLevel000(benchmark::State& state) {
    LevelRun* run = LevelRun::get();
    if (!run) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) run->game->startSession();
    state.counters["first_start_ms"] = run->firstLoadSeconds * 1000.0;
    reportMemory(state);
}
BENCHMARK(BM_LoadLevel000)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_UpdateStep(benchmark::State& state) {
    LevelRun* run = LevelRun::get();
    if (!run) {
        state.SkipWithError("no window");
        return;
    }
    LoopClock clock;
    for (auto _ : state) run->step(1.0f / 60.0f);
    state.counters["percent_of_60Hz_frame"] = clock.perIteration(state) * 60.0 * 100.0;
    reportMemory(state);
}
BENCHMARK(BM_UpdateStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

void frameBenchmark(benchmark::State& state, int post) {
    LevelRun* run = LevelRun::get();
    if (!run) {
        state.SkipWithError("no window");
        return;
    }
    LoopClock clock;
    for (auto _ : state) run->frame(post);
    state.counters["x_empty_frame"] = clock.perIteration(state) / run->emptyFrameSeconds;
    state.counters["empty_frame_ms"] = run->emptyFrameSeconds * 1000.0;
    reportMemory(state);
}

void BM_FramePostChain(benchmark::State& state) {
    frameBenchmark(state, 1);
}
BENCHMARK(BM_FramePostChain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameDirect(benchmark::State& state) {
    frameBenchmark(state, 0);
}
BENCHMARK(BM_FrameDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyFrame(benchmark::State& state) {
    LevelRun* run = LevelRun::get();
    if (!run) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) run->emptyFrame();
    reportMemory(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
