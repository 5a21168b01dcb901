/*
 * Steps a level transition through a fixed order, kept by flags that are set here and never
 * cleared, so one object serves one transition.
 */
#include "game/menus/ScreenFade.h"

#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"

ScreenFade::Step ScreenFade::advance(MenuBase& owner, float dt, bool mayStart) {
    if (!switched) {
        if (fade < 1.0f) {
            if (!mayStart) return Step::Waiting;
            // Capped at 1: from 0.95 with a dt of 0.1 the sum would be 1.15. Reaching 1 falls
            // through, so the other menus go in this same update.
            fade = fade + 2.0f * dt < 1.0f ? fade + 2.0f * dt : 1.0f;
            if (fade < 1.0f) return Step::FadingIn;
        }
        if (!othersClosed) {
            othersClosed = true;
            level::menus()->closeAllExcept(&owner, true);
            return Step::Black;
        }
        switched = true;
        return Step::Switch;
    }
    if (!resumed) {
        fade = 1.0f;
        resumed = true;
        return Step::Resume;
    }
    fade = fade - 1.5f * dt > 0.0f ? fade - 1.5f * dt : 0.0f;
    if (fade <= 0.001f) {
        fade = 0.0f;
        return Step::Done;
    }
    return Step::FadingOut;
}

void ScreenFade::show() const {
    if (GameCamera* camera = level::camera()) camera->fade = fade;
}
