#pragma once
// StartLoadMenu (menu id 7): the first menu, opened by the Game's constructor. It shows
// "Loading..." on black for five updates; the first later update that finds the renderer ready
// starts the game (Game::preloadAndStart: the preloads, the session of the current level and the
// title over it), once; then the black and the text fade away over the running level and the
// menu finishes. It never blocks the level and keeps the base close (finished at once).

#include "game/base/MenuBase.h"

namespace Quorvan {
class GuiRect;
class GuiText;
}  // namespace Quorvan

class StartLoadMenu : public MenuBase {
  public:
    StartLoadMenu();

    void update(float time, float dt, bool isTop) override;
    bool isBlocking() override { return false; }

    Quorvan::GuiRect* backdrop = nullptr;  // in the workspace
    Quorvan::GuiText* text = nullptr;      // in the workspace
    bool started = false;                  // Game::preloadAndStart has run
    float updateCount = 0.0f;
};
