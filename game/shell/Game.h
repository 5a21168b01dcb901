#pragma once
// Game: the one object of the game. It owns the world, the menu stack, the settings and the
// current level session, and runs the frame. Every other part reaches it through Game::instance.

#include <string>

class World;
class TileMap;
class GameCamera;
class EventManager;
class MenuStack;
class Settings;
class Session;

class Game {
public:
    // The registered game; creates one when none is registered (never while one is being
    // destroyed: then the dying game is returned, its freed parts already null).
    static Game* instance();
    // The registered game or null, without creating one.
    static Game* current();

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One frame: one to three update steps, then one render.
    void update();

    World* world = nullptr;
    TileMap* tileMap = nullptr;            // copy of the session's; null while no session exists
    GameCamera* gameCamera = nullptr;      // copy of the session's
    EventManager* eventManager = nullptr;  // copy of the session's
    MenuStack* menuStack = nullptr;
    Settings* settings = nullptr;
    bool quitRequested = false;
    std::string resumeMusic;
    float flickerTime = 0.0f;
    Session* session = nullptr;
    int currentLevel = 0;
    int levelCount = 20;

private:
    // True when the pause menu should open in this update step.
    bool pauseRequested() const;
    void openPauseMenu();
    void updateSketchFlicker(float frameSeconds);
};
