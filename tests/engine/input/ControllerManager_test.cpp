// The virtual controller from the key bindings, the window procedure's key and mouse codes, and
// press edges that a frame of several update steps reports once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/ControllerManager.h"
#include "platform/Platform.h"
#include "tests/support/TestEngine.h"

using namespace Quorvan;

namespace {

constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kJump = 'Z', kFire = 'X', kKeyA = 'A';

class Bindings : public ::testing::Test {
  protected:
    void SetUp() override {
        const uint16_t keys[kBindingCount] = {kUp, kDown, kLeft, kRight, kJump, kFire};
        for (int i = 0; i < kBindingCount; ++i) input.bindings[i] = keys[i];
    }
    // Holds exactly these codes for one update step.
    VirtualController* step(const std::vector<int>& held) {
        input.clear();
        for (int code : held) input.setCode(code, 1);
        input.update();
        input.endFrame();
        return input.getController();
    }
    testkit::HeadlessEngine engine;  // the registry every engine object may reach
    ControllerManager input;
};

TEST_F(Bindings, DirectionFromTheBoundKeys) {
    struct Case {
        std::vector<int> held;
        float x, y;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{}, 0, 0},
        {{kLeft, kRight}, 0, 0},
        {{kUp, kDown}, 0, 0},
        {{kUp}, 0, 1},
        {{kDown}, 0, -1},
        {{kLeft}, -1, 0},
        {{kUp, kRight}, d, d},
        {{kDown, kLeft}, -d, -d},
        {{kUp, kDown, kLeft}, -1, 0},
    };
    for (const Case& c : cases) {
        VirtualController* pad = step(c.held);
        EXPECT_NEAR(pad->direction.x, c.x, 1e-6f);
        EXPECT_NEAR(pad->direction.y, c.y, 1e-6f);
        EXPECT_EQ(pad->direction.z, 0.0f);
    }
}

TEST_F(Bindings, ButtonsFromTheBoundKeysReturnEscapeAndBackspace) {
    struct Case {
        std::vector<int> held;
        uint32_t buttons;
    };
    const Case cases[] = {
        {{kJump}, 1 | 16},         {{kFire}, 2},          {{13}, 4 | 16}, {{27}, 8}, {{8}, 8},
        {{kJump, 13}, 1 | 4 | 16}, {{kCodeMouseLeft}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(step(c.held)->buttons, c.buttons) << c.held.front();

    // Any code may be bound: the left mouse button as jump jumps and confirms.
    input.bindings[kBindJump] = kCodeMouseLeft;
    EXPECT_EQ(step({kCodeMouseLeft})->buttons, 1u | 16u);
    // A pad code, as the settings file may store it.
    input.bindings[kBindFire] = kCodePadBase + kCodesPerPad + kPadCodeButtons + 5;
    EXPECT_EQ(step({kCodePadBase + kCodesPerPad + kPadCodeButtons + 5})->buttons, 2u);
}

TEST_F(Bindings, ABindingOutsideTheCodeTableIsNeverDown) {
    input.bindings[kBindUp] = kInputCodeCount;
    input.bindings[kBindJump] = 65535;
    VirtualController* pad = step({kUp, kJump});
    EXPECT_EQ(pad->direction.y, 0.0f);
    EXPECT_EQ(pad->buttons, 0u);
}

TEST_F(Bindings, LastButtonsAndDirectionAreThoseOfTheStepBefore) {
    VirtualController* pad = step({kJump, kRight});
    EXPECT_TRUE(pad->pressed(pad->jumpMask));
    pad = step({kJump, kUp});
    EXPECT_FALSE(pad->pressed(pad->jumpMask));
    EXPECT_EQ(pad->lastButtons, 1u | 16u);
    EXPECT_EQ(pad->getLastDirection().x, 1.0f);
    EXPECT_EQ(pad->direction.y, 1.0f);
    pad = step({});
    EXPECT_EQ(pad->buttons, 0u);
    EXPECT_EQ(pad->getLastDirection().y, 1.0f);
}

// Frames of three update steps: a code that went down before the frame is a press in its first
// step only, for the codes and for the controller alike.
TEST_F(Bindings, APressIsSeenByOneUpdateStepOfAFrame) {
    VirtualController* pad = input.getController();
    struct Edges {
        std::vector<bool> code, start;
    };
    auto frame = [&] {
        Edges edges;
        for (int s = 0; s < 3; ++s) {
            input.update();
            edges.code.push_back(input.pressedThisFrame(kCodeMouseLeft));
            edges.start.push_back(pad->pressed(pad->startMask));
        }
        input.endFrame();
        return edges;
    };
    auto hold = [&](uint8_t down) {
        input.setCode(13, down);
        input.setCode(kCodeMouseLeft, down);
    };
    const std::vector<bool> once = {true, false, false}, none = {false, false, false};

    hold(1);
    Edges pressed = frame();
    EXPECT_EQ(pressed.code, once);
    EXPECT_EQ(pressed.start, once);
    Edges held = frame();
    EXPECT_EQ(held.code, none);
    EXPECT_EQ(held.start, none);
    EXPECT_TRUE(input.isDown(kCodeMouseLeft));
    hold(0);
    Edges released = frame();
    EXPECT_EQ(released.code, none);
    EXPECT_EQ(released.start, none);
    hold(1);
    Edges again = frame();
    EXPECT_EQ(again.code, once);
    EXPECT_EQ(again.start, once);
}

TEST(WindowCodes, MouseButtonsAndWheelFromTheWindowProcedure) {
    testkit::HeadlessEngine engine;
    ControllerManager& input = *engine.managers->controllerManager;
    auto send = [&](Platform::EventKind kind, int code) {
        Platform::Event event;
        event.kind = kind;
        event.code = code;
        engine.renderer->handleWindowEvent(event);
    };
    // Each press read by a frame's update step before its release, as the main loop does.
    for (int button = 0; button < 3; ++button) {
        send(Platform::EventKind::MouseDown, button);
        EXPECT_EQ(input.current[kCodeMouseLeft + button], 1) << button;
        input.update();
        input.endFrame();
        send(Platform::EventKind::MouseUp, button);
        EXPECT_EQ(input.current[kCodeMouseLeft + button], 0) << button;
    }

    // One notch away from the user is code 516 for exactly one frame; towards is 515.
    send(Platform::EventKind::MouseWheel, 1);
    EXPECT_EQ(input.current[kCodeWheelAway], 1);
    EXPECT_EQ(input.current[kCodeWheelTowards], 0);
    input.update();
    EXPECT_TRUE(input.pressedThisFrame(kCodeWheelAway));
    input.endFrame();
    EXPECT_EQ(input.current[kCodeWheelAway], 0);
    send(Platform::EventKind::MouseWheel, -2);
    EXPECT_EQ(input.current[kCodeWheelTowards], 1);
    input.endFrame();
    EXPECT_EQ(input.current[kCodeWheelTowards], 0);

    send(Platform::EventKind::KeyDown, kKeyA);
    EXPECT_EQ(input.current[kKeyA], 1);
    input.endFrame();
    input.clear();
    EXPECT_EQ(input.current[kKeyA], 0);
    EXPECT_EQ(input.previous[kKeyA], 0);
}

}  // namespace
