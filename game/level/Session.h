#pragma once
// Session: one loaded level. It builds the level's tile map, game camera, event manager and scene
// from the level's name, runs the level in every update step that no menu blocks, restarts it on
// request without reading any file again, and tears it all down when the Game replaces it.
//
// Ownership: the session owns the tile map, the camera, the event manager and the level scene; every
// other part reads them from the session (game/base/Level.h) and keeps no copy. The world
// is the Game's: the session only gives it the level (scene, trail workspace, screen distance) and
// takes it back at the end, so the world never keeps a pointer into a level that is gone.

#include <string>

namespace Quorvan {
class Scene;
}
class World;
class TileMap;
class GameCamera;
class EventManager;

class Session {
  public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // "level" + three digits of the index: its layout and its events, the camera, fog and lights,
    // then the level start of its events. Called once, right after construction.
    void init(int level);
    // One update step; dt is the step of the timer "game".
    void update(float dt);
    // Back to the level's start: tiles, events and objects; the files are not read again and the
    // physics factor keeps its value.
    void restart();

    World* world = nullptr;  // borrowed from the Game
    TileMap* tileMap = nullptr;
    GameCamera* gameCamera = nullptr;
    EventManager* eventManager = nullptr;
    float physicsFactor = 1.0f;
    float playTime = 0.0f;  // seconds played, counted only while no menu is open
    Quorvan::Scene* scene = nullptr;
    bool restartRequested = false;
    int levelIndex = 0;     // the index given to init
    std::string levelName;  // "level000" .. "level019"
};

// "level" + the index's hundreds, tens and units digits.
std::string levelName(int level);
