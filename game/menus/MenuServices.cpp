/*
 * Looks up the menu stack and the managers on each call, so both must exist before these functions
 * are used. A GUI point reaches the screen by way of the world and the menu camera, in the same
 * fractions as the pointer. For a falling board, swingBoard advances the caller's pivot and angle,
 * and hangBoard then places the unit from them.
 */
#include "game/menus/MenuServices.h"

#include <algorithm>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"

namespace {

Quorvan::ControllerManager* input() {
    return Quorvan::gManagers->controllerManager;
}

}  // namespace

Quorvan::Scene* menuScene() {
    return level::menus()->menuScene;
}

Quorvan::Camera* menuCamera() {
    return level::menus()->menuCamera;
}

float menuWidthShare(float aspect) {
    return 0.5f * aspect + 8.0f / 9.0f;
}

// At 4:3 the width share is 1.556, which gives a scale of 0.875.
float menuNarrowScale(float aspect) {
    return aspect < 16.0f / 9.0f ? menuWidthShare(aspect) / (16.0f / 9.0f) : 1.0f;
}

Quorvan::VirtualController* menuPad() {
    return input()->getController(0);
}

Quorvan::Timer* gameTimer() {
    return Quorvan::TimerManager::instance()->getTimer("game");
}

float pointerX() {
    return input()->pointerX;
}

float pointerY() {
    return input()->pointerY;
}

bool mouseDown() {
    return input()->isDown(Quorvan::kCodeMouseLeft);
}

bool mousePressed() {
    return input()->pressedThisFrame(Quorvan::kCodeMouseLeft);
}

bool pointerInside(const ScreenRect& area) {
    return area.contains(pointerX(), pointerY());
}

Quorvan::Vec3 workspaceToWorld(const Quorvan::GuiSceneWorkspace& workspace, Quorvan::Vec3 point) {
    using namespace Quorvan;
    Vec3 turned;
    // Scaled before the turn, since the scale belongs to the workspace's own axes.
    quatRotateVec3(turned, workspace.rotation, componentProduct(point, workspace.scale));
    return workspace.position + turned;
}

Quorvan::Vec3 projectToScreen(Quorvan::Vec3 world) {
    return menuCamera()->project(world);
}

Quorvan::Vec3 guiToScreen(const Quorvan::GuiSceneWorkspace* workspace, Quorvan::Vec3 point) {
    return workspace ? projectToScreen(workspaceToWorld(*workspace, point)) : point;
}

Quorvan::Quat zRotation(float angle) {
    return Quorvan::Quat{Quorvan::floatCos(angle * 0.5f), 0.0f, 0.0f, Quorvan::floatSin(angle * 0.5f)};
}

// Comparing with the last direction makes a held stick count as one step.
bool stepUp(const Quorvan::VirtualController& pad) {
    return pad.direction.y > 0.5f && pad.getLastDirection().y < 0.5f;
}

bool stepDown(const Quorvan::VirtualController& pad) {
    return pad.direction.y < -0.5f && pad.getLastDirection().y > -0.5f;
}

bool stepRight(const Quorvan::VirtualController& pad) {
    return pad.direction.x > 0.5f && pad.getLastDirection().x < 0.5f;
}

bool stepLeft(const Quorvan::VirtualController& pad) {
    return pad.direction.x < -0.5f && pad.getLastDirection().x > -0.5f;
}

void swingBoard(Quorvan::Vec3& pivot, Quorvan::Vec3& velocity, float& angle, float& spin, float spinDrift,
                bool floor, float dt) {
    velocity.y = std::max(velocity.y - 1500.0f * dt, -1000.0f);
    pivot += velocity * dt;
    // Only the side the drift pushes toward is limited, so a bounce may spin the board faster than
    // 4 the other way.
    spin = spinDrift > 0 ? std::min(spin + spinDrift * dt, 4.0f) : std::max(spin + spinDrift * dt, -4.0f);
    angle += spin * dt;
    if (!floor || pivot.y > 45.0f) return;
    pivot.y = 45.0f;
    // Landing at -400 leaves the floor at 140, so each bounce is lower.
    velocity.y *= -0.35f;
    // Spins against the tilt: an angle of 0.2 gives -1.4.
    spin = -7.0f * angle;
    angle = Quorvan::floatApproach(angle, 0.0f, dt);
}

Quorvan::Quat hangBoard(Quorvan::Unit& board, Quorvan::Vec3 pivot, Quorvan::Vec3 offset, float angle) {
    Quorvan::Quat q = zRotation(angle);
    Quorvan::Vec3 turned;
    Quorvan::quatRotateVec3(turned, q, offset);
    Quorvan::quatNormalize(q);
    // With no tilt, pivot (0, 45, -5) and offset (60, -40, 0) put the origin at (-60, 85, -5).
    board.position = pivot - turned;
    board.rotation = q;
    return q;
}
