// The program wires sound and input in: the audio device and the pads open at start-up, and
// every update step of the game's frame runs the sound and the input updates.
#include <gtest/gtest.h>

#include "engine/core/Managers.h"
#include "engine/input/ControllerManager.h"
#include "engine/sound/OggPlayer.h"
#include "engine/sound/SoundManager.h"
#include "game/shell/Program.h"
#include "platform/Inject.h"
#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TempDir.h"

using namespace Quorvan;

namespace {

TEST(InputSoundWiring, TheFrameUpdatesSoundAndInputInEveryStep) {
    if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
    testkit::EngineSandbox sandbox;
    testkit::TempDir folder;
    // The working folder holds no shaders: the sketch flicker's loads fail, which is not this
    // test's business.
    Platform::setMessageBoxAnswerer(
        [](const Platform::MessageBoxRequest&) { return Platform::MessageAnswer::Yes; });

    ProgramHooks hooks;
    hooks.logPath = folder.file("log.txt");
    int passes = 0;
    bool deviceOpen = false, playerMade = false;
    float startGain = 0, gainAfterFade = 0, fadeLeft = 1;
    uint32_t buttons = 0;
    hooks.beforePass = [&] {
        ++passes;
        if (passes == 2) {
            Platform::inject::key(true, "Return");
            Platform::advanceClock(100);  // three update steps
        }
        // By its end the loading screen has opened the title, which fades the music out.
        if (passes == 3) Platform::advanceClock(100);
        if (passes == 4) {
            gManagers->soundManager->fadeToMusic("nowhere");
            Platform::advanceClock(100);  // three steps of 1/30 s use up the 0.1 s fade
        }
        if (passes == 5) Platform::inject::windowClose();
    };
    hooks.afterFrame = [&] {
        SoundManager* sound = gManagers->soundManager;
        if (passes == 1) {
            deviceOpen = gDirectSound;
            playerMade = gOggPlayer != nullptr;
            startGain = sound->musicGain;
        }
        if (passes == 2) buttons = gManagers->controllerManager->getController()->buttons;
        if (passes == 4) {
            fadeLeft = sound->fadeTimer;
            gainAfterFade = sound->musicGain;
        }
    };
    runProgram(hooks);
    testkit::failOnUnexpectedMessageBoxes();

    EXPECT_TRUE(deviceOpen);  // the dummy driver of the test environment
    EXPECT_TRUE(playerMade);
    EXPECT_FLOAT_EQ(startGain, 0.3f);
    EXPECT_EQ(buttons, 4u | 16u);
    EXPECT_FLOAT_EQ(fadeLeft, 0.0f);
    EXPECT_FLOAT_EQ(gainAfterFade, 1.0f);
}

}  // namespace
