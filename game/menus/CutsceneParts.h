#pragma once
// What the three cutscenes (intro, space, ending) share: the player they walk, the props they put
// into the level scene and the floating letters they hang in the world's trail workspace.
//
// The cutscenes are menus and outlive no level: the fades and the death screen remove them before
// a level is replaced or restarted. Still, the props and the letters watch the world's clear: a
// restart or the level's end under a live cutscene takes them out of the scene and the trail panel
// first, and from then on the cutscene holds none of them (its unit fields are null), so it never
// touches a freed object or a newer one that took its address. A cutscene whose props are gone has
// nothing left to play: it ends on its next update, and its destructor hands back what it holds.

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/world/ThingyRef.h"
#include "game/world/World.h"

namespace Quorvan {
class GuiText;
class Scene;
class Unit;
}  // namespace Quorvan

class Player;

// The rotation about the y axis by angle radians, w first.
Quorvan::Quat yRotation(float angle);

// The camera point eased toward the goal, point = (1 - k) x point + k x goal, and made the level
// camera's pan target, which it blends onto within half a second and then holds.
void easeCameraPoint(Quorvan::Vec3& point, Quorvan::Vec3 goal, float k);
// The level camera's bounds opened wide at once, so nothing holds the view at the scene's end.
void openCameraBounds();
// The pan target let go at 5 a second: the camera follows the player again within 0.2 s.
void releaseCameraPan();

// The player a cutscene walks, kept by reference: the one nearest the origin when the scene
// starts (none in a level without one). While the cutscene holds the controls the player follows
// the input override's stick and buttons instead of the pad.
class CutscenePlayer {
  public:
    // Finds the player.
    CutscenePlayer();

    // The player while it lives, else null.
    Player* get() const;
    // Takes the controls: the override on, no buttons, that stick.
    void takeControls(Quorvan::Vec3 stick);
    // The override's stick: (1, 0, 0) walks right, (0, 0, 0) stands.
    void setStick(Quorvan::Vec3 stick);
    // Hands the controls back.
    void releaseControls();

    ThingyRef ref;
};

// Units a cutscene creates in the level scene and destroys with itself, or at the world's clear
// when that comes first. Each unit is kept in a slot of the cutscene's (a unit field), which the
// props empty when the unit goes; the props are declared after the slots they fill.
class CutsceneProps : public ClearWatcher {
  public:
    // The units go into the world's level scene of the moment.
    CutsceneProps();
    ~CutsceneProps();
    CutsceneProps(const CutsceneProps&) = delete;
    CutsceneProps& operator=(const CutsceneProps&) = delete;

    // A unit of the mesh in the level scene, written into the slot and returned; null without a
    // scene (or once the world has cleared under the props).
    Quorvan::Unit* create(Quorvan::Unit*& slot, const std::string& meshName, Quorvan::Vec3 position,
                          Quorvan::Quat rotation);
    // Destroys every unit made and empties its slot; the props make nothing after.
    void destroyAll();
    void beforeClear() override { destroyAll(); }
    // True when the props stand nowhere: there was no level scene to make them in, or the world's
    // clear took them. Until then every slot filled by create holds its unit.
    bool gone() const { return scene == nullptr; }

    Quorvan::Scene* scene = nullptr;  // borrowed from the world; null once the props are gone

  private:
    World* world_ = nullptr;  // watched while the props hold units
    std::vector<Quorvan::Unit**> slots_;
};

// One MENUFONT letter per character of a text, each in the world's trail panel (whose GUI
// coordinates are world coordinates), bobbing over a point. They go with the cutscene, or at the
// world's clear when that comes first; after either the list is empty and nothing is touched.
class FloatingLetters : public ClearWatcher {
  public:
    explicit FloatingLetters(const std::string& text);
    ~FloatingLetters();
    FloatingLetters(const FloatingLetters&) = delete;
    FloatingLetters& operator=(const FloatingLetters&) = delete;

    // Letter i at (anchor x + 2.5 i - x0, anchor y + y0 + sin(16 T - 0.5 i), anchor z).
    void place(Quorvan::Vec3 anchor, float totalTime, float x0, float y0);
    void setVisible(bool shown);
    // Every letter's alpha falls by amount, not below 0.
    void fade(float amount);
    // Takes every letter out of the trail panel, which deletes it.
    void destroyAll();
    void beforeClear() override { destroyAll(); }

    std::vector<Quorvan::GuiText*> letters;  // owned by the trail panel

  private:
    World* world_ = nullptr;  // watched while the letters stand
};
