#include "engine/gui/GuiPanel.h"

#include <algorithm>

namespace Quorvan {

GuiPanel::~GuiPanel() {
    GuiPanel::clear();  // named: a destructor runs its own class's version
}

GuiObject* GuiPanel::createObject(int objectType, float px, float py, float pz, float w, float h) {
    GuiObject* object = nullptr;
    switch (objectType) {
        case kGuiRect:
            object = new GuiRect();
            break;
        case kGuiBitmap:
            object = new GuiBitmap();
            break;
        case kGuiText:
            object = new GuiText();
            break;
        case kGuiPanel:
            object = new GuiPanel();
            break;
        default:
            return nullptr;
    }
    object->x = px;
    object->y = py;
    object->z = pz;
    object->width = w;
    object->height = h;
    children.push_back(object);
    return object;
}

void GuiPanel::removeObject(GuiObject* object) {
    auto found = std::find(children.begin(), children.end(), object);
    if (found == children.end()) return;
    children.erase(found);
    delete object;
}

void GuiPanel::clear() {
    // Taken out of the list first, so a child's destructor never meets a half-emptied list.
    std::vector<GuiObject*> doomed;
    doomed.swap(children);
    for (GuiObject* child : doomed) delete child;
}

}  // namespace Quorvan
