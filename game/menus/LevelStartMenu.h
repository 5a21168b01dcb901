#pragma once
// LevelStartMenu (menu id 3): the fade to black and back around every change of level, through
// the screen fade (ScreenFade.h). Game::selectLevel pushes one in mode 0 (a new session of the
// current level), Game::returnToTitle in mode 2 (the same, then the title over it); mode 1
// restarts the running level instead.
//
// The level runs on behind the fade in; the fade holds the timer "game" from its black frame to
// the update after its switch, when it gives its own hold back (so a stage clear or an ending that
// froze the level hands it over without a running frame between). It blocks the level only in
// the step of its switch.
//
// It ignores close: a death screen opened during the fade in would otherwise end it at once and
// lose the level change that Game::currentLevel already names. Its black frame removes every other
// menu at once (the at-once removal of another fade still deletes it).

#include "game/base/MenuBase.h"
#include "game/menus/ScreenFade.h"

class LevelStartMenu : public MenuBase {
  public:
    enum Mode : int { kNewSession = 0, kRestart = 1, kNewSessionWithTitle = 2 };

    // Every other open menu is asked to close.
    explicit LevelStartMenu(int startMode);
    // Gives back its hold on "game", if it still has it.
    ~LevelStartMenu() override;

    void update(float time, float dt, bool isTop) override;
    void close() override {}
    bool isBlocking() override { return screen.blocking(); }

    int mode = kNewSession;
    ScreenFade screen;
};
