/*
 * Keeps the registered root panels in one list and draws that same tree twice, setting the
 * viewport and 2D projection anew for each pass so that neither relies on state left by the other.
 */
#include "engine/gui/OverlayManager.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"

namespace Quorvan {

OverlayManager::OverlayManager() {
    root.width = 1;
    root.height = 1;
}

void OverlayManager::addWorkspace(GuiScreenWorkspace* workspace) {
    // The address holds until the workspace dies, because the panel is a direct member and
    // workspaces cannot be copied.
    root.workspacePanels.push_back(&workspace->panel);
}

void OverlayManager::removeWorkspace(GuiScreenWorkspace* workspace) {
    auto& panels = root.workspacePanels;
    auto found = std::find(panels.begin(), panels.end(), &workspace->panel);
    if (found != panels.end()) panels.erase(found);
}

void OverlayManager::renderFirstPass() {
    renderPass(0);
}

void OverlayManager::renderSecondPass() {
    renderPass(1);
}

void OverlayManager::renderPass(int pass) {
    Renderer* renderer = gManagers->renderer;
    renderer->setViewport(0, 0, 1, 1);
    renderer->begin2D();
    renderer->renderGui(&root, pass, nullptr);
}

}  // namespace Quorvan
