#include "game/menus/MenuServices.h"

#include <algorithm>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Camera.h"
#include "game/shell/Game.h"
#include "game/shell/MenuStack.h"

namespace {

struct GameHolds {
    std::vector<const void*> owners;
    float pausedBefore = 0.0f;  // "game" as it was when the first hold was taken
};

GameHolds& gameHolds() {
    static GameHolds holds;
    return holds;
}

Quorvan::ControllerManager* input() {
    return Quorvan::gManagers->controllerManager;
}

}  // namespace

MenuStack* menuStack() {
    return Game::instance()->menuStack;
}

Quorvan::Scene* menuScene() {
    return menuStack()->menuScene;
}

Quorvan::Camera* menuCamera() {
    return menuStack()->menuCamera;
}

Settings* gameSettings() {
    return Game::instance()->settings;
}

Quorvan::VirtualController* menuPad() {
    return input()->getController(0);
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

Quorvan::Vec3 workspaceToWorld(const Quorvan::GuiSceneWorkspace& workspace, Quorvan::Vec3 point) {
    using namespace Quorvan;
    Vec3 turned;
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

void holdGameTimer(const void* owner) {
    Quorvan::Timer* game = Quorvan::TimerManager::instance()->getTimer("game");
    if (!game) return;
    GameHolds& holds = gameHolds();
    if (holds.owners.empty()) holds.pausedBefore = game->paused;
    holds.owners.push_back(owner);
    game->paused = 1.0f;
}

void releaseGameTimer(const void* owner) {
    GameHolds& holds = gameHolds();
    auto it = std::find(holds.owners.begin(), holds.owners.end(), owner);
    if (it == holds.owners.end()) return;
    holds.owners.erase(it);
    if (!holds.owners.empty()) return;
    if (Quorvan::Timer* game = Quorvan::TimerManager::instance()->getTimer("game"))
        game->paused = holds.pausedBefore;
}
