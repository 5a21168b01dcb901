// The whole game on a first run, headless and from the loading screen, as a player meets it:
// "Loading...", the title over the running level000, confirm (START), the map, confirm (level 0),
// the fade into a fresh level000 whose intro plays, level000's own script to its stage clear, the
// fade on into level001; then Escape, down to QUIT and confirm, which fades back to the title over
// level001. The settings file holds level 0 cleared and level 1 unlocked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "game/menus/MenuTable.h"
#include "game/menus/StartLoadMenu.h"
#include "game/shell/Game.h"
#include "game/shell/MenuBase.h"
#include "game/shell/MenuStack.h"
#include "game/shell/Session.h"
#include "game/shell/Settings.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

Playthrough::Script scriptOf(const std::string& text) {
    Playthrough::Script script;
    std::string error;
    EXPECT_TRUE(Playthrough::parseScript("level level000\n" + text, script, error)) << error;
    return script;
}

// The menu ids on the stack, bottom to top.
std::vector<int> stackOf(Game& game) {
    std::vector<int> ids;
    for (const MenuBase* menu : game.menuStack->menus) ids.push_back(menu->menuId);
    return ids;
}

int opened(const Playthrough::Result& result, int id, int fromStep) {
    return static_cast<int>(std::count_if(
        result.menus.begin(), result.menus.end(),
        [&](const Playthrough::MenuOpened& m) { return m.menuId == id && m.step >= fromStep; }));
}

TEST(WholeGame, FromLoadingThroughTheTitleLevel000AndItsStageClearIntoLevel001AndBackToTheTitle) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Options fromTheStart;
    fromTheStart.fromLoadingMenu = true;
    Playthrough::Run run(scriptOf("limit 30\n0\n"), fromTheStart);
    Game& game = run.game();

    // "Loading..." on black, no level yet; the title over the running level000 a few steps later.
    ASSERT_TRUE(run.step());
    ASSERT_EQ(stackOf(game), std::vector<int>{kMenuStartLoad});
    EXPECT_EQ(static_cast<StartLoadMenu*>(game.menuStack->menus[0])->text->getText(), "Loading...");
    EXPECT_EQ(game.session, nullptr);
    run.play();
    ASSERT_NE(game.session, nullptr);
    EXPECT_EQ(game.session->levelName, "level000");
    EXPECT_EQ(stackOf(game), std::vector<int>{kMenuTitle}) << "the loading screen has faded away";

    // Confirm on the fresh title presses START: the map.
    run.follow(scriptOf("limit 20\n0\n1 start\n3\n"));
    run.play();
    EXPECT_EQ(stackOf(game), (std::vector<int>{kMenuTitle, kMenuLevelSelect}));

    // Confirm on the map launches level 0 behind the fade, which starts it afresh.
    run.follow(scriptOf("limit 120\n0\n10 start\n12\n"));
    while (run.step() && game.sessionsStarted < 2) {
    }
    ASSERT_EQ(game.sessionsStarted, 2);
    EXPECT_EQ(game.session->levelName, "level000");
    EXPECT_EQ(stackOf(game), std::vector<int>{kMenuLevelStart}) << "the title and the map are gone";
    const int levelStart = run.result().steps;

    // level000's own script from the new level's first step: its intro, then the run to the goal.
    Playthrough::Script level000;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level000.script", level000, error)) << error;
    run.follow(level000);
    const Playthrough::Result& result = run.play();
    std::printf("level000 in the whole game: %d steps to its stage clear\n", result.scriptSteps);
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu) << result.describe();
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_GE(result.scriptSteps, level000.expectedMinSteps);
    EXPECT_LE(result.scriptSteps, level000.expectedMaxSteps);
    EXPECT_EQ(result.deaths, 0);
    EXPECT_EQ(result.keysMissed, 0);
    EXPECT_EQ(opened(result, kMenuIntroCutscene, levelStart), 1) << "the intro of the new level000";
    EXPECT_EQ(opened(result, kMenuIntroCutscene, 0), 2) << "and the one under the title, which ended at once";
    const std::string saved = testkit::readFile(settingsFilePath());
    EXPECT_NE(saved.find("LevelsCleared 1\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("LevelsUnlocked 1\n"), std::string::npos) << saved;

    // The stage clear moves on by itself: the fade into level001, then play with no menu open.
    run.follow(scriptOf("limit 400\n0\n"));
    while (run.step() && !(game.sessionsStarted == 3 && game.menuStack->menus.empty())) {
    }
    ASSERT_EQ(game.sessionsStarted, 3);
    EXPECT_EQ(game.session->levelName, "level001");
    EXPECT_EQ(game.currentLevel, 1);
    EXPECT_TRUE(game.menuStack->menus.empty());

    // Escape pauses; down, down to QUIT, confirm: the fade back to the title over level001.
    run.follow(scriptOf("limit 120\n0\n2 back\n4\n20 down\n22\n26 down\n28\n32 jump\n34\n"));
    run.play();
    EXPECT_EQ(opened(run.result(), kMenuPause, 0), 1);
    EXPECT_EQ(game.sessionsStarted, 4);
    EXPECT_EQ(game.session->levelName, "level001");
    EXPECT_EQ(stackOf(game), std::vector<int>{kMenuTitle});
    const std::string after = testkit::readFile(settingsFilePath());
    EXPECT_NE(after.find("LevelsCleared 1\n"), std::string::npos) << after;
    EXPECT_NE(after.find("LevelsUnlocked 1\n"), std::string::npos) << after;
}

}  // namespace
