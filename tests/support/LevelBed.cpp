/*
 * Runs single game objects in a headless level whose time the test moves by hand. The constructor
 * joins the test's scene, camera, tiles and events to the game through a borrowed session that
 * shares the game's world. Objects are spawned into that world, and each step advances the timers
 * before the world updates. The enemy check at the end builds a bed of its own to compare the
 * factory's classes with a test's table.
 */
#include "tests/support/LevelBed.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

namespace testkit {

namespace {

// Registered for kTargetType by targetClass_, which is what makes the unchecked cast in
// spawnTarget hold.
Thingy* makeTarget(Quorvan::Unit* unit) {
    return new Target(unit);
}

}  // namespace

int Target::hit(Thingy*, Quorvan::Vec3, Quorvan::Vec3, float damage, int, Quorvan::Vec3) {
    // Health is left as it is, so a target can go on taking hits: damage of 10 and then 5 gives 2
    // hits and a damageTaken of 15.
    ++hits;
    damageTaken += damage;
    return 1;
}

LevelBed::LevelBed(int width, int height)
    : engine(Workdir::Run, width, height),
      camera(std::make_unique<GameCamera>()),
      targetClass_(kTargetType, makeTarget) {
    camera->camera = new Quorvan::Camera();
    camera->camera->init(&scene, Quorvan::Vec3{0, 0, 400}, Quorvan::Quat{}, 30.0f, engine.renderer->aspect);
    level_ = std::make_unique<BorrowedLevel>(game, camera.get(), &tiles, &events);
    level_->session.world = game.world;
    tiles.scene = &scene;
    game.world->levelScene = &scene;
    gameTimer = Quorvan::TimerManager::instance()->getTimer("game");
    bossTimer = Quorvan::TimerManager::instance()->getTimer("boss");
    playerTimer = Quorvan::TimerManager::instance()->getTimer("player");
}

LevelBed::~LevelBed() {
    game.world->clear();
    game.world->levelScene = nullptr;
    level_->session.world = nullptr;  // the session's tear-down must find nothing of the game's
    level_.reset();
}

World& LevelBed::world() {
    return *game.world;
}

Session& LevelBed::session() {
    return level_->session;
}

Thingy* LevelBed::spawn(int typeId, const std::string& meshName, Quorvan::Vec3 position,
                        Quorvan::Quat rotation) {
    return game.world->spawnThingy(typeId, meshName, position, rotation, 0);
}

Target* LevelBed::spawnTarget(Quorvan::Vec3 position, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax) {
    // A mesh of its own per target, without a file, that only gives the box.
    const std::string mesh = "test/target" + std::to_string(targets_++);
    Quorvan::MeshData* data = engine.managers->unitManager->getMesh(mesh);
    // The box is filled in before the spawn, so the new object finds it from the start.
    data->boxMin = boxMin;
    data->boxMax = boxMax;
    return static_cast<Target*>(spawn(kTargetType, mesh, position));
}

std::vector<int> LevelBed::factoryTypesInGroup(int group) {
    std::vector<int> types;
    // Only ids up to 1000 are tried; a class registered above that needs a higher bound, or the
    // enemy check will not see it.
    for (int id = 0; id <= 1000; ++id) {
        if (!findThingyClass(id)) continue;
        const Thingy* made = spawn(id, "props/marker", {0, 0, 0});
        // The group is read before the world is cleared, as the object may not be used after that.
        if (made && made->group == group) types.push_back(id);
        world().clear();
    }
    return types;
}

void LevelBed::step(float dt) {
    gameTimer->dt = dt;
    gameTimer->total += dt;
    for (Quorvan::Timer* timer : {bossTimer, playerTimer}) {
        // A paused timer gets a dt of 0 as well as a halted total, so code that reads only dt
        // stands still too.
        timer->dt = timer->paused != 0.0f ? 0.0f : dt;
        timer->total += timer->dt;
    }
    ++engine.renderer->updateCounter;
    game.world->update();
}

void LevelBed::run(float seconds, float dt) {
    // run(1, 0.25) makes 4 steps, and run(1, 0.3) also makes 4, ending at 1.2. The small margin
    // prevents an extra step when rounding leaves the sum just short of the end. dt must be above
    // 0, or the loop does not finish.
    for (float t = 0; t < seconds - 1e-6f; t += dt) step(dt);
}

float LevelBed::now() const {
    return static_cast<float>(gameTimer->total);
}

const std::vector<int> kEnemiesInTheirOwnSuites = {
    ThingyType::FlyingRobotHeadBomb, ThingyType::WindFan,
    ThingyType::TrainBomb,           ThingyType::MinecartBandit,
    ThingyType::EnemySawBladePath,   ThingyType::BigMacBoss,
    ThingyType::TrainBoss,           ThingyType::BionicBoss,
    ThingyType::CloneBoss,           ThingyType::MechBoss,
};

void expectEveryEnemyClassIn(const std::vector<int>& tableTypes) {
    LevelBed bed;
    const std::vector<int> enemies = bed.factoryTypesInGroup(ThingyGroup::Enemies);
    // Guards against a sweep that finds few or no enemies, with which the loop below would pass
    // while checking next to nothing.
    EXPECT_GT(enemies.size(), 30u);
    const auto holds = [](const std::vector<int>& types, int type) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    // The loop goes over what the factory makes, so a table type outside the enemies' group is
    // ignored. A type in neither list fails the first check, and one in both fails the second.
    for (int type : enemies) {
        const bool rows = holds(tableTypes, type);
        const bool named = holds(kEnemiesInTheirOwnSuites, type);
        EXPECT_TRUE(rows || named) << "type " << type << " has no row";
        EXPECT_FALSE(rows && named) << "type " << type << " has rows and is named as pinned in its own suite";
    }
}

}  // namespace testkit
