#pragma once
// The flat menu controls: a clickable picture (the sprite form of MenuButton) and five caption
// forms, which lie on the options board's scene workspace: a push button, a check box, a choice
// between texts, a key binding and a slider. Each control is a GUI panel created in a parent
// object; it reads the pointer, the left mouse button and the controller of player 0 itself,
// plays its own click and writes the Settings option it is bound to.
//
// Contract:
// - The owner keeps controls as MenuButton pointers and deletes them through those; deleting a
//   control removes its panel (and everything in it) from the parent.
// - The owner sets highlighted (the keyboard/pad focus is on the control) before each update,
//   then calls update once per owner update; update(selected) returns true on the one update in
//   which the control was pressed, and only a selected control reacts to the confirm action.
// - The hit rectangle is tested strictly; a control in a scene workspace projects its corners
//   through the workspace and the menu camera.

#include <array>
#include <string>
#include <vector>

#include "game/menus/MenuServices.h"

namespace Quorvan {
class GuiBitmap;
class GuiObject;
class GuiPanel;
class GuiSceneWorkspace;
class GuiText;
struct Vec3;
}  // namespace Quorvan

class MenuButton {
  public:
    // The sprite form: a picture of the texture at (x, y), depth z, w x h in the parent's units.
    MenuButton(Quorvan::GuiObject* parentObject, const std::string& textureName, float x, float y, float z,
               float w, float h);
    // Removes the panel with everything in it from the parent.
    virtual ~MenuButton();
    MenuButton(const MenuButton&) = delete;
    MenuButton& operator=(const MenuButton&) = delete;

    // The sprite form presses when the mouse button is released over it after a press that began
    // over it, or on confirm while selected.
    virtual bool update(bool selected);

    // Where the pointer hovers the control: the panel's corners grown by the form's margins,
    // carried onto the screen.
    ScreenRect hitArea() const;

    float normalColour[3] = {1, 1, 1};
    float highlightColour[3] = {2, 2, 2};
    Quorvan::GuiObject* parent = nullptr;  // borrowed
    Quorvan::GuiPanel* panel = nullptr;    // in parent; its position and size are the control's
    Quorvan::GuiObject* graphic = nullptr;
    Quorvan::GuiObject* face = nullptr;
    bool toggled = false;
    bool highlighted = false;
    bool pressArmed = false;
    int clickSound = -1;
    Quorvan::GuiSceneWorkspace* workspace = nullptr;  // borrowed; null for the sprite form

  protected:
    // The caption forms' base: an empty panel at (x, y), depth z; the form sizes it.
    MenuButton(Quorvan::GuiObject* parentObject, float x, float y, float z,
               Quorvan::GuiSceneWorkspace* sceneWorkspace);

    // The pointer lies strictly inside hitArea.
    bool hovers() const;
    // A GUI point of the panel's parent on the screen.
    Quorvan::Vec3 toScreen(float x, float y, float z) const;
    // The tint of the caption forms: (1, 0.7, 0.7) when lit, else white.
    void tint(bool lit);
    void click();
    // The caption (the face) at (0, 0), and a text of the same look 1 wide.
    Quorvan::GuiText* createCaption(const std::string& text);
    Quorvan::GuiText* createText(const std::string& text, float x, float y);

    // Added to the panel's left, top, right and bottom edges, in the parent's units.
    std::array<float, 4> hitMargins{-0.015f, -0.005f, 0.015f, 0.025f};
};

// A caption that acts as a push button: a mouse press over it counts at once.
class MenuTextButton : public MenuButton {
  public:
    MenuTextButton(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y, float z,
                   Quorvan::GuiSceneWorkspace* sceneWorkspace);
    bool update(bool selected) override;
};

// A caption with an on/off box; toggled is the tick. Every press flips it.
class MenuCheckBox : public MenuButton {
  public:
    MenuCheckBox(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y, float z,
                 bool ticked, Quorvan::GuiSceneWorkspace* sceneWorkspace);
    bool update(bool selected) override;

    Quorvan::GuiBitmap* mark = nullptr;
};

// A caption with a choice between texts, stored in a Settings option. A mouse click left or right
// of the split steps the choice and stores it at once; the first confirm enters editing (toggled),
// where left and right change only the shown choice, and the second stores it.
class MenuAltButton : public MenuButton {
  public:
    MenuAltButton(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y, float z,
                  int option, Quorvan::GuiSceneWorkspace* sceneWorkspace);
    void addChoice(const char* text);
    bool update(bool selected) override;

    std::vector<std::string> choices;
    Quorvan::GuiText* valueText = nullptr;
    Quorvan::GuiText* leftArrow = nullptr;
    Quorvan::GuiText* rightArrow = nullptr;
    int optionIndex = 0;
    int shownChoice = 0;

  private:
    // current clamped to the choices; the stored option takes it (and takes effect) when it differs.
    int clampChoice(int current) const;
    bool store(int current);
};

// A caption with the name of a bound key; pressing it pushes the key-assign popup for its slot.
class MenuKeyBindBtn : public MenuButton {
  public:
    MenuKeyBindBtn(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y, float z,
                   int slot, Quorvan::GuiSceneWorkspace* sceneWorkspace);
    bool update(bool selected) override;

    Quorvan::GuiText* keyText = nullptr;
    int bindingSlot = 0;

  private:
    void openAssignPopup();
};

// A caption under a bar from 0 to 1, stored in a Settings option as hundredths. The mouse drags the
// bar; confirm enters and leaves editing (toggled), where the controller's x moves it.
class MenuSlider : public MenuButton {
  public:
    MenuSlider(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y, float z,
               int option, Quorvan::GuiSceneWorkspace* sceneWorkspace);
    bool update(bool selected) override;

    Quorvan::GuiBitmap* fill = nullptr;
    bool dragging = false;
    float value = 0.0f;  // 0..1
    int optionIndex = 0;

  private:
    void storeValue();
};
