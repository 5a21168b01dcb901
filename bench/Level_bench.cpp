// The game on the real renderer at 1280 x 720, at its default settings (super-sampling 1, the post
// chain), with the software renderer's thread count fixed (LP_NUM_THREADS, 4 unless given; printed
// in the context and as a counter). Run it under Xvfb from the build folder:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/Level_bench
//
// - Load: a fresh process to its first picture of level000 (the program's own start-up, window,
//   content and first frame), and a warm reload of level000 in a running game.
// - Update: one update step of level000 as it is, and populated with 100 and 200 stand-in objects
//   that walk, fall and collide with the tiles, each a skinned player figure running.
// - Frames: whole frames through the post chain at super-sampling 1, 0 and 2, the direct chain, and
//   super-sampling 1 after 2 has grown "framebuffer"; each iteration also times an empty frame
//   (clear and present) right after it, so x_empty_frame compares frames measured side by side.
// - Crowded view: level000 with 400 extra tiles and 100 skinned running figures in view, against
//   level000 alone measured in the same iterations (x_level000_frame).
// - Frames and the crowded view also give the processor time per frame of all threads (the
//   renderer's included: the work asked of the driver, which a busy machine stretches less than
//   the wall clock) and of the main thread alone.
// - The title over level000 against the bare level, measured in the same iterations.
// - Every level: the load, one update step at its start and a frame with the post chain, per level.
// - Memory: the peak resident memory of the game program run at its defaults, and the resident
//   memory of this process across rounds of adding, drawing and removing 1600 tiles.
//
// Targets: a level000 frame under 1/60 s and at most 5 empty frames; the crowded view under 2.5
// level000 frames; an update step under 5 % of a 1/60 s frame; the title over level000 under 10 % of
// a 1/60 s frame more than the bare level; resident memory that does not grow with the tiles drawn
// once they are gone.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "bench/LevelRun.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/level/Session.h"
#include "game/menus/TitleMenu.h"
#include "game/shell/Game.h"
#include "game/shell/Program.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "platform/Platform.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/TestTypeIds.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Processor time of the whole process, the software renderer's threads included: the work a frame
// asks of the driver, which a busy machine stretches less than the wall clock.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor time of this thread alone: the game's own work and the driver's on the main thread.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The one level run of the process, at the given frame settings; null (the benchmark skipped)
// without a window.
Bench::LevelRun* levelRun(benchmark::State& state, int superSample = 1, int post = 1) {
    static Bench::LevelRun* run = new Bench::LevelRun();
    if (!run->ok()) {
        state.SkipWithError("no window");
        return nullptr;
    }
    run->setSuperSample(superSample);
    run->setPostProcessing(post);
    return run;
}

void reportContext(benchmark::State& state) {
    state.counters["peak_rss_MB"] = Bench::peakResidentMegabytes();
    state.counters["lp_threads"] = std::atof(Bench::fixRendererThreads().c_str());
}

// ---- A fresh process ---------------------------------------------------------------------------------

// The child modes of this executable: the game program itself, in a documents folder of its own,
// ended after its first picture (writing a byte to the given descriptor then) or after a number of
// frames.
int runChild(const std::string& mode, const std::string& value) {
    const fs::path documents = fs::temp_directory_path() / ("qv-level-child-" + std::to_string(::getpid()));
    fs::create_directories(documents);
    Platform::setDocumentsFolderOverride(documents.string());
    fs::current_path(QV_RUN_DIR);
    ProgramHooks hooks;
    hooks.logPath = (documents / "log.txt").string();
    int frames = 0;
    const int signalFd = mode == "--first-picture" ? std::atoi(value.c_str()) : -1;
    const int frameLimit = mode == "--frames" ? std::atoi(value.c_str()) : 1;
    hooks.afterFrame = [&] {
        Game* game = Game::instance();
        if (!game || !game->session) return;
        if (++frames == 1 && signalFd >= 0) {
            glFinish();
            const char done = 1;
            if (::write(signalFd, &done, 1) != 1) std::perror("first picture");
        }
        if (frames >= frameLimit) Platform::postQuit(0);
    };
    const int code = runProgram(hooks);
    std::error_code ec;
    fs::remove_all(documents, ec);
    return code;
}

// Starts this executable in a child mode; its pid, or -1.
pid_t spawnChild(const std::string& mode, const std::string& value) {
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    std::vector<std::string> words = {self, mode, value};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// From the start of a new game process to its first picture of level000.
void BM_FirstPicture(benchmark::State& state) {
    Bench::fixRendererThreads();
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const Clock::time_point start = Clock::now();
        const pid_t child = spawnChild("--first-picture", std::to_string(fds[1]));
        ::close(fds[1]);
        char done = 0;
        const bool pictured = child > 0 && ::read(fds[0], &done, 1) == 1;
        state.SetIterationTime(seconds(start));
        ::close(fds[0]);
        int status = 0;
        if (child > 0) ::waitpid(child, &status, 0);
        if (!pictured) {
            state.SkipWithError("the game showed no picture (no display?)");
            return;
        }
    }
    reportContext(state);
}
BENCHMARK(BM_FirstPicture)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The peak resident memory of the game program at its defaults over 180 frames.
void BM_GameAtDefaultsMemory(benchmark::State& state) {
    Bench::fixRendererThreads();
    double peak = 0;
    for (auto _ : state) {
        const pid_t child = spawnChild("--frames", "180");
        int status = 0;
        rusage usage{};
        if (child <= 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
            state.SkipWithError("the game did not run");
            return;
        }
        peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    state.counters["game_peak_rss_MB"] = peak;
    reportContext(state);
}
BENCHMARK(BM_GameAtDefaultsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- Load and update in the running game -----------------------------------------------------------

void BM_WarmReload(benchmark::State& state) {
    Bench::LevelRun* run = levelRun(state);
    if (!run) return;
    // The game enters a level with none of the old level's menus up; level000's intro holds
    // units of the old level's scene, so it goes before the reload, untimed.
    for (auto _ : state) {
        state.PauseTiming();
        run->game->menuStack->closeAllExcept(nullptr, true);
        state.ResumeTiming();
        run->game->startSession();
    }
    // The frames after this one run on a settled camera again.
    for (int i = 0; i < 30; ++i) run->step(1.0f / 60.0f);
    reportContext(state);
}
BENCHMARK(BM_WarmReload)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// A stand-in for the enemies to come: a skinned player figure running along the level, falling
// onto and colliding with the tiles, turning at walls and at the level's ends.
constexpr int kStandInType = testkit::TestTypeId::BenchStandIn;

class StandIn : public Thingy {
  public:
    explicit StandIn(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies) {
        if (unit->skeleton) unit->skeleton->playAnimation("run", 0.0f);
        velocity.x = unit->position.x < 300 ? 40.0f : -40.0f;
    }
    void update(float, float dt) override {
        velocity.y -= 300.0f * dt;
        unit->position += velocity * dt;
        Quorvan::Vec3 normal;
        collideBoxWithTiles(this, normal, Quorvan::Vec3{6, 14, 0}, Quorvan::Vec3{});
        if (normal.y > 0) velocity.y = 0;
        const bool pastEnd =
            (unit->position.x < -310 && velocity.x < 0) || (unit->position.x > 1000 && velocity.x > 0);
        if ((normal.x != 0 && normal.x * velocity.x < 0) || pastEnd) velocity.x = -velocity.x;
        unit->rotation = Quorvan::Quat{};
        if (velocity.x < 0) unit->rotation = Quorvan::Quat{0, 0, 1, 0};
    }
};

Thingy* makeStandIn(Quorvan::Unit* unit) {
    return new StandIn(unit);
}

void BM_UpdateStep(benchmark::State& state) {
    Bench::LevelRun* run = levelRun(state);
    if (!run) return;
    const int count = static_cast<int>(state.range(0));
    testkit::ClassOverride standInClass(kStandInType, makeStandIn);
    World* world = run->game->world;
    std::vector<Thingy*> standIns;
    for (int i = 0; i < count; ++i) {
        const float x = -300.0f + 1280.0f * static_cast<float>(i) / static_cast<float>(std::max(1, count));
        standIns.push_back(world->spawnThingy(kStandInType, "player",
                                              Quorvan::Vec3{x, 30.0f + (i % 7) * 6.0f, 0}, Quorvan::Quat{}));
    }
    // Landed and running before the time starts.
    for (int i = 0; i < 60; ++i) run->step(1.0f / 60.0f);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) run->step(1.0f / 60.0f);
    const double perStep =
        state.iterations() > 0 ? seconds(start) / static_cast<double>(state.iterations()) : 0;
    state.counters["percent_of_60Hz_frame"] = perStep * 60.0 * 100.0;
    for (Thingy* standIn : standIns)
        if (standIn) standIn->dead = true;
    run->step(1.0f / 60.0f);
    reportContext(state);
}
BENCHMARK(BM_UpdateStep)->Arg(0)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- Frames --------------------------------------------------------------------------------------

// Level frames timed one by one, each followed by an untimed-for-the-result empty frame that is
// timed on its own: the ratio holds for the same minutes of the machine.
void frameBenchmark(benchmark::State& state, int superSample, int post) {
    Bench::LevelRun* run = levelRun(state, superSample, post);
    if (!run) return;
    for (int i = 0; i < 3; ++i) run->frame();
    double level = 0, empty = 0, work = 0, mainWork = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const double cpu = processSeconds(), mainCpu = threadSeconds();
        run->frame();
        work += processSeconds() - cpu;
        mainWork += threadSeconds() - mainCpu;
        const double frame = seconds(start);
        state.SetIterationTime(frame);
        level += frame;
        start = Clock::now();
        run->emptyFrame();
        empty += seconds(start);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["x_empty_frame"] = empty > 0 ? level / empty : 0;
    state.counters["empty_frame_ms"] = empty * 1000.0 / n;
    state.counters["all_threads_cpu_ms"] = work * 1000.0 / n;
    state.counters["main_thread_cpu_ms"] = mainWork * 1000.0 / n;
    reportContext(state);
}

void BM_FramePostSuperSample1(benchmark::State& state) {
    frameBenchmark(state, 1, 1);
}
BENCHMARK(BM_FramePostSuperSample1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_FrameDirect(benchmark::State& state) {
    frameBenchmark(state, 1, 0);
}
BENCHMARK(BM_FrameDirect)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_FramePostSuperSample0(benchmark::State& state) {
    frameBenchmark(state, 0, 1);
}
BENCHMARK(BM_FramePostSuperSample0)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Frames of two pictures timed side by side, for the same minutes of the machine: each iteration
// draws the shown one (show(true), the one the benchmark reports) and then the other (show(false)),
// and the sums of their wall and processor times (all threads, main thread) come back.
struct SideBySide {
    double shown = 0, other = 0, shownWork = 0, otherWork = 0, shownMain = 0, otherMain = 0;
    double iterations = 1;
};
template <class Show>
SideBySide timeSideBySide(benchmark::State& state, Bench::LevelRun& run, Show show) {
    SideBySide t;
    for (auto _ : state) {
        for (const bool shown : {true, false}) {
            show(shown);
            const Clock::time_point start = Clock::now();
            const double cpu = processSeconds(), mainCpu = threadSeconds();
            run.frame();
            const double frame = seconds(start);
            (shown ? t.shownWork : t.otherWork) += processSeconds() - cpu;
            (shown ? t.shownMain : t.otherMain) += threadSeconds() - mainCpu;
            (shown ? t.shown : t.other) += frame;
            if (shown) state.SetIterationTime(frame);
        }
    }
    t.iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    return t;
}

// Crowded view, memory rounds and empty frames come before super-sampling 2, which grows
// "framebuffer" for the rest of the run.
void BM_CrowdedView(benchmark::State& state) {
    Bench::LevelRun* run = levelRun(state);
    if (!run) return;
    std::vector<Quorvan::Unit*> tiles = run->addUnitsInView("tiles/area1/ground", 400, -20.0f, nullptr);
    std::vector<Quorvan::Unit*> figures = run->addUnitsInView("player", 100, 8.0f, "run");
    auto show = [&](bool visible) {
        for (Quorvan::Unit* unit : tiles) unit->visible = visible;
        for (Quorvan::Unit* unit : figures) unit->visible = visible;
    };
    for (int i = 0; i < 3; ++i) run->frame();
    const SideBySide t = timeSideBySide(state, *run, show);
    const double n = t.iterations;
    state.counters["x_level000_frame"] = t.other > 0 ? t.shown / t.other : 0;
    state.counters["level000_frame_ms"] = t.other * 1000.0 / n;
    state.counters["all_threads_cpu_ms"] = t.shownWork * 1000.0 / n;
    state.counters["level000_all_threads_cpu_ms"] = t.otherWork * 1000.0 / n;
    state.counters["main_thread_cpu_ms"] = t.shownMain * 1000.0 / n;
    state.counters["level000_main_thread_cpu_ms"] = t.otherMain * 1000.0 / n;
    run->removeUnits(tiles);
    run->removeUnits(figures);
    reportContext(state);
}
BENCHMARK(BM_CrowdedView)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Rounds of 1600 tiles added in view, drawn for a few frames and removed: the resident memory
// after the first round against after the last, and after the heap's free memory is handed back.
void BM_TileRoundsMemory(benchmark::State& state) {
    Bench::LevelRun* run = levelRun(state);
    if (!run) return;
    double afterFirst = 0;
    int round = 0;
    for (auto _ : state) {
        std::vector<Quorvan::Unit*> tiles = run->addUnitsInView("tiles/area1/ground", 1600, -20.0f, nullptr);
        for (int i = 0; i < 3; ++i) run->frame();
        run->removeUnits(tiles);
        run->frame();
        if (++round == 1) afterFirst = Bench::residentMegabytes();
        fprintf(stderr, "round %d rss %.1f\n", round, Bench::residentMegabytes());
    }
    state.counters["rss_after_round1_MB"] = afterFirst;
    state.counters["rss_after_last_round_MB"] = Bench::residentMegabytes();
    // Part of it is memory the frames' drawing calls took and gave back, which the C heap keeps
    // free for later: handed back, the rest is what the game and the driver hold.
    malloc_trim(0);
    state.counters["rss_after_heap_trim_MB"] = Bench::residentMegabytes();
    state.counters["rounds"] = round;
    reportContext(state);
}
BENCHMARK(BM_TileRoundsMemory)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

void BM_EmptyFrame(benchmark::State& state) {
    Bench::LevelRun* run = levelRun(state);
    if (!run) return;
    for (auto _ : state) run->emptyFrame();
    reportContext(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The title over level000, its letters in and the camera pulled in, against the bare level in the
// same iterations from the same camera: each iteration times a frame with the title on the menu
// stack and one with it taken off.
void BM_TitleOverLevel000(benchmark::State& state) {
    Bench::LevelRun* run = levelRun(state);
    if (!run) return;
    MenuStack& menus = *run->game->menuStack;
    auto* title = new TitleMenu();
    menus.pushMenu(title);
    for (int i = 0; i < 60; ++i) run->step(1.0f / 60.0f);
    // Taken off the stack, its 3D parts go undrawn; its GUI layer is hidden.
    bool onStack = true;
    auto show = [&](bool on) {
        if (on == onStack) return;
        if (on)
            menus.menus.push_back(title);
        else
            menus.menus.pop_back();
        title->workspace->panel.visible = onStack = on;
    };
    for (int i = 0; i < 3; ++i) run->frame();
    const SideBySide t = timeSideBySide(state, *run, show);
    const double n = t.iterations;
    show(true);
    state.counters["x_level000_frame"] = t.other > 0 ? t.shown / t.other : 0;
    state.counters["level000_frame_ms"] = t.other * 1000.0 / n;
    state.counters["title_extra_percent_of_60Hz_frame"] = (t.shown - t.other) / n * 60.0 * 100.0;
    state.counters["title_extra_all_threads_cpu_ms"] = (t.shownWork - t.otherWork) * 1000.0 / n;
    state.counters["title_extra_main_thread_cpu_ms"] = (t.shownMain - t.otherMain) * 1000.0 / n;
    menus.closeAllExcept(nullptr, true);
    // The camera back on the level for the benchmarks after this one.
    for (int i = 0; i < 30; ++i) run->step(1.0f / 60.0f);
    reportContext(state);
}
BENCHMARK(BM_TitleOverLevel000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_FramePostSuperSample2(benchmark::State& state) {
    frameBenchmark(state, 2, 1);
}
BENCHMARK(BM_FramePostSuperSample2)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Super-sampling 1 again once 2 has been used: "framebuffer" stays at its grown size.
void BM_FramePostSuperSample1After2(benchmark::State& state) {
    frameBenchmark(state, 1, 1);
}
BENCHMARK(BM_FramePostSuperSample1After2)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// ---- Every level -------------------------------------------------------------------------------------

// Each of the twenty levels in the running game: its load (a new session of it), one update step as
// it stands at its start (over 120 steps, the player standing), and a whole frame with the post
// chain; the peak resident memory after it.
void BM_EveryLevel(benchmark::State& state) {
    Bench::LevelRun* run = levelRun(state);
    if (!run) return;
    run->game->currentLevel = static_cast<int>(state.range(0));
    double load = 0, update = 0, frame = 0;
    int loads = 0, steps = 0, frames = 0;
    for (auto _ : state) {
        // As the level-start fade does before it switches: the menus of the last level (its intro)
        // go first, since they hold that level's units.
        run->game->menuStack->closeAllExcept(nullptr, true);
        Clock::time_point start = Clock::now();
        run->game->startSession();
        load += seconds(start);
        ++loads;
        for (int i = 0; i < 30; ++i) run->step(1.0f / 60.0f);  // settled past the level's start-up
        start = Clock::now();
        for (int i = 0; i < 120; ++i) run->step(1.0f / 60.0f);
        update += seconds(start);
        steps += 120;
        for (int i = 0; i < 10; ++i) {
            start = Clock::now();
            run->frame();
            frame += seconds(start);
            ++frames;
        }
        state.SetIterationTime(load / loads);
    }
    state.counters["load_ms"] = loads ? load * 1000.0 / loads : 0;
    state.counters["update_percent_of_60Hz_frame"] = steps ? update / steps * 60.0 * 100.0 : 0;
    state.counters["frame_ms"] = frames ? frame * 1000.0 / frames : 0;
    reportContext(state);
    run->game->menuStack->closeAllExcept(nullptr, true);
    run->game->currentLevel = 0;
    run->game->startSession();
}
BENCHMARK(BM_EveryLevel)->DenseRange(0, 19)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::strcmp(argv[1], "--first-picture") == 0 || std::strcmp(argv[1], "--frames") == 0))
        return runChild(argv[1], argv[2]);
    const std::string threads = Bench::fixRendererThreads();
    benchmark::AddCustomContext("LP_NUM_THREADS", threads);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
