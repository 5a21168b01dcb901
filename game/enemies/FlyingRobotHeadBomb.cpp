/*
 * Lets a bomb fall until something sets it off or it is too far from the camera. Each update turns
 * the unit, works out the next position, then tests tiles and platforms at the position before the
 * move; only if neither sets it off does the unit move, and players are tested at the new place.
 * inStartTile, set at construction and cleared at the first point free of solid tiles, decides
 * whether a tile counts.
 */
#include "game/enemies/FlyingRobotHeadBomb.h"

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

FlyingRobotHeadBomb::FlyingRobotHeadBomb(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    const TileMap* map = level::tileMap();
    const Vec3 p = unit->position;
    inStartTile = map && map->getTileAt(p.x, p.y, p.z, kTileSolid);
    Vec3 forward;
    Quorvan::quatAxisZ(forward, unit->rotation);
    velocity = Vec3{30.0f * forward.x, -15.0f, 0.0f};
}

int FlyingRobotHeadBomb::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind,
                             Vec3 direction) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}

void FlyingRobotHeadBomb::update(float /*time*/, float dt) {
    const Vec3 p = unit->position;
    // The tumble: a turn about its own x axis.
    const float half = 1.5f * dt;
    Quorvan::Quat tumbled;
    Quorvan::quatMultiply(tumbled, unit->rotation,
                          Quorvan::Quat{Quorvan::floatCos(half), Quorvan::floatSin(half), 0, 0});
    // Keeps rounding from building up in a rotation that is multiplied anew each step.
    Quorvan::quatNormalize(tumbled);
    unit->rotation = tumbled;

    velocity.y = Quorvan::floatClamp(velocity.y - 70.0f * dt, -150.0f, 0.0f);
    // A sideways speed of 30 is gone after one second, about 15 units on.
    velocity.x = Quorvan::floatApproach(velocity.x, 0.0f, 30.0f * dt);
    Vec3 next = p + velocity * dt;

    const TileMap* map = level::tileMap();
    if (map && map->getTileAt(p.x, p.y, p.z, kTileSolid)) {
        if (!inStartTile) {
            explode();
            return;
        }
    } else {
        // Cleared for good: nothing sets it again, so the next solid tile sets the bomb off.
        inStartTile = false;
    }
    World* world = level::world();
    // inStartTile gives no exemption here: a bomb that starts inside a platform explodes on its
    // first update.
    if (world && world->isPointInPlatform(p.x, p.y, p.z)) {
        explode();
        return;
    }
    next.z = Quorvan::floatApproach(next.z, inStartTile ? 8.0f : 3.0f, 10.0f * dt);
    unit->position = next;

    if (world && world->hitBox(ThingyGroup::Players, this, next - Vec3{1, 1, 1}, next + Vec3{1, 1, 1}, 1.0f,
                               0, Vec3{}, false) != 0)
        explode();  // the update goes on
    const GameCamera* camera = level::camera();
    // After a blast in this same step, this can only set dead again.
    if (camera && camera->screenDistance(unit->position) > 1.5f) dead = true;
}

void FlyingRobotHeadBomb::explode() {
    // The blast is centred on the unit, so a bomb set off by a tile or platform bursts where it
    // stood before this step's move.
    const Vec3 q = unit->position;
    if (TileMap* map = level::tileMap()) map->destroyTilesInRadius(q.x, q.y, q.z, 5.0f, 1.0f);
    World* world = level::world();
    if (world) {
        world->hitBox(ThingyGroup::Players, this, q - Vec3{5, 5, 10}, q + Vec3{5, 5, 10}, 1.0f, 0, Vec3{},
                      true);
        if (world->levelScene) spawnEffect(world->levelScene, "bomb1_explosion", q, Quorvan::Quat{});
    }
    if (GameCamera* camera = level::camera()) {
        // Set, not added: several bombs going off together shake no harder than one.
        camera->shakeAmount = 0.6f;
        camera->shakeDecay = 2.0f;
    }
    // A bomb tells no spawning event of its end, even one that placed it.
    dead = true;
}
