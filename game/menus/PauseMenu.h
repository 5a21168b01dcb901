#pragma once
// PauseMenu (menu id 9): stops play while it is open. The game loop opens it on start or back
// when no menu is open and the level runs; menu id 9 opens it too. Five letters fly in and the
// balloons RESUME, OPTIONS and QUIT slide in one after another; input counts 0.1 s after the
// menu opens and again each time it becomes the top menu, so the press that opened it does not
// close it. RESUME or back closes it (0.3 s), OPTIONS opens the options above it (its balloons
// slide out meanwhile), QUIT returns to the title through the level-start fade, which closes it.
//
// It blocks the level (the base isBlocking) and holds the timers "game" and "boss" while it lives,
// giving back its own holds only: a camera flight or a boss intro that holds them as well keeps
// them. It owns its balloons and letters (in the menu scene).

#include <vector>

#include "game/base/MenuBase.h"

namespace Quorvan {
class Unit;
}

class MenuButton3D;

class PauseMenu : public MenuBase {
  public:
    PauseMenu();
    ~PauseMenu() override;

    void update(float time, float dt, bool isTop) override;
    void close() override;

    float buttonClock = 0.0f;  // since opening, the last change of the top state, or close
    float letterClock = 0.0f;  // since opening or close
    bool wasTop = true;
    bool closing = false;
    std::vector<Quorvan::Unit*> letters;   // owned, in the menu scene
    MenuButton3D* resumeButton = nullptr;  // owned
    MenuButton3D* optionsButton = nullptr;
    MenuButton3D* quitButton = nullptr;
    int selection = 0;            // 0 RESUME, 1 OPTIONS, 2 QUIT
    bool selectionShown = false;  // the selection has moved at least once
};
