// The stage clear: the last level against any other (letters, height, camera, what follows), the
// start action's window (ignored before 1 s, at 1.5 s at once, by itself at 2.3 s), the progress in
// the settings file as soon as the screen is made, the weapon carried on, and "game" held until
// the following fade has switched the level.
#include "game/menus/StageClearMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/LevelStartMenu.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/TempDir.h"

namespace {

using Quorvan::Vec3;

const std::vector<std::string>& kFloor = testkit::kTenCellFloor;
const char* const kEvents = testkit::kPlayerOnFloorEvents;
constexpr int kVkReturn = 13;

class StageClear : public ::testing::Test {
  protected:
    StageClear() { level.steps(5); }
    StageClearMenu& open(int levelIndex) {
        // The level is set before the screen is made because tests read finalLevel and the saved
        // progress straight after open(), with no step in between.
        level.game().currentLevel = levelIndex;
        menu = new StageClearMenu();
        // The stack owns the screen from here on. closeAllExcept(nullptr, true) deletes it, so
        // neither menu nor a reference returned by open() may be used after that call.
        level.game().menuStack->pushMenu(menu);
        return *menu;
    }
    void pressStart() { level.press(kVkReturn); }
    // The fade on the stack, or null.
    LevelStartMenu* fade() {
        // The id check is what justifies the static_cast. The search runs from the bottom of the
        // stack up.
        for (MenuBase* m : level.game().menuStack->menus)
            if (m->menuId == kMenuLevelStart) return static_cast<LevelStartMenu*>(m);
        return nullptr;
    }
    Quorvan::Timer& gameTimer() { return *Quorvan::TimerManager::instance()->getTimer("game"); }

    testkit::PlayerLevel level{kFloor, 0, 0, kEvents};
    StageClearMenu* menu = nullptr;
};

// Level 4 stands for the ordinary levels and hands over to level 5. Level 19 is the last one: the
// level index stays at 19 and the fade is asked for the title.
TEST_F(StageClear, TheLastLevelShowsTheEndLettersWithoutAnOverrideAndLeadsToTheTitle) {
    struct Case {
        int level;
        size_t letters;
        float height;
        float weightAtHalfASecond;
        int nextMode;
        int nextLevel;
    };
    const Case cases[] = {{4, 10, 80.0f, 0.75f, LevelStartMenu::kNewSession, 5},
                          {19, 6, 70.0f, 0.0f, LevelStartMenu::kNewSessionWithTitle, 19}};
    for (const Case& c : cases) {
        StageClearMenu& m = open(c.level);
        EXPECT_EQ(m.finalLevel, c.level == 19);
        ASSERT_EQ(m.letters.size(), c.letters) << c.level;
        EXPECT_FLOAT_EQ(m.letters[0]->position.y, c.height);
        EXPECT_FLOAT_EQ(m.letters[0]->scale.x, 2.2f);
        level.step();
        // The first half (0..5 of ten, 0..3 of six) comes from the left, the rest from the right.
        EXPECT_LT(m.letters[c.letters / 2]->position.x, -35.0f) << c.level;
        // The letter at index size / 2 still belongs to the left group, so that group has two
        // letters more than the right one: six against four of ten, four against two of six.
        EXPECT_GT(m.letters[c.letters / 2 + 1]->position.x, -35.0f) << c.level;
        EXPECT_FLOAT_EQ(m.letters.back()->position.x, -35.0f + 200.0f) << "the last starts 200 away";
        // Together with the single step above this makes 30 steps of 1/60 s, half a second.
        level.steps(29);
        // Neither case expects -1, so getCameraOverride has to write the weight itself, even the 0
        // of the last level.
        float weight = -1.0f;
        Vec3 at;
        Quorvan::Quat turn;
        float colour[4] = {1, 1, 1, 1};
        m.getCameraOverride(&weight, &at, &turn, colour);
        EXPECT_NEAR(weight, c.weightAtHalfASecond, 1e-3f) << c.level;
        level.steps(30);
        for (const Quorvan::Unit* letter : m.letters) EXPECT_NEAR(letter->position.x, -35.0f, 1e-3f);
        m.getCameraOverride(&weight, &at, &turn, colour);
        EXPECT_FLOAT_EQ(weight, c.weightAtHalfASecond > 0.0f ? 1.0f : 0.0f) << "the whole pull by then";
        // 60 steps have run and the fade is due at step 139, 79 further on. The bound of 120 turns
        // a fade that never comes into a failed assertion instead of an endless loop.
        for (int i = 0; i < 120 && !fade(); ++i) level.step();
        ASSERT_NE(fade(), nullptr) << c.level;
        EXPECT_EQ(fade()->mode, c.nextMode) << c.level;
        EXPECT_EQ(level.game().currentLevel, c.nextLevel);
        EXPECT_FLOAT_EQ(m.closeTimer, 1.3f) << "asked to close by the fade";
        // This comes last because it deletes m, and because fade() would otherwise find this
        // case's fade during the next one.
        level.game().menuStack->closeAllExcept(nullptr, true);
    }
}

TEST_F(StageClear, TheLastLevelIsTheOneBeforeTheGamesLevelCount) {
    // With 8 levels, 7 is the last and 6 is not; with 20 it is 19 and 18. Two counts show that the
    // limit follows levelCount and is not a fixed index.
    for (int count : {8, 20}) {
        level.game().levelCount = count;
        EXPECT_TRUE(open(count - 1).finalLevel) << count;
        level.game().menuStack->closeAllExcept(nullptr, true);
        EXPECT_FALSE(open(count - 2).finalLevel) << count;
        level.game().menuStack->closeAllExcept(nullptr, true);
    }
}

TEST_F(StageClear, StartIsIgnoredBeforeOneSecondActsAtOnceAfterAndTheScreenMovesOnBy2Point3) {
    StageClearMenu& m = open(4);
    level.steps(50);
    pressStart();  // 0.85 s
    EXPECT_EQ(fade(), nullptr);
    // pressStart() runs one step itself, so 50 + 1 + 38 + 1 = 90 steps, which is 1.5 s.
    level.steps(38);
    pressStart();  // 1.5 s
    EXPECT_NE(fade(), nullptr) << "at once";
    EXPECT_NEAR(m.clock, 1.5f, 0.02f);
    level.game().menuStack->closeAllExcept(nullptr, true);

    StageClearMenu& idle = open(4);
    int steps = 0;
    while (!fade() && steps < 400) {
        level.step();
        ++steps;
    }
    // 138 steps make 2.3 s and the limit has to be passed, so the fade comes one step later, at
    // about 2.317 s.
    EXPECT_EQ(steps, 139) << "the first update past 2.3 s";
    EXPECT_GT(idle.clock, 2.3f);
}

TEST_F(StageClear, StartCountsFromTheFirstUpdatePastOneSecond) {
    struct Row {
        int update;  // the one that sees the press
        bool acts;
    };
    // Update 59 is at 0.983 s and update 62 at 1.033 s. Staying clear of update 60 keeps rounding
    // in the summed clock from deciding the result.
    for (const Row row : {Row{59, false}, Row{62, true}}) {
        open(4);
        // One step is left out because the press brings its own, which is the update under test.
        level.steps(row.update - 1);
        pressStart();
        EXPECT_EQ(fade() != nullptr, row.acts) << row.update;
        level.game().menuStack->closeAllExcept(nullptr, true);
    }
}

TEST_F(StageClear, TheProgressIsInTheFileAsSoonAsTheScreenIsMade) {
    Settings& settings = *level.game().settings;
    settings.levelsUnlocked = 4;
    // Bits 0 and 2 are set, which is 5. Clearing level 4 adds bit 4, so the file must hold 5 + 16
    // = 21.
    settings.clearedLevels = 0b101;
    open(4);
    const std::string saved = testkit::readFile(settingsFilePath());
    EXPECT_NE(saved.find("LevelsCleared 21\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("LevelsUnlocked 5\n"), std::string::npos) << saved;
}

TEST_F(StageClear, ThePlayersWeaponIsCarriedOnTheDefaultGunAsNoneAndWithoutAPlayerNothingChanges) {
    Settings& settings = *level.game().settings;
    PlayerStandard& player = *level.onlyPlayer();
    player.setWeapon(2);
    open(4);
    EXPECT_EQ(settings.carriedWeapon, 2);
    // No step has run since open(), so the player still stands where the target was taken from.
    EXPECT_FLOAT_EQ(menu->cameraTarget.x, player.unit->position.x - 10.0f);
    EXPECT_FLOAT_EQ(menu->cameraTarget.y, player.unit->position.y + 10.0f);
    level.game().menuStack->closeAllExcept(nullptr, true);

    player.setWeapon(0);
    open(4);
    // The first screen left 2 here, so the 0 must have been written by this one.
    EXPECT_EQ(settings.carriedWeapon, 0);
    level.game().menuStack->closeAllExcept(nullptr, true);

    level.world().clear();
    // No screen above stored a 4, so any write without a player would show.
    settings.carriedWeapon = 4;
    open(4);
    EXPECT_EQ(settings.carriedWeapon, 4);
    EXPECT_EQ(menu->cameraTarget.x, 0.0f);
}

// The screen freezes the level and the fade after it keeps it frozen until its switch: no step of
// the old level runs between.
TEST_F(StageClear, GameStaysHeldUntilTheFollowingFadeHasSwitchedTheLevel) {
    open(4);
    EXPECT_NE(gameTimer().paused, 0.0f);
    int heldSteps = 0;
    for (int i = 0; i < 400; ++i) {
        level.step();
        // The check for the resume comes before the one for the pause, because in this step the
        // fade has already released the timer. If it never resumes, the loop ends at 400 and the
        // check for a running timer below fails.
        if (fade() && fade()->screen.resumed) break;
        EXPECT_NE(gameTimer().paused, 0.0f) << "step " << i;
        ++heldSteps;
    }
    EXPECT_FALSE(level.game().menuStack->hasMenu(kMenuStageClear)) << "removed on the black";
    EXPECT_EQ(gameTimer().paused, 0.0f) << "the fade's resume let it go";
    // The fade opens in step 139, so 138 steps belong to the stage clear alone; the hold must last
    // more than 30 steps beyond those.
    EXPECT_GT(heldSteps, 138 + 30);
}

}  // namespace
