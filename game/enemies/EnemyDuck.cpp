/*
 * Walks an enemy between two x limits measured once at construction, then lets it tumble after the
 * killing hit. dying is the switch: once it is above 0, update skips the walk, its turns and the
 * contact damage. The fall reuses velocity and facing, which the killing hit overwrites, so facing
 * then only sets the sense of the spin.
 */
#include "game/enemies/EnemyDuck.h"

#include <cmath>

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyDeath.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"
#include "game/world/props/Pickup.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

EnemyDuck::EnemyDuck(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    health = 1.0f;
    facing = facingFromAxis(unit->rotation, kFacingAxisX);
    velocity = Vec3{20.0f * static_cast<float>(facing), 0.0f, 0.0f};
    playAnimation(unit, Plays::kWalk, 0.0f);
    unit->scale = Vec3{1.0f, 1.0f, 1.0f};
    unit->makeMaterialsUnique();
    // Half a cell under its feet: the floor row it walks.
    const Vec3 p = unit->position;
    if (const TileMap* map = level::tileMap()) {
        spanLeft = static_cast<float>(map->findFreeSpan(p.x, p.y - 5.0f, p.z, -1, 1));
        spanRight = static_cast<float>(map->findFreeSpan(p.x, p.y - 5.0f, p.z, 1, 1));
    } else {
        // With no map the span has no width: it turns at every step and stays where it is.
        spanLeft = spanRight = std::trunc(p.x);
    }
    dying = 0.0f;
}

void EnemyDuck::update(float time, float dt) {
    const Vec3 p = unit->position;
    // Uses the speed left by the last step; what changes velocity below takes effect in the next
    // one.
    Vec3 next = p + velocity * dt;
    if (dying > 0.0f) {
        velocity.y -= 200.0f * dt;
        // The tumble turns 2 radians a second about the x axis, its sense opposite to facing:
        // -0.04 for facing 1 at dt 0.02.
        const float a = -2.0f * static_cast<float>(facing) * dt;
        Quat turned;
        Quorvan::quatMultiply(turned, unit->rotation,
                              Quat{std::cos(a / 2.0f), std::sin(a / 2.0f), 0.0f, 0.0f});
        Quorvan::quatNormalize(turned);
        unit->rotation = turned;
        Vec3 head;
        Quorvan::quatRotateVec3(head, turned, Vec3{0.0f, 4.0f, 0.0f});
        // Tests the point 4 up along the tumbling body, not its origin. The drop, blood and notice
        // came with the killing hit, so only the effect and the dead flag remain for the impact.
        const Vec3 probe = next + head;
        const TileMap* map = level::tileMap();
        if (map && map->getTileAt(probe.x, probe.y, probe.z, kTileSolid)) {
            if (World* world = level::world(); world && world->levelScene)
                spawnEffect(world->levelScene, "animal_death", next, unit->rotation);
            dead = true;
        }
    } else {
        // Testing facing too makes it turn once per end: with spanRight 50 it turns when next.x
        // passes 48, and may then stand beyond 48 without turning back. It regains its 20 in half
        // a second.
        if ((next.x < spanLeft + 2.0f && facing < 0) || (next.x > spanRight - 2.0f && facing > 0)) {
            velocity.x = 0.0f;
            facing = -facing;
            next.x = p.x;
        }
        velocity.x = Quorvan::floatApproach(velocity.x, 20.0f * static_cast<float>(facing), 40.0f * dt);
        contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 14.0f}, Vec3{p.x + 3.0f, p.y + 6.0f, p.z + 14.0f});
        const float half = static_cast<float>(facing) * kPi / 4.0f;
        const Quat target{std::cos(half), 0.0f, std::sin(half), 0.0f};
        Quat turned;
        Quorvan::quatSlerp(turned, unit->rotation, target, 7.0f * dt, false);
        Quorvan::quatNormalize(turned);
        unit->rotation = turned;
    }
    unit->position = next;
    updateHitFlash(time, dt);
}

int EnemyDuck::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                   Vec3 direction) {
    if (refusesHits(*this, dying > 0.0f)) return 0;
    const Vec3 p = unit->position;
    // The killing hit throws it; it dies where the tumble meets a tile.
    return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(p, kHitSize), [&] {
        dying = 0.3f;
        Vec3 thrown;
        Quorvan::vec3Normalized(thrown, direction);
        velocity = thrown * Quorvan::randomRange(80.0f, 100.0f);
        velocity.y += 80.0f;
        // A throw along its facing, or one with no x part, gives -1, and a throw against it gives
        // 1.
        facing = static_cast<float>(facing) * direction.x >= 0.0f ? -1 : 1;
        dropPickup(level::session(), Vec3{p.x, p.y + 4.0f, p.z});
        const Vec3 blood = queryCentre(boxMin, boxMax);
        spawnBlood(level::world(), blood.x, blood.y, blood.z, bloodSide(direction));
        tellSpawningEventAndForget(*this);
    });
}
