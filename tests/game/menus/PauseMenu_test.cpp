// The pause menu: the back press that opened it and a later one, its 0.3 s close and the holds it
// gives back (its own only), a fresh menu with no highlight where confirm resumes, the balloons
// under the options and back with their delays and the input delay after it is top again, and
// QUIT, after which it is gone before the fade is black.
#include "game/menus/PauseMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// Each balloon slides at 500 a second once its delay is over: in 0, 0.1 and 0.2 s, out 0.18, 0.12
// and 0.06 s after the close; at a step of 1/32 s each first moves in the update that passes it.
TEST_F(Pause, TheBalloonsSlideAt500ASecondAfterTheirDelaysBothWays) {
    constexpr float kDt = 1.0f / 32.0f;
    PauseMenu& m = open();
    MenuButton3D* const balloons[3] = {m.resumeButton, m.optionsButton, m.quitButton};
    // The update (1 for the first) in which each balloon first moves, and by how much.
    const auto firstMoves = [&](int updates, int(&update)[3], float(&by)[3]) {
        float x[3];
        for (int i = 0; i < 3; ++i) x[i] = balloons[i]->position.x, update[i] = 0;
        for (int n = 1; n <= updates; ++n) {
            rig.stepStack(kDt);
            for (int i = 0; i < 3; ++i)
                if (update[i] == 0 && balloons[i]->position.x != x[i]) {
                    update[i] = n;
                    by[i] = balloons[i]->position.x - x[i];
                }
        }
    };
    int update[3];
    float by[3];
    firstMoves(40, update, by);
    EXPECT_EQ((std::vector<int>{update[0], update[1], update[2]}), (std::vector<int>{1, 4, 7}));
    for (float d : by) EXPECT_FLOAT_EQ(d, 500.0f * kDt);
    ASSERT_FLOAT_EQ(m.quitButton->position.x, m.quitButton->openPosition.x);

    m.close();
    firstMoves(8, update, by);  // the menu is finished after 0.3 s

    EXPECT_EQ((std::vector<int>{update[0], update[1], update[2]}), (std::vector<int>{6, 4, 2}));
    for (float d : by) EXPECT_FLOAT_EQ(d, -500.0f * kDt);
}

// The letters leave as the title's do: each from the close plus a tenth of a second per letter,
// at four lengths a second, toward x -200 - 40 x aspect.
TEST_F(Pause, TheLettersLeaveOneAfterAnotherOnTheClose) {
    PauseMenu& m = open();
    steps(60);
    const float aspect = rig.stack().menuCamera->aspect;
    const auto x = [&](size_t i) { return m.letters[i]->position.x; };
    ASSERT_NEAR(x(0), -40.0f * aspect, 1e-3f) << "in place";
    m.close();
    rig.stepStack(0.05f);
    EXPECT_NEAR(x(0), -200.0f * 0.2f - 40.0f * aspect, 1e-3f) << "a fifth of the way out";
    EXPECT_NEAR(x(1), -200.0f * 0.1f - 40.0f * aspect, 1e-3f);
    EXPECT_NEAR(x(2), -40.0f * aspect, 1e-3f) << "not before 0.05 s";
    EXPECT_NEAR(x(4), -40.0f * aspect, 1e-3f);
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
