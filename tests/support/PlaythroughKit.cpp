/*
 * Supplies playthrough tests with scripts, level names and generated script rows, and measures how
 * far bats are drawn into floors. For the measurement a floor top is looked up in the tile map or
 * taken from playersFloor, the bat's unit is brought to the given update count, and its lowest
 * drawn corner is subtracted from that top. A positive depth therefore means drawn below the top,
 * a negative one clear above it.
 */
#include "tests/support/PlaythroughKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/math/Random.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Unit.h"
#include "game/enemies/EnemyBat.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/ScreenBox.h"

namespace testkit {

Playthrough::Script playthroughScript(const std::string& name) {
    Playthrough::Script script;
    std::string error;
    const std::string path = std::string(QV_SOURCE_DIR) + "/tests/playthrough/" + name + ".script";
    if (!Playthrough::loadScript(path, script, error)) {
        // The failure is not fatal: the test is marked failed and goes on with an empty script.
        ADD_FAILURE() << path << ": " << error;
        return Playthrough::Script();
    }
    return script;
}

std::vector<std::string> playthroughScriptNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/tests/playthrough"))
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    // A directory is listed in no set order, so sorting keeps the tests' order the same
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> levelNames() {
    std::vector<std::string> names;
    // With the error code a missing folder gives an empty list; playthroughScriptNames, which
    // passes none, throws instead.
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QV_RUN_DIR) + "/data/levels", error))
        if (entry.path().extension() == ".level") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void PrintTo(const ScriptAtShape& p, std::ostream* os) {
    *os << p.script << " at " << p.shape.name;
}

std::vector<ScriptAtShape> everyScriptAtEveryShape() {
    std::vector<ScriptAtShape> out;
    for (const std::string& s : playthroughScriptNames())
        for (const WindowShape& shape : kWindowShapes) out.push_back({s, shape});
    return out;
}

std::string scriptAtShapeName(const ScriptAtShape& p) {
    return p.script + "_" + p.shape.name;
}

// Rows follow each other without a gap, and the last may run past rows.until. At step 40 with
// length 25, move "right", period 6 and tap 2, the row reads "from 40 hold right every 6 tap fire
// 2 until 65"; an empty move leaves out the hold. The moves must not be empty nor the spread 0, as
// both are divisors, and lengths must be positive for the loop to end.
std::string randomRows(unsigned seed, std::span<const char* const> moves, const RandomRows& rows) {
    std::string text;
    const int count = static_cast<int>(moves.size());
    for (int step = rows.from; step < rows.until;) {
        const int length = rows.shortest + Quorvan::randomIntFrom(seed) % rows.spread;
        const char* move = moves[static_cast<std::size_t>(Quorvan::randomIntFrom(seed) % count)];
        text += "from " + std::to_string(step) + (*move ? std::string(" hold ") + move : std::string()) +
                " every " + std::to_string(rows.period) + " tap fire " + std::to_string(rows.tap) +
                " until " + std::to_string(step + length) + "\n";
        step += length;
    }
    return text;
}

PlayerStandard* asPlayerStandard(Thingy* thingy) {
    return dynamic_cast<PlayerStandard*>(thingy);
}

const PlayerStandard* asPlayerStandard(const Thingy* thingy) {
    return dynamic_cast<const PlayerStandard*>(thingy);
}

// Null for no player and also for two or more.
PlayerStandard* onlyPlayer(World& world) {
    std::vector<Thingy*> players;
    world.collectGroup(ThingyGroup::Players, players);
    return players.size() == 1 ? asPlayerStandard(players[0]) : nullptr;
}

float lowestDrawnY(const Quorvan::Unit& unit) {
    float lowest = unit.position.y;
    bool any = false;
    forEachDrawnCorner(unit, [&](Quorvan::Vec3 at) {
        // The first corner replaces the origin's height even when it is higher: corners at 3 and 5
        // over an origin at 0 give 3. The origin counts only when nothing is drawn.
        lowest = any ? std::min(lowest, at.y) : at.y;
        any = true;
    });
    return lowest;
}

namespace {

// The top of a floor of the mask's tiles (one with an open cell above it) in the cell of at or the one
// right under it; false when there is none or at is inside a wall.
bool floorTopUnder(const TileMap& map, Quorvan::Vec3 at, int mask, float& top) {
    // Cells are centred on originY plus multiples of 10, and their tops lie 5 higher. With originY
    // 0, a point at 12 belongs to cell 10: if that is a floor the top is 15, and if it is open
    // with a floor in cell 0 the top is 5.
    float cell = map.originY + 10.0f * std::round((at.y - map.originY) / 10.0f);
    if (map.getTileAt(at.x, cell, 0.0f, mask)) {
        if (map.getTileAt(at.x, cell + 10.0f, 0.0f, mask)) return false;  // inside a wall
    } else if (map.getTileAt(at.x, cell - 10.0f, 0.0f, mask)) {
        // No check for an open cell above is needed here, since the branch before has just found
        // it open.
        cell -= 10.0f;
    } else {
        return false;  // nothing under it within a cell
    }
    top = cell + 5.0f;
    return true;
}

// The player's floor includes ladder tops, while batOverFloorTop looks for solid tiles only.
constexpr int kFloorTiles = kTileSolid | kTileLadderTop;

}  // namespace

bool batOverFloorTop(Thingy& bat, const TileMap& map, int updateCounter, float& top, float& depth) {
    if (!floorTopUnder(map, bat.unit->position, kTileSolid, top)) return false;
    // The unit has to be updated before its corners are read, or the depth would come from an
    // older pose.
    bat.unit->update(updateCounter);
    depth = top - lowestDrawnY(*bat.unit);
    return true;
}

PlayersFloor playersFloor(const PlayerStandard& player, const TileMap& map) {
    PlayersFloor floor;
    const Quorvan::Vec3 feet = player.unit->position;
    // An object underfoot goes before tiles, and its drawn bounds give the stretch of x that
    // batOverPlayersFloor tests.
    if (const Thingy* under = player.floorObject()) {
        const Quorvan::Bounds drawn = under->unit->updateWorldBounds();
        floor.kind = PlayersFloor::kObject;
        // His feet rest on a platform's top; a rider's sit at his cart's origin.
        floor.top = player.standingPlatform() ? feet.y : under->unit->position.y;
        floor.left = drawn.min.x;
        floor.right = drawn.max.x;
        return floor;
    }
    if (player.stateIndex != PlayerStandard::kOnGround) return floor;
    // His feet rest just inside the top of the cell they stand on, under the middle or a side of his
    // box.
    const float cell = map.originY + 10.0f * std::round((feet.y - 5.0f - map.originY) / 10.0f);
    // With originY 0, feet at 14.9 give round(9.9 / 10) = 1, so cell 10 and top 15. Taking off 5
    // first keeps feet at 15 or just over in that cell instead of the next one up. The sides are
    // tried after the middle, for a player who stands over an edge.
    for (const float side : {0.0f, -4.5f, 4.5f}) {
        if (map.getTileAt(feet.x + side, cell, 0.0f, kFloorTiles) &&
            !map.getTileAt(feet.x + side, cell + 10.0f, 0.0f, kFloorTiles)) {
            floor.kind = PlayersFloor::kTiles;
            floor.top = cell + 5.0f;
            return floor;
        }
    }
    return floor;
}

bool batOverPlayersFloor(Thingy& bat, const PlayersFloor& floor, const TileMap& map, int updateCounter,
                         float& depth) {
    const Quorvan::Vec3 at = bat.unit->position;
    if (floor.kind == PlayersFloor::kNone) return false;
    if (floor.kind == PlayersFloor::kTiles) {
        float top = 0.0f;
        // Tile floors are matched by height alone, so a bat over another floor at the same height
        // counts too, even across a gap.
        if (!floorTopUnder(map, at, kFloorTiles, top) || std::fabs(top - floor.top) > 0.01f) return false;
    } else if (at.x < floor.left || at.x > floor.right) {
        return false;
    }
    bat.unit->update(updateCounter);
    depth = floor.top - lowestDrawnY(*bat.unit);
    return true;
}

float deepestBatInFloor(World& world, const TileMap& map, int updateCounter) {
    std::vector<Thingy*> enemies;
    world.collectGroup(ThingyGroup::Enemies, enemies);
    // Starting from 0 means that bats clear of the floor, with a negative depth, do not show: 0
    // stands for them as well as for no bat awake over a floor.
    float deepest = 0.0f;
    for (Thingy* e : enemies) {
        // The type id is tested first because the cast to EnemyBat is unchecked.
        if (e->typeId != ThingyType::EnemyBat || static_cast<const EnemyBat*>(e)->sleeping) continue;
        float top = 0.0f, depth = 0.0f;
        if (batOverFloorTop(*e, map, updateCounter, top, depth)) deepest = std::max(deepest, depth);
    }
    return deepest;
}

}  // namespace testkit
