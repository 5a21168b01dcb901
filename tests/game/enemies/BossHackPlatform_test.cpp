// The fist platform under the running player: it holds the player on its top, never carries it
// when it is put elsewhere, and the player falls once it is parked out of reach.
#include "game/enemies/BossHackPlatform.h"

#include <gtest/gtest.h>

#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"

namespace {

using Quorvan::Vec3;

TEST(BossHackPlatform, HoldsThePlayerWithoutCarryingItAndDropsItWhenParked) {
    testkit::PlayerLevel level;
    auto* fist = static_cast<BossHackPlatform*>(
        level.world().spawnThingy(ThingyType::BossHackPlatform, "", Vec3{0, -100, 0}, {}, 0));
    ASSERT_NE(fist, nullptr);
    EXPECT_EQ(fist->group, ThingyGroup::Platforms);
    EXPECT_FALSE(fist->unit->visible);
    // Resting on the floor at y 50: 18 wide, 26 high.
    fist->place(0, 50, 0, 18, 26, 10);
    EXPECT_FLOAT_EQ(fist->unit->position.x, -9.0f);
    EXPECT_TRUE(fist->containsPoint(8.9f, 75.9f, 0));
    EXPECT_FALSE(fist->containsPoint(9.1f, 60, 0));
    PlayerStandard& p = level.spawn(Vec3{0, 77, 0});
    level.hold(Vec3{});
    level.steps(30);
    ASSERT_EQ(p.stateIndex, PlayerStandard::kOnGround);
    EXPECT_NEAR(p.unit->position.y, 76.0f, 1e-3f);
    // Put 4 to the right: the player is not carried along.
    fist->place(4, 50, 0, 18, 26, 10);
    level.step();
    EXPECT_FLOAT_EQ(fist->delta.x, 0.0f);
    EXPECT_NEAR(p.unit->position.x, 0.0f, 1e-3f);
    // Parked below: the player falls.
    fist->place(0, -50, 0, 1, 1, 1);
    level.steps(20);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInAir);
    EXPECT_LT(p.unit->position.y, 70.0f);
}

}  // namespace
