#pragma once
// Test kit of the world's game objects: a level running headless in the build's run folder (the
// generated content, so objects get their real meshes, skeletons and materials), a game whose session
// plays a level without files (an empty layout the test fills from ASCII rows, no events), the
// stand-in player, enemy and rail of ShellKit registered, and update steps run by hand at a fixed
// step: each advances the timer "game" and runs one World::update.
//
// The game camera stands where a new level puts it, at (70, 24, 165) looking down -z, so a point near
// (70, 24, 0) is on screen. Events that count what their objects tell them are RecordingEvents added
// to the session's event manager.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "tests/support/EventKit.h"
#include "tests/support/ShellKit.h"
#include "tests/support/TestEngine.h"

class EventManager;
class Game;
class GameCamera;
class Session;
class Thingy;
class TileMap;
class World;

namespace testkit {

class WorldRig {
  public:
    WorldRig();
    ~WorldRig();
    WorldRig(const WorldRig&) = delete;
    WorldRig& operator=(const WorldRig&) = delete;

    Game& game() { return *game_; }
    Session& session();
    World& world();
    TileMap& tiles();
    GameCamera& camera();
    EventManager& events();

    // The map's grid from rows, top row first (TileGrid.h), with cell (0, 0) centred on the origin.
    void fillTiles(const std::vector<std::string>& rows, float originX = 0.0f, float originY = 0.0f);
    // World::spawnThingy, with the identity rotation unless one is given.
    Thingy* spawn(int typeId, const std::string& mesh, Quorvan::Vec3 at, Quorvan::Quat rotation = {});
    template <class T>
    T* spawnAs(int typeId, const std::string& mesh, Quorvan::Vec3 at, Quorvan::Quat rotation = {}) {
        return static_cast<T*>(spawn(typeId, mesh, at, rotation));
    }
    // The stand-in player (type id 1) with its feet at the point.
    StandInPlayer* spawnPlayer(Quorvan::Vec3 feet);
    // A new recording event in the session; returns its index, which an object's linkedEvent takes.
    int addEvent();
    RecordingEvent& event(int index);

    // One update step of dt: the timer "game" advances, then the world's pass.
    void step(float dt = 1.0f / 60.0f);
    // Steps of dt until seconds have passed (the last one may be shorter).
    void run(float seconds, float dt = 1.0f / 60.0f);
    // Total seconds of the timer "game".
    float now() const;

    HeadlessEngine engine{Workdir::Run};
    StandIns standIns;

  private:
    std::unique_ptr<Game> game_;
};

}  // namespace testkit
