/*
 * Flies the head along a line while bobbing about baseHeight, and runs its bombing as a cycle held
 * in beakOpenTime and nextBombTime. update moves the unit first, then takes at most one stage of
 * the cycle: find a target and open the beak, drop the bomb, or close the beak. The stages are
 * timed by the time passed in, the bob by its own sum of steps. The constructor divides the bones
 * between the animations so that flight and beak can play together.
 */
#include "game/enemies/FlyingRobotHead.h"

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

const char* const kBeak = "root|neck|head|head1";
const char* const kBombBone = "root|neck|head|head1|head2";

}  // namespace

FlyingRobotHead::FlyingRobotHead(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    Quorvan::Animation* fly = setAnimation(unit, Plays::kFly);
    if (Quorvan::Skeleton* skeleton = unit->skeleton) {
        // Bone -1 would reach the whole skeleton: without a beak bone no mask is narrowed to it.
        const int beak = unit->findBone(kBeak);
        if (fly && beak >= 0) skeleton->setAnimationBoneMask(fly, beak, true);
        for (const AnimationPlay* beakPlay : {&Plays::kOpenBeak, &Plays::kClosedBeak}) {
            Quorvan::Animation* beakMove = skeleton->getAnimation(beakPlay->name);
            if (!beakMove) continue;
            // True shuts the animation out from bone 0 down, then false lets it back in from the
            // beak down. The other order would shut the beak out again. Without a beak bone the
            // move stays shut out.
            skeleton->setAnimationBoneMask(beakMove, 0, true);
            if (beak >= 0) skeleton->setAnimationBoneMask(beakMove, beak, false);
            beakMove->layer = 1;
        }
    }
    playAnimation(unit, Plays::kClosedBeak, 0.0f);
    unit->makeMaterialsUnique();
    nextBombTime = 0.0f;
    stepCount = 0;
    beakOpenTime = -1.0f;
    bobTime = 0.0f;
    baseHeight = unit->position.y;
    Vec3 forward;
    Quorvan::quatAxisZ(forward, unit->rotation);
    velocity = forward * 30.0f;
    health = 2.0f;
    facing = velocity.x >= 0.0f ? 1 : -1;
}

Vec3 FlyingRobotHead::bombPoint() const {
    if (unit->findBone(kBombBone) < 0) return unit->position;
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation, unit->getBonePosition(kBombBone));
    return unit->position + turned;
}

void FlyingRobotHead::update(float time, float dt) {
    const Vec3 p = unit->position;
    contactDamage(*this, p - Vec3{3, 3, 3}, p + Vec3{3, 3, 3});

    // velocity.y takes no part: height comes from the bob alone, so a tilted spawn rotation does
    // not make the head climb. At bobTime 0.25 the sine is 1 and the head is 0.5 above baseHeight.
    Vec3 next{p.x + velocity.x * dt, baseHeight + 0.5f * Quorvan::floatSin(2.0f * kPi * bobTime),
              p.z + velocity.z * dt};
    stepCount += 1;
    bobTime += dt;
    // Out of the tile plane where tiles lie just ahead.
    const TileMap* map = level::tileMap();
    // Looks 0.3 s ahead, 9 units at a speed of 30, and at depth 0 rather than at its own depth, so
    // it still sees the tiles after it has moved out of their plane.
    const bool tilesAhead = map && map->getTileAt(next.x + 0.3f * velocity.x, next.y, 0.0f, kTileSolid);
    // Going from 3 to 8 at 30 a second takes about 0.17 s, less than the 0.3 s of warning.
    next.z = Quorvan::floatApproach(next.z, tilesAhead ? 8.0f : 3.0f, 30.0f * dt);
    unit->position = next;

    World* world = level::world();
    const float f = static_cast<float>(facing);
    if (stepCount % 4 == 0 && beakOpenTime < 0.0f && nextBombTime < time) {
        std::vector<Thingy*> players;
        if (world) {
            // The low x edge of the box for either facing, so that its corners stay in ascending
            // order.
            const float x0 = facing > 0 ? next.x : next.x - 80.0f;
            world->collectInBox(players, Vec3{x0, next.y - 100.0f, next.z - 100.0f},
                                Vec3{x0 + 80.0f, next.y + 100.0f, next.z + 100.0f});
        }
        if (!players.empty()) {
            // The player's x led by its speed over the height between them.
            const Thingy* target = players.front();
            const Vec3 at = target->unit->position;
            const Vec3 v = target->velocity;
            // Height over 80 serves as the fall time. With the head 50 above a player running at
            // 20, the lead is 50 * 20 / 80 = 12.5.
            const float lead = at.x + Quorvan::floatAbs(next.y - (at.y + 0.2f * v.y)) * v.x / 80.0f;
            // Bounded on one side only: a led point that has already passed behind the head also
            // starts a run.
            if ((f > 0.0f && lead < next.x + 22.0f) || (f < 0.0f && lead > next.x - 22.0f)) {
                playAnimation(unit, Plays::kOpenBeak, 0.1f);
                beakOpenTime = time;
            }
        }
    } else if (beakOpenTime >= 0.0f && time > beakOpenTime + 0.02f && nextBombTime < time) {
        nextBombTime = time + 1.5f;
        const int r = Quorvan::randomInt();
        // The low seven bits are all zero for one value in 128.
        const char* mesh = (r & 127) == 0 ? "bombfish" : "bomb1";
        // The bomb gets the head's rotation and reads its sideways speed from it, so it starts out
        // moving the way the head flies.
        if (world) world->spawnThingy(ThingyType::FlyingRobotHeadBomb, mesh, bombPoint(), unit->rotation, 0);
    } else if (beakOpenTime >= 0.0f && time > beakOpenTime + 0.5f) {
        playAnimation(unit, Plays::kClosedBeak, 0.2f);
        beakOpenTime = -1.0f;
    }
    updateHitFlash(time, dt);
}

int FlyingRobotHead::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                         Vec3 direction) {
    EnemyDeath death;
    death.effect = "animal_death";
    return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(unit->position, kHitSize), death, direction);
}
