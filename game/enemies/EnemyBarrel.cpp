/*
 * Rolls an explosive barrel through the tile map. Each update first strikes at the present
 * position, which may set off the blast, and then moves, settles against floor and walls, applies
 * gravity and turns the picture. probeGround corrects position and velocity together and decides
 * whether gravity acts. Shots and contact with other enemies both end in explode; leaving the
 * screen marks it dead without a blast.
 */
#include "game/enemies/EnemyBarrel.h"

#include <cmath>

#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

EnemyBarrel::EnemyBarrel(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    Vec3 roll;
    // Read before pose, which replaces the spawn rotation.
    Quorvan::quatAxisY(roll, unit->rotation);
    velocity = roll * 50.0f;
    rollAngle = 0.0f;
    onGround = false;
    unit->scale = Vec3{1.5f, 1.5f, 1.5f};
    pose();
    unit->makeMaterialsUnique();
    const float tint[4] = {0.9f, 0.5f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) colour[i] = tint[i];
    updateHitFlash(0.0f, 0.01f);
    probeGround();
}

void EnemyBarrel::pose() {
    // Quaternions hold half angles with w first, so this is a turn of 0.48 pi, about 86 degrees,
    // around x. As the right-hand factor it acts before the roll.
    const Quat tilt{std::cos(0.24f * kPi), std::sin(0.24f * kPi), 0.0f, 0.0f};
    const Quat roll{std::cos(rollAngle / 2.0f), 0.0f, 0.0f, std::sin(rollAngle / 2.0f)};
    Quat shown;
    Quorvan::quatMultiply(shown, roll, tilt);
    Quorvan::quatNormalize(shown);
    unit->rotation = shown;
}

void EnemyBarrel::probeGround() {
    onGround = false;
    Vec3 p = unit->position;
    const TileMap* map = level::tileMap();
    if (map) {
        // A rising barrel skips the floor test, so a bounce isn't caught by the floor it has just
        // left. Two probes, 4 to either side, hold the barrel up until both are past an edge.
        if (velocity.y <= 0.0f) {
            const TileDef* floor = map->getTileAt(p.x - 4.0f, p.y - 7.5f, p.z, kTileSolid);
            if (!floor) floor = map->getTileAt(p.x + 4.0f, p.y - 7.5f, p.z, kTileSolid);
            if (floor) {
                // A tile's position is the centre of its first 10-unit cell, so its top lies at y
                // + 10 x size - 5. For a tile at 0 of size 1 the top is 5 and the barrel rests at
                // 12.5.
                p.y = floor->position.y + 10.0f * floor->size.y + 2.5f;
                // Landing at -50 bounces up at 15; at -30 or slower the barrel stays down.
                if (velocity.y < -30.0f) {
                    velocity.y *= -0.3f;
                } else {
                    velocity.y = 0.0f;
                    onGround = true;
                }
            }
        }
        const float dx = velocity.x > 0.0f ? 7.0f : -7.0f;
        if (const TileDef* wall = map->getTileAt(p.x + dx, p.y, p.z, kTileSolid)) {
            // The same cell layout sideways: against a one-cell wall at x 0 the barrel is put at
            // -12 or at 12, 7 from the face it met.
            p.x =
                velocity.x > 0.0f ? wall->position.x - 12.0f : wall->position.x + 10.0f * wall->size.x + 2.0f;
            velocity.x = -velocity.x;
        }
    }
    unit->position = p;
}

void EnemyBarrel::explode() {
    if (dead) return;
    const Vec3 p = unit->position;
    if (TileMap* map = level::tileMap()) map->destroyTilesInRadius(p.x, p.y, p.z, 12.0f, 1.0f);
    World* world = level::world();
    if (world)
        world->hitBox(ThingyGroup::Players, this, p - Vec3{5, 5, 10}, p + Vec3{5, 5, 10}, 1.0f, 0, Vec3{},
                      true);
    if (world && world->levelScene) spawnEffect(world->levelScene, "bomb1_explosion", p, Quat{});
    if (GameCamera* camera = level::camera()) {
        camera->shakeAmount = 0.6f;
        camera->shakeDecay = 2.0f;
    }
    markDead(*this);
}

void EnemyBarrel::update(float /*time*/, float dt) {
    const Vec3 p = unit->position;
    const Vec3 next = p + velocity * dt;
    const Vec3 boxMin{p.x - 4.0f, p.y - 4.0f, p.z - 4.0f};
    const Vec3 boxMax{p.x + 3.0f, p.y + 3.0f, p.z + 3.0f};
    contactDamage(*this, boxMin, boxMax);
    if (World* world = level::world()) {
        // The barrel passes itself as the attacker, and its own hit refuses that, so it can't set
        // itself off. Another barrel in the box explodes and reports 1, so both go up.
        if (world->hitBox(ThingyGroup::Enemies, this, boxMin, boxMax, 1.0f, 0, Vec3{}, false) != 0) {
            explode();
            return;
        }
    }
    unit->position = next;
    probeGround();
    // Tested after the probe, so a barrel that has rolled off an edge starts falling from this
    // step.
    if (!onGround) velocity.y -= 300.0f * dt;

    const GameCamera* camera = level::camera();
    if (camera && camera->camera) {
        const Vec3 s = camera->camera->project(unit->position);
        // Each edge counts only while the barrel moves away past it, so one that is rolling back
        // towards the screen is kept.
        if ((velocity.y < -100.0f && s.y > 2.0f) || (velocity.x > 0.0f && s.x > 2.0f) ||
            (velocity.x < 0.0f && s.x < -1.0f))
            markDead(*this);
    }
    // Moving right turns it clockwise: speed 50 gives -5 radians per second.
    rollAngle -= velocity.x * 0.1f * dt;
    pose();
}

int EnemyBarrel::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float /*damage*/, int /*kind*/,
                     Vec3 /*direction*/) {
    if (attacker == this || dead) return 0;
    const Vec3 p = unit->position;
    if (!bodyBoxStruck(bodyBoxAt(p, kHitSize), boxMin, boxMax)) return 0;
    explode();
    return 1;
}
