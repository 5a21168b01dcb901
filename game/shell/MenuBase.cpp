/*
 * Gives menus their defaults: open until close(), blocking, and a camera weight of zero.
 */
#include "game/shell/MenuBase.h"

MenuBase::MenuBase() {
    finished = false;
}

MenuBase::~MenuBase() {}

void MenuBase::close() {
    finished = true;
}

bool MenuBase::isBlocking() {
    return true;
}

void MenuBase::getCameraOverride(float* weight, Quorvan::Vec3*, Quorvan::Quat*, float*) {
    *weight = 0.0f;
}
