#pragma once
// What the menus ask of the game above them: the level that runs and how many there are, a change of
// level, the way back to the title, the session, the preloads, the quit, and the music to resume.
// The Game answers through the level's services (level::control() in Level.h), so no menu reaches
// the roof itself.

#include <string>

class GameControl {
  public:
    // The level the running session plays, or the one the next session starts (the one chosen last).
    virtual int currentLevel() const = 0;
    // How many levels there are: the last one is levelCount() - 1.
    virtual int levelCount() const = 0;
    // The level chosen in the level select or after a stage clear (Game::selectLevel).
    virtual void selectLevel(int level) = 0;
    // The fade to black, a new session of the current level, then the title (Game::returnToTitle).
    virtual void returnToTitle() = 0;
    // Replaces the running session by a new one of the current level (Game::startSession).
    virtual void startSession() = 0;
    // Once, when the loading screen has shown itself (Game::preloadAndStart).
    virtual void preloadAndStart() = 0;
    // The program ends after the pass in which this is asked.
    virtual void requestQuit() = 0;
    // The music that a change back to the running level fades in again.
    virtual void setResumeMusic(const std::string& music) = 0;

  protected:
    ~GameControl() = default;
};
