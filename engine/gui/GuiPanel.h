#pragma once
// GuiPanel: a GUI object that owns an ordered list of children and places them relative to
// itself. GuiPanelList: the overlay's root, whose drawn children are the root panels of the
// registered screen workspaces (not owned), while its own children are owned but never drawn.

#include <vector>

#include "engine/gui/GuiObject.h"

namespace Quorvan {

class GuiPanel : public GuiObject {
  public:
    GuiPanel() { type = kGuiPanel; }
    // Destroys every child with its subtree.
    ~GuiPanel() override;

    std::vector<GuiObject*> children;  // owned, in creation order

    std::vector<GuiObject*>* getChildren() override { return &children; }
    // A new rectangle (1), bitmap (2), text (3) or empty panel (4) at x, y, z of size w x h, with
    // every other field at its default, appended to the children; null (nothing added) for any
    // other type. The caller keeps the pointer but never deletes the object.
    GuiObject* createObject(int objectType, float px, float py, float pz, float w, float h) override;
    // Unlinks and destroys the first child equal to the object; nothing when it is not a child.
    void removeObject(GuiObject* object) override;
    // Destroys every child in list order and leaves the list empty.
    void clear() override;
};

class GuiPanelList : public GuiPanel {
  public:
    std::vector<GuiObject*> workspacePanels;  // not owned, in registration order

    // The registered workspaces' panels: those are what the overlay draws.
    std::vector<GuiObject*>* getChildren() override { return &workspacePanels; }
};

}  // namespace Quorvan
