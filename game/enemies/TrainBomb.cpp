/*
 * Moves one falling bomb and, once solid ground stops it, spreads hurting flames from the same
 * object. Each update takes one of two paths, chosen by the exploded flag: flight, which tests the
 * next position for a solid tile, or burning, which walks a step count outwards on both sides at
 * once. The burst sets that flag in the middle of a flight update, so burning begins in the
 * following one, from the position the flight left. The dead flag ends either path, whether the
 * last step, a shot or the distance from the screen sets it.
 */
#include "game/enemies/TrainBomb.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kFallLimit = 150.0f;
constexpr float kSpotSpacing = 5.0f;
constexpr int kLastFlameStep = 10;  // the bomb goes once the step count passes it
constexpr float kReach = 100.0f;    // how far above and below the bomb a spot looks for its floor

// World::hitBox on the players with the bomb as attacker, damage 1, no push.
void hurtPlayers(Thingy& bomb, Vec3 boxMin, Vec3 boxMax, bool all) {
    if (World* world = level::world())
        world->hitBox(ThingyGroup::Players, &bomb, boxMin, boxMax, 1.0f, 0, Vec3{}, all);
}

}  // namespace

TrainBomb::TrainBomb(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    initMaterialColours();
    unit->scale = Vec3{2.1f, 2.1f, 2.1f};
    Vec3 z;
    Quorvan::quatAxisZ(z, unit->rotation);
    // This is only the starting value: the boss overwrites it right after the spawn. For an
    // unturned bomb z.x is 0, so it would drop straight down.
    velocity = Vec3{30.0f * z.x, -15.0f, 0.0f};
}

void TrainBomb::update(float /*time*/, float dt) {
    if (exploded)
        burn(dt);
    else
        fly(dt);
    if (GameCamera* camera = level::camera())
        if (Quorvan::floatAbs(camera->screenDistance(unit->position)) > 1.5f) dead = true;
}

void TrainBomb::fly(float dt) {
    Quat turn, turned;
    Quorvan::quatFromAxisAngle(turn, 3.0f * dt, Vec3{1.0f, 0.0f, 0.0f});
    Quorvan::quatMultiply(turned, turn, unit->rotation);
    Quorvan::quatNormalize(turned);
    unit->rotation = turned;

    // A bomb that starts at 15 down reaches the cap of 150 after 0.675 s, since (150 - 15) / 200 =
    // 0.675.
    velocity.y = std::max(velocity.y - gravity * dt, -kFallLimit);
    velocity.x = Quorvan::floatApproach(velocity.x, 0.0f, 30.0f * dt);
    const Vec3 next = unit->position + velocity * dt;
    const TileMap* tiles = level::tileMap();
    // The burst happens where the bomb is now; it still moves on into the tile in this update.
    if (tiles && tiles->getTileAt(next.x, next.y, next.z, kTileSolid)) explode();
    unit->position = next;

    const Vec3& p = unit->position;
    hurtPlayers(*this, p - Vec3{1.0f, 1.0f, 10.0f}, p + Vec3{1.0f, 1.0f, 10.0f}, false);
}

void TrainBomb::explode() {
    unit->visible = false;
    exploded = 1;
    const Vec3 p = unit->position;
    Quorvan::gManagers->soundManager->playSoundAt("firebomb", p, 1.0f);
    hurtPlayers(*this, p - Vec3{5.0f, 5.0f, 10.0f}, p + Vec3{5.0f, 5.0f, 10.0f}, true);
    shakeCamera(0.6f, 2.0f);
}

float TrainBomb::floorUnder(int side, float& spotX) const {
    const Vec3& p = unit->position;
    spotX = p.x + static_cast<float>(flameStep * side) * kSpotSpacing;
    const TileMap* tiles = level::tileMap();
    if (!tiles) return p.y;
    const TileRayHit ray = tiles->raycast(Vec3{spotX, p.y + kReach, p.z}, Vec3{spotX, p.y - kReach, p.z});
    return ray.hit ? ray.point.y : p.y;
}

void TrainBomb::burn(float dt) {
    burnTime += dt;
    const Vec3 p = unit->position;
    std::uint8_t* blocked[2] = {&leftBlocked, &rightBlocked};
    // The damage comes before the step count moves on, so it falls on the spot whose flame was
    // laid when this step began. At step 0 both sides share the bomb's own x, and no floor height
    // has been checked yet.
    if (burnTime > 0.05f) {
        for (int s = 0; s < 2; ++s) {
            if (*blocked[s]) continue;
            float x = 0.0f;
            const float floor = floorUnder(s == 0 ? -1 : 1, x);
            if (floor < p.y + 25.0f)
                hurtPlayers(*this, Vec3{x - 3.0f, floor - 2.0f, p.z - 10.0f},
                            Vec3{x + 3.0f, floor + 15.0f, p.z + 10.0f}, true);
        }
    }
    if (burnTime > 0.1f) {
        ++flameStep;
        // Reset to zero, not reduced by 0.1, so a step lasts whole updates: with dt 0.03 it ends
        // at 0.12 s.
        burnTime = 0.0f;
        if (flameStep > kLastFlameStep) dead = true;
        World* world = level::world();
        for (int s = 0; s < 2; ++s) {
            if (*blocked[s]) continue;
            float x = 0.0f;
            const float floor = floorUnder(s == 0 ? -1 : 1, x);
            if (floor <= p.y + 15.0f) {
                if (world && world->levelScene)
                    spawnEffect(world->levelScene, "trainbombflame", Vec3{x, floor, p.z}, Quat{});
            } else {
                *blocked[s] = 1;
            }
        }
    }
}

int TrainBomb::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float /*damage*/, int /*kind*/,
                   Vec3 /*direction*/) {
    if (dead) return 0;
    const Vec3& p = unit->position;
    if (!bodyBoxStruck(bodyBoxAt(p, kHitSize), boxMin, boxMax)) return 0;
    if (World* world = level::world(); world && world->levelScene)
        spawnEffect(world->levelScene, "bomb1_explosion", p, Quat{});
    dead = true;
    return 1;
}
