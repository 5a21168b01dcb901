/*
 * Runs a clock that wraps at cycleLength and derives two states from it: shown, which drives depth
 * and scale, and inTileMap, which records whether this tile has added its solid cell. Each update
 * moves the clock, then shown, then the cell, then the unit, so a change reaches the cell in the
 * same frame unless a player holds it off.
 */
#include "game/world/props/DisappearingTile.h"

#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

void clearCell(const Vec3& at) {
    if (TileMap* map = level::tileMap()) map->removeTile(map->getTileAt(at.x, at.y, at.z, kTileAny));
}

}  // namespace

DisappearingTile::DisappearingTile(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Props) {
    unit->position.z = -10.0f;
    unit->makeMaterialsUnique();
}

DisappearingTile::~DisappearingTile() {
    clearCell(unit->position);
}

int DisappearingTile::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind,
                          Vec3 direction) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}

void DisappearingTile::setParam(int key, float value) {
    if (key == 0) startTime = value;
    if (key == 1) duration = value;
    if (key == 2) cycleLength = value;
    if (startTime + duration <= cycleLength) {
        shown = false;
    } else {
        // The shown time that wraps over the end of the cycle.
        shown = true;
        // With start 2, duration 1.5 and cycle 3 the window ends at 3.5, so the tile begins shown
        // with 0.5 s left.
        remaining = duration - cycleLength + startTime;
    }
    unit->position.z = shown ? 0.0f : -10.0f;
    scale = shown ? 1.0f : 0.2f;
    unit->scale = Vec3{scale, scale, scale};
}

void DisappearingTile::update(float /*time*/, float dt) {
    clock += dt;
    // Subtracting keeps the overshoot instead of losing it at each wrap; one subtraction is enough
    // while dt stays below cycleLength.
    if (clock >= cycleLength) clock -= cycleLength;
    if (removeWhenOffScreen) dead = true;

    const Vec3 at = unit->position;
    if (startTime <= clock && clock < startTime + duration && !shown) {
        shown = true;
        // Time already past the start is taken off: start 1, duration 1 and clock 1.02 leave 0.98
        // s.
        remaining = duration - clock + startTime;
        Quorvan::gManagers->soundManager->playSoundAt("bullethit", at, 1.0f);
    }
    if (remaining > 0.0f) {
        remaining -= dt;
        if (remaining <= 0.0f) shown = false;
    }

    TileMap* map = level::tileMap();
    if (shown && !inTileMap) {
        // The nearest player's feet inside the cell keep it passable.
        bool blocked = false;
        World* world = level::world();
        if (const Thingy* player =
                world ? world->findNearest(ThingyGroup::Players, at.x, at.y, at.z) : nullptr) {
            const Vec3& p = player->unit->position;
            // For a tile at y 20, a player above 2 and below 23 and less than 7 to either side
            // blocks it.
            blocked = Quorvan::floatAbs(p.x - at.x) < 7.0f && at.y - 18.0f < p.y && p.y < at.y + 3.0f;
        }
        if (!blocked && map) {
            inTileMap = true;
            map->addTileAt(at.x, at.y, at.z);
        }
    }
    if (!shown && inTileMap) {
        inTileMap = false;
        clearCell(at);
    }

    // The 10 units of depth take about 0.014 s, the scale's 0.8 takes 0.08 s.
    unit->position.z = Quorvan::floatApproach(unit->position.z, shown ? 0.0f : -10.0f, 700.0f * dt);
    scale = Quorvan::floatApproach(scale, shown ? 1.0f : 0.2f, 10.0f * dt);
    unit->scale = Vec3{scale, scale, scale};
}
