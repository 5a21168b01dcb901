// The game's level operations: the preload with its post-processing check, starting, selecting and
// leaving levels, and the frame that updates the session and draws it through the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/sound/SoundManager.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "tests/support/MenuKit.h"
#include "tests/support/ShellKit.h"

namespace {

// Drives a Game inside a ShellEngine and checks what its level operations leave in the session,
// the menu stack, the settings and the recorded renderer calls. Choosing another level or going
// back to the title does not switch at once: the call opens the level-start menu, and the switch
// comes in the frames run afterwards, so those tests pump frames before they read the new session.
// The two preload tests share the script below, whose chain needs the post, blur1 and blur2
// shaders.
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
    // Set before the preload, which is what decides whether the option stays on.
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
    // Only one shader of the chain fails here, and the whole chain is given up for it.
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
    // Kept to compare identity: the running level must go on in the same object, not in a new one
    // of the same name.
    Session* running = game.session;
    testkit::MenuJournal journal;
    game.menuStack->pushMenu(new testkit::ScriptedMenu("title", &journal));
    game.resumeMusic = "music_forest";

    game.selectLevel(3);
    EXPECT_EQ(game.session, running);
    EXPECT_EQ(Quorvan::gManagers->soundManager->musicName, "music_forest");
    EXPECT_EQ(journal.back(), "title close");
    EXPECT_EQ(game.currentLevel, 3);

    // Level 0 behind the menus, or any other level: the level-start fade, whose switch starts a
    // fresh session of the chosen level.
    auto sessionsStarted = [&] { return std::count(engine.log.begin(), engine.log.end(), "init session"); };
    // Stops once the level-start menu is gone. The bound of 120 frames of 16 ms, 1.92 s, turns a
    // fade that never ends into failed checks instead of a hang.
    auto fadeThrough = [&] {
        for (int i = 0; i < 120 && game.menuStack->hasMenu(kMenuLevelStart); ++i) engine.frame(16);
    };
    game.selectLevel(5);
    EXPECT_EQ(game.currentLevel, 5);
    EXPECT_TRUE(game.menuStack->hasMenu(kMenuLevelStart));
    EXPECT_EQ(game.session, running) << "the old level runs until the black";
    // Read after the choice and before the fade, so the session started by the switch counts on
    // top of it.
    const auto before = sessionsStarted();
    fadeThrough();
    ASSERT_NE(game.session, nullptr);
    EXPECT_EQ(game.session->levelName, "level005");
    EXPECT_EQ(sessionsStarted(), before + 1);

    game.currentLevel = 0;
    game.startSession();
    game.selectLevel(0);
    fadeThrough();
    EXPECT_EQ(game.session->levelName, "level000");
    // One start each for the switch to level 5, the direct startSession and the switch to level 0.
    // Had level 0 been resumed as level 3 was, the count would stop at two.
    EXPECT_EQ(sessionsStarted(), before + 3);
}

TEST(GameSession, ReturningToTheTitleStartsTheCurrentLevelAgainWithOneTitleOverIt) {
    testkit::ShellEngine engine;
    Game& game = engine.game();
    game.currentLevel = 2;
    game.startSession();
    const Session* first = game.session;
    testkit::MenuJournal journal;
    game.menuStack->pushMenu(new testkit::ScriptedMenu("pause", &journal));
    game.returnToTitle();
    EXPECT_EQ(journal.back(), "pause close");
    // The pointer is compared only before the fade. Afterwards a new session might sit at the old
    // address, so the restart is shown by the count of two starts in the log.
    EXPECT_EQ(game.session, first);
    for (int i = 0; i < 120 && game.menuStack->hasMenu(kMenuLevelStart); ++i) engine.frame(16);
    ASSERT_NE(game.session, nullptr);
    EXPECT_EQ(game.session->levelName, "level002");
    EXPECT_EQ(std::count(engine.log.begin(), engine.log.end(), "init session"), 2);
    ASSERT_EQ(game.menuStack->menus.size(), 1u);
    EXPECT_EQ(game.menuStack->menus[0]->menuId, kMenuTitle);
}

// A blocking menu stops the level; the frame still draws it through the camera.
TEST(GameSession, TheFrameUpdatesTheSessionUnlessAMenuBlocksAndDrawsItThroughTheCamera) {
    testkit::ShellEngine engine;
    Game& game = engine.game();
    game.startSession();
    engine.frame(20);
    ASSERT_NE(game.session, nullptr);
    const float before = game.session->playTime;
    // A play time above zero shows that the level was running before the menu blocked it.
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
    // Two frames, so the check holds even if the finished menu still blocks in the frame that
    // removes it.
    engine.frame(20);
    engine.frame(20);
    EXPECT_GT(game.session->playTime, before);
}

// The overlay's two passes are drawn on a cleared depth buffer, cleared once: by the post chain at
// its end, else by the frame itself (the level drawn straight, or no level at all).
TEST(GameSession, TheOverlayPassesFollowOneClearOfTheDepthBuffer) {
    struct Case {
        const char* label;
        bool session;
        int post;
    };
    for (const Case& c : {Case{"through the post chain", true, 1}, Case{"straight", true, 0},
                          Case{"no level", false, 1}, Case{"no level, post off", false, 0}}) {
        SCOPED_TRACE(c.label);
        testkit::ShellEngine engine;
        Game& game = engine.game();
        game.settings->options[Settings::kPostProcessing] = c.post;
        if (c.session) game.startSession();
        engine.frame(20);
        // Drops the first frame's calls, so that exactly one later frame is judged.
        engine.renderer->calls.clear();
        engine.frame(20);
        std::vector<std::string> ops;
        for (const auto& call : engine.renderer->calls) ops.push_back(call.op);
        // Counted over the whole frame, because the check of the last five calls would miss an
        // earlier second clear.
        EXPECT_EQ(1, std::count(ops.begin(), ops.end(), "clearDepth"));
        // Guards the iterator arithmetic below: with fewer than five calls, end() - 5 would point
        // before the start.
        ASSERT_GE(ops.size(), 5u);
        EXPECT_EQ((std::vector<std::string>{"clearDepth", "viewport", "gui", "viewport", "gui"}),
                  std::vector<std::string>(ops.end() - 5, ops.end()));
    }
}

}  // namespace
