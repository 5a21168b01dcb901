/*
 * Builds three buttons and a word of letters, moves them each update, and turns input on the
 * buttons into resuming, opening the options or leaving for the title. Two clocks drive it: one
 * paces the buttons and the input and restarts whenever the menu gains or loses the top place, the
 * other paces the letters and ignores such changes. Closing restarts both, and update then raises
 * finished once the button clock has run out.
 */
#include "game/menus/PauseMenu.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/input/ControllerManager.h"
#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/GameControl.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuLetters.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"

using Quorvan::Vec3;

namespace {

constexpr float kDegree = Quorvan::kPi / 180.0f;
// The constructor and the destructor both walk this list, so each hold taken is matched by a
// release under the same owner.
const char* const kHeldTimers[] = {"game", "boss"};

}  // namespace

PauseMenu::PauseMenu() {
    using namespace Quorvan;
    menuId = kMenuPause;
    const float k = menuWidthShare(menuCamera()->aspect);
    const float heights[3] = {60, 45, 30};
    resumeButton = new MenuButton3D("title/pausbutton", "RESUME", 12 - 150 * k, heights[0], 1);
    optionsButton = new MenuButton3D("title/pausbutton", "OPTIONS", 12 - 150 * k, heights[1], 1);
    quitButton = new MenuButton3D("title/pausbutton", "QUIT", 12 - 150 * k, heights[2], 1);
    quitButton->clickSound = gManagers->soundManager->getSound("dropBalloon");

    letters = createLetterWord("title/pause_letter", 5, Vec3{-250, 115, -50}, 2.2f);

    MenuButton3D* const buttons[3] = {resumeButton, optionsButton, quitButton};
    for (int i = 0; i < 3; ++i) {
        MenuButton3D& button = *buttons[i];
        button.openPosition = Vec3{12 - 50 * k, heights[i], 1};
        button.closedPosition = Vec3{12 - 150 * k, heights[i], 1};
        // RESUME, OPTIONS and QUIT get opening times of 0, 0.1 and 0.2 but closing times of 0.18,
        // 0.12 and 0.06, so the stagger is reversed on the way out.
        button.openTime = 0.1f * static_cast<float>(i);
        button.closeTime = 0.06f * static_cast<float>(3 - i);
        button.openSpeed = button.closeSpeed = 500.0f;
        // A random tilt between -3 and +3 degrees: a draw of 0 gives -3, 2047 gives +3. The
        // quaternion below takes half the angle.
        const float a = static_cast<float>(randomInt() & 2047) / 2047.0f * 6.0f * kDegree - 3.0f * kDegree;
        button.setRotation(floatCos(a / 2), 0, 0, floatSin(a / 2));
    }

    for (const char* name : kHeldTimers)
        if (Timer* timer = TimerManager::instance()->getTimer(name)) timer->hold(this);
}

PauseMenu::~PauseMenu() {
    for (const char* name : kHeldTimers)
        if (Quorvan::Timer* timer = Quorvan::TimerManager::instance()->getTimer(name)) timer->release(this);
    delete resumeButton;
    delete optionsButton;
    delete quitButton;
    destroyLetterWord(letters);
}

void PauseMenu::update(float /*time*/, float dt, bool isTop) {
    using Quorvan::floatClamp;
    buttonClock += dt;
    letterClock += dt;

    const float aspect = menuCamera()->aspect;
    for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
        // While closing, each letter starts 0.025 s after the one before it and needs 0.25 s:
        // letter 2 leaves at 0.05 s and is out at 0.3 s.
        const float t = closing ? floatClamp(1.0f - 4.0f * letterClock + 0.1f * i, 0.0f, 1.0f)
                                : letterArrival(letterClock, i);
        letters[static_cast<size_t>(i)]->position.x = -200.0f * (1.0f - t) - 40.0f * aspect;
    }

    if (closing && buttonClock > 0.3f) finished = true;
    if (isTop != wasTop) buttonClock = 0.0f;
    wasTop = isTop;

    MenuButton3D* const buttons[3] = {resumeButton, optionsButton, quitButton};
    for (MenuButton3D* button : buttons) button->animate(buttonClock, dt, closing || !isTop);

    // The buttons are animated before this return, so they keep sliding while input is ignored.
    if (!isTop || buttonClock <= 0.1f || closing) return;
    const Quorvan::VirtualController& pad = *menuPad();
    const bool up = stepUp(pad), down = stepDown(pad);
    if (up || down) {
        // The selection stops at either end instead of wrapping, and up wins when both directions
        // come in one step.
        selection = std::clamp(selection + (up ? -1 : 1), 0, 2);
        selectionShown = true;
    }
    if (pad.pressed(pad.backMask)) {
        close();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // RESUME is selected from the start but stays without highlight until the first move; the
        // button's own update is told the selection either way.
        buttons[i]->highlighted = i == selection && selectionShown;
        if (!buttons[i]->update(i == selection)) continue;
        if (i == 0) close();
        if (i == 1) level::menus()->pushMenu(new OptionsMenu());
        if (i == 2) level::control()->returnToTitle();
    }
}

void PauseMenu::close() {
    closing = true;
    buttonClock = 0.0f;
    letterClock = 0.0f;
}
