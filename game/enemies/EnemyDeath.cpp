#include "game/enemies/EnemyDeath.h"

#include "engine/scene/Unit.h"
#include "game/level/EventManager.h"
#include "game/shell/Level.h"
#include "game/world/Effects.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"

bool killEnemy(Thingy& enemy, const EnemyDeath& death, int side) {
    if (enemy.dead) return false;
    enemy.dead = true;
    World* world = level::world();
    const Quorvan::Vec3 at = enemy.unit->position;
    if (death.effect && world && world->levelScene)
        spawnEffect(world->levelScene, death.effect, at, enemy.unit->rotation);
    if (death.blood) spawnBlood(world, at.x, at.y, at.z, side);
    notifySpawningEvent(enemy);
    return true;
}

void notifySpawningEvent(Thingy& object) {
    if (object.linkedEvent < 0) return;
    const int index = object.linkedEvent;
    object.linkedEvent = -1;
    if (EventManager* events = level::events()) events->notifySpawnDone(index);
}
