// The program entry under Xvfb: start-up order, the main loop's ways of ending, the one-time
// shader question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Renderer.h"
#include "game/shell/Game.h"
#include "game/shell/Program.h"
#include "platform/Inject.h"
#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
        hooks.logPath = folder.file("log.txt");
        hooks.afterFrame = [this] { ++frames; };
    }
    void TearDown() override { testkit::failOnUnexpectedMessageBoxes(); }
    void onPass(int pass, std::function<void()> action) {
        hooks.beforePass = [this, pass, action] {
            if (++passes == pass) action();
        };
    }
    void writeSettings(const std::string& text) {
        sandbox.documents.write("Games/SarvekDunmoe/settings.sav", text);
    }
    std::vector<std::string> log() { return lines(testkit::readFile(hooks.logPath)); }

    testkit::EngineSandbox sandbox;
    testkit::TempDir folder;
    ProgramHooks hooks;
    int passes = 0;
    int frames = 0;
};

TEST_F(ProgramRun, StartsInOrderAndEndsWhenTheWindowCloses) {
    int width = 0, height = 0;
    onPass(3, [&] {
        Platform::clientSize(width, height);
        Platform::inject::windowClose();
    });
    EXPECT_EQ(runProgram(hooks), 0);
    const std::vector<std::string> expected = {"init",
                                               "init managers",
                                               "init unitmanager",
                                               "init renderermanager",
                                               "init materialmanager",
                                               "init overlaymanager",
                                               "init controllermanager",
                                               "init debugmanager",
                                               "init timermanager",
                                               "init particlemanager",
                                               "init managers done",
                                               "init GL renderer",
                                               "init renderer: ",
                                               "createglwindow: ",
                                               "init renderer done: ",
                                               "init profiler",
                                               "create game"};
    auto written = log();
    EXPECT_TRUE(testkit::containsInOrder(written, expected));
    EXPECT_EQ(std::count(written.begin(), written.end(), "load save file"), 0);
    EXPECT_EQ(std::count(written.begin(), written.end(), "test resolution"), 0);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // The close posts the quit, which the same dispatch delivers: pass 3 runs no frame.
    EXPECT_EQ(frames, 2);
}

TEST_F(ProgramRun, ASettingsFileIsReadAheadAndFullScreenTestsTheResolution) {
    writeSettings("Resolution 1234 567\nFullScreen 1\n");
    Platform::DisplayMode desktop;
    ASSERT_TRUE(Platform::desktopMode(desktop));
    int width = 0, height = 0;
    // Read before the first events: a full-screen window that the X server hands no focus (as after
    // an earlier window of the same test program) rightly leaves full screen at its first focus loss.
    onPass(1, [&] {
        Platform::clientSize(width, height);
        Platform::inject::quit();
    });
    runProgram(hooks);
    auto written = log();
    EXPECT_TRUE(testkit::containsInOrder(
        written, {"init managers done", "load save file", "test resolution", "init GL renderer"}));
    // 1234 x 567 is no mode of the display: the desktop's size is used.
    EXPECT_EQ(width, desktop.width);
    EXPECT_EQ(height, desktop.height);
}

// A quit posted with a code ends the loop in the dispatch that takes it, before that pass's frame,
// and the program returns the code. A quit request later ends a loop that missed it.
TEST_F(ProgramRun, AQuitMessageEndsTheLoopAtOnceWithItsCode) {
    hooks.beforePass = [&] {
        ++passes;
        if (passes == 2) Platform::postQuit(7);
        if (passes == 4) Game::instance()->quitRequested = true;
    };
    EXPECT_EQ(runProgram(hooks), 7);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(frames, 1);
}

TEST_F(ProgramRun, TheQuitRequestEndsTheLoopAfterThePass) {
    onPass(2, [] { Game::instance()->quitRequested = true; });
    runProgram(hooks);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(passes, 2);
}

TEST_F(ProgramRun, NoToTheShaderQuestionEndsTheLoopAfterThePass) {
    int asked = 0;
    Platform::setMessageBoxAnswerer([&](const Platform::MessageBoxRequest& request) {
        ++asked;
        EXPECT_EQ(request.caption, "ERROR");
        EXPECT_EQ(request.text, "One or more shaders failed to compile. Continue anyway?");
        EXPECT_EQ(request.buttons, Platform::MessageButtons::YesNo);
        return Platform::MessageAnswer::No;
    });
    onPass(1, [] { Quorvan::gManagers->renderer->shaderFailed = true; });
    runProgram(hooks);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(frames, 1);
}

TEST_F(ProgramRun, YesToTheShaderQuestionIsNeverAskedAgain) {
    int asked = 0;
    Platform::setMessageBoxAnswerer([&](const Platform::MessageBoxRequest&) {
        ++asked;
        return Platform::MessageAnswer::Yes;
    });
    hooks.beforePass = [&] {
        ++passes;
        if (passes <= 3) Quorvan::gManagers->renderer->shaderFailed = true;
        if (passes == 5) Platform::inject::windowClose();
    };
    runProgram(hooks);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(frames, 4);
}

TEST_F(ProgramRun, ThePointerIsStoredAsFractionsOfTheClientArea) {
    float x = -1, y = -1;
    // Moved once the window's own first events are in: a new window under the X server's pointer
    // (which an earlier window of the same program may have left anywhere) is told where it is.
    hooks.beforePass = [&] {
        ++passes;
        if (passes == 4) Platform::inject::mouseMotion(640, 180);
        if (passes == 5) {
            x = Quorvan::gManagers->controllerManager->pointerX;
            y = Quorvan::gManagers->controllerManager->pointerY;
            Platform::inject::quit();
        }
    };
    runProgram(hooks);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.25f);
}

}  // namespace
