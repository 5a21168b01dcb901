// Every level's playthrough: its script (tests/playthrough/<level>.script) played headless from
// the level's start, to the stop and step range the script expects, with every held key seen by
// the game's input in its step. One test per script, named after its level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "game/shell/Game.h"
#include "game/shell/GameCamera.h"
#include "game/shell/Session.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

std::vector<std::string> scriptedLevels() {
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator(kScriptFolder))
        if (entry.path().extension() == ".script") levels.push_back(entry.path().stem().string());
    std::sort(levels.begin(), levels.end());
    return levels;
}

class Level : public ::testing::TestWithParam<std::string> {};

TEST_P(Level, PlaysItsScriptToTheExpectedStop) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/" + GetParam() + ".script", script, error))
        << error;
    ASSERT_TRUE(script.hasExpectation) << "the script names no expected stop";
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    const Playthrough::Result& result = run.play();
    std::printf("%s: %s\n", script.level.c_str(), result.describe().c_str());
    EXPECT_TRUE(result.levelFound) << script.level;
    EXPECT_EQ(result.stop, script.expectedStop) << result.describe();
    EXPECT_GE(result.steps, script.expectedMinSteps) << result.describe();
    EXPECT_LE(result.steps, script.expectedMaxSteps) << result.describe();
    EXPECT_EQ(result.keysMissed, 0);
}

// Until the player exists, level000's script shows its keys reaching the game through the camera's
// fade keys: F fades in and G out by 3 a second of the timer "main", step by step as the script
// holds them.
TEST(PlaythroughOfLevel000, TheFadeKeysMoveTheCameraFadeInTheStepsTheScriptHoldsThem) {
    constexpr int kFadeIn = 'F';
    constexpr int kFadeOut = 'G';
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level000.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    const Quorvan::Timer& main = *Quorvan::TimerManager::instance()->getTimer("main");
    float expected = 0.0f;
    int fadingSteps = 0;
    while (run.step()) {
        const std::vector<int>& held = run.heldKeys();
        const auto holds = [&](int key) { return std::find(held.begin(), held.end(), key) != held.end(); };
        if (holds(kFadeIn))
            expected = std::min(1.0f, expected + 3.0f * main.dt);
        else if (holds(kFadeOut))
            expected = std::max(0.0f, expected - 3.0f * main.dt);
        fadingSteps += holds(kFadeIn) || holds(kFadeOut) ? 1 : 0;
        ASSERT_NEAR(run.game().session->gameCamera->fade, expected, 1e-4f) << "step " << run.result().steps;
    }
    EXPECT_GT(fadingSteps, 0) << "the script holds neither fade key before its end";
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
}

INSTANTIATE_TEST_SUITE_P(Playthrough, Level, ::testing::ValuesIn(scriptedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
