/*
 * Gives menus their defaults: a workspace held from construction to destruction, an immediate
 * close, a blocked level and no camera influence.
 */
#include "game/base/MenuBase.h"

#include "engine/gui/GuiWorkspace.h"

MenuBase::MenuBase() {
    workspace = new Quorvan::GuiScreenWorkspace(0, 0, 1, 1, 1, 1, true);
}

MenuBase::~MenuBase() {
    delete workspace;
    workspace = nullptr;
}

void MenuBase::close() {
    finished = true;
}

bool MenuBase::isBlocking() {
    return true;
}

void MenuBase::getCameraOverride(float* weight, Quorvan::Vec3*, Quorvan::Quat*, float*) {
    *weight = 0.0f;
}
