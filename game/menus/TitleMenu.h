#pragma once
// TitleMenu (menu id 0): the title screen over the running level. Eleven 3D letters fly in from
// both sides, the balloons START, OPTIONS and QUIT stand in a row to the right with a pole at
// START, two credit lines sit at the bottom left, and the camera is pulled in on the player.
// START pushes the level select, OPTIONS the options, QUIT ends the program; the title stays
// below the menu it pushed. Input counts from 0.2 s after it opens.
//
// Game::preloadAndStart opens it at the start of the program (its black overlay hides the first
// fifth of a second of the main clock) and the level-start fade in mode 2 opens it again. It
// never blocks the level. close() starts a one-second exit: the letters fly out, the balloons
// and the pole fall and the camera is handed back over the last half second.
//
// The menu owns its letters and the pole (units in the menu scene), the three balloons and the
// three link icons (invisible sprite buttons that still take clicks).

#include <vector>

#include "engine/math/Math.h"
#include "game/base/MenuBase.h"

namespace Quorvan {
class GuiRect;
class Unit;
}  // namespace Quorvan

class MenuButton;
class MenuButton3D;

class TitleMenu : public MenuBase {
  public:
    // Keeps the music that plays as Game::resumeMusic and fades it out.
    TitleMenu();
    ~TitleMenu() override;

    void update(float time, float dt, bool isTop) override;
    void close() override;
    bool isBlocking() override { return false; }
    // Frames the player (closer for the rocket player), or (0, 0, 40) without one; full weight
    // while open, handed back over the last half second of the exit.
    void getCameraOverride(float* weight, Quorvan::Vec3* position, Quorvan::Quat* rotation,
                           float* colour) override;

    float closeEnd = 0.0f;                // clock at which the exit ends; 0 while open
    std::vector<Quorvan::Unit*> letters;  // owned, in the menu scene
    Quorvan::GuiRect* overlay = nullptr;  // in the workspace
    float clock = 0.0f;
    MenuButton3D* startButton = nullptr;  // owned
    MenuButton3D* optionsButton = nullptr;
    MenuButton3D* quitButton = nullptr;
    MenuButton* linkIcons[3] = {};  // owned
    Quorvan::Unit* pole = nullptr;  // owned, in the menu scene
    int selection = 0;              // 0 START, 1 OPTIONS, 2 QUIT

  private:
    bool closing() const { return closeEnd > 0.0f; }
};
