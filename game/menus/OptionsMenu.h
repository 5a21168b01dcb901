#pragma once
// OptionsMenu: the options screen. A board falls into the menu scene and wobbles to rest; the
// tabs SOUND, INPUT and GRAPHICS and a BACK button fly in beside it; the controls of the current
// tab lie on the board as one OptionsPage. The keyboard/pad focus is on the tab row or on the
// page; running off the top or bottom of a page moves to the neighbouring tab's page, and a
// control in editing mode holds the focus. The controls write the Settings themselves; nothing is
// undone when the menu closes. It lets the level behind it run.
//
// The menu owns its four buttons, the board unit (in the menu scene), the board's GUI workspace
// and the page; a page owns its controls, which lie in that workspace's panel.

#include <vector>

#include "engine/math/Math.h"
#include "game/base/MenuBase.h"

namespace Quorvan {
class GuiSceneWorkspace;
class Unit;
}  // namespace Quorvan

class MenuAltButton;
class MenuButton;
class MenuButton3D;
class MenuCheckBox;
class MenuTextButton;

// The controls of one tab, in focus order; the page acts on the ones it names.
class OptionsPage {
  public:
    // 0 SOUND, 1 INPUT, 2 GRAPHICS; the controls go into the workspace's panel, which the page
    // shows from its first update on.
    OptionsPage(int index, Quorvan::GuiSceneWorkspace* boardWorkspace);
    // Deletes every control; their panels leave the workspace's panel.
    ~OptionsPage();
    OptionsPage(const OptionsPage&) = delete;
    OptionsPage& operator=(const OptionsPage&) = delete;

    // focused: the menu's focus is on the page. True when a control reported a press.
    bool update(bool focused);
    int lastIndex() const { return static_cast<int>(controls.size()) - 1; }

    bool cursorShown = false;           // the focus has been put on the page; only then are controls lit
    bool busy = false;                  // a slider or choice control is editing: the focus stays on it
    std::vector<MenuButton*> controls;  // owned, in focus order
    // The sliders and choice controls: while one of them is toggled it is editing.
    std::vector<MenuButton*> editors;
    // The controls whose press the page acts on, each also in controls; null on the other pages.
    MenuTextButton* resetDefaults = nullptr;          // INPUT: the default keys again
    MenuCheckBox* fullScreen = nullptr;               // GRAPHICS: the full-screen option
    MenuCheckBox* flicker = nullptr;                  // GRAPHICS: the sketch flicker option
    MenuTextButton* apply = nullptr;                  // GRAPHICS: the chosen display mode applied
    Quorvan::GuiSceneWorkspace* workspace = nullptr;  // borrowed
    int focusIndex = 0;
    int pageIndex = 0;
    bool justBuilt = true;  // until the first update, which ignores up and down

  private:
    // Appends a control to the focus order, and returns it.
    template <class Control>
    Control* add(Control* control) {
        controls.push_back(control);
        return control;
    }
    // The same for a slider or choice control, which also joins the editors.
    template <class Control>
    Control* addEditor(Control* control) {
        editors.push_back(control);
        return add(control);
    }
};

class OptionsMenu : public MenuBase {
  public:
    OptionsMenu();
    ~OptionsMenu() override;

    // Frozen, apart from its clock, while another menu is on top.
    void update(float time, float dt, bool isTop) override;
    // The page goes at once, the buttons fly out and the board falls; finished once the clock
    // passes 0.4 s.
    void close() override;
    bool isBlocking() override { return false; }

    std::vector<MenuButton3D*> buttons;  // SOUND, INPUT, GRAPHICS, BACK; owned
    float boardAngle = 0.0f;
    Quorvan::Vec3 boardOffset{60.0f, -40.0f, 0.0f};
    Quorvan::Vec3 boardPivot{0.0f, 150.0f, -5.0f};
    Quorvan::Vec3 boardVelocity{0.0f, -50.0f, 0.0f};
    float boardSpin = 0.0f;
    // The board's, its page's and the buttons' size against 16:9's (smaller in a narrower view).
    float drawScale = 1.0f;
    int tabIndex = 0;  // 0 SOUND, 1 INPUT, 2 GRAPHICS, 3 BACK
    bool pageFocused = false;
    float clock = 0.0f;
    bool closing = false;
    bool navigated = false;  // a controller move on the tab row has happened: BACK is lit from then on
    Quorvan::GuiSceneWorkspace* boardWorkspace = nullptr;  // owned, in the menu scene
    Quorvan::Unit* board = nullptr;                        // owned, in the menu scene
    OptionsPage* page = nullptr;                           // owned; none on BACK and after close

  private:
    void moveBoard(float dt);
    void moveFocus();
    void updateButtons(float dt);
    // Keeps each tab's hit area off its neighbours' and off the page's controls.
    void fenceTabs();
    // The page of the tab (none for BACK) replaces the current one.
    void showPage(int tab);
    void placeWorkspace();
};
