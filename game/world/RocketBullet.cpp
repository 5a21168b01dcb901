/*
 * Flies a rocket along its heading at growing speed and turns its first contact into an area
 * blast. Each update moves the unit, tests the new place, then either explodes and stops or goes
 * on to the off-screen check and the trail. The blast only flags the rocket dead, so its unit can
 * still be read afterwards.
 */
#include "game/world/RocketBullet.h"

#include "engine/gui/GuiObject.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

RocketBullet::RocketBullet(Quorvan::Unit* unitArg) : Bullet(unitArg) {
    setVelocity(40.0f);
    if (headSprite) {
        headSprite->width = 4.5f;
        headSprite->height = 3.0f;
    }
    if (tailSprite) {
        tailSprite->width = 8.0f;
        tailSprite->height = 4.2f;
    }
}

void RocketBullet::update(float /*time*/, float dt) {
    // It speeds up along its launch direction; the unit is never turned.
    Vec3 axis;
    Quorvan::quatAxisX(axis, unit->rotation);
    // Velocity grows before the move, so with dt 0.05 the first step goes from 40 to 44 and covers
    // 2.2 units.
    velocity += axis * (80.0f * dt);
    Vec3& p = unit->position;
    p += velocity * dt;
    // The tests stop at the first yes: a struck object skips both tile checks, and one update
    // explodes at most once.
    if (strike(Vec3{2.0f, 1.8f, 1.0f}, 1.0f) != 0 || inSolidTile() || inPlatform()) {
        explode();
        return;
    }
    // Off the screen it dies without a blast.
    leaveScreen();
    placeTrail();
}

void RocketBullet::explode() {
    const Vec3 p = unit->position;
    if (TileMap* map = level::tileMap()) map->destroyTilesInRadius(p.x, p.y, p.z, 5.0f, 1.0f);
    const Vec3 blast{5.0f, 5.0f, 10.0f};
    if (World* world = level::world())
        world->hitBox(targetGroup, this, p - blast, p + blast, 4.0f, 0, Vec3{}, true);
    if (Quorvan::Scene* scene = level::scene()) spawnEffect(scene, "bomb1_explosion", p, Quorvan::Quat{});
    if (GameCamera* camera = level::camera()) {
        camera->shakeAmount = 0.6f;
        camera->shakeDecay = 2.0f;
    }
    dead = true;
}
