// The mine-cart bandit: riding the rails at a speed that slows uphill, its shown slope easing toward
// the rail's, leaving a rail's end along its slope and landing on a rail below, its nose sinking to
// -0.4 in a long fall, ramming the player once with either of its two boxes, the knock-out (its random
// draws in order, "die2", "bandit_death" at 0.6 s, dead 0.5 s later, one notification of its event),
// the tumble's fading sideways speed and spin, shots that pass while it dies, and the hit tint on
// body and cart.
#include "game/enemies/MinecartBandit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/world/RailThingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/StartRecorder.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 32.0f;  // exact in binary, so the death timer's crossings are clear

class MinecartBanditTest : public ::testing::Test {
  protected:
    ~MinecartBanditTest() override { Quorvan::setRandomSource(nullptr); }

    RailThingy& rail(const std::vector<Vec3>& points) {
        auto* r = static_cast<RailThingy*>(bed.spawn(ThingyType::RailThingy, "", points[0]));
        for (const Vec3& p : points) r->addPoint(p.x, p.y, p.z);
        return *r;
    }
    // A bandit whose spawn rotation faces +x (facing +1) or is the identity (facing -1).
    MinecartBandit& bandit(Vec3 at, bool right = true) {
        Quat rotation;
        if (right) Quorvan::quatFromAxisAngle(rotation, 1.5707963f, Vec3{0, 1, 0});
        return *static_cast<MinecartBandit*>(
            bed.spawn(ThingyType::MinecartBandit, "enemies/cartbandit", at, rotation));
    }
    bool alive(const MinecartBandit* b) const {
        std::vector<Thingy*> enemies;
        bed.game.world->collectGroup(ThingyGroup::Enemies, enemies);
        for (Thingy* t : enemies)
            if (t == b) return true;
        return false;
    }

    testkit::LevelBed bed;
};

TEST_F(MinecartBanditTest, SitsInItsOwnCartFacingItsSpawnRotation) {
    const size_t unitsBefore = bed.scene.units.size();
    MinecartBandit& right = bandit({10, 5, 0});
    EXPECT_EQ(right.group, ThingyGroup::Enemies);
    EXPECT_FLOAT_EQ(right.health, 3.0f);
    EXPECT_FLOAT_EQ(right.boxHalfExtents.x, 10.0f);
    EXPECT_FLOAT_EQ(right.boxHalfExtents.z, 40.0f);
    EXPECT_FLOAT_EQ(right.facing, 1.0f);
    EXPECT_FLOAT_EQ(right.velocity.x, 60.0f);
    ASSERT_NE(right.cartUnit, nullptr);
    EXPECT_EQ(right.cartUnit->getMeshName(), "minecart");
    EXPECT_FLOAT_EQ(right.cartUnit->position.x, 10.0f);
    EXPECT_TRUE(right.unit->materialsUnique);
    EXPECT_TRUE(right.cartUnit->materialsUnique);
    ASSERT_NE(right.unit->skeleton, nullptr);
    ASSERT_FALSE(right.unit->skeleton->activeAnimations.empty());
    EXPECT_EQ(right.unit->skeleton->activeAnimations.back(), right.unit->skeleton->getAnimation("idle"));
    EXPECT_FLOAT_EQ(bandit({0, 5, 0}, false).facing, -1.0f);
    EXPECT_EQ(bed.scene.units.size(), unitsBefore + 4);

    right.dead = true;
    bed.step(kStep);
    EXPECT_EQ(bed.scene.units.size(), unitsBefore + 2);  // the cart went with its bandit
}

TEST_F(MinecartBanditTest, CruisesSlowerUphillAndFasterDownhill) {
    struct Case {
        const char* what;
        float rise;  // per unit of x
        bool right;
        float speed;  // key 0, or the default 60
    };
    const Case cases[] = {
        {"flat", 0, true, 60},      {"uphill", 0.5f, true, 60},         {"downhill", -0.5f, true, 60},
        {"leftward", 0, false, 60}, {"key 0 = 0 stops it", 0, true, 0}, {"key 0 = 90", 0.5f, true, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RailThingy& r = rail({{-400, -400 * c.rise, 0}, {400, 400 * c.rise, 0}});
        MinecartBandit& b = bandit({0, 5, 0}, c.right);
        if (c.speed != 60) b.setParam(0, c.speed);
        EXPECT_FLOAT_EQ(b.velocity.x, b.facing * c.speed);
        bed.run(2.0f, kStep);
        const float slope = std::atan(c.rise);
        const float cruise = c.speed * (1 - 0.3f * std::sin(slope));
        EXPECT_FALSE(b.airborne);
        EXPECT_NEAR(b.slopeAngle, slope, 1e-4f);
        EXPECT_NEAR(b.velocity.x, b.facing * cruise, 1e-3f);
        const float x = b.unit->position.x;
        EXPECT_NEAR(b.unit->position.y, x * c.rise + 5, 1e-3f);  // 5 above the rail
        EXPECT_FLOAT_EQ(b.cartUnit->position.x, x);
        // The cart tilts with the slope, the body a little less, turned to its side.
        Quat cart, body, lean, side;
        Quorvan::quatFromAxisAngle(cart, b.slopeAngle, Vec3{0, 0, 1});
        Quorvan::quatFromAxisAngle(lean, 0.9f * b.slopeAngle, Vec3{0, 0, 1});
        Quorvan::quatFromAxisAngle(side, b.facing * 1.5707963f, Vec3{0, 1, 0});
        Quorvan::quatMultiply(body, lean, side);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR((&b.cartUnit->rotation.w)[i], (&cart.w)[i], 1e-5f) << i;
            EXPECT_NEAR((&b.unit->rotation.w)[i], (&body.w)[i], 1e-5f) << i;
        }
        b.dead = r.dead = true;
        bed.step(kStep);
    }
}

TEST_F(MinecartBanditTest, LeavesARailEndAlongItsSlopeAndLandsOnARailBelow) {
    rail({{-100, -50, 0}, {100, 50, 0}});
    rail({{100, 40, 0}, {600, 40, 0}});  // 10 below the upper rail's end
    MinecartBandit& b = bandit({0, 5, 0});
    bed.run(1.0f, kStep);
    ASSERT_FALSE(b.airborne);
    while (!b.airborne) bed.step(kStep);
    // The step it left the rail: off along the slope it showed.
    EXPECT_GT(b.unit->position.x, 100.0f);
    EXPECT_GT(b.velocity.y, 0.0f);
    EXPECT_NEAR(b.velocity.y, std::sin(b.slopeAngle) * b.velocity.x, 1e-4f);
    // In flight it falls and its nose sinks, at most to -0.4.
    // In the air no slope slows it: it speeds up toward its full 60.
    const Vec3 before = b.velocity;
    ASSERT_LT(before.x, 55.0f);
    bed.step(kStep);
    EXPECT_NEAR(b.velocity.y, before.y - 300 * kStep, 1e-3f);
    EXPECT_NEAR(b.velocity.x, before.x + 100 * kStep, 1e-3f);
    int steps = 0;
    while (b.airborne && steps++ < 200) {
        EXPECT_GE(b.targetSlopeAngle, -0.4f);
        bed.step(kStep);
    }
    ASSERT_FALSE(b.airborne);
    EXPECT_GT(b.unit->position.x, 110.0f);
    EXPECT_FLOAT_EQ(b.velocity.y, 0.0f);
    EXPECT_NEAR(b.unit->position.y, 45.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b.targetSlopeAngle, 0.0f);
}

TEST_F(MinecartBanditTest, EasesItsShownSlopeTowardTheRailsAtFifteenASecond) {
    rail({{-400, -200, 0}, {400, 200, 0}});
    MinecartBandit& b = bandit({0, 5, 0});
    const float slope = std::atan(0.5f);
    // The first step finds the rail's slope; from then on each step closes 15 dt of the gap.
    float shown = 0.0f;
    for (int step = 1; step <= 5; ++step) {
        bed.step(kStep);
        EXPECT_NEAR(b.slopeAngle, shown, 1e-5f) << step;
        EXPECT_NEAR(b.targetSlopeAngle, slope, 1e-5f) << step;
        shown = shown * (1 - 15 * kStep) + slope * 15 * kStep;
    }
}

TEST_F(MinecartBanditTest, InALongFallItsNoseSinksAtPoint3ASecondToMinusPoint4) {
    rail({{-100, 0, 0}, {100, 0, 0}});
    MinecartBandit& b = bandit({90, 5, 0});
    while (!b.airborne) bed.step(kStep);
    EXPECT_FLOAT_EQ(b.targetSlopeAngle, 0.0f);
    bed.run(1.0f, kStep);
    EXPECT_NEAR(b.targetSlopeAngle, -0.3f, 1e-4f);
    bed.run(1.0f, kStep);
    EXPECT_FLOAT_EQ(b.targetSlopeAngle, -0.4f);
    EXPECT_NEAR(b.slopeAngle, -0.4f, 1e-3f);
}

TEST_F(MinecartBanditTest, RamsThePlayerOnceAndTumblesOutOfTheLevel) {
    testkit::StartRecorder recorder;
    rail({{-100, 0, 0}, {400, 0, 0}});
    testkit::Target* player = bed.spawnTarget({60, 0, 0});
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    MinecartBandit& b = bandit({0, 5, 0});
    b.linkedEvent = 0;

    float time = 0;
    while (!b.dying && time < 2) {
        bed.step(kStep);
        time += kStep;
    }
    ASSERT_TRUE(b.dying);
    EXPECT_EQ(player->hits, 1);
    EXPECT_FLOAT_EQ(player->damageTaken, 1.0f);
    EXPECT_EQ(event->spawnDones, 1);
    EXPECT_EQ(b.linkedEvent, -1);
    Quorvan::Animation* fall = b.unit->skeleton->getAnimation("die2");
    ASSERT_NE(fall, nullptr);
    EXPECT_FALSE(fall->looping);
    EXPECT_EQ(b.unit->skeleton->activeAnimations.back(), fall);
    EXPECT_FLOAT_EQ(b.velocity.y, 50.0f);
    EXPECT_NEAR(Quorvan::vec3Length(b.spinAxis), 1.0f, 1e-5f);
    EXPECT_GE(b.spinRate, 3.0f);
    EXPECT_LE(b.spinRate, 5.0f);

    // The body vanishes into "bandit_death" 0.6 s after the knock-out, at its pelvis; the cart
    // tumbles on, and 0.5 s later the bandit is gone with it. The player is not struck again.
    for (int step = 1; step <= 36; ++step) {
        SCOPED_TRACE(step);
        const Vec3 at = b.unit->position;
        const Quat turn = b.unit->rotation;
        const Vec3 pelvis = b.unit->getBonePosition("bandit_rig|slaveskeleton|pelvis");
        bed.step(kStep);
        if (step < 20) {
            EXPECT_TRUE(recorder.of(Kind::Effect, "bandit_death").empty());
            EXPECT_TRUE(b.unit->visible);
        } else if (step == 20) {
            ASSERT_EQ(recorder.of(Kind::Effect, "bandit_death").size(), 1u);
            Vec3 offset;
            Quorvan::quatRotateVec3(offset, turn, pelvis);
            const Vec3 effect = recorder.of(Kind::Effect, "bandit_death")[0].position;
            EXPECT_GT(pelvis.y, 1.0f);  // the bone is there, raised above the feet
            EXPECT_NEAR(effect.x, at.x + offset.x, 1e-3f);
            EXPECT_NEAR(effect.y, at.y + offset.y, 1e-3f);
            EXPECT_FALSE(b.unit->visible);
            EXPECT_TRUE(b.cartUnit->visible);
        }
        if (step < 36) {
            ASSERT_TRUE(alive(&b));
            EXPECT_FLOAT_EQ(b.hitFlash, 1.0f - 3 * kStep);  // set to 1 each step, then faded once
        } else {
            EXPECT_FALSE(alive(&b));
        }
    }
    EXPECT_EQ(recorder.of(Kind::Effect, "bandit_death").size(), 1u);
    EXPECT_EQ(player->hits, 1);
    EXPECT_EQ(event->spawnDones, 1);
}

TEST_F(MinecartBanditTest, ItsSecondRamBoxIsWideAndLow) {
    struct Case {
        const char* what;
        Vec3 offset;  // of a point-sized player from the bandit after its first move
        bool rammed;
    };
    // The first box reaches 2 to either side, the second 13, from 3 to 8 above the bandit.
    const Case cases[] = {
        {"10 behind, 5 up", {-10, 5, 0}, true},       {"12.8 ahead, 5 up", {12.8f, 5, 0}, true},
        {"13.2 behind, 5 up", {-13.2f, 5, 0}, false}, {"10 behind, 2.8 up", {-10, 2.8f, 0}, false},
        {"10 behind, 8.2 up", {-10, 8.2f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RailThingy& r = rail({{-100, 0, 0}, {400, 0, 0}});
        MinecartBandit& b = bandit({0, 5, 0});
        const Vec3 after{60 * kStep, 5, 0};
        testkit::Target* player =
            bed.spawnTarget(after + c.offset, Vec3{-0.1f, -0.1f, -1}, Vec3{0.1f, 0.1f, 1});
        bed.step(kStep);
        ASSERT_NEAR(b.unit->position.x, after.x, 1e-5f);
        EXPECT_EQ(b.dying, c.rammed);
        EXPECT_EQ(player->hits, c.rammed ? 1 : 0);
        b.dead = r.dead = player->dead = true;
        bed.step(kStep);
    }
}

TEST_F(MinecartBanditTest, TheKnockOutDrawsItsRandomValuesInOrder) {
    struct Knock {
        std::vector<int> draws;  // the sign (odd: +1), the sideways speed, the axis's z, y and x, the rate
        float sideways;
        Vec3 axis;
        float rate;
    };
    // Every draw at one end of its range, then at the other: 50..70, z 0..0.7 (times the facing),
    // y -0.7..0.7, x 0.7..1 (times the sign), the rate 3..5.
    const float r = std::sqrt(0.5f), l = std::sqrt(1.98f);
    const Knock knocks[] = {{{3, 2047, 0, 2047, 0, 2047}, 70, {r, r, 0}, 5},
                            {{2, 0, 2047, 0, 2047, 0}, -50, {-1 / l, -0.7f / l, 0.7f / l}, 3}};
    testkit::ScriptedDraws draws;
    MinecartBandit* knocked = nullptr;
    for (const Knock& k : knocks) {
        SCOPED_TRACE(k.sideways);
        if (knocked) knocked->dead = true;
        draws.script(k.draws);
        MinecartBandit& b = bandit({0, 5, 0});
        b.velocity.x = 40;
        EXPECT_EQ(b.hit(nullptr, {-1, 0, 0}, {1, 10, 0}, 3, 0, {}), 1);
        ASSERT_TRUE(b.dying);
        EXPECT_EQ(draws.drawn(), 6u);
        EXPECT_FLOAT_EQ(b.velocity.x, 12.0f);
        EXPECT_FLOAT_EQ(b.velocity.y, 50.0f);
        EXPECT_FLOAT_EQ(b.velocity.z, k.sideways);
        EXPECT_NEAR(b.spinAxis.x, k.axis.x, 1e-5f);
        EXPECT_NEAR(b.spinAxis.y, k.axis.y, 1e-5f);
        EXPECT_NEAR(b.spinAxis.z, k.axis.z, 1e-5f);
        EXPECT_FLOAT_EQ(b.spinRate, k.rate);
        EXPECT_FLOAT_EQ(b.deathTimer, 0.6f);
        knocked = &b;
    }
    draws.stop();
    MinecartBandit& b = *knocked;

    // Tumbling, the sideways speed fades by 40 a second and the spin by 1, neither past 0.
    struct Case {
        float sideways, spin;
        float sidewaysAfter, spinAfter;
    };
    const Case cases[] = {{70, 5, 70 - 40 * kStep, 5 - kStep},
                          {-70, 5, -70 + 40 * kStep, 5 - kStep},
                          {1, 0.01f, 0, 0},
                          {-1, 0.01f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sideways);
        b.velocity.z = c.sideways;
        b.spinRate = c.spin;
        const float fall = b.velocity.y;
        bed.step(kStep);
        EXPECT_FLOAT_EQ(b.velocity.z, c.sidewaysAfter);
        EXPECT_FLOAT_EQ(b.spinRate, c.spinAfter);
        EXPECT_FLOAT_EQ(b.velocity.y, fall - 300 * kStep);
    }
}

TEST_F(MinecartBanditTest, ShotsCountInItsBodyAndPassWhileItDies) {
    testkit::StartRecorder recorder;
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    MinecartBandit& b = bandit({0, 5, 0});
    b.linkedEvent = 0;
    // The body reaches 3 to each side, 4 below and 20 above the unit.
    EXPECT_EQ(b.hit(nullptr, {3, 0, 0}, {5, 10, 0}, 1, 0, {}), 0);
    EXPECT_EQ(b.hit(nullptr, {-2, 25, 0}, {2, 30, 0}, 1, 0, {}), 0);
    EXPECT_EQ(b.hit(nullptr, {-2, -5, 0}, {2, 1.01f, 0}, 1, 0, {}), 1);
    EXPECT_FLOAT_EQ(b.health, 2.0f);
    EXPECT_FLOAT_EQ(b.hitFlash, 1.0f);
    ASSERT_EQ(recorder.of(Kind::Sound, "hit").size(), 1u);
    EXPECT_FLOAT_EQ(recorder.of(Kind::Sound, "hit")[0].position.y, 5.0f);
    EXPECT_FALSE(b.dying);

    // Through the world's box query, as a bullet strikes: the second hit of 1 leaves it standing,
    // the third knocks it out; from then on the query finds nothing to stop at.
    const Vec3 shotMin{-1, 8, 0}, shotMax{1, 10, 0};
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, shotMin, shotMax, 1, 0, {}, false), 1);
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, shotMin, shotMax, 1, 0, {}, false), 1);
    EXPECT_TRUE(b.dying);
    EXPECT_EQ(event->spawnDones, 1);
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, shotMin, shotMax, 5, 0, {}, false), 0);
    bed.step(kStep);
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, shotMin, shotMax, 5, 0, {}, false), 0);
    EXPECT_FLOAT_EQ(b.health, 0.0f);
    EXPECT_EQ(event->spawnDones, 1);
    EXPECT_EQ(recorder.of(Kind::Sound, "hit").size(), 3u);
}

TEST_F(MinecartBanditTest, ABanditWithoutSkeletonStillRidesAndDies) {
    // A mesh without a file: no submeshes, no skeleton, no "idle", "die2" or pelvis.
    Quat right;
    Quorvan::quatFromAxisAngle(right, 1.5707963f, Vec3{0, 1, 0});
    auto& b = *static_cast<MinecartBandit*>(
        bed.spawn(ThingyType::MinecartBandit, "enemies/nosuchbandit", {0, 5, 0}, right));
    EXPECT_EQ(b.unit->skeleton, nullptr);
    bed.step(kStep);
    EXPECT_EQ(b.hit(nullptr, {-1, 0, 0}, {1, 10, 0}, 3, 0, {}), 1);
    EXPECT_TRUE(b.dying);
    bed.run(1.2f, kStep);
    EXPECT_FALSE(alive(&b));
}

TEST_F(MinecartBanditTest, TheHitTintCoversBodyAndCart) {
    MinecartBandit& b = bandit({0, 5, 0});
    ASSERT_FALSE(b.unit->submeshes.empty());
    ASSERT_FALSE(b.cartUnit->submeshes.empty());
    b.hitFlash = 1;
    b.updateHitFlash(0, 0.1f);
    EXPECT_NEAR(b.hitFlash, 0.7f, 1e-6f);
    const float f = 0.21f;
    for (Quorvan::Unit* unit : {b.unit, b.cartUnit})
        for (const Quorvan::SubMeshInstance& instance : unit->submeshes) {
            EXPECT_NEAR(instance.material->colour[0], b.colour[0] * (1 - f) + 0.5f * f, 1e-5f);
            EXPECT_NEAR(instance.material->colour[1], b.colour[1] * (1 - f), 1e-5f);
            EXPECT_NEAR(instance.material->colour[3], b.colour[3] * (1 - f) + f, 1e-5f);
        }
    // At 0 it is still written: the base colour.
    b.hitFlash = 0;
    b.updateHitFlash(0, 0.1f);
    EXPECT_FLOAT_EQ(b.cartUnit->submeshes[0].material->colour[1], b.colour[1]);
}

}  // namespace
