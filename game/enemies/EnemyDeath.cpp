/*
 * Carries out an enemy's death once, taking each point from the EnemyDeath or, where that is
 * unset, from the unit's position.
 */
#include "game/enemies/EnemyDeath.h"

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/world/Effects.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "game/world/props/Pickup.h"

bool killEnemy(Thingy& enemy, const EnemyDeath& death, int side) {
    if (enemy.dead) return false;
    enemy.dead = true;
    World* world = level::world();
    const Quorvan::Vec3 at = enemy.unit->position;
    // Without a world or its scene only the effect is left out; the drop and the notice still
    // follow.
    if (death.effect && world && world->levelScene)
        spawnEffect(world->levelScene, death.effect, death.effectAt.value_or(at), enemy.unit->rotation);
    if (death.blood) {
        const Quorvan::Vec3 blood = death.bloodAt.value_or(at);
        spawnBlood(world, blood.x, blood.y, blood.z, side);
    }
    if (death.drop) dropPickup(level::session(), death.dropAt.value_or(at));
    tellSpawningEventAndForget(enemy);
    return true;
}
