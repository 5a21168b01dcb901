// Keys and buttons through the platform's event pump into the input codes: the virtual-key
// table, and a key held when the focus goes is released.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/ControllerManager.h"
#include "platform/Inject.h"
#include "platform/Platform.h"
#include "tests/support/TestEngine.h"

using namespace Quorvan;

namespace {

// Each test drives its own engine: injected events wait in the platform's queue until pump() hands
// them to the renderer, which writes the codes of the engine's own ControllerManager.
class KeyInput : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from SetUp with engine still null and the test body does not run, but
        // TearDown does, which is why it checks the pointer.
        if (!Platform::initVideo()) GTEST_SKIP() << "no X display";
        engine = std::make_unique<testkit::HeadlessEngine>();
        // Events queued before the test starts are used up here, so the test's first pump() sees
        // only what it injected.
        pump();
    }
    void TearDown() override {
        // The last pump needs the engine alive, since it goes through its renderer; it also leaves
        // no events for the next test.
        if (engine) pump();
        engine.reset();
    }
    // Hands every queued event to the window procedure, as the main loop does.
    void pump() {
        Platform::Event event;
        while (Platform::pollEvent(event)) engine->renderer->handleWindowEvent(event);
    }
    ControllerManager& input() { return *engine->managers->controllerManager; }

    std::unique_ptr<testkit::HeadlessEngine> engine;
};

TEST_F(KeyInput, KeysSetTheirVirtualKeyCodes) {
    struct Case {
        const char* key;
        int code;
    };
    // Letters and digits have their ASCII values. Both Shift keys share code 16 and both Ctrl keys
    // share 17.
    const Case cases[] = {
        {"A", 65},         {"M", 77},          {"Z", 90},     {"0", 48},          {"9", 57},
        {"Left", 37},      {"Up", 38},         {"Right", 39}, {"Down", 40},       {"Return", 13},
        {"Escape", 27},    {"Backspace", 8},   {"Space", 32}, {"Left Shift", 16}, {"Right Shift", 16},
        {"Left Ctrl", 17}, {"Right Ctrl", 17},
    };
    for (const Case& c : cases) {
        Platform::inject::key(true, c.key);
        pump();
        EXPECT_EQ(input().current[c.code], 1) << c.key;
        input().update();  // the step that reads it, before the release
        Platform::inject::key(false, c.key);
        pump();
        EXPECT_EQ(input().current[c.code], 0) << c.key;
    }
}

TEST_F(KeyInput, SystemKeysAreNotRecorded) {
    Platform::inject::key(true, "F10");
    Platform::inject::key(true, "X", /*alt=*/true);
    pump();
    // 121 is the virtual key of F10; X is a system key here only because Alt is held.
    EXPECT_EQ(input().current[121], 0);
    EXPECT_EQ(input().current[int{'X'}], 0);
}

TEST_F(KeyInput, AKeyOrButtonHeldWhenTheFocusGoesIsReleased) {
    input().bindings[kBindRight] = 39;
    Platform::inject::key(true, "Right");
    Platform::inject::mouseButton(true, 0, 5, 5);
    pump();
    ASSERT_EQ(input().current[39], 1);
    ASSERT_EQ(input().current[kCodeMouseLeft], 1);
    input().update();  // held: a step has read them
    ASSERT_EQ(input().getController()->direction.x, 1.0f);
    // No key or button release is injected: losing the focus alone must clear both codes. The
    // direction stays until update() works it out again from the codes.
    Platform::inject::focus(false);
    pump();
    EXPECT_EQ(input().current[39], 0);
    EXPECT_EQ(input().current[kCodeMouseLeft], 0);
    // The release reaches the controller at its next step.
    input().update();
    EXPECT_EQ(input().getController()->direction.x, 0.0f);
}

TEST_F(KeyInput, MouseButtonsAndTheWheelSetCodes512To516) {
    for (int button = 0; button < 3; ++button) {
        Platform::inject::mouseButton(true, button, 10, 10);
        pump();
        EXPECT_EQ(input().current[kCodeMouseLeft + button], 1) << button;
        input().update();
        Platform::inject::mouseButton(false, button, 10, 10);
        pump();
        EXPECT_EQ(input().current[kCodeMouseLeft + button], 0) << button;
    }
    // The wheel has no release event, so endFrame() clears its code, where a button's code waits
    // for the button to go up.
    Platform::inject::mouseWheel(1);
    pump();
    EXPECT_EQ(input().current[kCodeWheelAway], 1);
    input().endFrame();
    EXPECT_EQ(input().current[kCodeWheelAway], 0);
    Platform::inject::mouseWheel(-1);
    pump();
    EXPECT_EQ(input().current[kCodeWheelTowards], 1);
    input().endFrame();
    EXPECT_EQ(input().current[kCodeWheelTowards], 0);
}

}  // namespace
