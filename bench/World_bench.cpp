// One world step with a crowd (run it from the build folder: bench/World_bench): on a map of 200 x 40
// cells with a floor and walls, 40 bandits in the stand, crouch, cover, run, jump-attack and fall
// modes and 20 simple enemies that pace and ram, 20 platforms of the four kinds, 100 enemy bullets and
// the player, all within a few screens of the player. One iteration is one World::update at 1/60 s
// on the null renderer; between iterations (outside the measurement) the bullets and the bandits that
// have gone are replaced, so every step carries the whole crowd.
//
// Target: one step under 2 % of a 1/60 s frame (333 us) in RelWithDebInfo.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Unit.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "platform/Platform.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/TestTypeIds.h"

namespace {

namespace fs = std::filesystem;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWidth = 200, kHeight = 40;
constexpr float kOriginX = -1000.0f, kOriginY = -20.0f;
constexpr int kPacerType = testkit::TestTypeId::BenchPacer;
constexpr int kBandits = 40, kPacers = 20, kPlatforms = 20, kBullets = 100;

// A plain enemy of the protocol: paces its floor, rams the player, answers hits with its body box.
class Pacer : public Thingy {
  public:
    explicit Pacer(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies) {
        health = 3.0f;
        facing = facingFromAxis(unit->rotation);
        home = unit->position.x;
    }
    void update(float time, float dt) override {
        Vec3& p = unit->position;
        p.x += 30.0f * static_cast<float>(facing) * dt;
        if (Quorvan::floatAbs(p.x - home) > 40.0f) facing = p.x > home ? -1 : 1;
        contactDamage(*this, Vec3{p.x - 3, p.y, p.z - 4}, Vec3{p.x + 3, p.y + 12, p.z + 4});
        updateHitFlash(time, dt);
    }
    int hit(Thingy*, Vec3 boxMin, Vec3 boxMax, float damage, int, Vec3 direction) override {
        return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(unit->position, 3, 0, 12),
                           EnemyDeath{"animal_death", false, true}, direction);
    }
    int facing = 1;
    float home = 0.0f;
};

Quat facingTurn(int facing) {
    const float half = static_cast<float>(facing) * Quorvan::kPi / 4.0f;
    return Quat{Quorvan::floatCos(half), 0.0f, Quorvan::floatSin(half), 0.0f};
}

class Crowd {
  public:
    Crowd() {
        documents_ = fs::temp_directory_path() / ("qv-world-bench-" + std::to_string(::getpid()));
        fs::create_directories(documents_);
        Platform::setDocumentsFolderOverride(documents_.string());
        Quorvan::captureLog(&log_);
        fs::current_path(QV_RUN_DIR);
        Platform::useManualClock(0);
        renderer_ = new Quorvan::NullRenderer();
        managers_ = new Quorvan::Managers(renderer_);
        renderer_->init("bench", 1280, 720, 32, false);
        game_ = new Game();
        game_->currentLevel = 2;
        game_->startSession();
        world = game_->world;
        world->clear();
        timer = Quorvan::TimerManager::instance()->getTimer("game");

        // The floor, with a wall of two cells every 25 cells.
        TileMap& map = *game_->session->tileMap;
        map.setGrid(kOriginX, kOriginY, kWidth, kHeight);
        for (int ix = 0; ix < kWidth; ++ix) {
            for (int iy = 0; iy <= 2; ++iy) place(map, ix, iy);
            if (ix % 25 == 0 && ix > 0) {
                place(map, ix, 3);
                place(map, ix, 4);
            }
        }

        Thingy* player = world->spawnThingy(ThingyType::PlayerStandard, "player", Vec3{0, 6, 0}, Quat{}, 0);
        player->health = player->maxHealth = 1e9f;  // it takes the hits without dying
        for (int i = 0; i < 60; ++i) step();        // the camera settles on the player

        for (int i = 0; i < kPlatforms; ++i) {
            const int types[4] = {ThingyType::MovingPlatform, ThingyType::CircleingPlatform,
                                  ThingyType::BounceShroom, ThingyType::FallPlatform};
            const char* meshes[4] = {"platforms/platform", "platforms/platform", "platforms/shroom",
                                     "platforms/fallplatform"};
            const float x = -380.0f + 40.0f * static_cast<float>(i);
            world->spawnThingy(types[i % 4], meshes[i % 4], Vec3{x, i % 4 == 2 ? 5.0f : 45.0f, 0}, Quat{}, 0);
        }
        for (int i = 0; i < kPacers; ++i)
            world->spawnThingy(kPacerType, "test/pacer", Vec3{-390.0f + 41.0f * static_cast<float>(i), 5, 0},
                               facingTurn(i % 2 ? 1 : -1), 0);
        topUp();
    }
    ~Crowd() {
        world->clear();
        delete game_;
        managers_->destroyManagers();
        delete managers_;
        Quorvan::captureLog(nullptr);
        Platform::useRealClock();
        Platform::setDocumentsFolderOverride("");
        std::error_code ec;
        fs::remove_all(documents_, ec);
    }

    // Replaces the bullets and the bandits that have gone.
    void topUp() {
        int bandits = 0, bullets = 0;
        for (Thingy* t : world->groups[ThingyGroup::Enemies])
            if (t && t->typeId == ThingyType::Bandit1) ++bandits;
        for (Thingy* t : world->groups[ThingyGroup::Bullets])
            if (t) ++bullets;
        const int modes[6] = {Bandit1::kStand, Bandit1::kCrouch,     Bandit1::kCover,
                              Bandit1::kRun,   Bandit1::kJumpAttack, Bandit1::kFall};
        for (; bandits < kBandits; ++bandits) {
            const float x = Quorvan::randomRange(-400.0f, 400.0f);
            const int mode = modes[nextBandit_++ % 6];
            const float y = mode == Bandit1::kFall ? 60.0f : 5.0f;
            Thingy* bandit = world->spawnThingy(ThingyType::Bandit1, "enemies/bandit", Vec3{x, y, 0},
                                                facingTurn(x > 0 ? -1 : 1), 0);
            if (bandit) bandit->setParam(0, static_cast<float>(mode));
        }
        for (; bullets < kBullets; ++bullets) {
            const float a = Quorvan::randomRange(-3.14159f, 3.14159f);
            const Vec3 at{Quorvan::randomRange(-150.0f, 150.0f), Quorvan::randomRange(10.0f, 90.0f), 0};
            world->spawnThingy(ThingyType::Bullet, "bullet", at,
                               Quat{Quorvan::floatCos(a / 2), 0, 0, Quorvan::floatSin(a / 2)}, 0);
        }
    }
    // The clock of one step; then the world's pass.
    void advance() {
        timer->dt = kStep;
        timer->total += kStep;
        ++renderer_->updateCounter;
    }
    void step() {
        advance();
        world->update();
        game_->session->gameCamera->update();
    }

    World* world = nullptr;
    Quorvan::Timer* timer = nullptr;

  private:
    static void place(TileMap& map, int ix, int iy) {
        auto* tile = new TileDef();
        tile->name = "bench/floor";
        tile->position =
            Vec3{kOriginX + 10.0f * static_cast<float>(ix), kOriginY + 10.0f * static_cast<float>(iy), 0};
        map.placeTile(tile);
    }

    fs::path documents_;
    std::vector<std::string> log_;
    Quorvan::NullRenderer* renderer_ = nullptr;
    Quorvan::Managers* managers_ = nullptr;
    Game* game_ = nullptr;
    int nextBandit_ = 0;
    testkit::ClassOverride pacers_{kPacerType,
                                   [](Quorvan::Unit* unit) -> Thingy* { return new Pacer(unit); }};
};

void BM_WorldStepWithACrowd(benchmark::State& state) {
    Crowd crowd;
    double total = 0.0;
    for (auto _ : state) {
        crowd.topUp();
        crowd.advance();
        const auto start = std::chrono::steady_clock::now();
        crowd.world->update();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perStep = total / static_cast<double>(state.iterations());
    state.counters["share_of_frame_pct"] = 100.0 * perStep / kStep;
    int objects = 0;
    for (const auto& group : crowd.world->groups)
        for (Thingy* t : group)
            if (t) ++objects;
    state.counters["objects"] = objects;
}
BENCHMARK(BM_WorldStepWithACrowd)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
