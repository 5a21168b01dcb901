#pragma once
// MenuButton3D: the large button of the title, pause, options and level-select menus: a mesh (a
// balloon or board) in the menu scene with a caption hanging from its origin to the right and
// down. The owning menu moves it (animate, setPosition, setOffset), sets highlighted on the
// button its selection is on, and asks it once per update whether it was pressed.
//
// The button owns its unit and its caption workspace, both in the menu scene, and removes them
// in its destructor; the owning menu deletes its buttons in its own destructor.

#include <limits>
#include <string>

#include "engine/math/Math.h"
#include "game/menus/MenuServices.h"

namespace Quorvan {
class GuiSceneWorkspace;
class GuiText;
class Scene;
class Unit;
}  // namespace Quorvan

class MenuButton3D {
  public:
    // The unit of unitName at (x, y, z), the caption in "MENUFONT" 11 units high, both targets at
    // the start position, no delays, speeds 1, and the click "fullballoon".
    MenuButton3D(const std::string& unitName, const std::string& captionText, float x, float y, float z);
    virtual ~MenuButton3D();
    MenuButton3D(const MenuButton3D&) = delete;
    MenuButton3D& operator=(const MenuButton3D&) = delete;

    // Moves position toward openPosition (closing false) or closedPosition (closing true), each
    // axis by at most its speed x dt, once time (the owner's clock) has passed that target's
    // delay; then places the unit at position + offset.
    void animate(float time, float dt, bool closing);
    void setPosition(float x, float y, float z);
    void setOffset(float x, float y, float z);
    // The unit and the caption take the rotation (w first), normalised.
    void setRotation(float w, float x, float y, float z);
    // The unit and the caption drawn at that size against their own, about the button's origin.
    void setScale(float scale);

    // Once per owner update: hover, the mouse press and release, the highlight's tint and
    // pop-out, and confirm while selected. True on the one update in which the button is
    // pressed; that update leaves the unit at position without the pop-out.
    virtual bool update(bool selected);

    // Where the pointer hovers the button: the projected caption box grown by the margins, cut to
    // hitClip.
    ScreenRect hitArea() const;

    float hitMarginX = 0.1f;  // screen fractions around the projected caption box
    float hitMarginY = 0.02f;
    // The part of the screen the hit area keeps to, so an owner can keep the margins off the
    // neighbours' (the options tabs share the gaps between them and stop short of the board's
    // controls); the whole plane by default.
    ScreenRect hitClip{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Quorvan::Scene* scene = nullptr;                  // the menu scene, borrowed
    Quorvan::Unit* unit = nullptr;                    // owned, in scene
    Quorvan::GuiSceneWorkspace* workspace = nullptr;  // owned, in scene's workspace list
    Quorvan::GuiText* caption = nullptr;              // in workspace's panel
    Quorvan::Vec3 position;
    Quorvan::Vec3 offset;
    bool highlighted = false;
    bool pressArmed = false;
    Quorvan::Vec3 openPosition;
    Quorvan::Vec3 closedPosition;
    float openTime = 0.0f;
    float closeTime = 0.0f;
    float openSpeed = 1.0f;
    float closeSpeed = 1.0f;
    int clickSound = -1;

  private:
    // The unit at that point, the caption workspace on it.
    void place(Quorvan::Vec3 at);
};
