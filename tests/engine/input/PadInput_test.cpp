// Pads through SDL virtual joysticks and a virtual game controller: slot numbers, the axis, hat
// and button codes, and the XInput pad's dead zone, stick sign and buttons.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/ControllerManager.h"
#include "platform/Inject.h"
#include "platform/InjectPads.h"
#include "platform/Pads.h"
#include "platform/Platform.h"
#include "tests/support/TestEngine.h"

using namespace Quorvan;

namespace {

// SDL's game-controller layout of a virtual controller.
constexpr int kAxisLeftX = 0;
constexpr int kAxisLeftY = 1;
constexpr int kButtonA = 0;
constexpr int kButtonB = 1;
constexpr int kButtonX = 2;
constexpr int kButtonBack = 4;
constexpr int kButtonStart = 6;
constexpr int kButtonDpadRight = 14;

// Each slot owns a block of kCodesPerPad codes, so slot n starts n blocks above kCodePadBase.
constexpr int kSlot1 = kCodePadBase + kCodesPerPad;  // 320
constexpr int kSlot2 = kCodePadBase + 2 * kCodesPerPad;

// The tests attach virtual pads, call initDirectInput() to assign the slots, then move an input
// and call update() before reading a code. They use a ControllerManager of their own, separate
// from the one the engine's window events reach.
class PadInput : public ::testing::Test {
  protected:
    void TearDown() override {
        // The manager goes before its pads are taken away. Detaching them all lets the next test
        // number its slots from 0 again.
        input.reset();
        Platform::inject::detachAllPads();
    }

    // A game controller first, then two plain joysticks: the controller's slot 0 is emptied and
    // the joysticks keep slots 1 and 2.
    void attachThree() {
        // The order of attaching decides the slot numbers, and initDirectInput() has to come after
        // it. The arguments are axes, buttons and hats: stickA has 8, 32 and 1 for the axis and
        // button tests, stickB only 2, 4 and 1.
        gamepad = Platform::inject::attachGameController();
        stickA = Platform::inject::attachJoystick(8, 32, 1);
        stickB = Platform::inject::attachJoystick(2, 4, 1);
        ASSERT_GE(gamepad, 0);
        ASSERT_GE(stickA, 0);
        ASSERT_GE(stickB, 0);
        input->initDirectInput();
    }

    uint8_t code(int c) const { return input->current[c]; }
    // Looks at every code from the first pad block up to, but not including, the left mouse
    // button.
    bool anyPadCode() const {
        for (int c = kCodePadBase; c < kCodeMouseLeft; ++c)
            if (input->current[c]) return true;
        return false;
    }

    // Declared before input, so it is built first and destroyed last, and the registry is there
    // for the manager's whole life.
    testkit::HeadlessEngine engine;  // the registry every engine object may reach
    std::unique_ptr<ControllerManager> input = std::make_unique<ControllerManager>();
    int gamepad = -1, stickA = -1, stickB = -1;
};

// A binding to a code that nothing sets is dead: the settings reject exactly those codes.
TEST_F(PadInput, ACodeCountsAsSentExactlyWhenSomeKeyPadOrMouseInputSetsIt) {
    // Gathers every code seen set at least once. Entries are never reset, so releases in between
    // do not matter.
    std::vector<bool> seen(kInputCodeCount, false);
    auto collect = [&seen](const ControllerManager& from) {
        for (int c = 0; c < kInputCodeCount; ++c)
            if (from.current[c]) seen[static_cast<size_t>(c)] = true;
    };

    // Four joysticks with every axis, button and hat a slot reads, each input moved alone.
    std::vector<int> sticks;
    for (int slot = 0; slot < Platform::kPadSlotCount; ++slot)
        sticks.push_back(
            Platform::inject::attachJoystick(Platform::kPadAxisCount, Platform::kPadButtonCount, 1));
    for (int stick : sticks) ASSERT_GE(stick, 0);
    input->initDirectInput();
    ASSERT_EQ(input->padCount, Platform::kPadSlotCount);
    for (int stick : sticks) {
        for (int axis = 0; axis < Platform::kPadAxisCount; ++axis) {
            // Each axis has one code per side, so both extremes are needed. The axis then goes
            // back to 0 so that the next one moves alone.
            for (int raw : {32767, -32768}) {
                Platform::inject::setPadAxis(stick, axis, raw);
                input->update();
                collect(*input);
            }
            Platform::inject::setPadAxis(stick, axis, 0);
        }
        // The four single directions are enough: a diagonal sets two of the same codes and no
        // others.
        for (int mask : {1, 2, 4, 8}) {
            Platform::inject::setPadHat(stick, 0, mask);
            input->update();
            collect(*input);
        }
        Platform::inject::setPadHat(stick, 0, 0);
        for (int button = 0; button < Platform::kPadButtonCount; ++button) {
            Platform::inject::setPadButton(stick, button, true);
            input->update();
            collect(*input);
            Platform::inject::setPadButton(stick, button, false);
        }
    }

    // Every key and the mouse, through the event pump and the window procedure.
    ControllerManager& window = *engine.managers->controllerManager;
    auto deliver = [&](const Platform::Event& event) {
        engine.renderer->handleWindowEvent(event);
        collect(window);
    };
    Platform::Event event;
    // Empties the queue without delivering, so that what is collected next comes from the keys
    // injected below.
    while (Platform::pollEvent(event)) {
    }
    for (int vk = 1; vk < 256; ++vk) {
        // A virtual key that cannot be injected is passed over and its code stays unseen;
        // inputCodeSent() must then answer false for it.
        if (!Platform::inject::virtualKey(true, vk)) continue;
        // Press and release are both queued before polling, yet the press is still caught, because
        // deliver() collects after each single event.
        Platform::inject::virtualKey(false, vk);
        while (Platform::pollEvent(event)) deliver(event);
    }
    for (int button = 0; button < 3; ++button) {
        event.kind = Platform::EventKind::MouseDown;
        event.code = button;
        deliver(event);
    }
    // One notch each way, since each direction has its own code.
    for (int delta : {1, -1}) {
        event.kind = Platform::EventKind::MouseWheel;
        event.code = delta;
        deliver(event);
    }

    // Runs one past both ends of the table, where the answer must be false. The range checks come
    // first, so seen is not indexed with -1 or kInputCodeCount.
    for (int code = -1; code <= kInputCodeCount; ++code) {
        const bool set = code >= 0 && code < kInputCodeCount && seen[static_cast<size_t>(code)];
        EXPECT_EQ(inputCodeSent(code), set) << "code " << code;
    }
}

TEST_F(PadInput, TheGameControllerIsKeptOutOfTheSlotsWithoutShiftingTheOthers) {
    attachThree();
    // The count includes the game controller's position although its slot is closed, so slots 1
    // and 2 lie within it.
    EXPECT_EQ(input->padCount, 3);
    EXPECT_FALSE(Platform::padSlotOpen(0));
    EXPECT_TRUE(Platform::padSlotOpen(1));
    EXPECT_TRUE(Platform::padSlotOpen(2));
    EXPECT_FALSE(Platform::padSlotOpen(3));

    // The controller's own buttons and axes set no pad code.
    Platform::inject::setPadButton(gamepad, kButtonA, true);
    Platform::inject::setPadAxis(gamepad, kAxisLeftX, 32767);
    input->update();
    EXPECT_FALSE(anyPadCode());

    // Button 3 is the last of stickB's four. Its code in the block of slot 2 shows that the closed
    // slot 0 moved nothing down.
    Platform::inject::setPadButton(stickB, 3, true);
    input->update();
    EXPECT_EQ(code(kSlot2 + kPadCodeButtons + 3), 1);
}

TEST_F(PadInput, AxesSetTheirTwoCodesBeyond512) {
    attachThree();
    // The first axis uses offsets 0 and 1, and offset 2 is skipped. From there axis i starts at 2i
    // + 1: axis 1 at 3 and 4, axis 7 at 15 and 16.
    const int offsets[8] = {0, 3, 5, 7, 9, 11, 13, 15};
    // Raw values around the threshold: 16780 reads 512, 16800 reads 513.
    ASSERT_EQ(Platform::scalePadAxis(16780), 512);
    // Raw values are scaled to -1000..1000: 16800 x 1000 / 32767 is about 512.7 and reads 513,
    // while 16780 gives about 512.1 and reads 512. A code is set only beyond 512, so these two lie
    // on either side of the limit.
    ASSERT_EQ(Platform::scalePadAxis(16800), 513);
    ASSERT_EQ(Platform::scalePadAxis(19661), 600);
    ASSERT_EQ(Platform::scalePadAxis(-32768), -1000);
    ASSERT_EQ(Platform::scalePadAxis(32767), 1000);
    struct Case {
        int raw;
        uint8_t above, below;
    };
    // The negative values mirror the positive ones: -16800 sets the second code of the pair,
    // -16780 neither. Going from one side to the other also checks that the earlier code is
    // cleared.
    const Case cases[] = {{19661, 1, 0},  {-19661, 0, 1}, {16800, 1, 0}, {16780, 0, 0},
                          {-16800, 0, 1}, {-16780, 0, 0}, {0, 0, 0}};
    for (int axis = 0; axis < 8; ++axis) {
        for (const Case& c : cases) {
            Platform::inject::setPadAxis(stickA, axis, c.raw);
            input->update();
            EXPECT_EQ(code(kSlot1 + offsets[axis]), c.above) << "axis " << axis << " raw " << c.raw;
            EXPECT_EQ(code(kSlot1 + offsets[axis] + 1), c.below) << "axis " << axis << " raw " << c.raw;
        }
    }
    // The X axis of slot 1 at 600 is code 320, at -600 code 321.
    Platform::inject::setPadAxis(stickA, 0, 19661);
    input->update();
    EXPECT_EQ(code(320), 1);
    Platform::inject::setPadAxis(stickA, 0, -19661);
    input->update();
    EXPECT_EQ(code(320), 0);
    EXPECT_EQ(code(321), 1);
    EXPECT_EQ(code(kSlot1 + 2), 0);  // never used
}

TEST_F(PadInput, TheHatSetsOneOrTwoDirectionsAndNoneWhenCentred) {
    attachThree();
    struct Case {
        int mask;
        uint8_t up, right, down, left;
    };
    // The mask has one bit per direction: 1 up, 2 right, 4 down, 8 left. So 8 | 1 is up and left,
    // and sets both codes.
    const Case cases[] = {
        {1, 1, 0, 0, 0},     {1 | 2, 1, 1, 0, 0}, {2, 0, 1, 0, 0},     {2 | 4, 0, 1, 1, 0}, {4, 0, 0, 1, 0},
        {4 | 8, 0, 0, 1, 1}, {8, 0, 0, 0, 1},     {8 | 1, 1, 0, 0, 1}, {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Platform::inject::setPadHat(stickA, 0, c.mask);
        input->update();
        EXPECT_EQ(code(kSlot1 + kPadCodeHatUp), c.up) << "mask " << c.mask;
        EXPECT_EQ(code(kSlot1 + kPadCodeHatRight), c.right) << "mask " << c.mask;
        EXPECT_EQ(code(kSlot1 + kPadCodeHatDown), c.down) << "mask " << c.mask;
        EXPECT_EQ(code(kSlot1 + kPadCodeHatLeft), c.left) << "mask " << c.mask;
    }
}

TEST_F(PadInput, ButtonsFollowOffset32AndAPadThatStopsAnsweringKeepsItsCodes) {
    attachThree();
    // The first, a middle and the last of the 32 buttons a slot reads.
    for (int b : {0, 5, 31}) {
        Platform::inject::setPadButton(stickA, b, true);
        input->update();
        EXPECT_EQ(code(kSlot1 + kPadCodeButtons + b), 1) << b;
        Platform::inject::setPadButton(stickA, b, false);
        input->update();
        EXPECT_EQ(code(kSlot1 + kPadCodeButtons + b), 0) << b;
    }
    Platform::inject::setPadButton(stickA, 7, true);
    input->update();
    // Button 7 is still held when the pad goes. With no new reading for the slot, update() leaves
    // its codes as they were, so the button stays down.
    Platform::inject::detachPad(stickA);
    stickA = -1;
    input->update();
    EXPECT_EQ(code(kSlot1 + kPadCodeButtons + 7), 1);
}

TEST_F(PadInput, TheXInputStickHasADeadZoneOf7849AndUpIsPositive) {
    attachThree();
    VirtualController* pad = input->getController();
    struct Case {
        int axis, raw;
        float x, y;
    };
    // The dead zone includes 7849 itself. Beyond it the raw value is divided by 32768 without
    // being rescaled, so the direction jumps from 0 to about 0.24 at 7850.
    const Case cases[] = {
        {kAxisLeftX, 7849, 0.0f, 0.0f},
        {kAxisLeftX, 7850, 7850.0f / 32768.0f, 0.0f},
        {kAxisLeftX, -7850, -7850.0f / 32768.0f, 0.0f},
        {kAxisLeftX, -7849, 0.0f, 0.0f},
        // SDL's y grows downwards: full up there is the largest upward value here.
        {kAxisLeftY, -32768, 0.0f, 32767.0f / 32768.0f},
        {kAxisLeftY, 20000, 0.0f, -20000.0f / 32768.0f},
        {kAxisLeftY, 7849, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Both axes are centred first, or a deflection left from the case before would show in the
        // other coordinate.
        Platform::inject::setPadAxis(gamepad, kAxisLeftX, 0);
        Platform::inject::setPadAxis(gamepad, kAxisLeftY, 0);
        Platform::inject::setPadAxis(gamepad, c.axis, c.raw);
        input->update();
        EXPECT_FLOAT_EQ(pad->direction.x, c.x) << c.axis << " " << c.raw;
        EXPECT_FLOAT_EQ(pad->direction.y, c.y) << c.axis << " " << c.raw;
    }
    // The stick is added after normalizing: the d-pad and full deflection pass 1.
    Platform::inject::setPadAxis(gamepad, kAxisLeftY, 0);
    Platform::inject::setPadAxis(gamepad, kAxisLeftX, 32767);
    Platform::inject::setPadButton(gamepad, kButtonDpadRight, true);
    input->update();
    // The d-pad gives 1 and the stick about 0.99997, so x comes to nearly 2. Code that reads
    // direction cannot count on a length of at most 1.
    EXPECT_FLOAT_EQ(pad->direction.x, 1.0f + 32767.0f / 32768.0f);
}

TEST_F(PadInput, XInputButtonsSetTheVirtualButtons) {
    attachThree();
    VirtualController* pad = input->getController();
    struct Case {
        int button;
        uint32_t bits;
    };
    // A and Start each set two bits, their own and the shared 16, so A reads 17 and Start 20. Back
    // and B share bit 8.
    const Case cases[] = {
        {kButtonA, 1 | 16}, {kButtonX, 2}, {kButtonStart, 4 | 16}, {kButtonBack, 8}, {kButtonB, 8}};
    for (const Case& c : cases) {
        Platform::inject::setPadButton(gamepad, c.button, true);
        input->update();
        EXPECT_EQ(pad->buttons, c.bits) << c.button;
        // Released before the next case, because the comparison is with the whole set of bits and
        // not just the new one.
        Platform::inject::setPadButton(gamepad, c.button, false);
        input->update();
        EXPECT_EQ(pad->buttons, 0u) << c.button;
    }
}

TEST_F(PadInput, AGameControllerAttachedLaterDrivesTheControllerButTakesNoSlot) {
    int stick = Platform::inject::attachJoystick(2, 4, 0);
    ASSERT_GE(stick, 0);
    input->initDirectInput();
    // Only the joystick is attached when the slots are assigned, so the count is 1.
    EXPECT_EQ(input->padCount, 1);
    input->update();
    EXPECT_EQ(input->getController()->buttons, 0u);

    // There is no second initDirectInput() here: update() alone must find the new controller,
    // while slot 1 stays closed.
    gamepad = Platform::inject::attachGameController();
    ASSERT_GE(gamepad, 0);
    Platform::inject::setPadButton(gamepad, kButtonStart, true);
    input->update();
    EXPECT_EQ(input->getController()->buttons, 4u | 16u);
    EXPECT_FALSE(Platform::padSlotOpen(1));

    // Unplugged, it contributes nothing.
    Platform::inject::detachPad(gamepad);
    gamepad = -1;
    input->update();
    EXPECT_EQ(input->getController()->buttons, 0u);
}

// Pads follow the keyboard: from the loss of the focus no pad is read and what was held reads
// released; with the focus back they are read again, with what changed meanwhile.
TEST_F(PadInput, InTheBackgroundEveryPadReadsReleasedUntilTheFocusComesBack) {
    attachThree();
    // The events are polled and dropped, not handed to the window procedure: polling alone has to
    // tell the platform of the change of focus.
    auto deliver = [](bool gained) {
        Platform::inject::focus(gained);
        Platform::Event event;
        while (Platform::pollEvent(event)) {
        }
    };
    VirtualController* pad = input->getController();
    // One input of each kind is held: a joystick button, a hat, and the game controller's button
    // and stick.
    Platform::inject::setPadButton(stickA, 7, true);
    Platform::inject::setPadHat(stickB, 0, 2);
    Platform::inject::setPadButton(gamepad, kButtonA, true);
    Platform::inject::setPadAxis(gamepad, kAxisLeftX, 32767);
    input->update();
    ASSERT_EQ(code(kSlot1 + kPadCodeButtons + 7), 1);
    ASSERT_EQ(code(kSlot2 + kPadCodeHatRight), 1);
    ASSERT_EQ(pad->buttons, 1u | 16u);

    deliver(false);
    input->update();
    // Here the codes are cleared, where a detached pad would keep them.
    EXPECT_FALSE(anyPadCode());
    EXPECT_EQ(pad->buttons, 0u);
    EXPECT_EQ(pad->direction.x, 0.0f);
    Platform::inject::setPadButton(stickB, 3, true);  // pressed in the background: not read
    input->update();
    EXPECT_FALSE(anyPadCode());

    deliver(true);
    input->update();
    // Nothing was pressed again: button 7 and the hat were held throughout and come back with the
    // first update. Button 3, pressed in the background, appears now as well.
    EXPECT_EQ(code(kSlot1 + kPadCodeButtons + 7), 1);
    EXPECT_EQ(code(kSlot2 + kPadCodeButtons + 3), 1);
    EXPECT_EQ(code(kSlot2 + kPadCodeHatRight), 1);
    EXPECT_EQ(pad->buttons, 1u | 16u);
    EXPECT_GT(pad->direction.x, 0.9f);
}

}  // namespace
