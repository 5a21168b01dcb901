/*
 * Writes the level's result and the carried weapon to the settings on construction, then shows the
 * closing letters until it is time to move on. One clock paces the letters, the moment input
 * counts and the weight of the camera override. Moving on does not end the menu directly: the
 * request goes to the game control, and the close that follows starts a countdown that update runs
 * down to finished.
 */
#include "game/menus/StageClearMenu.h"

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Unit.h"
#include "game/base/GameControl.h"
#include "game/base/Level.h"
#include "game/base/Settings.h"
#include "game/level/Session.h"
#include "game/menus/MenuLetters.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"

using Quorvan::Vec3;

StageClearMenu::StageClearMenu() {
    menuId = kMenuStageClear;
    const GameControl* game = level::control();
    Settings* settings = level::settings();
    const int cleared = game->currentLevel;
    const Session* session = level::session();
    // Without a session the level is still recorded, with a play time of 0.
    settings->recordLevelResult(cleared, session ? session->playTime : 0.0f);

    const World* world = level::world();
    if (const Player* found =
            world ? asPlayer(world->findNearest(ThingyGroup::Players, 0.0f, 0.0f, 0.0f)) : nullptr) {
        cameraTarget = found->unit->position + Vec3{-10, 10, 0};
        const PlayerWeapon* weapon = found->weapon;
        // A player without a weapon stores 0; when no player is found the earlier value stays.
        settings->carriedWeapon = weapon ? weapon->weaponId : 0;
    }

    if (Quorvan::Timer* timer = gameTimer()) timer->hold(this);

    // Levels count from 0: with 5 levels, level 4 is the last.
    finalLevel = cleared == game->levelCount - 1;
    letters = finalLevel ? createLetterWord("title/end_letter", 6, Vec3{-250, 70, -50}, 2.2f)
                         : createLetterWord("title/stageclear_letter", 10, Vec3{-250, 80, -50}, 2.2f);
}

StageClearMenu::~StageClearMenu() {
    destroyLetterWord(letters);
    if (Quorvan::Timer* timer = gameTimer()) timer->release(this);
}

void StageClearMenu::update(float /*time*/, float dt, bool isTop) {
    clock += dt;
    const int half = static_cast<int>(letters.size()) / 2;
    for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
        // Of ten letters, 0 to 5 come from the left and 6 to 9 from the right, each starting 200
        // away.
        const float away = 200.0f * (1.0f - letterArrival(clock, i));
        letters[static_cast<size_t>(i)]->position.x = i <= half ? -35.0f - away : -35.0f + away;
    }

    // The countdown returns before the input test, so a closing menu cannot ask for the next level
    // a second time.
    if (closeTimer > 0.0f) {
        closeTimer -= dt;
        if (closeTimer <= 0.0f) finished = true;
        return;
    }
    if (!isTop) return;
    const Quorvan::VirtualController& pad = *menuPad();
    if (clock > 2.3f || (clock > 1.0f && pad.pressed(pad.startMask))) {
        // Either way a level-start fade is pushed, which asks this menu to close.
        GameControl* game = level::control();
        if (finalLevel)
            game->returnToTitle();
        else
            game->selectLevel(game->currentLevel + 1);
    }
}

void StageClearMenu::getCameraOverride(float* weight, Vec3* position, Quorvan::Quat* rotation,
                                       float* /*colour*/) {
    *weight = 0.0f;
    if (finalLevel) return;
    *position = cameraTarget + Vec3{0, 0, 60};
    *rotation = Quorvan::Quat{};
    *weight = Quorvan::floatClamp(1.5f * clock, 0.0f, 1.0f);
}
