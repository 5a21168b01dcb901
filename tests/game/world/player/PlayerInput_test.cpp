// The player's buttons: an index outside the button table is never down, through the override or
// the controller, even with every bit of both set.
#include <gtest/gtest.h>

#include "engine/input/ControllerManager.h"
#include "game/world/player/PlayerInput.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(PlayerInput, AButtonOutsideTheTableIsNeverDownInEitherMode) {
    testkit::TestEngine<> engine;
    Quorvan::VirtualController pad;
    pad.buttons = ~0u;
    PlayerInput input;
    input.controller = &pad;
    input.overrideButtons = ~0u;
    for (const bool override : {false, true}) {
        SCOPED_TRACE(override ? "override" : "controller");
        input.overrideActive = override;
        for (int button = 0; button < kPlayerButtonCount; ++button) {
            EXPECT_TRUE(input.isHeld(button)) << button;
            EXPECT_TRUE(input.wasPressed(button)) << button;
        }
        for (const int button : {-1, static_cast<int>(kPlayerButtonCount), kPlayerButtonCount + 1}) {
            EXPECT_FALSE(input.isHeld(button)) << button;
            EXPECT_FALSE(input.wasPressed(button)) << button;
        }
    }
}

}  // namespace
