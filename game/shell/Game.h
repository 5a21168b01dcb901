#pragma once
// Game: the one object of the game, the roof of the house. It owns the world, the menu stack, the
// settings and the current level session, and runs the frame. Nothing below it names it: game
// objects, level events and menus reach the level's parts and the game itself (GameControl) through
// game/base/Level.h, which the Game answers. The level's tile map, game camera and events belong
// to the session and are read from it, never copied here.

#include <string>

#include "game/base/GameControl.h"

namespace Quorvan {
struct Timer;
}
class World;
class MenuStack;
class Settings;
class Session;

// Its currentLevel, levelCount, quitRequested and resumeMusic are what the menus read and write of it
// (GameControl).
class Game final : public GameControl {
  public:
    // The registered game (while it is destroyed too, its freed parts already null), or null; it
    // makes none.
    static Game* instance();

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One frame: one to three update steps, then one render.
    void update();

    // Once, when the loading screen has shown itself: the material files, the post-processing check
    // (no shader for "post", "blur1" or "blur2" turns post-processing off), the named resources, the
    // first session, then the title menu over the running level.
    void preloadAndStart() override;
    // Replaces the current session by a new one of currentLevel.
    void startSession() override;
    // The level chosen in the level select or after a stage clear: the level running behind the
    // menus (other than level 0) goes on with the music the title menu faded out; any other level
    // gets the level-start fade (mode 0), which starts its session on its black frame.
    // currentLevel is the chosen level after.
    void selectLevel(int level) override;
    // The level-start fade in mode 2: black, a new session of currentLevel, then the title menu.
    void returnToTitle() override;

    World* world = nullptr;
    MenuStack* menuStack = nullptr;
    Settings* settings = nullptr;
    float flickerTime = 0.0f;
    Session* session = nullptr;
    int sessionsStarted = 0;  // sessions started in the run: a new one has a new number
    // Called as each session is made, before its level loads (the playthrough harness restarts the
    // random generator there, so a level's draws never depend on what ran before it).
    void (*sessionStarting)() = nullptr;

  private:
    // True when the pause menu should open in this update step.
    bool pauseRequested() const;
    void openPauseMenu();
    void updateSketchFlicker(float frameSeconds);

    // The timers "main" and "game", looked up once: timers never move while the manager lives.
    Quorvan::Timer* mainTimer_ = nullptr;
    Quorvan::Timer* gameTimer_ = nullptr;
};
