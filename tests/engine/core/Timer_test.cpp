#include "engine/core/Timer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.h"

namespace Quorvan {
namespace {

class TimerTest : public testing::Test {
  protected:
    void SetUp() override {
        Platform::useManualClock(5000);
        TimerManager::destroyInstance();
        manager = TimerManager::instance();
    }
    void TearDown() override {
        TimerManager::destroyInstance();
        Platform::useRealClock();
    }
    // One frame of the given length, then every step of it, as the game loop runs them.
    void runFrame(int ms) {
        Platform::advanceClock(ms);
        manager->tick();
        while (manager->substeps > 0) manager->updateTimers();
    }
    TimerManager* manager = nullptr;
};

TEST_F(TimerTest, StartsWithTheRunningTimerMainAndTheClock) {
    ASSERT_EQ(1u, manager->timers.size());
    Timer* main = manager->getTimer("main");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(0.0, main->total);
    EXPECT_EQ(0.0f, main->dt);
    EXPECT_EQ(1.0f, main->scale);
    EXPECT_EQ(0.0f, main->paused);
    EXPECT_EQ(0.3f, main->maxDt);
    EXPECT_EQ(5000, manager->lastClock);
    EXPECT_EQ(manager, TimerManager::instance());
}

TEST_F(TimerTest, FrameSplitsIntoOneToThreeCappedSteps) {
    struct Case {
        int ms;  // clock advance before the tick; 0 is a second tick within the same millisecond
        int substeps;
        float step;
        float frame;
    };
    const Case cases[] = {
        {33, 1, 0.033f, 0.033f}, {34, 2, 0.017f, 0.034f},      {50, 2, 0.025f, 0.05f},
        {51, 3, 0.017f, 0.051f}, {100, 3, 1.0f / 30.0f, 0.1f}, {250, 3, 1.0f / 30.0f, 0.25f},
        {0, 1, 0.001f, 0.001f},  {-40, 1, 0.001f, 0.001f},  // a clock going backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms");
        Timer* main = manager->getTimer("main");
        double before = main->total;
        Platform::advanceClock(c.ms);
        manager->tick();
        EXPECT_EQ(c.substeps, manager->substeps);
        EXPECT_FLOAT_EQ(c.step, manager->step);
        EXPECT_FLOAT_EQ(c.frame, manager->frame);
        EXPECT_EQ(Platform::clockMilliseconds(), manager->lastClock);
        int steps = 0;
        while (manager->substeps > 0) {
            manager->updateTimers();
            ++steps;
            EXPECT_FLOAT_EQ(c.step, main->dt);
        }
        EXPECT_EQ(c.substeps, steps);
        EXPECT_NEAR(c.substeps * c.step, main->total - before, 1e-6);
    }
}

TEST_F(TimerTest, LongFramesLoseTime) {
    runFrame(250);
    EXPECT_NEAR(0.1, manager->getTimer("main")->total, 1e-6);  // 150 of the 250 ms are lost
}

TEST_F(TimerTest, ScalePauseAndLargestStep) {
    Timer* half = manager->addTimer("half");
    half->scale = 0.5f;
    Timer* paused = manager->addTimer("paused");
    paused->paused = 1;
    Timer* odd = manager->addTimer("odd");
    odd->paused = -0.25f;  // any non-zero value pauses
    Timer* fast = manager->addTimer("fast");
    fast->scale = 10;

    runFrame(20);
    EXPECT_FLOAT_EQ(0.01f, half->dt);
    EXPECT_NEAR(0.01, half->total, 1e-7);
    EXPECT_EQ(0.0f, paused->dt);
    EXPECT_EQ(0.0, paused->total);
    EXPECT_EQ(0.0f, odd->dt);
    EXPECT_FLOAT_EQ(0.2f, fast->dt);  // below the cap

    runFrame(100);  // three steps of 1/30 s: scale 10 would give 0.333 s
    EXPECT_FLOAT_EQ(0.3f, fast->dt);
    EXPECT_NEAR(0.2 + 3 * 0.3, fast->total, 1e-6);

    paused->paused = 0;
    runFrame(20);
    EXPECT_FLOAT_EQ(0.02f, paused->dt);
    EXPECT_NEAR(0.02, paused->total, 1e-7);
}

// Several owners pause one timer: it runs again only once the last of them lets go, and a direct
// write made before the holds is what the timer returns to.
TEST_F(TimerTest, HoldsKeepATimerPausedUntilTheLastOwnerReleases) {
    Timer* game = manager->addTimer("game");
    int flight = 0, pauseMenu = 0;

    game->hold(&flight);
    game->hold(&flight);  // counts once
    game->hold(&pauseMenu);
    EXPECT_NE(0.0f, game->paused);
    game->release(&flight);
    EXPECT_TRUE(game->held());
    EXPECT_FALSE(game->heldBy(&flight));
    runFrame(20);
    EXPECT_EQ(0.0, game->total);  // still paused under the menu's hold
    game->release(&flight);       // a second release of the same owner changes nothing
    EXPECT_TRUE(game->heldBy(&pauseMenu));
    game->release(&pauseMenu);
    EXPECT_FALSE(game->held());
    EXPECT_EQ(0.0f, game->paused);
    runFrame(20);
    EXPECT_NEAR(0.02, game->total, 1e-7);

    // A release by an owner that holds nothing leaves a direct pause alone; holds on a directly
    // paused timer give it back paused.
    Timer* paused = manager->addTimer("paused");
    paused->paused = 1;
    paused->release(&flight);
    EXPECT_EQ(1.0f, paused->paused);
    paused->hold(&flight);
    paused->release(&flight);
    EXPECT_EQ(1.0f, paused->paused);
}

TEST_F(TimerTest, LookupIsExactAndFindsTheFirstOfADuplicateName) {
    Timer* game = manager->addTimer("game");
    EXPECT_EQ(game, manager->getTimer("game"));
    EXPECT_EQ(nullptr, manager->getTimer("Game"));
    EXPECT_EQ(nullptr, manager->getTimer("gam"));
    EXPECT_EQ(nullptr, manager->getTimer(""));
    Timer* second = manager->addTimer("game");
    EXPECT_NE(game, second);
    EXPECT_EQ(game, manager->getTimer("game"));
    EXPECT_EQ(3u, manager->timers.size());
}

TEST_F(TimerTest, TimerPointersStayValidAsTimersAreAdded) {
    Timer* main = manager->getTimer("main");
    Timer* game = manager->addTimer("game");
    for (int i = 0; i < 200; ++i) manager->addTimer("extra" + std::to_string(i));
    EXPECT_EQ(main, manager->getTimer("main"));
    EXPECT_EQ(game, manager->getTimer("game"));
    game->paused = 1;
    runFrame(20);
    EXPECT_EQ(0.0, game->total);
    EXPECT_NEAR(0.02, main->total, 1e-7);
    EXPECT_EQ("game", game->name);
}

TEST_F(TimerTest, DestroyingTheInstanceGivesAFreshOne) {
    manager->addTimer("game");
    runFrame(20);
    TimerManager::destroyInstance();
    Platform::advanceClock(7);
    TimerManager* fresh = TimerManager::instance();
    ASSERT_EQ(1u, fresh->timers.size());
    EXPECT_EQ(0.0, fresh->getTimer("main")->total);
    EXPECT_EQ(nullptr, fresh->getTimer("game"));
    EXPECT_EQ(5027, fresh->lastClock);
    manager = fresh;
}

}  // namespace
}  // namespace Quorvan
