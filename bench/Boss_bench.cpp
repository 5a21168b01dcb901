// Boss arenas on the game's real renderer at 1280 x 720 (level000 as the arena, its player made
// unhurtable so the fight never ends), all in view of the camera:
// - a crowded arena: BigMacBoss in its upfire, one bullet a step, beside ten galloping horse bandits
//   (held in view), ten robots and ten turrets; one update step;
// - the locomotive's arena: TrainBoss in its jet, one fireball a step (about a hundred alive), with
//   a fire bomb burning on the floor; one update step, and one whole frame through the post chain.
// Run it under Xvfb from the build folder:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/Boss_bench
//
// Targets: an update step under 5 % of a 1/60 s frame (the counter percent_of_60Hz_frame); the
// locomotive's frame under 1/60 s (percent_of_60Hz_frame of the frame benchmark under 100).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/LevelRun.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/TrainBomb.h"
#include "game/enemies/TrainBoss.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

namespace {

using Clock = std::chrono::steady_clock;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// The player of level000, which nothing may hurt while it is tinted.
Thingy* levelPlayer(World* world) {
    std::vector<Thingy*> players;
    world->collectGroup(ThingyGroup::Players, players);
    return players.empty() ? nullptr : players[0];
}

// The one level run of the process.
Bench::LevelRun* levelRun() {
    static Bench::LevelRun* run = new Bench::LevelRun();
    return run;
}

// The level's player, or null with the benchmark skipped (no window, no player).
Thingy* arenaPlayer(benchmark::State& state, Bench::LevelRun* run) {
    if (!run->ok()) {
        state.SkipWithError("no window");
        return nullptr;
    }
    Thingy* player = levelPlayer(run->game->world);
    if (!player) state.SkipWithError("no player");
    return player;
}

void BM_BossArenaUpdateStep(benchmark::State& state) {
    Bench::LevelRun* run = levelRun();
    Thingy* player = arenaPlayer(state, run);
    if (!player) return;
    World* world = run->game->world;
    const auto shield = [player] { player->hitFlash = 1.0f; };
    // The crowd goes by refs: a rider may leave or be shot between steps.
    std::vector<ThingyRef> horses, others;
    auto* boss = static_cast<BigMacBoss*>(
        world->spawnThingy(ThingyType::BigMacBoss, "bosses/bigmac", Vec3{-200, 5, 0}, Quat{}));
    const ThingyRef bossRef = world->ref(boss);
    for (int i = 0; i < 10; ++i) {
        const float x = -310.0f + 16.0f * static_cast<float>(i);
        horses.push_back(world->ref(
            world->spawnThingy(ThingyType::EnemyHorseBandit, "horsebandit", Vec3{x, 5, 0}, Quat{})));
        others.push_back(world->ref(
            world->spawnThingy(ThingyType::Robot1, "enemies/robot1", Vec3{x + 4.0f, 5, 0}, Quat{})));
        others.push_back(world->ref(
            world->spawnThingy(ThingyType::Turret, "enemies/turret", Vec3{x + 8.0f, 5, 0}, Quat{})));
    }
    const auto each = [world](const std::vector<ThingyRef>& refs, auto&& what) {
        for (ThingyRef ref : refs)
            if (Thingy* t = world->resolve(ref)) what(t);
    };
    // Through the intro and into the fight before the time starts.
    boss->activate();
    for (int i = 0; i < 600 && boss->frame.state != BossState::Wait; ++i) {
        shield();
        run->step(kStep);
    }
    const auto hold = [&] {
        shield();
        // The stream's step, for ever; the horses gallop on the spot.
        if (auto* b = static_cast<BigMacBoss*>(world->resolve(bossRef))) {
            b->frame.state = BigMacBoss::kUpFire;
            b->frame.step = 2;
            b->frame.stateTime = 0.0f;
        }
        each(horses, [](Thingy* horse) { horse->velocity.x = 0.0f; });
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
    world->collectGroup(ThingyGroup::Bullets, bullets);
    state.counters["bullets"] = static_cast<double>(bullets.size());
    int crowd = 0;
    each(horses, [&crowd](Thingy*) { ++crowd; });
    each(others, [&crowd](Thingy*) { ++crowd; });
    state.counters["crowd"] = crowd;
    const auto kill = [](Thingy* t) { t->dead = true; };
    each({bossRef}, kill);
    each(horses, kill);
    each(others, kill);
    run->step(kStep);
}
BENCHMARK(BM_BossArenaUpdateStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The locomotive in its jet beside the player, a bomb burning on the floor between them. Each
// iteration holds the jet in its firing second and the bomb in its spread, then runs one update
// step (frame == false) or one update step and one frame (frame == true), timing the part asked.
void trainArena(benchmark::State& state, bool frame) {
    Bench::LevelRun* run = levelRun();
    Thingy* player = arenaPlayer(state, run);
    if (!player) return;
    World* world = run->game->world;
    const Vec3 p = player->unit->position;
    auto* boss = static_cast<TrainBoss*>(
        world->spawnThingy(ThingyType::TrainBoss, "bosses/trainboss", p + Vec3{90, 0, 0}, Quat{}));
    auto* bomb = static_cast<TrainBomb*>(
        world->spawnThingy(ThingyType::TrainBomb, "bomb1", p + Vec3{40, 20, 0}, Quat{}));
    const ThingyRef bombRef = world->ref(bomb);
    bomb->velocity = Vec3{};
    // The camera where the intro would have left it: the arena's framing.
    boss->panTarget = boss->arenaOrigin + Vec3{0, 60, 300};
    const ThingyRef bossRef = world->ref(boss);
    const auto hold = [&] {
        player->hitFlash = 1.0f;
        if (auto* b = static_cast<TrainBoss*>(world->resolve(bossRef))) {
            b->frame.state = TrainBoss::kMouthFire;
            b->frame.step = 1;
            if (b->frame.stateTime > 1.9f || b->frame.stateTime < 0.5f) b->frame.stateTime = 0.5f;
        }
        if (auto* b = static_cast<TrainBomb*>(world->resolve(bombRef)); b && b->exploded) b->flameStep = 5;
    };
    // Into the jet, the bomb on the floor, until the fireballs come and go at an even rate.
    for (int i = 0; i < 180; ++i) {
        hold();
        run->step(kStep);
    }
    if (frame)
        for (int i = 0; i < 10; ++i) run->frame();
    double total = 0.0;
    for (auto _ : state) {
        hold();
        const Clock::time_point start = Clock::now();
        run->step(kStep);
        if (frame) run->frame();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perIteration = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["percent_of_60Hz_frame"] = perIteration * 60.0 * 100.0;
    std::vector<Thingy*> shots;
    world->collectGroup(ThingyGroup::Bullets, shots);
    int fireballs = 0;
    for (const Thingy* t : shots) fireballs += t && t->typeId == ThingyType::FireBallCannonShot ? 1 : 0;
    state.counters["fireballs"] = fireballs;
    const auto* b = static_cast<TrainBomb*>(world->resolve(bombRef));
    state.counters["bomb_burning"] = b && b->exploded ? 1 : 0;
    state.counters["effects"] = static_cast<double>(world->levelScene->effects.size());
    if (Thingy* t = world->resolve(bossRef)) t->dead = true;
    if (Thingy* t = world->resolve(bombRef)) t->dead = true;
    run->step(kStep);
}

void BM_TrainArenaUpdateStep(benchmark::State& state) {
    trainArena(state, false);
}
BENCHMARK(BM_TrainArenaUpdateStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TrainArenaFrame(benchmark::State& state) {
    trainArena(state, true);
}
BENCHMARK(BM_TrainArenaFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    Bench::fixRendererThreads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
