// Taps shorter than a frame, through the platform's event pump as the game gets them: a press and
// its release in one pass of the pump count as down for the first update step that reads them and
// up from the next, for keys and mouse buttons, their codes and the controller alike; a press held
// over several steps is as it always was.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/ControllerManager.h"
#include "platform/Inject.h"
#include "tests/support/TestEngine.h"

using namespace Quorvan;

namespace {

constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;
constexpr int kVkX = 'X';

class Taps : public ::testing::Test {
  protected:
    void SetUp() override {
        pump();
        input().clear();
        input().bindings[kBindJump] = kCodeMouseLeft;
        input().bindings[kBindFire] = kVkX;
    }
    void TearDown() override {
        for (int button = 0; button < 3; ++button) Platform::inject::mouseButton(false, button, 5, 5);
        for (int key : {kVkReturn, kVkEscape, kVkX}) Platform::inject::virtualKey(false, key);
        pump();
    }
    ControllerManager& input() { return *engine.managers->controllerManager; }
    void pump() { testkit::pumpWindowEvents(*engine.renderer); }
    // What each update step of a run of frames saw of one code and one controller button.
    struct Seen {
        std::vector<bool> down, pressed, padPressed, padHeld;
    };
    void frame(int steps, int code, uint32_t mask, Seen& seen) {
        VirtualController* pad = input().getController();
        for (int s = 0; s < steps; ++s) {
            input().update();
            seen.down.push_back(input().isDown(code));
            seen.pressed.push_back(input().pressedThisFrame(code));
            seen.padPressed.push_back(pad->pressed(mask));
            seen.padHeld.push_back((pad->buttons & mask) != 0);
        }
        input().endFrame();
    }

    struct Source {
        const char* what;
        std::function<void(bool down)> send;
        int code;
        uint32_t mask;  // the controller button it makes
    };
    std::vector<Source> sources() {
        const VirtualController& pad = *input().getController();
        return {
            {"left button bound to jump", [](bool d) { Platform::inject::mouseButton(d, 0, 5, 5); },
             kCodeMouseLeft, pad.jumpMask},
            {"right button", [](bool d) { Platform::inject::mouseButton(d, 1, 5, 5); }, kCodeMouseRight, 0},
            {"X bound to fire", [](bool d) { Platform::inject::virtualKey(d, kVkX); }, kVkX, pad.fireMask},
            {"Return", [](bool d) { Platform::inject::virtualKey(d, kVkReturn); }, kVkReturn, pad.startMask},
            {"Escape", [](bool d) { Platform::inject::virtualKey(d, kVkEscape); }, kVkEscape, pad.backMask},
        };
    }

    testkit::HeadlessEngine engine;
};

// Frames of one and of three steps; each tap twice, so nothing of the first is left for the second.
TEST_F(Taps, APressAndItsReleaseInOnePassAreDownForExactlyOneStep) {
    for (const Source& source : sources()) {
        for (int steps : {1, 3}) {
            for (int tap = 0; tap < 2; ++tap) {
                source.send(true);
                source.send(false);
                pump();
                Seen seen;
                frame(steps, source.code, source.mask, seen);
                frame(steps, source.code, source.mask, seen);
                std::vector<bool> once(static_cast<size_t>(2 * steps), false);
                once.front() = true;
                const std::vector<bool> never(once.size(), false);
                EXPECT_EQ(seen.down, once) << source.what << ", " << steps << " steps";
                EXPECT_EQ(seen.pressed, once) << source.what << ", " << steps << " steps";
                EXPECT_EQ(seen.padPressed, source.mask ? once : never) << source.what << ", " << steps;
                EXPECT_EQ(seen.padHeld, source.mask ? once : never) << source.what << ", " << steps;
            }
        }
    }
}

// Pressed in one pass and released in a later one: down from the press to the release, one press
// edge, and the release at once, as the update steps between them have read the press.
TEST_F(Taps, APressHeldOverSeveralStepsIsUpAsSoonAsItIsReleased) {
    for (const Source& source : sources()) {
        for (int steps : {1, 3}) {
            source.send(true);
            pump();
            Seen seen;
            for (int f = 0; f < 3; ++f) frame(steps, source.code, source.mask, seen);
            source.send(false);
            pump();
            EXPECT_FALSE(input().isDown(source.code)) << source.what;
            frame(steps, source.code, source.mask, seen);

            const size_t held = static_cast<size_t>(3 * steps);
            std::vector<bool> down(held + static_cast<size_t>(steps), false), pressed(down);
            for (size_t i = 0; i < held; ++i) down[i] = true;
            pressed.front() = true;
            const std::vector<bool> never(down.size(), false);
            EXPECT_EQ(seen.down, down) << source.what << ", " << steps << " steps";
            EXPECT_EQ(seen.pressed, pressed) << source.what << ", " << steps << " steps";
            EXPECT_EQ(seen.padPressed, source.mask ? pressed : never) << source.what << ", " << steps;
            EXPECT_EQ(seen.padHeld, source.mask ? down : never) << source.what << ", " << steps;
        }
    }
}

// A press that comes in the pass after a tap, while the tap's release still waits for its step,
// is down for as long as it is held.
TEST_F(Taps, APressRightAfterATapIsHeldUntilItsOwnRelease) {
    for (const Source& source : sources()) {
        source.send(true);
        source.send(false);
        pump();
        Seen seen;
        frame(1, source.code, source.mask, seen);
        source.send(true);
        pump();
        for (int f = 0; f < 3; ++f) frame(1, source.code, source.mask, seen);
        source.send(false);
        pump();
        frame(1, source.code, source.mask, seen);
        EXPECT_EQ(seen.down, (std::vector<bool>{true, true, true, true, false})) << source.what;
    }
}

}  // namespace
