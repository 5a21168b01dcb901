// The game object's timers, construction and its frame: update steps, the update counter and
// the sketch flicker's timing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Settings.h"
#include "game/shell/Game.h"
#include "platform/Platform.h"
#include "tests/support/TestEngine.h"

namespace {

class GameFrame : public ::testing::Test {
  protected:
    testkit::HeadlessEngine engine;
    std::unique_ptr<Game> game = std::make_unique<Game>();

    Quorvan::Timer* timer(const char* name) { return Quorvan::TimerManager::instance()->getTimer(name); }

    // Runs one frame that took `ms` of wall time; returns the update steps it ran.
    int frame(int ms) {
        int before = engine.renderer->updateCounter;
        Platform::advanceClock(ms);
        game->update();
        return engine.renderer->updateCounter - before;
    }
};

int gDraws = 0;
int countingSource() {
    ++gDraws;
    return gDraws * 3;
}

TEST_F(GameFrame, CreatesItsTimersAndRegistersItself) {
    auto& timers = Quorvan::TimerManager::instance()->timers;
    std::vector<std::string> names;
    for (const auto& t : timers) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"main", "game", "paused", "boss", "player"}));
    EXPECT_NE(timer("paused")->paused, 0.0f);
    EXPECT_EQ(timer("game")->paused, 0.0f);
    EXPECT_EQ(Game::instance(), game.get());
    EXPECT_EQ(game->levelCount, 20);
    EXPECT_EQ(game->currentLevel, 0);
    EXPECT_EQ(engine.renderer->shaderPrefix, "post");
    // The music is turned down to 0.3 until a track sets a gain of its own.
    EXPECT_EQ(engine.managers->soundManager->musicGain, 0.3f);
    game.reset();
    EXPECT_EQ(Game::instance(), nullptr);
}

TEST_F(GameFrame, SplitsEachFrameIntoOneToThreeSteps) {
    struct Case {
        int ms;
        int steps;
        float step;
    };
    const Case cases[] = {
        {33, 1, 0.033f},        {34, 2, 0.017f},        {50, 2, 0.025f}, {51, 3, 0.017f},
        {100, 3, 1.0f / 30.0f}, {250, 3, 1.0f / 30.0f}, {0, 1, 0.001f},
    };
    for (const Case& c : cases) {
        double before = timer("game")->total;
        EXPECT_EQ(frame(c.ms), c.steps) << c.ms << " ms";
        EXPECT_NEAR(timer("game")->dt, c.step, 1e-6) << c.ms << " ms";
        EXPECT_NEAR(timer("game")->total - before, c.steps * c.step, 1e-5) << c.ms << " ms";
        // "paused" never advances.
        EXPECT_EQ(timer("paused")->total, 0.0);
    }
    EXPECT_EQ(engine.renderer->framesPresented, 7);
}

TEST_F(GameFrame, SketchFlickerFiresOnceTheFrameTimeExceedsItsPeriod) {
    game->settings->options[Settings::kFlicker] = 1;
    Quorvan::setRandomSource(countingSource);
    struct Case {
        int ms;
        int firingFrame;
    };
    // 17 ms frames: five sum to 85 ms, the sixth passes 90 ms. 15 ms frames reach 90 ms on the
    // sixth, which is not more: the seventh fires. A 90 ms frame is the period itself, to the bit.
    for (Case c : {Case{17, 6}, Case{15, 7}, Case{90, 2}}) {
        game->flickerTime = 0.0f;
        int fired = 0;
        for (int f = 1; f <= 2 * c.firingFrame; ++f) {
            gDraws = 0;
            frame(c.ms);
            if (gDraws > 0) {
                // Two draws for each of the eleven shaders.
                EXPECT_EQ(gDraws, 22);
                EXPECT_EQ(f % c.firingFrame, 0) << c.ms << " ms, frame " << f;
                ++fired;
            }
        }
        EXPECT_EQ(fired, 2) << c.ms << " ms";
    }
    Quorvan::setRandomSource(nullptr);
    const std::vector<std::string> expected = {"sketchshader",       "sketchalphashader", "sketchstatic",
                                               "sketchshaderflat",   "sketchparticle",    "sketchcolor",
                                               "sketchshaderflatbg", "mapshader",         "ladder",
                                               "sketchshaderbg",     "sketchcollight"};
    EXPECT_EQ(engine.renderer->shaderNames, expected);
}

TEST_F(GameFrame, SketchFlickerDrawsNothingWithTheOptionOff) {
    game->settings->options[Settings::kFlicker] = 0;
    Quorvan::setRandomSource(countingSource);
    gDraws = 0;
    for (int f = 0; f < 20; ++f) frame(17);
    Quorvan::setRandomSource(nullptr);
    EXPECT_EQ(gDraws, 0);
    // The period still restarts, so turning the option on does not fire at once.
    EXPECT_LT(game->flickerTime, 0.09f);
}

TEST(GameInstance, IsOnlyTheGameMadeAndMakesNone) {
    testkit::HeadlessEngine engine;
    EXPECT_EQ(Game::instance(), nullptr);
    EXPECT_EQ(Game::instance(), nullptr);
    Game* game = new Game();
    EXPECT_EQ(Game::instance(), game);
    delete game;
    EXPECT_EQ(Game::instance(), nullptr);
}

}  // namespace
