/*
 * Answers button and stick queries from one of two sources: the override fields while
 * overrideActive is set, otherwise the bound controller. A press is an edge, a bit set now and
 * clear in the previous step, so endOverrideStep has to run after the step's queries, not before
 * them. The override has its own bit for each button, while the controller's bits come from
 * controllerMask.
 */
#include "game/world/player/PlayerInput.h"

#include "engine/core/Managers.h"
#include "engine/input/ControllerManager.h"

using Quorvan::Vec3;

PlayerInput::PlayerInput() {
    controller = Quorvan::gManagers->controllerManager->getController();
}

uint32_t PlayerInput::controllerMask(int button) const {
    if (!controller) return 0;
    switch (button) {
        case kPlayerJump:
            return controller->jumpMask;
        case kPlayerFire:
            return controller->fireMask;
        case kPlayerStart:
            return controller->startMask;
        case kPlayerBack:
            return controller->backMask;
        case kPlayerConfirm:
            return controller->confirmMask;
        default:
            return 0;
    }
}

Vec3 PlayerInput::getStick() const {
    Vec3 source;
    if (overrideActive)
        source = overrideStick;
    else if (controller)
        source = controller->direction;
    // With axes (0, 1, 0) and (-1, 0, 0), a stick pushed right, (1, 0), comes out as (0, 1, 0).
    return stickXAxis * source.x + stickYAxis * source.y;
}

bool PlayerInput::wasPressed(int button) const {
    if (button < 0 || button >= kPlayerButtonCount) return false;
    if (overrideActive) {
        const uint32_t mask = buttonMasks[button];
        return (overrideButtons & mask) != 0 && (overridePreviousButtons & mask) == 0;
    }
    const uint32_t mask = controllerMask(button);
    // A missing controller also gives 0, so the line below never dereferences null.
    if (mask == 0) return false;
    return (controller->buttons & mask) != 0 && (controller->lastButtons & mask) == 0;
}

bool PlayerInput::isHeld(int button) const {
    if (button < 0 || button >= kPlayerButtonCount) return false;
    if (overrideActive) return (overrideButtons & buttonMasks[button]) != 0;
    const uint32_t mask = controllerMask(button);
    return mask != 0 && (controller->buttons & mask) != 0;
}

void PlayerInput::endOverrideStep() {
    overridePreviousButtons = overrideButtons;
    overridePreviousStick = overrideStick;
}
