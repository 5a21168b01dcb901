// The playthrough harness on small fixture levels written into a temporary folder: the three stops (an end
// menu, the player's death, the step limit), deaths that do not stop a run, held keys reaching a game object
// through the virtual pad, the random generator restarted with the session, and nothing left held or standing
// in after the run.
#include "tools/playthrough/Playthrough.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/ControllerManager.h"
#include "engine/math/Random.h"
#include "game/base/MenuBase.h"
#include "game/base/MenuIds.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuTable.h"
#include "game/menus/PauseMenu.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"
#include "platform/Platform.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/TestEngine.h"

namespace {

using Playthrough::Options;
using Playthrough::Result;
using Playthrough::Script;
using Playthrough::Stop;

// A player that dies in the step its jump button goes down.
class DiesOnJump : public Player {
  public:
    explicit DiesOnJump(Quorvan::Unit* unit) : Player(unit, 0) {}
    void update(float, float) override {
        const Quorvan::VirtualController* pad = Quorvan::gManagers->controllerManager->getController();
        if (pad->pressed(pad->jumpMask)) dead = true;
    }
    void teleport(float, float, float) override {}
    int hit(Thingy*, Quorvan::Vec3, Quorvan::Vec3, float, int, Quorvan::Vec3) override { return 0; }
    void clampToCamera() override {}
    void updateCamera(float, float) override {}
};
Thingy* makeDiesOnJump(Quorvan::Unit* unit) {
    return new DiesOnJump(unit);
}

// A player that stays in the world and opens its death screen when jump goes down, as the running
// player does.
class ShowsDeathOnJump : public DiesOnJump {
  public:
    using DiesOnJump::DiesOnJump;
    void update(float, float) override {
        const Quorvan::VirtualController* pad = Quorvan::gManagers->controllerManager->getController();
        if (pad->pressed(pad->jumpMask)) Game::instance()->menuStack->openMenu(kMenuDeath);
    }
};
Thingy* makeShowsDeathOnJump(Quorvan::Unit* unit) {
    return new ShowsDeathOnJump(unit);
}

class Harness : public ::testing::Test {
  protected:
    testkit::ClassOverride players_{ThingyType::PlayerStandard, makeDiesOnJump};

    // A run needs an engine of its own (the timers of an earlier game would carry on).
    void freshEngine() {
        engine.reset();
        engine = std::make_unique<testkit::HeadlessEngine>(testkit::Workdir::Temporary);
    }
    // level990: an empty layout and these events.
    void writeLevel(const std::string& events) {
        engine->write("data/levels/level990.level", "0 0 1 1\n");
        engine->write("data/levels/level990.event", events);
    }
    // A level that spawns its player at the start.
    void writePlayerLevel() {
        writeLevel("{\nSpawnPlayer{ pos 0 10 0 rot 0 0 1 0 mesh player }\nStartupTriggers 1 0\n}\n");
    }
    // A level that opens the menu a quarter second in.
    void writeMenuLevel(int menuId) {
        writeLevel(
            "{\nNonReset{ pos 0 0 0\ntriggers 1 1\n}\nDelay{ pos 0 0 0 time 0.25\ntriggers 1 2\n}\n"
            "OpenMenu{ pos 0 0 0 menu " +
            std::to_string(menuId) + " }\nStartupTriggers 1 0\n}\n");
    }
    // Plays the script of level990 to its stop, a death counted but not stopping the run.
    Result playThroughDeaths(const std::string& text) {
        Options goOn;
        goOn.stopAtDeath = false;
        Playthrough::Run run(script(text), goOn);
        return run.play();
    }
    Script script(const std::string& text) {
        Script parsed;
        std::string error;
        EXPECT_TRUE(Playthrough::parseScript("level level990\n" + text, parsed, error)) << error;
        return parsed;
    }

    std::unique_ptr<testkit::HeadlessEngine> engine =
        std::make_unique<testkit::HeadlessEngine>(testkit::Workdir::Temporary);
};

TEST_F(Harness, TheStageClearStopsTheRunOtherMenusAreOnlyRecorded) {
    struct Case {
        int menu;
        Stop stop;
        int steps;
    };
    // The menu opens in the step that brings the "game" time to the delay: the 16th (index 15), as
    // the level's first update, behind the level-start fade, runs with no time passed.
    // The cutscenes play (without a player they finish or run on their clocks alone).
    const Case cases[] = {
        {kMenuStageClear, Stop::EndMenu, 16},       {kMenuPause, Stop::StepLimit, 40},
        {kMenuIntroCutscene, Stop::StepLimit, 40},  {kMenuSpaceCutscene, Stop::StepLimit, 40},
        {kMenuEndingCutscene, Stop::StepLimit, 40},
    };
    for (const Case& c : cases) {
        freshEngine();
        writeMenuLevel(c.menu);
        Playthrough::Run run(script("limit 40\n"));
        const Result& result = run.play();
        EXPECT_TRUE(result.levelFound);
        EXPECT_EQ(result.stop, c.stop) << c.menu << ": " << result.describe();
        EXPECT_EQ(result.steps, c.steps) << c.menu;
        EXPECT_EQ(result.endMenu, c.stop == Stop::EndMenu ? c.menu : -1);
        ASSERT_EQ(result.menus.size(), 1u) << c.menu;
        EXPECT_EQ(result.menus[0].menuId, c.menu);
        EXPECT_EQ(result.menus[0].step, 15);
        EXPECT_FALSE(run.step()) << "a stopped run runs no more";
        EXPECT_EQ(run.result().steps, c.steps);
    }
    // The script's own end menus join the level ends.
    freshEngine();
    writeMenuLevel(kMenuIntroCutscene);
    Playthrough::Run run(script("end 11\nlimit 40\n"));
    EXPECT_EQ(run.play().describe(), "end (menu 11) after 16 steps (0.27 s)");
}

// The space and ending cutscenes end a level through the stage clear they push (by no id): 8.95 s
// and 2.8 s after they open when no player walks, give or take the step in which each stage ends
// (the first past its time) and the one in which the scene first runs.
TEST_F(Harness, ACutsceneEndsTheRunAtTheStageClearItPushes) {
    const std::pair<int, int> cases[] = {{kMenuSpaceCutscene, 16 + 537 + 4},
                                         {kMenuEndingCutscene, 16 + 168 + 4}};
    for (const auto& [menu, steps] : cases) {
        freshEngine();
        writeMenuLevel(menu);
        Playthrough::Run run(script("limit 900\n"));
        const Result& result = run.play();
        EXPECT_EQ(result.stop, Stop::EndMenu) << menu << ": " << result.describe();
        EXPECT_EQ(result.endMenu, kMenuStageClear) << menu;
        EXPECT_NEAR(result.steps, steps, 2) << menu;
        ASSERT_EQ(result.menus.size(), 1u) << menu;
        EXPECT_EQ(result.menus[0].menuId, menu);
    }
}

TEST_F(Harness, HeldKeysReachThePlayerWhoseDeathStopsTheRunOrIsCounted) {
    writePlayerLevel();
    {
        Playthrough::Run run(script("0\n10 jump\n"));
        const Result& result = run.play();
        EXPECT_EQ(result.stop, Stop::Death) << result.describe();
        EXPECT_EQ(result.steps, 11);  // jump goes down in step 10
        EXPECT_EQ(result.deaths, 1);
        EXPECT_EQ(result.keysMissed, 0);
    }
    freshEngine();
    writePlayerLevel();
    const Result result = playThroughDeaths("limit 30\n0\n10 jump\n");
    EXPECT_EQ(result.stop, Stop::StepLimit);
    EXPECT_EQ(result.steps, 30);
    EXPECT_EQ(result.deaths, 1);  // the player stays gone: one death
    // A script that goes on through one death runs to its limit, as the options' go-on does.
    freshEngine();
    writePlayerLevel();
    Playthrough::Run through(script("deaths 1\nlimit 30\n0\n10 jump\n"));
    EXPECT_EQ(through.play().stop, Stop::StepLimit);
    EXPECT_EQ(through.result().deaths, 1);
}

TEST_F(Harness, ADeathMenuIsADeathUnlessTheOptionsSayOtherwise) {
    writeMenuLevel(kMenuDeath);
    {
        Playthrough::Run run(script("limit 40\n"));
        EXPECT_EQ(run.play().stop, Stop::Death);
        EXPECT_EQ(run.result().steps, 16);
    }
    freshEngine();
    writeMenuLevel(kMenuDeath);
    Options menuOnly;
    menuOnly.deathMenuIsDeath = false;
    {
        Playthrough::Run run(script("limit 40\n"), menuOnly);
        EXPECT_EQ(run.play().stop, Stop::StepLimit);
        EXPECT_EQ(run.result().deaths, 0);
    }

    // The death screen the player opens itself, with the player still there: the game's own, which
    // plays as in the game.
    testkit::ClassOverride showsDeath(ThingyType::PlayerStandard, makeShowsDeathOnJump);
    freshEngine();
    writePlayerLevel();
    const Result shown = playThroughDeaths("limit 30\n0\n10 jump\n");
    EXPECT_EQ(shown.deaths, 1) << "one death for as long as the screen stays";
    ASSERT_EQ(shown.menus.size(), 1u);
    EXPECT_EQ(shown.menus[0].menuId, kMenuDeath);
    freshEngine();
    writePlayerLevel();
    Playthrough::Run run(script("0\n10 jump\n"));
    EXPECT_EQ(run.play().describe(), "death after 11 steps (0.18 s), 1 deaths");
}

TEST_F(Harness, TheScriptsWeaponIsTheOneTheLevelStartsWith) {
    writeLevel("{\nStartupTriggers 0\n}\n");
    Script armed = script("weapon 3\n0\n");
    EXPECT_EQ(armed.weapon, 3);
    Playthrough::Run run(armed);
    EXPECT_EQ(run.game().settings->carriedWeapon, 3);
    Script error;
    std::string message;
    EXPECT_FALSE(Playthrough::parseScript("weapon rocket\n", error, message));
    EXPECT_EQ(message, "line 1: weapon takes a weapon id");
}

TEST_F(Harness, TheSessionStartsOnARestartedRandomGeneratorAndTheRunLeavesNothingBehind) {
    Quorvan::setRandomState(1);
    const int first = Quorvan::randomInt();
    writeLevel("{\nStartupTriggers 0\n}\n");
    Quorvan::setRandomState(12345);
    Quorvan::randomInt();
    {
        Playthrough::Run run(script("0 left F\n"));
        EXPECT_EQ(Quorvan::randomInt(), first);
        run.step();
        EXPECT_EQ(run.heldKeys(), (std::vector<int>{37, 'F'}));
        EXPECT_TRUE(Quorvan::gManagers->controllerManager->isDown(37));
        // A later session of the run (the next level, a restart) starts the generator afresh too.
        Quorvan::randomInt();
        run.game().startSession();
        EXPECT_EQ(Quorvan::randomInt(), first);
    }
    EXPECT_FALSE(Quorvan::gManagers->controllerManager->isDown(37));
    EXPECT_FALSE(Platform::keyHeld('F'));
    // A menu is made in a game's menu stack: a game of its own after the run.
    Game after;
    std::unique_ptr<MenuBase> pause(createMenu(kMenuPause));
    EXPECT_NE(dynamic_cast<PauseMenu*>(pause.get()), nullptr) << "the stand-ins are gone with the run";
}

}  // namespace
