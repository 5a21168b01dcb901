#pragma once
// What the three cutscenes (intro, space, ending) share: the player they walk, the props they put
// into the level scene and the floating letters they hang in the world's trail workspace.
//
// The cutscenes are menus and outlive no level: the fades and the death screen remove them before
// a level is replaced or restarted. Still, each part checks at its destruction that the level it
// built in is the one running, and touches only what it made that is still there, so a level torn
// down under a cutscene (a restart clears the trail workspace's sprites) never leaves it holding
// freed objects.

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/world/ThingyRef.h"

namespace Quorvan {
class GuiSceneWorkspace;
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

// Units a cutscene creates in the level scene and destroys with itself.
class CutsceneProps {
  public:
    // The units go into the world's level scene of the moment.
    CutsceneProps();
    ~CutsceneProps();
    CutsceneProps(const CutsceneProps&) = delete;
    CutsceneProps& operator=(const CutsceneProps&) = delete;

    // A unit of the mesh in the level scene (null without one).
    Quorvan::Unit* create(const std::string& meshName, Quorvan::Vec3 position, Quorvan::Quat rotation);
    // Destroys every unit still in the scene it was made in, when that scene still runs.
    void destroyAll();

    Quorvan::Scene* scene = nullptr;  // borrowed from the world
    std::vector<Quorvan::Unit*> units;
};

// One MENUFONT letter per character of a text, each in the panel of the world's trail workspace
// (whose GUI coordinates are world coordinates), bobbing over a point. The world clears that panel
// on a restart and at the level's end: a letter no longer in it is gone and is never touched again.
class FloatingLetters {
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
    // Removes the letters still in the workspace they were made in from its panel, which deletes them.
    void destroyAll();

    Quorvan::GuiSceneWorkspace* workspace = nullptr;  // borrowed from the world
    std::vector<Quorvan::GuiText*> letters;           // owned by the workspace's panel

  private:
    // The letters are all still in the running level's trail workspace (the world clears the panel
    // whole, so they go all at once).
    bool live() const;
};
