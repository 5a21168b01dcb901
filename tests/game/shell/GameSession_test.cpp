// The game's level operations: the preload with its post-processing check, starting, selecting and
// leaving levels, and the frame that updates the session and draws it through the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Timer.h"
#include "engine/sound/SoundManager.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/shell/GameCamera.h"
#include "game/shell/MenuStack.h"
#include "game/shell/Session.h"
#include "game/shell/Settings.h"
#include "tests/support/MenuKit.h"
#include "tests/support/ShellKit.h"

namespace {

const char* const kPostMaterials = R"(
material post
{ technique { pass { shader post texture_unit { } texture_unit { } } } }
material blur1
{ technique { pass { shader blur1 texture_unit { } } } }
material blur2
{ technique { pass { shader blur2 texture_unit { } } } }
)";

TEST(GameSession, PreloadKeepsPostProcessingWhenItsShadersBuild) {
    testkit::ShellEngine engine;
    engine.write("data/materials/robot.material", kPostMaterials);
    Game& game = engine.game();
    game.settings->options[Settings::kPostProcessing] = 1;
    game.preloadAndStart();
    EXPECT_EQ(game.settings->options[Settings::kPostProcessing], 1);
    EXPECT_EQ(engine.renderer->shaderPrefix, "post");
    ASSERT_NE(game.session, nullptr);
    EXPECT_EQ(game.session->levelName, "level000");
}

// No shader for "blur1": the game runs without post-processing, in the "direct" shader set.
TEST(GameSession, PreloadTurnsPostProcessingOffWhenAChainShaderFails) {
    testkit::ShellEngine engine;
    engine.write("data/materials/robot.material", kPostMaterials);
    engine.renderer->missingShaders.insert("blur1");
    Game& game = engine.game();
    game.settings->options[Settings::kPostProcessing] = 1;
    game.preloadAndStart();
    EXPECT_EQ(game.settings->options[Settings::kPostProcessing], 0);
    EXPECT_EQ(engine.renderer->shaderPrefix, "direct");
}

TEST(GameSession, SelectingTheRunningLevelResumesItsMusicAndClosesTheMenus) {
    testkit::ShellEngine engine;
    Game& game = engine.game();
    game.currentLevel = 3;
    game.startSession();
    Session* running = game.session;
    testkit::MenuJournal journal;
    game.menuStack->pushMenu(new testkit::ScriptedMenu("title", &journal));
    game.resumeMusic = "music_forest";

    game.selectLevel(3);
    EXPECT_EQ(game.session, running);
    EXPECT_EQ(Quorvan::gManagers->soundManager->musicName, "music_forest");
    EXPECT_EQ(journal.back(), "title close");
    EXPECT_EQ(game.currentLevel, 3);

    // Level 0 behind the menus, or any other level: a fresh session of the chosen level.
    game.selectLevel(5);
    ASSERT_NE(game.session, nullptr);
    EXPECT_EQ(game.session->levelName, "level005");
    EXPECT_EQ(game.currentLevel, 5);
    game.currentLevel = 0;
    game.startSession();
    auto sessionsStarted = [&] { return std::count(engine.log.begin(), engine.log.end(), "init session"); };
    const auto before = sessionsStarted();
    game.selectLevel(0);
    EXPECT_EQ(game.session->levelName, "level000");
    EXPECT_EQ(sessionsStarted(), before + 1);
    game.menuStack->closeAllExcept(nullptr, true);
}

TEST(GameSession, ReturningToTheTitleStartsTheCurrentLevelAgainWithTheTitleOverIt) {
    testkit::ShellEngine engine;
    static testkit::MenuJournal journal;
    static testkit::MenuJournal* sink = &journal;
    ASSERT_TRUE(setMenuMaker(
        kMenuTitle, []() -> MenuBase* { return new testkit::ScriptedMenu("title", sink, kMenuTitle); }));
    Game& game = engine.game();
    game.currentLevel = 2;
    game.startSession();
    game.returnToTitle();
    EXPECT_EQ(game.session->levelName, "level002");
    EXPECT_TRUE(game.menuStack->hasMenu(kMenuTitle));
    setMenuMaker(kMenuTitle, nullptr);
    game.menuStack->closeAllExcept(nullptr, true);
}

// A blocking menu stops the level; the frame still draws it through the camera.
TEST(GameSession, TheFrameUpdatesTheSessionUnlessAMenuBlocksAndDrawsItThroughTheCamera) {
    testkit::ShellEngine engine;
    Game& game = engine.game();
    engine.frame(20);  // the first update starts the game
    ASSERT_NE(game.session, nullptr);
    const float before = game.session->playTime;
    EXPECT_GT(before, 0.0f);
    testkit::MenuJournal journal;
    auto* pause = new testkit::ScriptedMenu("pause", &journal);
    pause->blocking = true;
    game.menuStack->pushMenu(pause);
    engine.renderer->calls.clear();
    engine.frame(20);
    EXPECT_FLOAT_EQ(game.session->playTime, before);
    EXPECT_FALSE(engine.renderer->callsOf("effect").empty());
    pause->finished = true;
    engine.frame(20);
    engine.frame(20);
    EXPECT_GT(game.session->playTime, before);
}

}  // namespace
