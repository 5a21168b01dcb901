/*
 * Finds points on a horse's bones and takes a killed or escaped horse out of play. The caller
 * keeps the dying countdown and the effects flag and passes both by reference, so the dying step
 * holds no state of its own. The dying and the leaving of the screen end alike: the dead flag is
 * set first, then the spawning event is told.
 */
#include "game/enemies/HorseRider.h"

#include <algorithm>

#include "engine/animation/Skeleton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/GameCamera.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

// The effects' points leave the unit's scale out.
Vec3 unscaledBonePoint(const Quorvan::Unit* unit, const char* bone) {
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation, unit->getBonePosition(bone));
    return unit->position + turned;
}

}  // namespace

Vec3 horseBonePoint(const Quorvan::Unit* unit, const char* bone) {
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation, unit->getBonePosition(bone));
    return unit->position + Quorvan::componentProduct(turned, unit->scale);
}

void shrinkRider(Quorvan::Unit* unit) {
    const int bone = unit->findBone(horsebones::kRider);
    if (bone >= 0) unit->skeleton->bones[static_cast<size_t>(bone)].localScale = Vec3{0.75f, 0.75f, 0.75f};
}

void horseDyingStep(Thingy& horse, float& timeLeft, bool& effectsDone, float dt) {
    timeLeft -= dt;
    horse.hitFlash = 1.0f;
    // Clamping 0 into a band one step's braking wide brings the speed toward rest without
    // overshooting: at dt 0.1 a speed of 30 becomes 24, and a speed of 4 becomes 0.
    horse.velocity.x =
        Quorvan::floatClamp(0.0f, horse.velocity.x - 60.0f * dt, horse.velocity.x + 60.0f * dt);
    if (!effectsDone && timeLeft < 0.08f) {
        World* world = level::world();
        if (world && world->levelScene)
            for (const char* bone : {horsebones::kShoulder, horsebones::kRider})
                spawnEffect(world->levelScene, "bandit_death", unscaledBonePoint(horse.unit, bone),
                            horse.unit->rotation);
        effectsDone = true;
    }
    if (timeLeft < 0.0f) {
        horse.dead = true;
        tellSpawningEventAndForget(horse);
    }
}

bool horseFarOffScreen(const Thingy& horse) {
    const GameCamera* camera = level::camera();
    if (!camera || !camera->camera) return false;
    const Vec3 s = camera->camera->project(horse.unit->position);
    const Vec3& v = horse.velocity;
    // Each limit also asks for motion outward, so a horse at screen x -1.5 that moves right is
    // kept: it is still on its way in.
    return (v.y < -100.0f && s.y > 2.0f) || (v.x > 0.0f && s.x > 2.0f) || (v.x < 0.0f && s.x < -1.0f);
}

void removeHorseOffScreen(Thingy& horse) {
    // A dead horse has been told of already: its removal must not tell its event a third time.
    if (horse.dead || !horseFarOffScreen(horse)) return;
    horse.dead = true;
    tellSpawningEventAndForget(horse);
}
