/*
 * Ties the life of a GUI tree to the list that draws it: a constructor enters the workspace in the
 * overlay or its scene, and the destructor takes it out before the tree is freed, so no list keeps
 * a dangling pointer. The overlay holds the root panel's address, a scene the workspace itself.
 */
#include "engine/gui/GuiWorkspace.h"

#include "engine/core/Managers.h"
#include "engine/gui/OverlayManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace Quorvan {

GuiScreenWorkspace::GuiScreenWorkspace(float, float, float, float, float virtualWidth, float virtualHeight,
                                       bool registerOverlay) {
    panel.width = virtualWidth;
    panel.height = virtualHeight;
    if (registerOverlay) gManagers->overlayManager->addWorkspace(this);
}

// A workspace built with registerOverlay false also comes through here; removeWorkspace then finds
// no entry and changes nothing.
GuiScreenWorkspace::~GuiScreenWorkspace() {
    // The overlay manager goes first when the registry tears its managers down; the registry itself
    // outlives every workspace.
    if (OverlayManager* overlay = gManagers->overlayManager) overlay->removeWorkspace(this);
    panel.clear();
}

void GuiScreenWorkspace::apply() {
    Renderer* renderer = gManagers->renderer;
    renderer->setViewport(0, 0, 1, 1);
    renderer->begin2D();
}

GuiSceneWorkspace::GuiSceneWorkspace(Scene* owner, float px, float py, float pz, float sx, float sy, float sz,
                                     float rw, float rx, float ry, float rz)
    : position{px, py, pz}, scale{sx, sy, sz}, rotation{rw, rx, ry, rz}, scene(owner) {
    panel.width = 1;
    panel.height = 1;
    if (scene) scene->workspaces.push_back(this);
}

GuiSceneWorkspace::~GuiSceneWorkspace() {
    if (scene) scene->removeWorkspace(this);
    panel.clear();
}

// Replaces all three parts, so a caller that only moves the workspace must pass its current
// rotation and scale again.
void GuiSceneWorkspace::setTransform(float px, float py, float pz, float rw, float rx, float ry, float rz,
                                     float sx, float sy, float sz) {
    position = Vec3{px, py, pz};
    rotation = Quat{rw, rx, ry, rz};
    scale = Vec3{sx, sy, sz};
}

}  // namespace Quorvan
