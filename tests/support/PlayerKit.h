#pragma once
// Test kit of the running player: a game on the headless engine in a temporary folder that holds
// the player mesh and skeleton of the content table (so every animation name the player asks for
// exists), a level of the test's own (a tile grid drawn in rows, TileGrid.h, and an event file,
// by default camera bounds far out), the player spawned through the world as a level spawns it,
// fixed update steps as Game::update runs them, how far a cart's rider has left his seat, and a
// platform stand-in.
//
// The player is driven through its input override, as the cutscenes drive it: hold() sets the
// stick and the buttons held from the next step on; a button that goes down counts as pressed in
// that one step.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/world/platforms/MovingPlatform.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/ShellKit.h"

class Game;
class GameCamera;
class PlayerStandard;
class Session;
class TileMap;
class World;

namespace testkit {

// Camera bounds far out, set at once.
extern const char* const kWideBoundsEvents;
// A floor of ten cells at height 0 from x 0, and events that put the player on it at x 50 (at the
// start and at every restart) inside bounds far out.
extern const std::vector<std::string> kTenCellFloor;
extern const char* const kPlayerOnFloorEvents;

// The mesh of a content-table row (and its skeleton) written into the folder's data/units, as the
// generator writes it; nothing for a name the table lacks.
void writeContentUnit(TempDir& folder, const std::string& name);

class PlayerLevel {
  public:
    // The level (rows top first, the last row at originY) and its events; the session starts at
    // once. Besides the player's, the content table's meshes named (with their skeletons) are
    // written for the events to spawn. The engine's window is width x height (WindowShapes.h).
    explicit PlayerLevel(const std::vector<std::string>& rows = {}, float originX = 0.0f,
                         float originY = 0.0f, const std::string& events = kWideBoundsEvents,
                         const std::vector<std::string>& meshes = {}, int width = 1280, int height = 720);
    ~PlayerLevel();
    PlayerLevel(const PlayerLevel&) = delete;
    PlayerLevel& operator=(const PlayerLevel&) = delete;

    // A running player with its feet at the point, through World::spawnThingy as the spawn event
    // does.
    PlayerStandard& spawn(Quorvan::Vec3 feet);
    // The one player of the world (the one the level's events spawned), or null.
    PlayerStandard* onlyPlayer();
    // One update step of dt: the timers, the menus, then the session unless a menu blocks it;
    // true when a menu blocked it.
    bool step(float dt = 1.0f / 60.0f);
    void steps(int count, float dt = 1.0f / 60.0f);
    // One step with the key (a Windows key code) going down in it, read through the pad as the
    // game loop reads it; the key is up again after.
    void press(int key);
    // The player's override from the next step on: the stick (x right, y up) and the held buttons
    // (the override's bits: 1 jump, 2 fire).
    void hold(Quorvan::Vec3 stick, std::uint32_t buttons = 0);

    Game& game();
    Session& session();
    World& world();
    TileMap& tiles();
    GameCamera& camera();
    // The total time of the timer "game".
    float now() const;

    ShellEngine engine;
    PlayerStandard* player = nullptr;
};

// How far a cart's rider has left his seat in this update: the distance of his feet from the cart's
// origin plus his offset in it (where his cart state puts them in each update) beyond the
// 20 sin(|d| / 2) that the change d of his roll since rollBefore (his roll at the end of the last
// update) moves them about his body's centre. 0 while he stays in his cart, and for a player who
// rides none.
float riderOffHisSeat(const PlayerStandard& rider, float rollBefore);

// A platform of group Platforms (registered at a type id while the object lives): a flat top 40 wide at its
// unit's height, which stands a box on it when the box's bottom lies within 5 below the top, and
// moves by `move` in each of its updates.
class StandInPlatform : public MovingPlatform {
  public:
    explicit StandInPlatform(Quorvan::Unit* unit);
    void update(float time, float dt) override;
    Quorvan::Vec3* collideBox(Quorvan::Vec3* normal, Quorvan::Vec3* position, const Quorvan::Vec3* halfSize,
                              Quorvan::Vec3* velocity) override;

    Quorvan::Vec3 move;
    int pushes = 0;  // boxes stood on it
};

class StandInPlatforms {
  public:
    explicit StandInPlatforms(int typeId);
    ~StandInPlatforms();
    StandInPlatforms(const StandInPlatforms&) = delete;
    StandInPlatforms& operator=(const StandInPlatforms&) = delete;

    // One at the point (its top), in the level's world.
    StandInPlatform& spawn(Quorvan::Vec3 top);

  private:
    int typeId_;
    ClassOverride override_;
};

}  // namespace testkit
