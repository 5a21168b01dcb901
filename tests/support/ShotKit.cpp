#include "tests/support/ShotKit.h"

#include <cmath>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/BounceBullet.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

namespace testkit {

namespace {

Thingy* makeEnemyTarget(Quorvan::Unit* unit) {
    return new ShotTarget(unit, ThingyGroup::Enemies);
}
Thingy* makePlayerTarget(Quorvan::Unit* unit) {
    return new ShotTarget(unit, ThingyGroup::Players);
}

}  // namespace

ShotTarget::ShotTarget(Quorvan::Unit* unitArg, int groupArg) : Thingy(unitArg, groupArg) {}

int ShotTarget::hit(Thingy* attacker, Quorvan::Vec3, Quorvan::Vec3, float damage, int,
                    Quorvan::Vec3 direction) {
    Strike strike;
    strike.attackerType = attacker ? attacker->typeId : 0;
    // The cast gives null for a null attacker and for other classes, so the generation then stays
    // -1.
    if (auto* bounce = dynamic_cast<BounceBullet*>(attacker)) strike.attackerGeneration = bounce->generation;
    strike.damage = damage;
    strike.direction = direction;
    strikes.push_back(strike);
    hitFlash = 1.0f;
    return 1;
}

ShotRange::ShotRange()
    : game(engine.game()),
      scene(std::make_unique<Quorvan::Scene>()),
      level(game, &camera, &map),
      enemyTargets_(kEnemyTargetType, makeEnemyTarget),
      playerTargets_(kPlayerTargetType, makePlayerTarget) {
    Quorvan::MeshData* box = Quorvan::gManagers->unitManager->getMesh("target");
    box->boxMin = Quorvan::Vec3{-1, 0, -1};
    box->boxMax = Quorvan::Vec3{1, 10, 1};
    camera.initForLevel(scene.get(), Quorvan::Vec3{0, 0, 180}, Quorvan::Quat{});
    map.scene = scene.get();
    World& w = world();
    w.levelScene = scene.get();
    // The scene destroys the workspace with itself.
    w.trailWorkspace = new Quorvan::GuiSceneWorkspace(scene.get(), 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
}

ShotRange::~ShotRange() {
    World& w = world();
    // The objects go while their scene still lives. The game outlives the scene, since members are
    // destroyed in reverse order of declaration, so its world must not keep pointers into it.
    w.clear();
    w.levelScene = nullptr;
    w.trailWorkspace = nullptr;
    map.scene = nullptr;
}

World& ShotRange::world() {
    return *game.world;
}

void ShotRange::step(float dt) {
    Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
    timers->step = dt;
    timers->substeps = 1;
    timers->updateTimers();
    // No frame is drawn here, so the counter is moved by hand, before the world's pass reads it.
    ++Quorvan::gManagers->renderer->updateCounter;
    world().update();
}

StandInPlayer* ShotRange::spawnPlayer(Quorvan::Vec3 feet) {
    // The cast holds because standIns registers StandInPlayer under this type id for as long as
    // the range lives.
    return static_cast<StandInPlayer*>(
        world().spawnThingy(ThingyType::PlayerStandard, "target", feet, Quorvan::Quat{}, 0));
}

ShotTarget* ShotRange::spawnTarget(Quorvan::Vec3 at, int typeId) {
    return static_cast<ShotTarget*>(world().spawnThingy(typeId, "target", at, Quorvan::Quat{}, 0));
}

Bullet* ShotRange::spawnBullet(int typeId, Quorvan::Vec3 at, Quorvan::Quat rotation, int targetGroup) {
    auto* bullet = static_cast<Bullet*>(world().spawnThingy(typeId, "bullet", at, rotation, 0));
    // The group is set after the spawn, so code that runs during the spawn does not see it yet.
    if (bullet) bullet->targetGroup = targetGroup;
    return bullet;
}

std::vector<Bullet*> ShotRange::bullets() {
    std::vector<Bullet*> out;
    for (Thingy* thingy : world().groups[ThingyGroup::Bullets])
        if (thingy) out.push_back(static_cast<Bullet*>(thingy));
    return out;
}

// Dividing by 360 rather than 180 turns the full angle in degrees into half of it in radians. For
// a camera at z 180 with fovY 90, halfHeight is 180 * tan(45 degrees) = 180, so sy 0 lies 180
// above the camera's y, 0.5 level with it and 1 180 below. This holds only while the camera looks
// straight down -z.
Quorvan::Vec3 ShotRange::screenPoint(float sx, float sy) const {
    const Quorvan::Camera& view = *camera.camera;
    const float halfHeight = view.position.z * std::tan(view.fovY * 3.14159265358979f / 360.0f);
    const float halfWidth = halfHeight * view.aspect;
    return Quorvan::Vec3{view.position.x + (2.0f * sx - 1.0f) * halfWidth,
                         view.position.y + (1.0f - 2.0f * sy) * halfHeight, 0.0f};
}

}  // namespace testkit
