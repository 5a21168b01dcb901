#pragma once
// OverlayManager: the screen GUI that Game::update draws at the end of every frame. Its root's
// drawn children are the root panels of the registered screen workspaces, in registration order;
// the root owns none of them (each workspace belongs to its creator and leaves on destruction).
// Lives in the Managers registry for the whole run.

#include "engine/gui/GuiPanel.h"

namespace Quorvan {

class GuiScreenWorkspace;

class OverlayManager {
  public:
    OverlayManager();

    // Appends the workspace's root panel to the drawn panels (its constructor calls this).
    void addWorkspace(GuiScreenWorkspace* workspace);
    // Unlinks the first entry that is this workspace's root panel; nothing when there is none.
    void removeWorkspace(GuiScreenWorkspace* workspace);
    // Each: setViewport(0, 0, 1, 1), begin2D, then renderGui of the root with pass 0 (opaque
    // objects front to back) or pass 1 (blended objects back to front), without a camera.
    void renderFirstPass();
    void renderSecondPass();

    GuiPanelList root;  // at 0, 0, 0, size 1 x 1

  private:
    void renderPass(int pass);
};

}  // namespace Quorvan
