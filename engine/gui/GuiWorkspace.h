#pragma once
// Workspaces: the roots of GUI trees. A workspace owns its root panel by value and, through it, the
// whole tree.
//
// - GuiScreenWorkspace puts its tree over the whole screen. One made with register = true is
//   drawn by the overlay's two passes every frame while its panel is visible, from construction
//   to destruction; the creator (a menu, the menu stack, the game camera, the controller manager)
//   owns it. One made with register = false is drawn by its owner (apply, then renderGui).
// - GuiSceneWorkspace places its tree in a 3D scene by position, rotation and scale; it enters
//   its scene's workspace list on construction and leaves it on destruction, and the scene
//   destroys those still registered when it dies.

#include "engine/gui/GuiPanel.h"
#include "engine/math/Math.h"

namespace Quorvan {

class Scene;

class GuiWorkspace {
  public:
    GuiWorkspace() = default;
    virtual ~GuiWorkspace() = default;
    GuiWorkspace(const GuiWorkspace&) = delete;
    GuiWorkspace& operator=(const GuiWorkspace&) = delete;

    // Scene workspaces store the three parts; screen workspaces ignore them.
    virtual void setTransform(float, float, float, float, float, float, float, float, float, float) {}
    // Prepares drawing: the screen workspace's viewport and 2D projection; a scene workspace is
    // placed by the renderer instead and does nothing.
    virtual void apply() = 0;

    GuiPanel panel;  // the root, at 0, 0, 0
};

class GuiScreenWorkspace : public GuiWorkspace {
  public:
    // The root panel gets the virtual size; the rectangle x, y, w, h has no further effect (the
    // tree always covers the whole screen). registerOverlay appends the root panel to the
    // overlay's workspace panels.
    GuiScreenWorkspace(float x, float y, float w, float h, float virtualWidth, float virtualHeight,
                       bool registerOverlay);
    // Leaves the overlay, then destroys the tree.
    ~GuiScreenWorkspace() override;

    // setViewport(0, 0, 1, 1), then begin2D.
    void apply() override;
};

class GuiSceneWorkspace : public GuiWorkspace {
  public:
    // Note the order position, scale, rotation (w first), unlike setTransform. A null scene makes
    // a workspace that no scene draws.
    GuiSceneWorkspace(Scene* owner, float px, float py, float pz, float sx, float sy, float sz, float rw,
                      float rx, float ry, float rz);
    // Leaves its scene's list, then destroys the tree.
    ~GuiSceneWorkspace() override;

    // Position, rotation (w first), scale.
    void setTransform(float px, float py, float pz, float rw, float rx, float ry, float rz, float sx,
                      float sy, float sz) override;
    void apply() override {}

    Vec3 position;
    Vec3 scale{1, 1, 1};
    Quat rotation;
    Scene* scene = nullptr;
};

}  // namespace Quorvan
