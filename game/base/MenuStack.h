#pragma once
// MenuStack: the open menus, owned by the Game for the whole run.
//
// Contract:
// - The stack owns every pushed menu and is the only one that deletes them: a menu that sets
//   MenuBase::finished is deleted in the stack's next pass (in the same pass when it finishes in
//   its own update), or at once by closeAllExcept(..., true) and by the stack's destruction.
// - update() walks the menus bottom to top once per update step. A menu pushed during the walk
//   is updated in the same pass; a close-at-once asked for during the walk waits for its end.
// - menuScene and menuCamera live as long as the stack: menus put their 3D parts into the scene
//   and project through the camera. hudWorkspace (the level's HUD, health bars) is shown while
//   no menu is open, topWorkspace (the pointer) while menus are open; the two cross-fade.

#include <vector>

#include "engine/math/Math.h"
#include "game/base/CameraViewport.h"

namespace Quorvan {
class Camera;
class GuiBitmap;
class GuiScreenWorkspace;
class Scene;
}  // namespace Quorvan

class MenuBase;

class MenuStack {
  public:
    // Makes the menu of an id, or null for an id without one; the caller owns the result.
    using MenuMaker = MenuBase* (*)(int menuId);

    // A stack that opens menus by id through maker (the Game gives it the menu table's); without
    // one, openMenu opens nothing.
    explicit MenuStack(MenuMaker maker = nullptr);
    ~MenuStack();
    MenuStack(const MenuStack&) = delete;
    MenuStack& operator=(const MenuStack&) = delete;

    // Puts a menu the caller created with new on top; the stack owns it from then on.
    void pushMenu(MenuBase* menu);
    // Creates the menu of that id through the maker and pushes it; an id without a menu opens nothing.
    void openMenu(int menuId);
    // One pass over the menus with the total time and the step of the timer "main"; true when a
    // menu still on the stack afterwards blocks the level.
    bool update(float time, float dt);
    // Closes every menu except keep (which may be null). With now false each one's close() is
    // called, bottom to top. With now true they are deleted without close(), keep staying in its
    // place; during update() this waits for the end of the pass (the last such request wins).
    void closeAllExcept(MenuBase* keep, bool now);
    // True when a menu on the stack, finished or not, has that id.
    bool hasMenu(int menuId) const;
    // Combines the menus' camera overrides bottom to top: totalWeight is the share of the menus'
    // pose (position, rotation) against the caller's own; colour (r, g, b, a), which the caller
    // fills in, goes through every menu's getCameraOverride in turn.
    void blendCameras(float* totalWeight, Quorvan::Vec3* position, Quorvan::Quat* rotation, float* colour);
    // Draws the menu scene through the menu camera into the viewport (fractions of the bound
    // target), over what is there with a cleared depth buffer; nothing while no menu is open.
    // aspect is the width / height of the picture; one of 0 or less keeps the camera's own.
    void render3D(float aspect, float x, float y, float width, float height);

    Quorvan::GuiScreenWorkspace* hudWorkspace = nullptr;  // owned
    Quorvan::GuiScreenWorkspace* topWorkspace = nullptr;  // owned
    std::vector<MenuBase*> menus;                         // pushing order, top last; owned
    Quorvan::GuiBitmap* cursor = nullptr;                 // in topWorkspace
    bool inUpdate = false;
    bool closePending = false;
    MenuBase* closeKeep = nullptr;
    Quorvan::Scene* menuScene = nullptr;     // owned
    CameraViewport* menuViewport = nullptr;  // owned; where the menus' 3D pass was drawn
    Quorvan::Camera* menuCamera = nullptr;   // owned
    MenuMaker makeMenu = nullptr;            // openMenu's

  private:
    // Takes every menu but keep off the stack, then deletes them bottom to top.
    void deleteAllExcept(MenuBase* keep);
};
