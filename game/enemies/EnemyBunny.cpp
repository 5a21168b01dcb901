/*
 * Hops an enemy along through three phases held in waiting and onGround: sitting, counting down on
 * the ground, and flying. hopTimer counts down on the ground and up in the air, so each change of
 * phase has to set it anew. Turning, contact damage and the tint run at the end of update in every
 * phase.
 */
#include "game/enemies/EnemyBunny.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyDeath.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

EnemyBunny::EnemyBunny(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    health = 1.0f;
    hopTimer = 1.0f;
    onGround = true;
    waiting = true;
    setAnimation(unit, Plays::kIdle);
    setNextAnimation(unit, Plays::kJump);
    setNextAnimation(unit, Plays::kLand);
    unit->makeMaterialsUnique();
    unit->scale = Vec3{1.2f, 1.2f, 1.2f};
    updateHitFlash(0.0f, 0.01f);
    boxHalfExtents = Vec3{10.0f, 10.0f, 40.0f};
    facing = static_cast<float>(facingFromAxis(unit->rotation));
}

void EnemyBunny::update(float time, float dt) {
    World* world = level::world();
    const Vec3 p = unit->position;
    if (waiting) {
        const Thingy* player = world ? world->findNearest(ThingyGroup::Players, p.x, p.y, p.z) : nullptr;
        if (player && Quorvan::vec3Length(player->unit->position - p) < 87.0f) {
            waiting = false;
            hopTimer = 0.1f;
        }
    } else if (onGround) {
        hopTimer -= dt;
        if (hopTimer < 0.0f) {
            playAnimation(unit, Plays::kJump, 0.05f);
            onGround = false;
            // Set at take-off, but fly moves nothing until hopTimer passes 0.1. From then on 150
            // up against gravity 300 peaks after about 0.5 s, some 37 high, and a hop on level
            // ground covers about 46.
            velocity = Vec3{46.0f * facing, 150.0f, 0.0f};
            hopTimer = 0.0f;
        }
    } else {
        fly(dt);
    }

    Quat target;
    Quorvan::quatFromAxisAngle(target, 0.5f * kPi * facing, Vec3{0, 1, 0});
    Quat turned;
    // The step is a share of the turn still left: at dt 0.02 it closes 14 percent of it.
    Quorvan::quatSlerp(turned, unit->rotation, target, 7.0f * dt, false);
    Quorvan::quatNormalize(turned);
    unit->rotation = turned;

    const Vec3 q = unit->position;
    contactDamage(*this, Vec3{q.x - 2, q.y + 1, q.z}, Vec3{q.x + 2, q.y + 5, q.z});
    updateHitFlash(time, dt);
}

void EnemyBunny::fly(float dt) {
    hopTimer += dt;
    if (hopTimer <= 0.1f) return;  // the crouch before it leaves the ground
    if (hopTimer > 0.4f) setLaterSpeed(unit, Plays::kJump, Plays::kJumpInFlight);
    velocity.y = velocity.y - 300.0f * dt;
    if (velocity.y < -150.0f) velocity.y = -150.0f;

    // Two half steps, so a hop meets the tile it would pass in one.
    const Vec3 box{5.0f, 5.0f, 0.0f};
    const Vec3 next = unit->position + velocity * dt;
    unit->position = (unit->position + next) * 0.5f;
    Vec3 normal;
    collideBoxWithTiles(this, normal, box, Vec3{});
    // A contact at the midpoint drops the second half of the move for this step.
    if (normal.x == 0.0f && normal.y == 0.0f) {
        unit->position = next;
        collideBoxWithTiles(this, normal, box, Vec3{});
    }
    // Only a pure side contact turns it; one that also has a y part keeps its course. 46 becomes
    // -23 until the next take-off sets the full speed again.
    if (normal.x != 0.0f && normal.y == 0.0f) {
        velocity.x *= -0.5f;
        facing = -facing;
    }
    if (normal.y < 0.0f && velocity.y > 0.0f) velocity.y = 0.0f;
    // The speed test keeps a floor touched while still rising from ending the hop.
    if (normal.y > 0.0f && velocity.y <= 0.0f) {
        velocity = Vec3{};
        onGround = true;
        hopTimer = 0.25f;
        playAnimation(unit, Plays::kLand, 0.05f);
    }
}

int EnemyBunny::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                    Vec3 direction) {
    return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(unit->position, kHitSize),
                       EnemyDeath{"animal_death"}, direction);
}
