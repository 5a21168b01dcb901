#pragma once
// MenuBase: the base of every menu and in-engine cutscene. A menu lives on the MenuStack from
// the moment it is pushed until it reports itself finished; the stack then deletes it in its next
// pass. Menus never delete themselves and never leave the stack any other way (apart from
// MenuStack::closeAllExcept with now = true, and the stack's own destruction).
//
// Each menu has a full-screen GUI layer of its own (workspace: GUI coordinates 0..1 from the top
// left, registered in the overlay so that the GUI pass draws it) and may put 3D parts into the
// stack's menu scene (MenuStack::menuScene, seen through MenuStack::menuCamera).

#include "engine/math/Math.h"

namespace Quorvan {
class GuiScreenWorkspace;
}

class MenuBase {
  public:
    // Creates the workspace; finished false. The subclass sets menuId.
    MenuBase();
    // Deletes the workspace with every GUI object in it.
    virtual ~MenuBase();
    MenuBase(const MenuBase&) = delete;
    MenuBase& operator=(const MenuBase&) = delete;

    // One update step, called by MenuStack::update once per step while the menu is on the stack
    // (also in the step after something else finished it). time is the total time of the timer
    // "main" and dt its step, so menus run while the level's timers are paused. isTop is true for
    // the menu that is last on the stack at the moment of the call: a menu pushed above this one
    // earlier in the same pass takes that away.
    virtual void update(float time, float dt, bool isTop) = 0;

    // Asks the menu to close. The base sets finished at once; a menu with a closing animation
    // starts it and sets finished itself when it ends; a menu may also ignore the request.
    virtual void close();

    // True while the menu stops the level: the game skips the level session's update in every
    // step in which a menu still on the stack after the pass says so. The base says true (the
    // pause menu and the popups keep it); menus that let the level run behind them return false,
    // or true only in the step in which they replace or restart the level.
    virtual bool isBlocking();

    // Lets the menu take over the game camera. The menu writes into weight its influence (0 none,
    // 1 full) and, when above 0, the camera position and rotation it wants. colour is the level
    // picture's colour multiplier (r, g, b, a), handed from menu to menu bottom to top, which a
    // menu may change in place. The base writes a weight of 0 and nothing else.
    virtual void getCameraOverride(float* weight, Quorvan::Vec3* position, Quorvan::Quat* rotation,
                                   float* colour);

    bool finished = false;
    Quorvan::GuiScreenWorkspace* workspace = nullptr;  // owned
    int menuId = -1;                                   // the id of the class (MenuIds.h)
};
