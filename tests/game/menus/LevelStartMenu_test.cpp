// The level-start fade and the loading screen: the fade's timeline at two update rates (black at
// 0.5 s with the other menus removed, the switch in the next step, the one blocking step, "game"
// held from the black to the step after the switch, back in 0.667 s), the title it leaves in mode
// 2, the restart of mode 1, a death during the fade in that still ends in the new level; the
// loading screen that starts the game once, and only on a ready renderer, then fades at its rates.
#include "game/menus/LevelStartMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/menus/MenuTable.h"
#include "game/menus/StartLoadMenu.h"
#include "game/menus/TitleMenu.h"
#include "game/shell/Game.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/MenuKit.h"
#include "tests/support/PlayerKit.h"

namespace {

const std::vector<std::string>& kFloor = testkit::kTenCellFloor;
const char* const kEvents = testkit::kPlayerOnFloorEvents;

Quorvan::Timer& gameTimer() {
    return *Quorvan::TimerManager::instance()->getTimer("game");
}

// A level with its player, and level 3 beside it to switch to.
struct FadeLevel {
    FadeLevel() {
        level.engine.write("data/levels/level003.level", "0 0 10 2\n");
        level.engine.write("data/levels/level003.event", kEvents);
    }
    bool has(int id) { return level.game().menuStack->hasMenu(id); }
    testkit::PlayerLevel level{kFloor, 0, 0, kEvents};
};

TEST(LevelStartFade, BlackAtHalfASecondTheSwitchNextOneBlockingStepAndBackIn0Point667AtEitherRate) {
    for (int rate : {60, 30}) {
        const float dt = 1.0f / static_cast<float>(rate);
        FadeLevel f;
        Game& game = f.level.game();
        testkit::MenuJournal journal;
        auto* other = new testkit::ScriptedMenu("map", &journal);
        other->ignoresClose = true;
        game.menuStack->pushMenu(other);
        game.selectLevel(3);
        EXPECT_EQ(journal.back(), "map close") << "asked to close at once";
        EXPECT_EQ(game.currentLevel, 3);
        const int sessions = game.sessionsStarted;

        float t = 0.0f, black = -1.0f, switched = -1.0f, resumed = -1.0f, done = -1.0f;
        int blockingSteps = 0;
        bool removedAtBlack = false;
        for (int i = 0; i < 3 * rate && done < 0; ++i) {
            const bool blocked = f.level.step(dt);
            t += dt;
            blockingSteps += blocked ? 1 : 0;
            if (black < 0 && game.session->gameCamera->fade == 1.0f) {
                black = t;
                removedAtBlack = journal.back() == "map deleted";
                EXPECT_NE(gameTimer().paused, 0.0f) << rate << ": held from the black";
            } else if (switched < 0 && game.sessionsStarted != sessions) {
                switched = t;
                EXPECT_TRUE(blocked) << rate;
                EXPECT_NE(gameTimer().paused, 0.0f) << rate;
            } else if (switched > 0 && resumed < 0) {
                resumed = t;
                EXPECT_EQ(gameTimer().paused, 0.0f) << rate << ": released the step after the switch";
            }
            if (!f.has(kMenuLevelStart)) done = t;
        }
        EXPECT_NEAR(black, 0.5f, dt / 2 + 1e-4f) << rate;
        EXPECT_TRUE(removedAtBlack) << rate;
        EXPECT_NEAR(switched, black + dt, 1e-4f) << rate;
        EXPECT_NEAR(resumed, switched + dt, 1e-4f) << rate;
        EXPECT_EQ(blockingSteps, 1) << rate;
        EXPECT_NEAR(done - resumed, 1.0f / 1.5f, dt + 1e-4f) << rate;
        EXPECT_EQ(game.sessionsStarted, sessions + 1);
        EXPECT_EQ(game.session->levelName, "level003");
        EXPECT_EQ(game.session->gameCamera->fade, 0.0f);
        EXPECT_NE(f.level.onlyPlayer(), nullptr);
    }
}

TEST(LevelStartFade, ModeTwoLeavesExactlyOneTitleAndModeOneRestartsTheLevel) {
    FadeLevel f;
    Game& game = f.level.game();
    auto* first = new TitleMenu();
    game.menuStack->pushMenu(first);
    game.returnToTitle();
    EXPECT_GT(first->closeEnd, 0.0f) << "the title was asked to close";
    for (int i = 0; i < 120 && f.has(kMenuLevelStart); ++i) f.level.step();
    ASSERT_EQ(game.menuStack->menus.size(), 1u);
    EXPECT_EQ(game.menuStack->menus[0]->menuId, kMenuTitle);
    game.menuStack->closeAllExcept(nullptr, true);

    const int sessions = game.sessionsStarted;
    const std::uint64_t serial = f.level.onlyPlayer()->serial;
    game.menuStack->pushMenu(new LevelStartMenu(LevelStartMenu::kRestart));
    for (int i = 0; i < 120 && f.has(kMenuLevelStart); ++i) f.level.step();
    EXPECT_EQ(game.sessionsStarted, sessions) << "the same session";
    ASSERT_NE(f.level.onlyPlayer(), nullptr);
    EXPECT_NE(f.level.onlyPlayer()->serial, serial) << "the level started again";
    EXPECT_EQ(gameTimer().paused, 0.0f);
}

// The death screen asks the fade to close, which it ignores: its black frame removes the death
// screen instead and the new level starts, the one Game::currentLevel names.
TEST(LevelStartFade, ADeathDuringTheFadeInStillEndsInTheNewLevel) {
    FadeLevel f;
    Game& game = f.level.game();
    f.level.steps(10);
    game.selectLevel(3);
    f.level.steps(12);
    f.level.onlyPlayer()->die(false);
    ASSERT_TRUE(f.has(kMenuDeath));
    EXPECT_TRUE(f.has(kMenuLevelStart));
    f.level.steps(3);
    EXPECT_TRUE(f.has(kMenuLevelStart)) << "close was ignored";
    for (int i = 0; i < 120 && f.has(kMenuLevelStart); ++i) f.level.step();
    EXPECT_FALSE(f.has(kMenuDeath));
    EXPECT_EQ(game.session->levelName, "level003");
    EXPECT_EQ(game.currentLevel, 3);
    const PlayerStandard* fresh = f.level.onlyPlayer();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->dying);
}

// Step 6 and later start the game once the renderer is ready; "Loading..." shows on black until
// then, and fades away over the title after it.
TEST(LoadingScreen, StartsTheGameOnceAndNotBeforeTheRendererIsReady) {
    testkit::ShellEngine engine;
    Game& game = engine.game();
    game.menuStack->openMenu(kMenuStartLoad);
    auto& loading = static_cast<StartLoadMenu&>(*game.menuStack->menus.back());
    EXPECT_EQ(loading.text->getText(), "Loading...");
    // Small, in the bottom right corner, over the black that covers the whole screen.
    EXPECT_FLOAT_EQ(loading.text->x, 0.75f);
    EXPECT_FLOAT_EQ(loading.text->y, 0.85f);
    EXPECT_FLOAT_EQ(loading.text->getTextSize(), 0.04f);
    EXPECT_FLOAT_EQ(loading.text->getTextWidthScale(), 0.5625f);
    EXPECT_GT(loading.text->z, loading.backdrop->z);
    EXPECT_FLOAT_EQ(loading.backdrop->x, 0.0f);
    EXPECT_FLOAT_EQ(loading.backdrop->y, 0.0f);
    EXPECT_FLOAT_EQ(loading.backdrop->width, 1.0f);
    EXPECT_FLOAT_EQ(loading.backdrop->height, 1.0f);
    EXPECT_FLOAT_EQ(loading.backdrop->colour[3], 1.0f);
    EXPECT_EQ(loading.backdrop->colour[0], 0.0f);
    EXPECT_EQ(loading.backdrop->colour[1], 0.0f);
    EXPECT_EQ(loading.backdrop->colour[2], 0.0f) << "black";
    engine.renderer->ready = 0;
    for (int i = 0; i < 10; ++i) engine.frame(16);
    EXPECT_EQ(game.session, nullptr);
    EXPECT_FALSE(loading.started);
    EXPECT_FALSE(loading.isBlocking());

    engine.renderer->ready = 1;
    engine.frame(16);
    ASSERT_NE(game.session, nullptr);
    EXPECT_TRUE(loading.started);
    EXPECT_TRUE(game.menuStack->hasMenu(kMenuTitle));
    // The black fades at 3 a second and the text at 6: the menu is gone a third of a second on.
    const Quorvan::Timer& main = *Quorvan::TimerManager::instance()->getTimer("main");
    const double fadeStart = main.total;
    for (int i = 0; i < 30 && game.menuStack->hasMenu(kMenuStartLoad); ++i) {
        const float black = loading.backdrop->colour[3], text = loading.text->colour[3];
        const double before = main.total;
        engine.frame(16);
        if (!game.menuStack->hasMenu(kMenuStartLoad)) break;
        const float passed = static_cast<float>(main.total - before);
        ASSERT_GT(passed, 0.0f);
        EXPECT_NEAR(loading.backdrop->colour[3], black - 3.0f * passed, 1e-4f);
        EXPECT_NEAR(loading.text->colour[3], std::max(text - 6.0f * passed, 0.0f), 1e-4f);
    }
    EXPECT_FALSE(game.menuStack->hasMenu(kMenuStartLoad));
    EXPECT_NEAR(main.total - fadeStart, 1.0 / 3.0, 0.02) << "gone a third of a second on";
    EXPECT_EQ(std::count(engine.log.begin(), engine.log.end(), "init session"), 1);
    EXPECT_EQ(game.sessionsStarted, 1);
}

}  // namespace
