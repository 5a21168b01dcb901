// The game object and its settings: loaded by the constructor, the starting level taken from
// the levels unlocked, and written when the game is destroyed.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/ControllerManager.h"
#include "game/base/Settings.h"
#include "game/shell/Game.h"
#include "tests/support/TestEngine.h"

namespace {

// Constructs a Game on a settings file written beforehand and checks what it took from it, then
// destroys a Game and looks for the changed values in the file.
const char kSettingsFile[] = "Games/SarvekDunmoe/settings.sav";

TEST(GameSettings, TheConstructorLoadsThemAndClampsTheStartingLevel) {
    struct Case {
        const char* unlocked;
        int level;
    };
    // 25 is cut to 19, the last index of the 20 levels, and -4 is raised to 0; 19 and 0 are the
    // limits themselves.
    for (Case c : {Case{"25", 19}, Case{"19", 19}, Case{"7", 7}, Case{"0", 0}, Case{"-4", 0}}) {
        testkit::HeadlessEngine engine;
        engine.documents.write(kSettingsFile, std::string("Resolution 1280 720\nFullScreen 0\nJumpKey 32\n"
                                                          "LevelsUnlocked ") +
                                                  c.unlocked + "\n");
        Game game;
        ASSERT_NE(game.settings, nullptr);
        EXPECT_EQ(game.currentLevel, c.level) << c.unlocked;
        // Only the starting level is clamped: with 25 in the file, this stays 25.
        EXPECT_EQ(game.settings->levelsUnlocked, std::stoi(c.unlocked));
        EXPECT_EQ(engine.managers->controllerManager->bindings[Settings::kKeyJump], 32);
        // The file has no line for the volume, so this is the default.
        EXPECT_EQ(game.settings->options[Settings::kSoundVolume], 50);
    }
}

TEST(GameSettings, DestructionWritesThem) {
    testkit::HeadlessEngine engine;
    {
        // The inner scope destroys the game before the file is read, while the engine, which holds
        // the bindings and the documents folder, lives on.
        Game game;
        game.settings->options[Settings::kMusicVolume] = 80;
        engine.managers->controllerManager->bindings[Settings::kKeyFire] = 67;
    }
    std::string text = testkit::readFile(engine.documents.file(kSettingsFile));
    EXPECT_NE(text.find("OptionMusicVolume 80\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FireKey 67\n"), std::string::npos) << text;
}

}  // namespace
