// The whole game on a first run, headless and from the loading screen, as a player meets it: the
// way in and out (the title, the map, the stage clear into the next level, the pause menu's QUIT
// back to the title), and the game from its opening through every level's script to its ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "game/base/MenuBase.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/Session.h"
#include "game/menus/MenuTable.h"
#include "game/menus/StartLoadMenu.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"
#include "game/world/player/PlayerWeapon.h"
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

// The level-start fade holds the game over its switch, and a level started alone is entered the
// same way: the script's step 0 is the step in which the game runs again. It starts over on every
// step that ends with the game still held.
const Playthrough::Result& playFromTheLevelsFirstUpdate(Playthrough::Run& run,
                                                        const Playthrough::Script& script) {
    Game& game = run.game();
    do {
        run.follow(script);
    } while (run.step() && game.world->gameTimer->held());
    return run.play();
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
    const Playthrough::Result& result = playFromTheLevelsFirstUpdate(run, level000);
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

// The whole game from its opening to its ending, as a first run meets it: "Loading...", the title,
// START, the map, level 0, then each level's own script in turn, as the real stage clears carry the
// player on into the next level's fade, through level014's space cutscene and level019's ending to
// the last stage clear and back to the title. Each level starts with the gun the last one ended
// with, the gun its script names; the harness starts each session's generator and clocks afresh,
// so each level plays the steps it plays alone. The settings file ends with all twenty levels
// cleared and level 19 unlocked.
TEST(WholeGame, FromTheOpeningThroughEveryLevelToTheEnding) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    const auto wallStart = std::chrono::steady_clock::now();
    Playthrough::Options fromTheStart;
    fromTheStart.fromLoadingMenu = true;
    Playthrough::Run run(scriptOf("limit 30\n0\n"), fromTheStart);
    Game& game = run.game();
    run.play();
    ASSERT_EQ(stackOf(game), std::vector<int>{kMenuTitle});
    run.follow(scriptOf("limit 20\n0\n1 start\n3\n"));
    run.play();
    ASSERT_EQ(stackOf(game), (std::vector<int>{kMenuTitle, kMenuLevelSelect}));
    run.follow(scriptOf("limit 120\n0\n10 start\n12\n"));
    int sessions = game.sessionsStarted;
    while (run.step() && game.sessionsStarted == sessions) {
    }
    int levelSteps = 0;
    for (int level = 0; level <= 19; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "level%03d", level);
        SCOPED_TRACE(name);
        ASSERT_NE(game.session, nullptr);
        ASSERT_EQ(game.session->levelName, name);
        EXPECT_EQ(game.currentLevel, level);
        Playthrough::Script script;
        std::string error;
        ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/" + name + ".script", script, error)) << error;

        // The gun carried in is the one the script was made with (the default one without a line).
        std::vector<Thingy*> players;
        game.world->collectGroup(ThingyGroup::Players, players);
        ASSERT_EQ(players.size(), 1u);
        const auto* player = dynamic_cast<const Player*>(players[0]);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->weapon->weaponId, std::max(script.weapon, 0));

        const int levelStart = run.result().steps;
        const Playthrough::Result& result = playFromTheLevelsFirstUpdate(run, script);
        std::printf("%s in the whole game: %d steps, %s\n", name, result.scriptSteps,
                    result.describe().c_str());
        levelSteps += result.scriptSteps;
        ASSERT_EQ(result.stop, Playthrough::Stop::EndMenu) << result.describe();
        EXPECT_EQ(result.endMenu, kMenuStageClear);
        EXPECT_EQ(result.deaths, script.deaths);
        EXPECT_EQ(result.keysMissed, 0);
        EXPECT_GE(result.scriptSteps, script.expectedMinSteps);
        EXPECT_LE(result.scriptSteps, script.expectedMaxSteps);
        EXPECT_EQ(opened(result, kMenuSpaceCutscene, levelStart), level == 14 ? 1 : 0);
        EXPECT_EQ(opened(result, kMenuEndingCutscene, levelStart), level == 19 ? 1 : 0);

        // The stage clear moves on by itself: the next level's fade and session, after the last
        // one the fade back to a session under the title.
        run.follow(scriptOf("limit 600\n0\n"));
        sessions = game.sessionsStarted;
        while (run.step() && game.sessionsStarted == sessions) {
        }
        ASSERT_GT(game.sessionsStarted, sessions) << "the stage clear led nowhere";
    }
    run.follow(scriptOf("limit 120\n0\n"));
    run.play();
    EXPECT_EQ(stackOf(game), std::vector<int>{kMenuTitle}) << "the title after the last stage clear";
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("the whole game: %d steps in all, %d of them the levels' (%.1f minutes of play), in %.1f s\n",
                run.result().steps, levelSteps, levelSteps / 3600.0, wall);
    const std::string saved = testkit::readFile(settingsFilePath());
    EXPECT_NE(saved.find("LevelsCleared 1048575\n"), std::string::npos) << "a bit for each of the twenty\n"
                                                                        << saved;
    EXPECT_NE(saved.find("LevelsUnlocked 19\n"), std::string::npos) << saved;
}

}  // namespace
