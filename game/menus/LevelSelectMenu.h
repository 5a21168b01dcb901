#pragma once
// LevelSelectMenu: the map screen on which the player picks one of the 20 levels, shown as four
// pages of five icons (the fifth a page's boss level). A board falls into the menu scene, bounces
// and settles; the map picture on it wipes in and the page's icons, arrows and path lines fade in;
// a spinning marker and a stage label show the selection. Confirming (or clicking an icon) punches
// a bullet hole into the icon and starts the level 0.2 s later; BACK or the back action drops the
// board away and closes the menu. It lets the level behind it run.
//
// The menu owns its BACK button, the board and map units (in the menu scene) and the board's
// GUI workspace, in which every icon, arrow, line, label, marker and hole lies; it only reads the
// progress in the Settings.

#include <vector>

#include "engine/math/Math.h"
#include "game/base/MenuBase.h"

namespace Quorvan {
class GuiBitmap;
class GuiObject;
class GuiSceneWorkspace;
class GuiText;
class Material;
class Unit;
}  // namespace Quorvan

class MenuButton3D;

class LevelSelectMenu : public MenuBase {
  public:
    LevelSelectMenu();
    ~LevelSelectMenu() override;

    void update(float time, float dt, bool isTop) override;
    // Input stops, the board falls and BACK slides out; finished once the clock passes 0.4 s.
    void close() override;
    bool isBlocking() override { return false; }

    float clock = 0.0f;
    std::vector<MenuButton3D*> buttons;  // owned
    float launchCountdown = -1.0f;
    MenuButton3D* backButton = nullptr;                    // also in buttons
    Quorvan::GuiSceneWorkspace* boardWorkspace = nullptr;  // owned, in the menu scene
    Quorvan::GuiText* stageLabel = nullptr;
    Quorvan::GuiBitmap* marker = nullptr;
    Quorvan::Vec3 markerCentre;
    std::vector<Quorvan::GuiObject*> pageItems;  // left arrow (pages 1-3), five icons, right arrow
    std::vector<Quorvan::GuiObject*> pathLines;  // between consecutive page items
    Quorvan::Unit* mapUnit = nullptr;            // owned, in the menu scene
    Quorvan::Material* mapMaterial = nullptr;    // the map's first submesh material; null without one
    Quorvan::Unit* boardUnit = nullptr;          // owned, in the menu scene
    float boardAngle = 0.0f;
    Quorvan::Vec3 pivotOffset{60.0f, -40.0f, 0.0f};
    Quorvan::Vec3 pivot{-10.0f, 150.0f, -5.0f};
    Quorvan::Vec3 pivotVelocity{0.0f, -50.0f, 0.0f};
    float boardSpin = 0.0f;
    bool closing = false;
    int focus = 0;  // 0 the map, 1 BACK
    int selection = 0;
    int page = -1;
    bool markerShown = false;
    float erase = 0.0f;
    float revealClock = 0.0f;
    int pressedItem = -1;

  private:
    void setSelection(int level);
    void buildMapPage(int newPage);
    void handleMouse();
    void launchShot();
    void animateBoard(float dt);
    // The highest level that may be chosen, 0 to the last level.
    int unlockedLimit() const;
    // Index of level n's icon in pageItems on the shown page.
    int itemOfLevel(int level) const;
};
