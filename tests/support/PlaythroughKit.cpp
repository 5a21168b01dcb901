#include "tests/support/PlaythroughKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/MeshFile.h"
#include "engine/scene/Unit.h"
#include "game/enemies/EnemyBat.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"

namespace testkit {

Playthrough::Script playthroughScript(const std::string& name) {
    Playthrough::Script script;
    std::string error;
    const std::string path = std::string(QV_SOURCE_DIR) + "/tests/playthrough/" + name + ".script";
    if (!Playthrough::loadScript(path, script, error)) {
        ADD_FAILURE() << path << ": " << error;
        return Playthrough::Script();
    }
    return script;
}

PlayerStandard* asPlayerStandard(Thingy* thingy) {
    return dynamic_cast<PlayerStandard*>(thingy);
}

const PlayerStandard* asPlayerStandard(const Thingy* thingy) {
    return dynamic_cast<const PlayerStandard*>(thingy);
}

PlayerStandard* onlyPlayer(World& world) {
    std::vector<Thingy*> players;
    world.collectGroup(ThingyGroup::Players, players);
    return players.size() == 1 ? asPlayerStandard(players[0]) : nullptr;
}

float lowestDrawnY(const Quorvan::Unit& unit) {
    float lowest = unit.position.y;
    bool any = false;
    for (const Quorvan::SubMeshInstance& instance : unit.submeshes) {
        if (!instance.visible || !instance.submesh) continue;
        for (int v : instance.submesh->indices) {
            const Quorvan::Vec3 local = instance.skinned.getVertex(instance.skinned.stride * v);
            Quorvan::Vec3 turned;
            Quorvan::quatRotateVec3(turned, unit.rotation, Quorvan::componentProduct(unit.scale, local));
            const float y = unit.position.y + turned.y;
            lowest = any ? std::min(lowest, y) : y;
            any = true;
        }
    }
    return lowest;
}

bool batOverFloorTop(Thingy& bat, const TileMap& map, int updateCounter, float& top, float& depth) {
    const Quorvan::Vec3 at = bat.unit->position;
    // The floor's top: of the cell it is in when that is the top of something solid, else of the
    // solid cell right under its own.
    float cell = map.originY + 10.0f * std::round((at.y - map.originY) / 10.0f);
    if (map.getTileAt(at.x, cell, 0.0f, kTileSolid)) {
        if (map.getTileAt(at.x, cell + 10.0f, 0.0f, kTileSolid)) return false;  // inside a wall
    } else if (map.getTileAt(at.x, cell - 10.0f, 0.0f, kTileSolid)) {
        cell -= 10.0f;
    } else {
        return false;  // nothing under it within a cell
    }
    bat.unit->update(updateCounter);
    top = cell + 5.0f;
    depth = top - lowestDrawnY(*bat.unit);
    return true;
}

float deepestBatInFloor(World& world, const TileMap& map, int updateCounter) {
    std::vector<Thingy*> enemies;
    world.collectGroup(ThingyGroup::Enemies, enemies);
    float deepest = 0.0f;
    for (Thingy* e : enemies) {
        if (e->typeId != ThingyType::EnemyBat || static_cast<const EnemyBat*>(e)->sleeping) continue;
        float top = 0.0f, depth = 0.0f;
        if (batOverFloorTop(*e, map, updateCounter, top, depth)) deepest = std::max(deepest, depth);
    }
    return deepest;
}

}  // namespace testkit
