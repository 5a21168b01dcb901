/*
 * One clock runs the whole screen in two phases, parted by the screen fade's switch. Each update
 * advances it and steps the fade, whose callback zeroes the clock and asks the session for the
 * restart. The camera override reads the same clock and the switched flag to get its weight and
 * tint, so both follow the fade without timers of their own.
 */
#include "game/menus/DeathMenu.h"

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/Session.h"
#include "game/menus/MenuTable.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

constexpr float kWait = 0.6f;

// The player the screen frames: the nearest object of group Players to the origin.
Thingy* nearestPlayer() {
    const World* world = level::world();
    return world ? world->findNearest(ThingyGroup::Players, 0.0f, 0.0f, 0.0f) : nullptr;
}

}  // namespace

DeathMenu::DeathMenu() {
    menuId = kMenuDeath;
    if (const Thingy* player = nearestPlayer()) cameraTarget = player->unit->position;
    level::menus()->closeAllExcept(this, false);
}

void DeathMenu::update(float /*time*/, float dt, bool /*isTop*/) {
    clock += dt;
    const ScreenFade::Step step = screen.update(*this, dt, clock > kWait, [this] {
        clock = 0.0f;
        // The session restarts the level at the end of its next update.
        if (Session* session = level::session()) session->restartRequested = true;
    });
    if (step == ScreenFade::Step::Done) finished = true;
}

bool DeathMenu::isBlocking() {
    return screen.blocking();
}

void DeathMenu::getCameraOverride(float* weight, Vec3* position, Quorvan::Quat* rotation, float* colour) {
    using Quorvan::floatClamp;
    // Looked up anew on each call, since the restart deletes the player; while there is none, the
    // last target stays and the view does not jump.
    if (const Thingy* player = nearestPlayer()) {
        Vec3 up;
        Quorvan::quatAxisY(up, player->unit->rotation);
        cameraTarget = player->unit->position + up * 13.0f;
    }
    // The tint is full from a third of a second on, well before the 0.6 s wait is over, so zeroing
    // the clock at the switch continues it from 1.
    const float s =
        screen.switched ? 1.0f - floatClamp(3.0f * clock, 0.0f, 1.0f) : floatClamp(3.0f * clock, 0.0f, 1.0f);
    if (!screen.switched) {
        *weight = floatClamp(5.5f * clock, 0.0f, 1.0f);
        *position = cameraTarget + Vec3{0, 0, 60};
        *rotation = Quorvan::Quat{};
    } else {
        *weight = 0.0f;
    }
    const float tint[4] = {0.7f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) colour[i] = colour[i] * (1.0f - s) + tint[i] * s;
}
