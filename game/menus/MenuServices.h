#pragma once
// What the menus and their controls share: the menu scene and camera, the pointer and the left
// mouse button, the controller of player 0 and its direction steps, projection of points lying in
// a scene workspace, the motion of the boards that drop into the menu scene, and the hold a menu
// puts on the timer "game".
//
// Everything is looked up at the moment of use (the menu stack of the level's services, the
// managers); callers keep none of these pointers beyond their own update. The menu stack, the
// settings and what the menus ask of the game are level::menus(), level::settings() and
// level::control() (game/base/Level.h).

#include "engine/math/Math.h"

namespace Quorvan {
class Camera;
class GuiSceneWorkspace;
class Scene;
class Unit;
class VirtualController;
struct Timer;
}  // namespace Quorvan

// The menu stack's scene and camera.
Quorvan::Scene* menuScene();
Quorvan::Camera* menuCamera();
Quorvan::VirtualController* menuPad();
// The timer "game", which menus hold to freeze the level (Timer::hold with the menu as owner).
Quorvan::Timer* gameTimer();

// How wide the menu view is at that aspect against a 16:9 one, times 16/9 (16/9 at 16:9): the
// menus lay their balloons, tabs and words by it, so each stands as far in from the edges at
// every window shape.
float menuWidthShare(float aspect);
// The size the menus draw a word or a board at, against 16:9's, where the view is narrower than
// 16:9: that width share against 16:9's, so it takes the share of the view it takes at 16:9; 1
// at 16:9 and wider.
float menuNarrowScale(float aspect);

// The pointer in fractions of the client area, origin top left.
float pointerX();
float pointerY();
// The left mouse button is down in this update step; it went down in this step.
bool mouseDown();
bool mousePressed();

// A control's hit rectangle on the screen, in fractions with the origin at the top left. The
// pointer hovers it when it lies strictly inside.
struct ScreenRect {
    float left = 0, top = 0, right = 0, bottom = 0;

    bool contains(float x, float y) const { return left < x && x < right && top < y && y < bottom; }
    bool overlaps(const ScreenRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};
bool pointerInside(const ScreenRect& area);

// A point of a scene workspace's GUI (x right, y as the workspace's scale turns it) in the world:
// scaled per axis, turned by the workspace's rotation and moved to its position.
Quorvan::Vec3 workspaceToWorld(const Quorvan::GuiSceneWorkspace& workspace, Quorvan::Vec3 point);
// A world point of the menu scene on the screen, through the menu camera (fractions, origin top
// left).
Quorvan::Vec3 projectToScreen(Quorvan::Vec3 world);
// A GUI point on the screen: through the workspace and the menu camera, or as it stands without a
// workspace (screen GUI coordinates already are screen fractions).
Quorvan::Vec3 guiToScreen(const Quorvan::GuiSceneWorkspace* workspace, Quorvan::Vec3 point);

// The rotation by angle radians about the z axis, w first.
Quorvan::Quat zRotation(float angle);

// A direction step of the menus: the controller's y (or x) went beyond 0.5 (or below -0.5) in this
// step and was below (above) it in the step before; y up is positive.
bool stepUp(const Quorvan::VirtualController& pad);
bool stepDown(const Quorvan::VirtualController& pad);
bool stepRight(const Quorvan::VirtualController& pad);
bool stepLeft(const Quorvan::VirtualController& pad);

// One step of a menu board that drops onto the floor height 45 and swings about the pivot it hangs
// from: gravity on the pivot, the spin drifting by spinDrift per second up to 4 in that direction,
// and at the floor a bounce that turns the spin around and steps the angle toward level. Without
// a floor (a closing menu) the board falls on.
void swingBoard(Quorvan::Vec3& pivot, Quorvan::Vec3& velocity, float& angle, float& spin, float spinDrift,
                bool floor, float dt);
// The board unit hung from the pivot by offset (pivot seen from the board's origin), turned by
// angle about the z axis; the board's rotation is returned.
Quorvan::Quat hangBoard(Quorvan::Unit& board, Quorvan::Vec3 pivot, Quorvan::Vec3 offset, float angle);
