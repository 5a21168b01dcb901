// The pause menu: the back press that opened it and a later one, its 0.3 s close and the holds it
// gives back (its own only), a fresh menu with no highlight where confirm resumes, the balloons
// under the options and back with their delays and the input delay after it is top again, and
// QUIT, after which it is gone before the fade is black.
#include "game/menus/PauseMenu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/menus/LevelStartMenu.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "tests/support/MenuRig.h"
#include "tests/support/ScriptedDraws.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

class Pause : public ::testing::Test {
  protected:
    PauseMenu& open() {
        menu = new PauseMenu();
        rig.stack().pushMenu(menu);
        return *menu;
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) rig.stepStack(kStep);
    }
    bool open(int id) { return rig.stack().hasMenu(id); }
    static Quorvan::Timer& timer(const char* name) {
        return *Quorvan::TimerManager::instance()->getTimer(name);
    }

    testkit::MenuRig rig;
    PauseMenu* menu = nullptr;
};

TEST_F(Pause, TheBackPressThatOpenedItStaysALaterOneClosesItIn0Point3AndItsHoldsGoWithIt) {
    rig.key(testkit::kVkEscape, true);
    PauseMenu& m = open();
    EXPECT_NE(timer("game").paused, 0.0f);
    EXPECT_NE(timer("boss").paused, 0.0f);
    EXPECT_TRUE(m.isBlocking());
    steps(1);  // the press's own step
    rig.key(testkit::kVkEscape, false);
    steps(10);
    EXPECT_FALSE(m.closing);

    rig.tap(testkit::kVkEscape);
    EXPECT_TRUE(m.closing);
    steps(16);
    EXPECT_TRUE(open(kMenuPause));
    steps(3);
    EXPECT_FALSE(open(kMenuPause)) << "finished 0.3 s after the close";
    EXPECT_EQ(timer("game").paused, 0.0f);
    EXPECT_EQ(timer("boss").paused, 0.0f);
}

// Whoever else holds "game" (a camera flight, a boss intro) keeps it held after the menu goes.
TEST_F(Pause, ItGivesBackItsOwnHoldsOnly) {
    int flight = 0;
    timer("game").hold(&flight);
    open();
    rig.stack().closeAllExcept(nullptr, true);
    EXPECT_NE(timer("game").paused, 0.0f);
    EXPECT_EQ(timer("boss").paused, 0.0f);
    timer("game").release(&flight);
    EXPECT_EQ(timer("game").paused, 0.0f);
}

TEST_F(Pause, AFreshMenuShowsNoHighlightAndConfirmResumes) {
    // Each balloon tilts by its own draw, -3 to 3 degrees: RESUME the lowest, OPTIONS the highest.
    testkit::ScriptedDraws draws;
    draws.script({0, 2047, 1024});
    PauseMenu& m = open();
    EXPECT_EQ(draws.drawn(), 3u);
    draws.stop();
    EXPECT_EQ(m.letters.size(), 5u) << "P A U S E";
    const float half = 1.5f * Quorvan::kPi / 180.0f;
    EXPECT_NEAR(m.resumeButton->unit->rotation.z, -std::sin(half), 1e-6f);
    EXPECT_NEAR(m.optionsButton->unit->rotation.z, std::sin(half), 1e-6f);
    steps(7);
    EXPECT_FALSE(m.resumeButton->highlighted);
    EXPECT_FALSE(m.optionsButton->highlighted);
    EXPECT_FALSE(m.quitButton->highlighted);
    rig.tap(testkit::kVkReturn);
    EXPECT_TRUE(m.closing);
    EXPECT_FALSE(open(kMenuOptions));
}

TEST_F(Pause, UnderTheOptionsTheBalloonsLeaveAndComeBackWithTheirDelaysAndInputWaitsATenthAgain) {
    PauseMenu& m = open();
    steps(40);  // about 178 units at 500 a second, QUIT 0.2 s after RESUME
    EXPECT_FLOAT_EQ(m.quitButton->position.x, m.quitButton->openPosition.x) << "all three in";
    rig.tap(testkit::kVkDown);
    EXPECT_TRUE(m.optionsButton->highlighted);
    rig.tap(testkit::kVkReturn);
    ASSERT_TRUE(open(kMenuOptions));
    steps(40);
    EXPECT_FLOAT_EQ(m.resumeButton->position.x, m.resumeButton->closedPosition.x) << "out while covered";
    EXPECT_FLOAT_EQ(m.quitButton->position.x, m.quitButton->closedPosition.x);

    // The options go: the menu is top again, its clock starts over.
    MenuBase* options = rig.stack().menus.back();
    rig.stack().closeAllExcept(menu, true);
    EXPECT_NE(options, menu);
    steps(3);  // 0.05 s: RESUME moves, QUIT (0.2 s) not yet
    EXPECT_GT(m.resumeButton->position.x, m.resumeButton->closedPosition.x);
    EXPECT_FLOAT_EQ(m.quitButton->position.x, m.quitButton->closedPosition.x);
    rig.tap(testkit::kVkDown);  // within 0.1 s of being top: ignored
    EXPECT_EQ(m.selection, 1);
    steps(3);
    rig.tap(testkit::kVkDown);
    EXPECT_EQ(m.selection, 2);
    steps(30);
    EXPECT_FLOAT_EQ(m.quitButton->position.x, m.quitButton->openPosition.x);
}

TEST_F(Pause, AfterQuitItIsGoneBeforeTheFadeIsBlack) {
    PauseMenu& m = open();
    steps(7);
    rig.tap(testkit::kVkDown);
    rig.tap(testkit::kVkDown);
    rig.tap(testkit::kVkReturn);
    EXPECT_TRUE(m.closing) << "the fade asked it to close";
    ASSERT_TRUE(open(kMenuLevelStart));
    auto* fade = static_cast<LevelStartMenu*>(rig.stack().menus.back());
    EXPECT_EQ(fade->mode, LevelStartMenu::kNewSessionWithTitle);
    bool goneBeforeBlack = false;
    for (int i = 0; i < 60 && fade->screen.fade < 1.0f; ++i) {
        steps(1);
        if (open(kMenuPause)) continue;
        if (fade->screen.fade < 1.0f) {
            goneBeforeBlack = true;
            EXPECT_EQ(timer("game").paused, 0.0f) << "the level runs behind the fade";
        }
    }
    EXPECT_TRUE(goneBeforeBlack);
}

}  // namespace
