// The moving ladder: following the nearest player sideways while free, sliding in its own direction
// while climbed, its parameters, its bottom and top, and the ladder unit it shows and removes.
#include "game/world/MovingLadder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 30.0f;

class MovingLadderTest : public ::testing::Test {
  protected:
    MovingLadder& spawnLadder(Vec3 at, Quat rotation = {}) {
        Thingy* thingy = bed.spawn(ThingyType::MovingLadder, "props/marker", at, rotation);
        EXPECT_NE(thingy, nullptr);
        return *static_cast<MovingLadder*>(thingy);
    }
    float x(const MovingLadder& ladder) const { return ladder.unit->position.x; }

    testkit::LevelBed bed;
};

TEST_F(MovingLadderTest, ShowsAStretchedLadderBelowItsHiddenReference) {
    const size_t unitsBefore = bed.scene.units.size();
    Quat turned;
    Quorvan::quatFromAxisAngle(turned, 0.5f, Vec3{0, 0, 1});
    MovingLadder& ladder = spawnLadder({10, 100, 0}, turned);
    EXPECT_EQ(ladder.group, ThingyGroup::Carts);
    EXPECT_FALSE(ladder.unit->visible);
    EXPECT_TRUE(Quorvan::quatIsIdentity(ladder.unit->rotation));
    EXPECT_NEAR(ladder.axis.x, std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(ladder.axis.y, std::sin(0.5f), 1e-6f);

    ASSERT_NE(ladder.ladderUnit, nullptr);
    EXPECT_EQ(ladder.ladderUnit->getMeshName(), "tiles/area1/ladder");
    EXPECT_EQ(bed.scene.units.size(), unitsBefore + 2);
    EXPECT_FLOAT_EQ(ladder.ladderUnit->position.y, 75.0f);
    EXPECT_FLOAT_EQ(ladder.ladderUnit->scale.y, 6.0f);
    ASSERT_FALSE(ladder.ladderUnit->submeshes.empty());
    for (Quorvan::SubMeshInstance& instance : ladder.ladderUnit->submeshes) {
        ASSERT_NE(instance.material->findShaderParam("scaleY"), nullptr);
        EXPECT_FLOAT_EQ(instance.material->findShaderParam("scaleY")->value, 6.0f);
    }

    // The bottom cell's centre 50 below the reference, the climb's top 10 above it.
    const Vec3 bottom = ladder.getBottom();
    EXPECT_FLOAT_EQ(bottom.x, 10.0f);
    EXPECT_FLOAT_EQ(bottom.y, 50.0f);
    EXPECT_FLOAT_EQ(bottom.y + ladder.length, 110.0f);
    EXPECT_EQ(ladder.hit(nullptr, {-100, -100, 0}, {100, 200, 0}, 1, 0, {}), 0);

    ladder.dead = true;
    bed.step(kStep);
    EXPECT_EQ(bed.scene.units.size(), unitsBefore);
}

TEST_F(MovingLadderTest, AFreeLadderFollowsThePlayerAlongItsAxisToItsLimit) {
    MovingLadder& ladder = spawnLadder({0, 50, 0});
    testkit::Target* player = bed.spawnTarget({25, 0, 0});
    float topSpeed = 0;
    for (int i = 0; i < 90; ++i) {
        const float before = ladder.speed;
        player->unit->position.x = x(ladder) + 25;  // always 25 to its right
        bed.step(kStep);
        EXPECT_LE(ladder.speed - before, 200.0f * kStep + 1e-4f) << i;
        topSpeed = std::max(topSpeed, ladder.speed);
        if (i == 0) {
            EXPECT_NEAR(ladder.speed, 200.0f / 30.0f, 1e-4f);
        }
        if (i == 8) {
            EXPECT_FLOAT_EQ(ladder.speed, 50.0f);
        }
    }
    EXPECT_FLOAT_EQ(topSpeed, 50.0f);
    EXPECT_FLOAT_EQ(ladder.offset, 60.0f);
    EXPECT_FLOAT_EQ(x(ladder), 60.0f);
    EXPECT_FLOAT_EQ(ladder.delta.x, 0.0f);
    // Pressed against its limit it keeps its speed, and leaves the limit in the first step its speed
    // turns negative: the offset never piled up beyond the limit.
    EXPECT_FLOAT_EQ(ladder.speed, 50.0f);
    player->unit->position.x = x(ladder) - 25;
    while (ladder.speed >= 0) {
        EXPECT_FLOAT_EQ(x(ladder), 60.0f);
        bed.step(kStep);
    }
    EXPECT_NEAR(x(ladder), 60.0f + ladder.speed * kStep, 1e-5f);

    // Within 20 units it brakes to rest.
    player->unit->position.x = x(ladder) + 19;
    bed.run(0.5f, kStep);
    EXPECT_FLOAT_EQ(ladder.speed, 0.0f);
    const float rest = x(ladder);
    bed.step(kStep);
    EXPECT_FLOAT_EQ(x(ladder), rest);
    EXPECT_FLOAT_EQ(ladder.delta.x, 0.0f);
}

TEST_F(MovingLadderTest, WithoutAPlayerItKeepsItsSpeed) {
    MovingLadder& ladder = spawnLadder({0, 50, 0});
    ladder.setParam(0, 1000);
    ladder.speed = 30;
    bed.step(kStep);
    EXPECT_FLOAT_EQ(ladder.speed, 30.0f);
    EXPECT_FLOAT_EQ(ladder.offset, 1.0f);
}

// A level may give a negative acceleration: the speed then runs away from its target, faster
// every step, rather than standing still.
TEST_F(MovingLadderTest, ANegativeAccelerationLeavesTheSpeedWhereItIs) {
    MovingLadder& ladder = spawnLadder({0, 50, 0});
    ladder.setParam(0, 1000);
    ladder.setParam(1, 500);
    ladder.setParam(4, -200);
    testkit::Target* player = bed.spawnTarget({0, 0, 0});
    player->unit->position.x = x(ladder) + 25;  // the target is +50
    bed.step(kStep);
    EXPECT_EQ(ladder.speed, 0.0f);
    ladder.speed = 7.0f;
    bed.step(kStep);
    EXPECT_EQ(ladder.speed, 7.0f);
}

TEST_F(MovingLadderTest, AClimbedLadderSlidesInItsDirectionAndCarriesTheClimber) {
    MovingLadder& ladder = spawnLadder({0, 50, 0});
    bed.spawnTarget({500, 0, 0});  // far to the right: a free ladder would follow it
    ladder.setParam(2, -1);
    ladder.setParam(1, 30);
    EXPECT_FLOAT_EQ(x(ladder), 30.0f);
    Vec3 carried;
    float climber = 30;
    for (int i = 0; i < 60; ++i) {
        ladder.getDelta(&carried, climber, 0, 0);  // the climb marks it for its next update
        EXPECT_TRUE(ladder.climbed);
        bed.step(kStep);
        EXPECT_FALSE(ladder.climbed);
        ladder.getDelta(&carried, climber, 0, 0);
        EXPECT_FLOAT_EQ(carried.x, ladder.delta.x);
        climber += carried.x;
    }
    EXPECT_FLOAT_EQ(ladder.offset, 0.0f);
    EXPECT_NEAR(climber, 0.0f, 1e-4f);
}

TEST_F(MovingLadderTest, Parameters) {
    struct Case {
        const char* what;
        int key;
        float value;
        int direction;
        float maxDistance, maxSpeed, acceleration, offsetAfterUpdate;
    };
    // Each ladder is climbed for one update after its parameter.
    const Case cases[] = {
        {"direction truncated toward zero", 2, -0.7f, 0, 60, 50, 200, 0},
        {"direction 1.9", 2, 1.9f, 1, 60, 50, 200, 200.0f / 900.0f},
        {"direction beyond any int held at the largest", 2, 1e20f, INT_MAX, 60, 50, 200, 200.0f / 900.0f},
        {"direction below any int held at the smallest", 2, -1e20f, INT_MIN, 60, 50, 200, 0},
        {"an offset beyond the limit is clamped by the update", 1, 100, 1, 60, 50, 200, 60},
        {"a negative limit keeps it at its start", 0, -10, 1, -10, 50, 200, 0},
        {"a top speed", 3, 3, 1, 60, 3, 200, 0.1f},
        {"an acceleration", 4, 30, 1, 60, 50, 30, 1.0f / 30.0f},
        {"an unknown key", 7, 5, 1, 60, 50, 200, 200.0f / 900.0f},
    };
    for (const Case& c : cases) {
        MovingLadder& ladder = spawnLadder({0, 50, 0});
        ladder.setParam(c.key, c.value);
        EXPECT_EQ(ladder.direction, c.direction) << c.what;
        EXPECT_FLOAT_EQ(ladder.maxDistance, c.maxDistance) << c.what;
        EXPECT_FLOAT_EQ(ladder.maxSpeed, c.maxSpeed) << c.what;
        EXPECT_FLOAT_EQ(ladder.acceleration, c.acceleration) << c.what;
        Vec3 carried;
        ladder.getDelta(&carried, 0, 0, 0);
        bed.step(kStep);
        EXPECT_NEAR(ladder.offset, c.offsetAfterUpdate, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(x(ladder), ladder.offset) << c.what;
        ladder.dead = true;
        bed.step(kStep);
    }
}

}  // namespace
