// The platform's event pump: virtual-key codes, system keys, focus loss and the posted quit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Inject.h"
#include "platform/Platform.h"

namespace {

// Tests inject input, drain the queue and compare what came out; held keys and the pointer are
// read after a drain, once the pump has handled the input. The setup's own focus events are
// drained too, so a test sees only what it injected.
class EventPump : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does.
        if (!Platform::initVideo()) GTEST_SKIP() << "no X display";
        // The layer keeps what is held between tests: a focus lost and regained lets go of whatever
        // an earlier test left down, so each test starts with nothing held.
        Platform::inject::focus(false);
        Platform::inject::focus(true);
        drain();
    }
    void TearDown() override { drain(); }

    // Polls until the pump reports nothing more and returns the events in delivery order.
    std::vector<Platform::Event> drain() {
        std::vector<Platform::Event> events;
        Platform::Event event;
        while (Platform::pollEvent(event)) events.push_back(event);
        return events;
    }

    // The key codes of the key-down and key-up events delivered since the last drain.
    std::vector<int> codes(const std::vector<Platform::Event>& events, Platform::EventKind kind) {
        // Filters by kind and keeps the order. The same field carries mouse button numbers and
        // wheel steps, so the tests use this for those events as well.
        std::vector<int> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(e.code);
        return out;
    }
};

TEST_F(EventPump, KeysArriveAsVirtualKeyCodes) {
    struct Case {
        const char* key;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"Z", {90}},
        {"A", {65}},
        {"0", {48}},
        {"7", {55}},
        {"Up", {38}},
        {"Down", {40}},
        {"Left", {37}},
        {"Right", {39}},
        {"Return", {13}},
        {"Escape", {27}},
        {"Backspace", {8}},
        {"Space", {32}},
        {"Tab", {9}},
        {"F1", {112}},
        {"Left Shift", {160, 16}},
        {"Right Shift", {161, 16}},
        {"Left Ctrl", {162, 17}},
        {"Right Ctrl", {163, 17}},
        {"Keypad Enter", {13}},
    };
    // A sided modifier sends two events for one press, first its own code and then the generic
    // one: Left Shift gives 160, then 16. The lists are compared in order, and draining between
    // press and release keeps the two halves apart.
    for (const Case& c : cases) {
        Platform::inject::key(true, c.key);
        auto downs = codes(drain(), Platform::EventKind::KeyDown);
        EXPECT_EQ(downs, c.codes) << c.key;
        for (int code : c.codes) EXPECT_TRUE(Platform::keyHeld(code)) << c.key;
        Platform::inject::key(false, c.key);
        auto ups = codes(drain(), Platform::EventKind::KeyUp);
        EXPECT_EQ(ups, c.codes) << c.key;
        for (int code : c.codes) EXPECT_FALSE(Platform::keyHeld(code)) << c.key;
    }
}

// With a display the key map names the keys: a key asked for by its code still comes back as it.
TEST_F(EventPump, KeysInjectedByCodeArriveAsThatCode) {
    // No modifiers are in this list, because the checks expect exactly one code for each press.
    for (int code : {37, 40, 90, 88, 70, 48, 13, 112}) {
        ASSERT_TRUE(Platform::inject::virtualKey(true, code)) << code;
        EXPECT_EQ(codes(drain(), Platform::EventKind::KeyDown), std::vector<int>{code});
        Platform::inject::virtualKey(false, code);
        EXPECT_EQ(codes(drain(), Platform::EventKind::KeyUp), std::vector<int>{code});
    }
}

TEST_F(EventPump, GenericShiftStaysDownWhileEitherSideIsHeld) {
    Platform::inject::key(true, "Left Shift");
    Platform::inject::key(true, "Right Shift");
    // Left Shift is released while Right Shift is still down, so generic code 16 must stay held.
    // Only the second release ends it, which is why the last drain gives 161 followed by 16.
    Platform::inject::key(false, "Left Shift");
    drain();
    EXPECT_TRUE(Platform::keyHeld(16));
    Platform::inject::key(false, "Right Shift");
    EXPECT_EQ(codes(drain(), Platform::EventKind::KeyUp), (std::vector<int>{161, 16}));
    EXPECT_FALSE(Platform::keyHeld(16));
}

TEST_F(EventPump, SystemKeysAreNotKeyDownsButTheirKeyUpsArrive) {
    // F10, a letter with Alt held and Alt itself are all system keys, so none of the three may
    // show up as a KeyDown.
    Platform::inject::key(true, "F10");
    Platform::inject::key(true, "X", /*alt=*/true);
    Platform::inject::key(true, "Left Alt");
    auto events = drain();
    EXPECT_TRUE(codes(events, Platform::EventKind::KeyDown).empty());

    // A key pressed plainly and released with Alt held must not stick.
    Platform::inject::key(true, "X");
    drain();
    // Letter keys use their upper-case ASCII value as code, so 'X' stands for 88.
    EXPECT_TRUE(Platform::keyHeld('X'));
    Platform::inject::key(false, "X", /*alt=*/true);
    EXPECT_EQ(codes(drain(), Platform::EventKind::KeyUp), std::vector<int>{'X'});
    EXPECT_FALSE(Platform::keyHeld('X'));
}

TEST_F(EventPump, LosingFocusReleasesEveryHeldKeyAndButton) {
    Platform::inject::key(true, "Z");
    Platform::inject::key(true, "Left Ctrl");
    Platform::inject::mouseButton(true, 0, 10, 10);
    drain();
    Platform::inject::focus(false);
    auto events = drain();
    ASSERT_FALSE(events.empty());
    // The releases are delivered before FocusLost, so by the time a reader sees the loss it has
    // already been told of every key-up and button-up.
    EXPECT_EQ(events.back().kind, Platform::EventKind::FocusLost);
    auto ups = codes(events, Platform::EventKind::KeyUp);
    // The releases come in ascending code order, not in the order of pressing, which was 90, 162,
    // 17. Generic Ctrl (17) is released along with its left side (162).
    EXPECT_EQ(ups, (std::vector<int>{17, 90, 162}));
    EXPECT_EQ(codes(events, Platform::EventKind::MouseUp), std::vector<int>{0});
    EXPECT_FALSE(Platform::keyHeld('Z'));
}

TEST_F(EventPump, MouseButtonsWheelAndPointer) {
    Platform::inject::mouseMotion(321, 123);
    Platform::inject::mouseButton(true, 1, 321, 123);
    Platform::inject::mouseButton(false, 1, 321, 123);
    Platform::inject::mouseWheel(-1);
    Platform::inject::mouseWheel(2);
    auto events = drain();
    EXPECT_EQ(codes(events, Platform::EventKind::MouseDown), std::vector<int>{1});
    EXPECT_EQ(codes(events, Platform::EventKind::MouseUp), std::vector<int>{1});
    // The code is the signed wheel step, and two turns stay two events instead of being summed to
    // 1.
    EXPECT_EQ(codes(events, Platform::EventKind::MouseWheel), (std::vector<int>{-1, 2}));
    float x = 0, y = 0;
    Platform::pointerPosition(x, y);
    EXPECT_EQ(x, 321.0f);
    EXPECT_EQ(y, 123.0f);
}

TEST_F(EventPump, ZeroSizesAreNeverReportedAndQuitComesLast) {
    // Quit is posted before everything else, yet must come out after the resize and the close, so
    // input already waiting is not lost behind it. The 0 by 0 size yields no event, which leaves
    // three.
    Platform::postQuit(7);
    Platform::inject::resized(0, 0);
    Platform::inject::resized(640, 480);
    Platform::inject::windowClose();
    auto events = drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Platform::EventKind::Resized);
    EXPECT_EQ(events[0].width, 640);
    EXPECT_EQ(events[0].height, 480);
    EXPECT_EQ(events[1].kind, Platform::EventKind::Close);
    EXPECT_EQ(events[2].kind, Platform::EventKind::Quit);
    EXPECT_EQ(events[2].code, 7);
    // The quit is delivered once; polling again does not repeat it.
    EXPECT_TRUE(drain().empty());
}

}  // namespace
