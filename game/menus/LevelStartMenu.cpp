/*
 * Runs a fade to black around a level change and ties the game timer to it. The callback handed to
 * the fade makes the switch, by flagging the running session for a restart or by starting a new
 * one. The steps the fade returns decide when the timer is held, released and the menu finished.
 */
#include "game/menus/LevelStartMenu.h"

#include "engine/core/Timer.h"
#include "game/base/GameControl.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/Session.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/menus/TitleMenu.h"

LevelStartMenu::LevelStartMenu(int startMode) : mode(startMode) {
    menuId = kMenuLevelStart;
    level::menus()->closeAllExcept(this, false);
}

LevelStartMenu::~LevelStartMenu() {
    // Covers a menu deleted between Black and Resume, whose hold would otherwise outlive it.
    if (Quorvan::Timer* timer = gameTimer()) timer->release(this);
}

void LevelStartMenu::update(float /*time*/, float dt, bool /*isTop*/) {
    const ScreenFade::Step step = screen.update(*this, dt, true, [this] {
        if (mode == kRestart) {
            if (Session* session = level::session()) session->restartRequested = true;
            return;
        }
        level::control()->startSession();
        // The title is pushed only after the new session has been started.
        if (mode == kNewSessionWithTitle) level::menus()->pushMenu(new TitleMenu());
    });
    switch (step) {
        case ScreenFade::Step::Black:
            // From here the level behind stands still until the new one runs.
            if (Quorvan::Timer* timer = gameTimer()) timer->hold(this);
            break;
        case ScreenFade::Step::Resume:
            if (Quorvan::Timer* timer = gameTimer()) timer->release(this);
            break;
        case ScreenFade::Step::Done:
            finished = true;
            break;
        default:
            break;
    }
}
