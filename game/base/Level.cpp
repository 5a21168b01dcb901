/*
 * Forwards each question about the running level to the one installed Services object and keeps no
 * answer, so a replaced part is seen at the next call.
 */
#include "game/base/Level.h"

#include "game/base/MenuIds.h"
#include "game/base/MenuStack.h"

namespace level {
namespace {

// Borrowed and not deleted here: null must be installed before the object goes, or later calls
// would read freed memory.
const Services* gServices = nullptr;

}  // namespace

void installServices(const Services* services) {
    gServices = services;
}

World* world() {
    return gServices ? gServices->world() : nullptr;
}

Quorvan::Scene* scene() {
    return gServices ? gServices->scene() : nullptr;
}

Session* session() {
    return gServices ? gServices->session() : nullptr;
}

GameCamera* camera() {
    return gServices ? gServices->camera() : nullptr;
}

TileMap* tileMap() {
    return gServices ? gServices->tileMap() : nullptr;
}

EventManager* events() {
    return gServices ? gServices->events() : nullptr;
}

MenuStack* menus() {
    return gServices ? gServices->menus() : nullptr;
}

Settings* settings() {
    return gServices ? gServices->settings() : nullptr;
}

GameControl* control() {
    return gServices ? gServices->control() : nullptr;
}

bool titleShowing() {
    const MenuStack* stack = menus();
    return stack && stack->hasMenu(kMenuTitle);
}

}  // namespace level
