#pragma once
// What the menus ask of the game above them: the level that runs and how many there are, a change of
// level, the way back to the title, the session, the preloads, the quit, and the music to resume.
// The Game is one (it answers each operation itself) and answers through the level's services
// (level::control() in Level.h), so no menu reaches the roof itself.

#include <string>

// The levels of the game; the settings keep one bit of their cleared mask for each.
constexpr int kLevelCount = 20;

class GameControl {
  public:
    // The level chosen in the level select or after a stage clear (Game::selectLevel).
    virtual void selectLevel(int level) = 0;
    // The fade to black, a new session of the current level, then the title (Game::returnToTitle).
    virtual void returnToTitle() = 0;
    // Replaces the running session by a new one of the current level (Game::startSession).
    virtual void startSession() = 0;
    // Once, when the loading screen has shown itself (Game::preloadAndStart).
    virtual void preloadAndStart() = 0;

    // The level the running session plays, or the one the next session starts (the one chosen last).
    int currentLevel = 0;
    // How many levels there are: the last one is levelCount - 1.
    int levelCount = kLevelCount;
    // The program ends after the pass in which this is set.
    bool quitRequested = false;
    // The music that a change back to the running level fades in again.
    std::string resumeMusic;

  protected:
    GameControl() = default;
    ~GameControl() = default;
    GameControl(const GameControl&) = default;
    GameControl& operator=(const GameControl&) = default;
};
