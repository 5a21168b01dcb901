// The settings over a whole run under Xvfb: read at start, the starting level, and written with
// virtual-key codes when the window closes.
#include <gtest/gtest.h>

#include <string>

#include "game/base/Settings.h"
#include "game/shell/Game.h"
#include "game/shell/Program.h"
#include "platform/Inject.h"
#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TempDir.h"

namespace {

// Puts a settings file in the sandbox, runs the whole program on it and compares the file it
// leaves behind. The hook copies the game's state into locals during the second pass, because the
// checks run only after runProgram has returned. The expected text holds more than the input did:
// options and keys absent from the input come out with their defaults, and the two progress lines
// follow the save's own order, not the input's.
TEST(SettingsRun, AreLoadedAtStartAndWrittenWhenTheWindowCloses) {
    if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
    testkit::EngineSandbox sandbox;
    testkit::TempDir folder;
    sandbox.documents.write(
        "Games/SarvekDunmoe/settings.sav",
        "Resolution 800 600\nFullScreen 0\n\nOptionFlicker 0\nLevelsUnlocked 4\nLevelsCleared 15\n"
        "FireKey 67\n");

    ProgramHooks hooks;
    hooks.logPath = folder.file("log.txt");
    int passes = 0;
    // The starting values here and below match no expected result, so a run that never reaches the
    // second pass fails the checks.
    int level = -1;
    int flicker = -1;
    int modes = 0;
    hooks.beforePass = [&] {
        // Counting goes on after the second pass, so the state is read and the close requested
        // just once.
        if (++passes != 2) return;
        level = Game::instance()->currentLevel;
        flicker = Game::instance()->settings->options[Settings::kFlicker];
        modes = static_cast<int>(Game::instance()->settings->displayModes.size());
        Platform::inject::windowClose();
    };
    runProgram(hooks);

    EXPECT_EQ(level, 4);
    EXPECT_EQ(flicker, 0);
    EXPECT_GT(modes, 0);
    EXPECT_EQ(testkit::readFile(sandbox.documents.file("Games/SarvekDunmoe/settings.sav")),
              "Resolution 800 600\n"
              "FullScreen 0\n"
              "\n"
              "OptionSuperSample 1\n"
              "OptionFlicker 0\n"
              "OptionMusicVolume 50\n"
              "OptionSoundVolume 50\n"
              "LevelsCleared 15\n"
              "LevelsUnlocked 4\n"
              "OptionFullScreen 0\n"
              "UpKey 38\n"
              "DownKey 40\n"
              "LeftKey 37\n"
              "RightKey 39\n"
              "JumpKey 90\n"
              "FireKey 67\n");
}

}  // namespace
