/*
 * Flies a shot that falls, bounces and spins, and trails a chain of fading copies. An update
 * launches the shot's one copy when due, turns the velocity at tiles, restyles the head, moves the
 * unit, and then strikes and places the sprite. The start pose kept by the constructor gives a
 * copy the same throw a moment later.
 */
#include "game/world/BounceBullet.h"

#include "engine/gui/GuiObject.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

constexpr int kLastGeneration = 3;   // a shot makes at most three copies
constexpr float kCopyAfter = 0.04f;  // seconds before a shot launches its copy
constexpr float kLifetime = 2.0f;
constexpr float kHoldSeconds = 0.2f;  // after a strike it strikes nothing for this long

bool solidAt(const TileMap* map, float x, float y) {
    return map && map->getTileAt(x, y, 0.0f, kTileSolid);
}

}  // namespace

BounceBullet::BounceBullet(Quorvan::Unit* unitArg) : Bullet(unitArg) {
    setVelocity(60.0f);
    // Added after setVelocity, which overwrites the whole velocity.
    velocity.y += 60.0f;
    spinRate = velocity.x >= 0.0f ? 10.0f : -10.0f;
    if (headSprite) {
        headSprite->width = 4.0f;
        headSprite->height = 4.0f;
    }
    if (tailSprite) tailSprite->visible = false;
    startPosition = unit->position;
    startRotation = unit->rotation;
}

void BounceBullet::update(float /*time*/, float dt) {
    // A copy starts at age 0, so the chain unrolls one launch at a time: 0 launches 1, 1 launches
    // 2, 2 launches 3, and 3 launches none. The flag is set before the spawn, so a spawn that
    // yields null is not tried again.
    if (age > kCopyAfter && !childSpawned && generation < kLastGeneration) {
        childSpawned = true;
        World* world = level::world();
        auto* copy = static_cast<BounceBullet*>(
            world ? world->spawnThingy(ThingyType::BounceBullet, "bullet", startPosition, startRotation, 0)
                  : nullptr);
        if (copy) copy->generation = generation + 1;
    }

    // The tiles are probed where the step starts.
    const TileMap* map = level::tileMap();
    const Vec3 p = unit->position;
    velocity.y -= 300.0f * dt;
    // Only a falling shot turns here, so one already sent upward is not flipped back while the
    // tile is still below it; -50 becomes 45.
    if (velocity.y < 0.0f && solidAt(map, p.x, p.y - 4.0f)) velocity.y *= -0.9f;
    float side = velocity.x >= 0.0f ? 4.0f : -4.0f;
    if (solidAt(map, p.x + side, p.y)) velocity.x *= -0.9f;

    age += dt;
    if (age > kLifetime) dead = true;

    // It shrinks over its last second; each generation is smaller and more transparent.
    float g = 0.2f * static_cast<float>(generation);
    // Generation 1 at age 1.5 gets 0.5 - 0.2 = 0.3, a head 1.2 wide; generation 3 never exceeds
    // 0.4 and reaches 0 at about 1.4 s.
    float scale = Quorvan::floatClamp(Quorvan::floatClamp(kLifetime - age, 0.0f, 1.0f) - g, 0.0f, 1.0f);
    if (headSprite) {
        const float colour[4] = {0.7f, 0.4f, 1.0f, 1.0f - g};
        for (int i = 0; i < 4; ++i) headSprite->colour[i] = colour[i];
        headSprite->width = 4.0f * scale;
        headSprite->height = 4.0f * scale;
        headSprite->rotation = spinAngle;
    }

    unit->position += velocity * dt;
    spinAngle += spinRate * dt;
    unit->rotation =
        Quorvan::Quat{Quorvan::floatCos(spinAngle / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(spinAngle / 2.0f)};
    Quorvan::quatNormalize(unit->rotation);

    if (hitHold > 0.0f) hitHold -= dt;
    // The generation is tested before strike is called, so a copy never queries the world.
    if (hitHold <= 0.0f && generation == 0 && strike(Vec3{1.0f, 0.8f, 1.0f}, 3.0f) != 0)
        hitHold = kHoldSeconds;
    leaveScreen();
    placeTrail();
}
