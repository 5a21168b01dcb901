#pragma once
// Test kit of the level playthroughs: a level's script by name from tests/playthrough, the levels of
// the run folder, the one standard player of a running level, and how deep the drawn bats sink into
// the floors they fly over and into the floor the player stands on.
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "tests/support/WindowShapes.h"
#include "tools/playthrough/Script.h"

class PlayerStandard;
class Thingy;
class TileMap;
class World;

namespace Quorvan {
class Unit;
}

namespace testkit {

// tests/playthrough/<name>.script, read; a script that fails to read is a test failure and leaves
// the result empty.
Playthrough::Script playthroughScript(const std::string& name);

// The names of every script in tests/playthrough, sorted: the checks that hold every playthrough
// take a new script as soon as it is written.
std::vector<std::string> playthroughScriptNames();

// The names of every level of the run folder (data/levels/<name>.level), sorted.
std::vector<std::string> levelNames();

// A script played in a window of one of the shapes the game is tried at: the view is as wide as the
// window's shape lets it be, and spawns wait until what they spawn is near the screen.
struct ScriptAtShape {
    std::string script;
    WindowShape shape;
};
void PrintTo(const ScriptAtShape& p, std::ostream* os);
// Every script at every window shape, and a test name for one ("level013_4x3").
std::vector<ScriptAtShape> everyScriptAtEveryShape();
std::string scriptAtShapeName(const ScriptAtShape& p);

// Random play: script rows from step `from` to `until`, each holding one of the moves ("" holds
// nothing) for shortest to shortest + spread - 1 steps, with fire tapped for `tap` steps every
// `period`; each row draws its length, then its move, from the seed.
struct RandomRows {
    int from = 0;
    int until = 0;
    int shortest = 20;
    int spread = 1;
    int period = 4;
    int tap = 2;
};
std::string randomRows(unsigned seed, std::span<const char* const> moves, const RandomRows& rows);

// The running player an object is, checked by its class: null for null and for any other object, a
// stand-in of the players' group among them. Tests read an object as a PlayerStandard through this
// alone.
PlayerStandard* asPlayerStandard(Thingy* thingy);
const PlayerStandard* asPlayerStandard(const Thingy* thingy);

// The running player of the world's group Players when it is the only object there, else null.
PlayerStandard* onlyPlayer(World& world);

// The lowest point of what the unit draws as last skinned: the corners of its shown submeshes (its
// position when it shows none).
float lowestDrawnY(const Quorvan::Unit& unit);

// Over the top of a floor (a solid cell with an open one above it) in the bat's own cell or the one
// right under it: that top, and how far the bat's drawn body reaches below it (less than 0 when all
// of it shows above), the bat's unit brought to the present update first. False when there is no
// such top or the bat is inside a wall.
bool batOverFloorTop(Thingy& bat, const TileMap& map, int updateCounter, float& top, float& depth);

// How far the drawn body of an awake bat reaches into the top of a floor (a solid cell with an open
// one above it) it flies over or dips into; the deepest over the world's bats, 0 when none sinks. Each bat's
// unit is brought to the present update first.
float deepestBatInFloor(World& world, const TileMap& map, int updateCounter);

// The floor the running player stands on, by what holds him up: the top of a floor tile under his
// feet (solid, or one-way: a ledge, a plank, a ladder's top), the platform he stands on (a lift among
// them) or the cart he rides, whose floor lies at its origin, where a rider's feet sit.
struct PlayersFloor {
    enum Kind { kNone, kTiles, kObject };
    Kind kind = kNone;
    float top = 0.0f;
    // An object's drawn x span.
    float left = 0.0f;
    float right = 0.0f;
};
PlayersFloor playersFloor(const PlayerStandard& player, const TileMap& map);

// Over the floor the player stands on (of tiles, a floor top at its height in the bat's own cell or the
// one right under it; of an object, its drawn span under the bat's origin): how far the bat's drawn
// body reaches below that top (less than 0 when all of it shows above), the bat's unit brought to the
// present update first. False when the bat is not over it, or is inside a wall.
bool batOverPlayersFloor(Thingy& bat, const PlayersFloor& floor, const TileMap& map, int updateCounter,
                         float& depth);

}  // namespace testkit
