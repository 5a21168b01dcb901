// One replan of the boss clone (CloneBoss::pickWaypoint: its floor span and the route search) on a
// walled maze of 60 x 17 cells, laid into level000's tile map beyond the level's right end: floors
// with openings every seventh cell and walls every fifth column, so every ledge end looks down on
// another and the ends climb back over the walls. Two goals: one at the top of the maze, for which
// the search runs through most of the maze to its bounds, and one two floors up. Run it under Xvfb
// from the build folder:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/CloneReplan_bench
//
// Target: a replan under 1 % of a 1/60 s frame (the counter percent_of_60Hz_frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/LevelRun.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/CloneBoss.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

namespace {

using Clock = std::chrono::steady_clock;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kMazeX = 3000.0f;  // beyond level000's right end

// The maze's cells, bottom row (the floor) first.
void layMaze(TileMap& map) {
    for (int r = 0; r < 17; ++r) {
        for (int ix = 0; ix < 60; ++ix) {
            const int row = 16 - r;  // as drawn, top first
            bool solid = r == 0;
            if (row % 2 == 1 && (ix + row) % 7 != 0) solid = true;
            if (ix % 5 == 0 && row % 4 != 0) solid = true;
            if (!solid) continue;
            auto* tile = new TileDef();
            tile->name = "bench/maze";
            tile->position =
                Vec3{kMazeX + 10.0f * static_cast<float>(ix), 10.0f * static_cast<float>(r), 0.0f};
            map.placeTile(tile);
        }
    }
}

void replan(benchmark::State& state, Vec3 goal) {
    static Bench::LevelRun* run = new Bench::LevelRun();
    if (!run->ok()) {
        state.SkipWithError("no window");
        return;
    }
    static bool laid = false;
    TileMap* map = level::tileMap();
    World* world = level::world();
    if (!map || !world) {
        state.SkipWithError("no level");
        return;
    }
    if (!laid) layMaze(*map);
    laid = true;
    auto* clone = static_cast<CloneBoss*>(
        world->spawnThingy(ThingyType::CloneBoss, "player", Vec3{kMazeX + 322, 14.99f, 0}, Quat{}));
    if (!clone) {
        state.SkipWithError("no clone");
        return;
    }
    clone->waypoints = {goal};
    clone->waypointIndex = 0;
    clone->goal = goal;
    double total = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        clone->pickWaypoint(false);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(clone->target);
    }
    const double perReplan = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["percent_of_60Hz_frame"] = perReplan * 60.0 * 100.0;
    state.counters["route_found"] = clone->bestCost < 10000.0f ? 1 : 0;
    clone->dead = true;
    run->step(1.0f / 60.0f);
}

void BM_CloneReplanHighGoal(benchmark::State& state) {
    replan(state, Vec3{kMazeX + 52, 150, 0});
}
void BM_CloneReplanTwoFloorsUp(benchmark::State& state) {
    replan(state, Vec3{kMazeX + 342, 54.99f, 0});
}
BENCHMARK(BM_CloneReplanHighGoal)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CloneReplanTwoFloorsUp)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    Bench::fixRendererThreads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
