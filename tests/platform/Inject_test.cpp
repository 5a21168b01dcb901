// Keys injected by virtual-key code, without a display: each comes out of the event pump as the
// code it was asked for, down then up; a code no key gives queues nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Inject.h"
#include "platform/Platform.h"

namespace {

std::vector<Platform::Event> drain() {
    std::vector<Platform::Event> events;
    Platform::Event event;
    while (Platform::pollEvent(event)) events.push_back(event);
    return events;
}

TEST(InjectedKeys, AVirtualKeyCodeComesBackFromThePump) {
    drain();
    // The default bindings (arrows, Z, X), F and G, digits and a few named keys.
    for (int code : {37, 38, 39, 40, 90, 88, 70, 71, 48, 57, 13, 27, 32, 112, 160}) {
        ASSERT_TRUE(Platform::inject::virtualKey(true, code)) << code;
        ASSERT_TRUE(Platform::inject::virtualKey(false, code)) << code;
        std::vector<Platform::Event> events = drain();
        ASSERT_GE(events.size(), 2u) << code;
        EXPECT_EQ(events.front().kind, Platform::EventKind::KeyDown) << code;
        EXPECT_EQ(events.front().code, code);
        EXPECT_EQ(events.back().kind, Platform::EventKind::KeyUp) << code;
        EXPECT_FALSE(Platform::keyHeld(code)) << code;
    }
    for (int code : {0, 16, 255, 300, -1}) {
        EXPECT_FALSE(Platform::inject::virtualKey(true, code)) << code;
        EXPECT_TRUE(drain().empty()) << code;
    }
}

}  // namespace
