// One update step of a crowded boss arena, on the game's real renderer at 1280 x 720 (level000 as
// the arena, its player made unhurtable so the fight never ends): BigMacBoss in its upfire, one
// bullet a step, beside ten galloping horse bandits (held in view), ten robots and ten turrets, all
// in view of the camera. Run it under Xvfb from the build folder:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/Boss_bench
//
// Target: an update step under 5 % of a 1/60 s frame (the counter percent_of_60Hz_frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/LevelRun.h"
#include "engine/scene/Unit.h"
#include "game/enemies/BigMacBoss.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"

namespace {

using Clock = std::chrono::steady_clock;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// The player of level000, which nothing may hurt while it is tinted.
Thingy* levelPlayer(World* world) {
    std::vector<Thingy*> players;
    world->collectGroup(0, players);
    return players.empty() ? nullptr : players[0];
}

void BM_BossArenaUpdateStep(benchmark::State& state) {
    static Bench::LevelRun* run = new Bench::LevelRun();
    if (!run->ok()) {
        state.SkipWithError("no window");
        return;
    }
    World* world = run->game->world;
    Thingy* player = levelPlayer(world);
    if (!player) {
        state.SkipWithError("no player");
        return;
    }
    const auto shield = [player] { player->hitFlash = 1.0f; };
    std::vector<Thingy*> horses, others;
    auto* boss = static_cast<BigMacBoss*>(world->spawnThingy(50, "bosses/bigmac", Vec3{-200, 5, 0}, Quat{}));
    for (int i = 0; i < 10; ++i) {
        const float x = -310.0f + 16.0f * static_cast<float>(i);
        horses.push_back(world->spawnThingy(32, "horsebandit", Vec3{x, 5, 0}, Quat{}));
        others.push_back(world->spawnThingy(3, "enemies/robot1", Vec3{x + 4.0f, 5, 0}, Quat{}));
        others.push_back(world->spawnThingy(6, "enemies/turret", Vec3{x + 8.0f, 5, 0}, Quat{}));
    }
    // Through the intro and into the fight before the time starts.
    boss->activate();
    for (int i = 0; i < 600 && boss->state != 2; ++i) {
        shield();
        run->step(kStep);
    }
    const auto hold = [&] {
        shield();
        // The stream's step, for ever; the horses gallop on the spot.
        boss->state = BigMacBoss::kUpFire;
        boss->step = 2;
        boss->stateTime = 0.0f;
        for (Thingy* horse : horses) horse->velocity.x = 0.0f;
    };
    for (int i = 0; i < 120; ++i) {
        hold();
        run->step(kStep);
    }
    double total = 0.0;
    for (auto _ : state) {
        hold();
        const Clock::time_point start = Clock::now();
        run->step(kStep);
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perStep = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["percent_of_60Hz_frame"] = perStep * 60.0 * 100.0;
    std::vector<Thingy*> bullets;
    world->collectGroup(1, bullets);
    state.counters["bullets"] = static_cast<double>(bullets.size());
    boss->dead = true;
    for (Thingy* t : horses) t->dead = true;
    for (Thingy* t : others) t->dead = true;
    run->step(kStep);
}
BENCHMARK(BM_BossArenaUpdateStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    Bench::fixRendererThreads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
