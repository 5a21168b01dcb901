// The game object and its menu stack: the loading menu opened by the constructor, the menus
// updated in every step on the timer "main", the pause check, and the shut-down order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/input/ControllerManager.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "platform/Platform.h"
#include "tests/support/MenuKit.h"
#include "tests/support/MenuOverride.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

namespace {

using testkit::MenuJournal;
using testkit::ScriptedMenu;

MenuJournal* gJournal = nullptr;
// What the stand-in loading menu found when it was created.
struct LoadingSeen {
    bool registered = false;
    bool stackEmpty = false;
    bool settingsLoaded = false;
    int currentLevel = -1;
} gSeen;

MenuBase* makeLoading() {
    Game* game = Game::instance();
    gSeen.registered = game != nullptr;
    if (game) {
        gSeen.stackEmpty = game->menuStack && game->menuStack->menus.empty();
        gSeen.settingsLoaded = game->settings && game->settings->levelsUnlocked == 7;
        gSeen.currentLevel = game->currentLevel;
    }
    return new ScriptedMenu("loading", gJournal, kMenuStartLoad);
}

MenuBase* makePause() {
    auto* menu = new ScriptedMenu("pause", gJournal, kMenuPause);
    menu->blocking = true;
    return menu;
}

constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;

class GameMenus : public ::testing::Test {
  protected:
    testkit::HeadlessEngine engine;
    MenuJournal journal;
    // Before the game, so they go after it.
    testkit::MenuOverride loading{kMenuStartLoad, makeLoading};
    testkit::MenuOverride pause{kMenuPause, makePause};
    std::unique_ptr<Game> game;

    void SetUp() override {
        gJournal = &journal;
        gSeen = LoadingSeen{};
    }
    void TearDown() override {
        game.reset();
        gJournal = nullptr;
    }

    void start() {
        game = std::make_unique<Game>();
        // Tests of the frame begin with no menu open.
        game->menuStack->closeAllExcept(nullptr, true);
        journal.clear();
    }
    void frame(int ms) {
        Platform::advanceClock(ms);
        game->update();
    }
    ScriptedMenu* top() {
        return game->menuStack->menus.empty() ? nullptr
                                              : static_cast<ScriptedMenu*>(game->menuStack->menus.back());
    }
    Quorvan::Timer* timer(const char* name) { return Quorvan::TimerManager::instance()->getTimer(name); }
    Quorvan::ControllerManager* input() { return engine.managers->controllerManager; }
};

TEST_F(GameMenus, TheConstructorOpensTheLoadingMenuLast) {
    engine.documents.write("Games/SarvekDunmoe/settings.sav",
                           "Resolution 1280 720\nFullScreen 0\n\nLevelsUnlocked 7\n");
    game = std::make_unique<Game>();
    EXPECT_TRUE(gSeen.registered);
    EXPECT_TRUE(gSeen.stackEmpty);
    EXPECT_TRUE(gSeen.settingsLoaded);
    EXPECT_EQ(gSeen.currentLevel, 7);
    ASSERT_EQ(game->menuStack->menus.size(), 1u);
    EXPECT_TRUE(game->menuStack->hasMenu(kMenuStartLoad));
}

TEST_F(GameMenus, EveryStepUpdatesTheMenusOnTheTimerMain) {
    start();
    auto* menu = new ScriptedMenu("menu", &journal);
    menu->blocking = false;
    game->menuStack->pushMenu(menu);

    frame(50);  // two steps of 25 ms
    EXPECT_EQ(menu->updates, 2);
    EXPECT_NEAR(menu->lastDt, 0.025f, 1e-6f);
    EXPECT_NEAR(menu->lastTime, static_cast<float>(timer("main")->total), 1e-6f);
    EXPECT_NEAR(menu->lastTime, 0.05f, 1e-5f);

    // Menus run while the level's timers are paused.
    timer("game")->paused = 1.0f;
    frame(20);
    EXPECT_EQ(menu->updates, 3);
    EXPECT_NEAR(menu->lastDt, 0.02f, 1e-6f);

    // A menu that finishes goes in the same step.
    menu->finishesInUpdate = true;
    frame(20);
    EXPECT_TRUE(game->menuStack->menus.empty());
    EXPECT_EQ(journal.back(), "menu deleted");
}

TEST_F(GameMenus, StartOrBackOpensOnePauseMenuOnlyWhenNoMenuIsOpenAndTheGameRuns) {
    struct Case {
        const char* what;
        int key;
        bool menuOpen;
        bool gamePaused;
        bool opens;
    };
    const Case cases[] = {
        {"start", kVkReturn, false, false, true},
        {"back", kVkEscape, false, false, true},
        {"a menu is open", kVkReturn, true, false, false},
        {"the game timer is paused", kVkReturn, false, true, false},
    };
    for (const Case& c : cases) {
        start();
        ScriptedMenu* other = nullptr;
        if (c.menuOpen) {
            other = new ScriptedMenu("other", &journal);
            other->blocking = false;
            game->menuStack->pushMenu(other);
        }
        timer("game")->paused = c.gamePaused ? 1.0f : 0.0f;

        // Held over several frames of up to three steps: only the step it went down counts.
        input()->setCode(c.key, 1);
        for (int ms : {50, 17, 60, 17}) frame(ms);
        input()->setCode(c.key, 0);
        frame(17);

        int pauseMenus = 0;
        for (MenuBase* m : game->menuStack->menus) pauseMenus += m->menuId == kMenuPause;
        EXPECT_EQ(pauseMenus, c.opens ? 1 : 0) << c.what;
        if (c.opens) {
            // Pushed and updated in the step the key went down: two steps in the first frame
            // of 50 ms, three in the 60 ms frame, one in each of the others.
            EXPECT_EQ(top()->updates, 8) << c.what;
        }
        game.reset();
    }
}

TEST_F(GameMenus, ShutDownSavesFirstAndDeletesTheMenusWhileEverythingStillStands) {
    start();
    const std::string file = engine.documents.file("Games/SarvekDunmoe/settings.sav");
    bool ran = false;
    Game* owner = game.get();
    auto* menu = new ScriptedMenu("last", &journal);
    menu->onDelete = [&] {
        ran = true;
        Game* dying = Game::instance();
        ASSERT_EQ(dying, owner);
        // The settings were written before the menus go and are still there to read.
        EXPECT_FALSE(testkit::readFile(file).empty());
        ASSERT_NE(dying->settings, nullptr);
        EXPECT_GE(dying->settings->options[Settings::kMusicVolume], 0);
        // The world goes after the menus.
        EXPECT_NE(dying->world, nullptr);
        // Deleted at once by the close-all, while the stack still stands.
        ASSERT_NE(dying->menuStack, nullptr);
        EXPECT_FALSE(dying->menuStack->inUpdate);
    };
    game->menuStack->pushMenu(menu);
    game.reset();
    EXPECT_TRUE(ran);
    // Deleted without being asked to close.
    EXPECT_EQ(journal, (MenuJournal{"last deleted"}));
}

}  // namespace
