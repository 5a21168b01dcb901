/*
 * Drives a drifting rock from its spawn to its end. The constructor turns the spawn rotation into
 * a velocity, which alone holds the course from then on, because update overwrites the rotation
 * with the tumble. A solid tile ahead or a fatal shot ends it through burst, while drifting off
 * below the screen marks it dead without an effect.
 */
#include "game/enemies/EnemyAsteroid.h"

#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

EnemyAsteroid::EnemyAsteroid(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    spinAngle = 0.0f;
    scale = 1.0f;
    health = 3.0f;
    // Drawn one by one, in this order.
    const float z = Quorvan::randomRange(-1.0f, 1.0f);
    const float y = Quorvan::randomRange(-1.0f, 1.0f);
    const float x = Quorvan::randomRange(-1.0f, 1.0f);
    Quorvan::vec3Normalized(spinAxis, Vec3{x, y, z});
    spinSpeed = Quorvan::randomRange(2.0f, 6.0f);

    Vec3 drift;
    Quorvan::quatAxisX(drift, unit->rotation);
    velocity = drift * 10.0f;
    unit->makeMaterialsUnique();
    unit->scale = Vec3{scale, scale, scale};
    if (drift.y < -0.1f) health = 2.0f;
    updateHitFlash(0.0f, 0.01f);
}

void EnemyAsteroid::setParam(int key, float value) {
    if (key == 0) {
        scale = value;
        unit->scale = Vec3{value, value, value};
    } else if (key == 1) {
        Vec3 direction;
        // Keeps the course and replaces the speed; a negative value turns the rock back. A speed
        // of 0 wipes out the course as well, so a later key 1 has none to go by.
        Quorvan::vec3Normalized(direction, velocity);
        velocity = direction * value;
    }
}

void EnemyAsteroid::burst() {
    // Keeps a rock that is already dead from showing a second explosion.
    if (dead) return;
    if (World* world = level::world(); world && world->levelScene)
        spawnEffect(world->levelScene, "bomb1_explosion", unit->position, Quorvan::Quat{});
    markDead(*this);
}

void EnemyAsteroid::update(float time, float dt) {
    spinAngle += spinSpeed * dt;
    Quorvan::Quat turn;
    // Built afresh from the total angle rather than added to the last rotation, so rounding errors
    // don't pile up in it.
    Quorvan::quatFromAxisAngle(turn, spinAngle, spinAxis);
    Quorvan::quatNormalize(turn);
    unit->rotation = turn;
    unit->position += velocity * dt;

    const Vec3 p = unit->position;
    // The contact box stays 1 inside the hit radius on each side: half-width 4 at scale 1, 9 at
    // scale 2.
    const float h = 5.0f * scale - 1.0f;
    contactDamage(*this, Vec3{p.x - h, p.y - h, p.z}, Vec3{p.x + h, p.y + h, p.z});
    updateHitFlash(time, dt);

    // A rock at rest has no way ahead: a zero drift would test the point 5 to its right.
    if (Quorvan::vec3Length(velocity) > 0.0f) {
        Vec3 ahead;
        Quorvan::vec3Normalized(ahead, velocity);
        ahead = p + ahead * 5.0f;
        const TileMap* map = level::tileMap();
        if (map && map->getTileAt(ahead.x, ahead.y, ahead.z, kTileSolid)) {
            burst();
            return;
        }
    }
    const GameCamera* camera = level::camera();
    if (camera && camera->camera && camera->camera->project(p).y > 2.0f) markDead(*this);
}

int EnemyAsteroid::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                       Vec3 /*direction*/) {
    if (refusesHits(*this)) return 0;
    const Vec3 p = unit->position;
    Vec3 nearest;
    // Finds the point of the box closest to the centre; a box around the centre gives distance 0.
    // With the nearest point 6 away, a rock of scale 1 is missed, but one of scale 1.5 reaches 7.5
    // and is hit.
    Quorvan::vec3Clamp(nearest, p, boxMin, boxMax);
    if (Quorvan::vec3Length(nearest - p) > kHitRadius * scale) return 0;
    return strikeBody(*this, damage, [this] { burst(); });
}
