/*
 * Moves the bird by its facing each update, then hangs the rider from the new position, so the
 * rider follows without lag. The rider link is resolved afresh every time, and the first update
 * that finds none starts the riderless beat. Hits bypass the class's own state through a free
 * function that needs only a unit and its health.
 */
#include "game/enemies/CarrierBird.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

int carrierBirdHit(Thingy* self, Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                   Vec3 direction) {
    return strikeEnemy(*self, boxMin, boxMax, damage, bodyBoxAt(self->unit->position, CarrierBird::kHitSize),
                       EnemyDeath{"animal_death"}, direction);
}

CarrierBird::CarrierBird(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    health = 1.0f;
    rider = ThingyRef{};
    setAnimation(unit, Plays::kFly);
    fly2Pending = true;
    // Comes before the first flash update, so the flash works on this bird's own materials and not
    // on shared ones.
    unit->makeMaterialsUnique();
    updateHitFlash(0.0f, 0.01f);
    facing = static_cast<float>(facingFromAxis(unit->rotation, kFacingAxisZ));
}

void CarrierBird::update(float time, float dt) {
    Vec3 at = unit->position;
    at.x += facing * 40.0f * dt;
    unit->position = at;

    // Gone past the far edge in its direction of flight.
    const GameCamera* camera = level::camera();
    if (camera && camera->camera) {
        const float x = camera->camera->project(at).x;
        // Only the edge ahead counts: flying right, a bird at projected x -0.6 lives on and can
        // enter the screen. The rest of the update still runs after the mark.
        if ((facing > 0.0f && x > 1.4f) || (facing < 0.0f && x < -0.4f)) markDead(*this);
    }

    const World* world = level::world();
    Thingy* hanging = world ? world->resolve(rider) : nullptr;
    if (hanging) {
        // Overwrites the rider's position: a bird at (100, 60) facing -1 puts it at (104, 35).
        hanging->unit->position = Vec3{at.x - 4.0f * facing, at.y - 25.0f, at.z};
    } else if (fly2Pending) {
        rider = ThingyRef{};
        // The riderless beat takes over where the wings are, once.
        Quorvan::Skeleton* skeleton = unit->skeleton;
        const Quorvan::Animation* fly = skeleton ? skeleton->getAnimation(Plays::kFly.name) : nullptr;
        // Stays 0 without a skeleton or a "fly" animation.
        const float beat = fly ? fly->time : 0.0f;
        if (Quorvan::Animation* fly2 = playAnimation(unit, Plays::kFly2, 0.1f)) fly2->setTime(beat);
        fly2Pending = false;
    }

    contactDamage(*this, Vec3{at.x - 2.0f, at.y - 2.0f, at.z}, Vec3{at.x + 2.0f, at.y + 2.0f, at.z});
    updateHitFlash(time, dt);
}

int CarrierBird::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 direction) {
    return carrierBirdHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}
