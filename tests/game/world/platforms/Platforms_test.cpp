// The platform family at a fixed step: the eased path, its parameters and their order, the phase
// wrap both ways, the push out of the box with its stood-on mark, the spinning bone, and the circling,
// bouncing and falling platforms; the zero and pause values that would make positions NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/BounceShroom.h"
#include "game/world/platforms/CircleingPlatform.h"
#include "game/world/platforms/FallPlatform.h"
#include "game/world/platforms/MovingPlatform.h"
#include "tests/support/LevelBed.h"
#include "tests/support/SceneKit.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;
const Vec3 kPlayerHalf{4.5f, 9.0f, 0.0f};

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class PlatformTest : public ::testing::Test {
  protected:
    MovingPlatform* platform(Vec3 at, Quat rotation = {}) {
        return bed.spawnAs<MovingPlatform>(ThingyType::MovingPlatform, "platforms/platform", at, rotation);
    }

    testkit::LevelBed bed;
};

TEST_F(PlatformTest, ThePathRunsAlongTheSpawnRotationWithItsKeysInOrder) {
    // A half turn about y: the path runs toward -x, the mesh is shown unturned.
    MovingPlatform* back = platform({7, 8, 0}, Quat{0, 0, 1, 0});
    EXPECT_NEAR(back->path.axis.x, -1.0f, 1e-6f);
    EXPECT_EQ(back->unit->rotation.w, 1.0f);
    EXPECT_EQ(back->unit->position.x, 7.0f);  // not placed before the first key or update
    back->setParam(2, 1.0f);                  // phase 1: the end of the path
    expectNear(back->unit->position, {-53, 8, 0}, 1e-4f, "half turn");

    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> keys;
        float period, rate, range;
        bool atStart = true;  // phase 0 is the start (a negative period eases it elsewhere)
    };
    const Case cases[] = {
        {"range, then speed", {{0, 90}, {4, 30}}, 6, 1.0f / 3.0f, 90},
        {"speed, then range", {{4, 30}, {0, 90}}, 4, 0.5f, 90},
        {"a period", {{1, 8}}, 8, 0.25f, 60},
        {"a negative period runs backwards", {{1, -4}}, -4, -0.5f, 60, false},
        {"a period of 0 is ignored", {{1, 0}}, 4, 0.5f, 60},
        {"a speed of 0 is ignored", {{4, 0}}, 4, 0.5f, 60},
        {"a speed over a range of 0 is ignored", {{0, 0}, {4, 30}}, 4, 0.5f, 0},
        {"an unknown key changes nothing", {{9, 3}}, 4, 0.5f, 60},
    };
    for (const Case& c : cases) {
        MovingPlatform* p = platform({0, 0, 0});
        p->unit->position = Vec3{1, 1, 1};
        for (auto [key, value] : c.keys) p->setParam(key, value);
        EXPECT_FLOAT_EQ(p->path.period, c.period) << c.what;
        EXPECT_FLOAT_EQ(p->path.rate, c.rate) << c.what;
        EXPECT_FLOAT_EQ(p->path.range, c.range) << c.what;
        // Every key places the unit, ignored ones too: at phase 0, the start.
        EXPECT_NE(p->unit->position.y, 1.0f) << c.what;
        if (c.atStart) expectNear(p->unit->position, {0, 0, 0}, 1e-6f, c.what);
        for (int i = 0; i < 300; ++i) bed.step(kStep);
        EXPECT_TRUE(finite(p->unit->position)) << c.what;
        EXPECT_TRUE(finite(p->delta)) << c.what;
    }
}

TEST_F(PlatformTest, ThePhaseWrapsBothWaysAndTheEasedEndsMeetTheMiddle) {
    struct Wrap {
        float phase, rate, after;
    };
    const Wrap wraps[] = {
        {1.5f, 0.5f, 2.0f},    // exactly 2 stays
        {1.51f, 0.5f, 0.01f},  // beyond 2 wraps once
        {0.2f, 0.5f, 0.7f},
        {0.1f, -0.5f, 1.6f},  // a negative rate wraps below 0 instead of running off the path
    };
    for (const Wrap& w : wraps) {
        PlatformPath path;
        path.phase = w.phase;
        path.rate = w.rate;
        advancePhase(path, 1.0f);
        EXPECT_NEAR(path.phase, w.after, 1e-5f) << w.phase << " at " << w.rate;
    }

    // The pieces meet in position at 0.7 t and 1 - 0.7 t.
    const float t = 0.2f;
    EXPECT_NEAR(easedLegFraction(t - 1e-6f, t), 0.7f * t, 1e-5f);
    EXPECT_NEAR(easedLegFraction(t, t), 0.7f * t, 1e-6f);
    EXPECT_NEAR(easedLegFraction(1.0f - t + 1e-6f, t), 1.0f - 0.7f * t, 1e-5f);
    EXPECT_NEAR(easedLegFraction(0.5f, t), 0.5f, 1e-6f);
    // An empty middle: the end piece from q = t on, and no 0 / 0 at t = q = 0.5.
    EXPECT_NEAR(easedLegFraction(0.5f, 0.5f), 0.65f, 1e-6f);
    EXPECT_NEAR(easedLegFraction(0.4999f, 0.5f), 0.35f, 1e-3f);
    EXPECT_NEAR(easedLegFraction(0.5f, 0.6f), 0.7f * 0.25f / 0.6f, 1e-6f);
    EXPECT_NEAR(easedLegFraction(0.6f, 0.6f), 1.0f - 0.7f * 0.16f / 0.6f, 1e-6f);

    // A period making t exactly 0.5, stopped at the middle of its leg.
    MovingPlatform* p = platform({0, 0, 0});
    p->setParam(1, 1.6f);  // t = 2 x 0.4 / 1.6
    p->setParam(2, 0.5f);
    EXPECT_NEAR(p->unit->position.x, 0.65f * 60.0f, 1e-3f);
    // Without easing, just past phase 1 it is on its way back, where it was as much before the end on its way
    // out.
    p->setParam(3, 0.0f);
    p->setParam(2, 0.9f);
    EXPECT_NEAR(p->unit->position.x, 54.0f, 1e-3f);
    p->setParam(2, 1.1f);
    EXPECT_NEAR(p->unit->position.x, 54.0f, 1e-3f);

    // Over the default cycle (4 s) the platform goes to the end and back, recording each step's move.
    MovingPlatform* q = platform({0, 0, 0});
    float furthest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        const Vec3 before = q->unit->position;
        bed.step(kStep);
        expectNear(q->delta, q->unit->position - before, 1e-5f, "delta");
        furthest = std::max(furthest, q->unit->position.x);
        if (i == 119) {
            EXPECT_NEAR(q->unit->position.x, 60.0f, 1e-3f);
        }
    }
    EXPECT_NEAR(furthest, 60.0f, 1e-3f);
    EXPECT_NEAR(q->unit->position.x, 0.0f, 1e-3f);
    EXPECT_EQ(q->stoodOn, 0);
}

TEST_F(PlatformTest, BoxesArePushedToTheNearestSideAndMarkTheTop) {
    testkit::fillTileGrid(bed.tiles, {"##....."}, -20.0f, 0.0f);  // solid ground at x -20 and -10, top at y 5
    // The default box around (0, 10): x -5..15, y 5..15.
    struct Case {
        const char* what;
        int typeId;
        Vec3 at;
        bool touches;
        Vec3 pushedTo, normal;
        int stoodOn;
    };
    const Case cases[] = {
        {"beside, not touching", ThingyType::MovingPlatform, {-10, 8, 0}, false, {-10, 8, 0}, {0, 0, 0}, 0},
        // Touching edges count as touching, on each face.
        {"an edge touch is pushed",
         ThingyType::MovingPlatform,
         {-9.5f, 8, 0},
         true,
         {-9.5f, 8, 0},
         {-1, 0, 0},
         0},
        {"a touch on the right edge",
         ThingyType::MovingPlatform,
         {19.5f, 9, 0},
         true,
         {19.5f, 9, 0},
         {1, 0, 0},
         0},
        {"a touch on the bottom edge",
         ThingyType::MovingPlatform,
         {5, -13, 0},
         true,
         {5, -13, 0},
         {0, -1, 0},
         0},
        {"a touch on the top edge stands",
         ThingyType::MovingPlatform,
         {5, 15, 0},
         true,
         {5, 15, 0},
         {0, 1, 0},
         1},
        {"landing on top", ThingyType::MovingPlatform, {5, 14, 0}, true, {5, 15, 0}, {0, 1, 0}, 1},
        {"a tie of top and left goes on top",
         ThingyType::MovingPlatform,
         {-6.5f, 12, 0},
         true,
         {-6.5f, 15, 0},
         {0, 1, 0},
         1},
        {"head from below", ThingyType::MovingPlatform, {5, -10, 0}, true, {5, -13, 0}, {0, -1, 0}, 0},
        {"pushed right", ThingyType::MovingPlatform, {18, 9, 0}, true, {19.5f, 9, 0}, {1, 0, 0}, 0},
        {"above the top", ThingyType::MovingPlatform, {5, 15.5f, 0}, false, {5, 15.5f, 0}, {0, 0, 0}, 0},
        // Standing on the ground beside it counts for the rail platform only.
        {"ground beside a plain platform",
         ThingyType::MovingPlatform,
         {-9.5f, 5, 0},
         true,
         {-9.5f, 5, 0},
         {-1, 0, 0},
         0},
        {"ground beside the rail platform",
         ThingyType::ControlledPlatform,
         {-9.5f, 5, 0},
         true,
         {-9.5f, 5, 0},
         {-1, 0, 0},
         1},
    };
    for (const Case& c : cases) {
        MovingPlatform* p = platform({0, 10, 0});
        p->typeId = c.typeId;
        p->lastPushPosition = Vec3{99, 99, 99};
        Vec3 normal{7, 7, 7}, position = c.at, velocity{3, -4, 0};
        EXPECT_EQ(p->collideBox(&normal, &position, &kPlayerHalf, &velocity), &normal) << c.what;
        expectNear(position, c.pushedTo, 1e-5f, c.what);
        expectNear(normal, c.normal, 0.0f, c.what);
        EXPECT_EQ(p->stoodOn, c.stoodOn) << c.what;
        expectNear(p->lastPushPosition, c.touches ? c.pushedTo : Vec3{99, 99, 99}, 1e-5f, c.what);
        expectNear(velocity, {3, -4, 0}, 0.0f, c.what);  // the base push never changes it
    }

    MovingPlatform* p = platform({0, 10, 0});
    p->delta = Vec3{1, 2, 3};
    Vec3 out;
    EXPECT_EQ(p->getDelta(&out, 500, -500, 9), &out);  // whatever the point
    expectNear(out, {1, 2, 3}, 0.0f, "delta");
    EXPECT_TRUE(p->containsPoint(0, 10, 77));
    EXPECT_TRUE(p->containsPoint(14.9f, 14.9f, 0));
    // The border is outside, on every side.
    EXPECT_FALSE(p->containsPoint(-5, 10, 0));
    EXPECT_FALSE(p->containsPoint(15, 10, 0));
    EXPECT_FALSE(p->containsPoint(0, 5, 0));
    EXPECT_FALSE(p->containsPoint(0, 15, 0));
    EXPECT_TRUE(bed.world().isPointInPlatform(0, 10, 0));
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Platforms, nullptr, {-1000, -1000, 0}, {1000, 1000, 0}, 1, 0,
                                 {}, true),
              0);

    auto* shroomTop =
        bed.spawnAs<MovingPlatform>(ThingyType::MovingPlatform, "tiles/forest/p1shroom", {0, 0, 0});
    expectNear(shroomTop->boxSize, {10, 4, 20}, 0.0f, "p1shroom size");
    expectNear(shroomTop->boxAnchor, {5, 2, 10}, 0.0f, "p1shroom anchor");
}

TEST_F(PlatformTest, ASecondBoneSpinsAboutYAndAOneBoneSkeletonIsLeftAlone) {
    MovingPlatform* p = platform({0, 0, 0});
    ASSERT_NE(p->unit->skeleton, nullptr);
    ASSERT_GE(p->unit->skeleton->bones.size(), 2u);
    bed.step(0.1f);
    const float half = 7.5f * bed.now();
    Quat expected;
    Quorvan::quatMultiply(expected, p->unit->skeleton->bones[1].bindLocalRotation,
                          Quat{std::cos(half), 0, std::sin(half), 0});
    const Quat& spun = p->unit->skeleton->bones[1].localRotation;
    EXPECT_NEAR(spun.w, expected.w, 1e-5f);
    EXPECT_NEAR(spun.y, expected.y, 1e-5f);
    EXPECT_NEAR(spun.x, expected.x, 1e-5f);
    EXPECT_NEAR(spun.z, expected.z, 1e-5f);

    // A platform mesh with a single bone has no bone 1 to write.
    Quorvan::SkeletonData oneBone = testkit::makeSkeleton({{"root", -1, {0, 0, 0}}});
    MovingPlatform* plain =
        bed.spawnAs<MovingPlatform>(ThingyType::MovingPlatform, "props/unskinned", {0, 0, 0});
    ASSERT_EQ(plain->unit->skeleton, nullptr);
    plain->unit->skeleton = new Quorvan::Skeleton(&oneBone);
    plain->unit->skeleton->timer = plain->unit->timer;
    const Quat rest = plain->unit->skeleton->bones[0].localRotation;
    bed.step(0.1f);
    EXPECT_EQ(plain->unit->skeleton->bones[0].localRotation.y, rest.y);
    plain->dead = true;  // gone, with its skeleton, before the record it reads
    bed.step(0.1f);
}

TEST_F(PlatformTest, AFallPlatformShakesAfterOneTouchThenFallsForGood) {
    auto* p = bed.spawnAs<FallPlatform>(ThingyType::FallPlatform, "platforms/fallplatform", {0, 0, 0});
    expectNear(p->boxSize, {10, 10, 20}, 0.0f, "size");
    expectNear(p->boxAnchor, {5, 5, 10}, 0.0f, "anchor: the box about its cell");
    bed.step(kStep);
    EXPECT_EQ(p->shakeTime, 0.0f);  // untouched, it stands still
    Vec3 normal, feet{0, 4, 0}, velocity;
    p->collideBox(&normal, &feet, &kPlayerHalf, &velocity);  // touched for one frame
    ASSERT_EQ(normal.y, 1.0f);

    for (int i = 0; i < 20; ++i) {  // a third of a second: shaking in place
        bed.step(kStep);
        // Half a unit either way, at 80 radians per second of shake.
        EXPECT_NEAR(p->unit->position.x, 0.5f * std::sin(80.0f * p->shakeTime), 1e-5f) << i;
        EXPECT_EQ(p->basePosition.y, 0.0f);
        expectNear(p->delta, {0, 0, 0}, 0.0f, "the shake carries no rider");
    }
    int more = 0;
    for (; p->velocity.y == 0.0f && more < 10; ++more) bed.step(kStep);
    EXPECT_LE(more, 3);  // the fall starts once 0.35 s have passed
    EXPECT_GT(p->shakeTime, 0.35f);
    const float jitter = p->unit->position.x;
    float previous = p->velocity.y;
    for (int i = 0; i < 120; ++i) {
        bed.step(kStep);
        EXPECT_NEAR(p->velocity.y, std::max(previous - 4.0f, -65.0f), 1e-3f);
        EXPECT_NEAR(p->delta.y, p->velocity.y * kStep, 1e-4f);
        EXPECT_EQ(p->unit->position.x, jitter);  // frozen once the shake stopped
        previous = p->velocity.y;
    }
    EXPECT_EQ(p->velocity.y, -65.0f);
    EXPECT_EQ(p->stoodOn, 1);  // never cleared
}

TEST_F(PlatformTest, ABounceShroomWobblesByTheLandingAndWaitsForItsCooldown) {
    struct Case {
        float landing;
        bool big;
        float amplitude;
    };
    // Faster than 100 down is the big bounce: just past it and exactly at it.
    for (const Case& c :
         {Case{-130, true, 0.5f}, Case{-101, true, 0.5f}, Case{-100, false, 0.3f}, Case{-80, false, 0.3f}}) {
        auto* s = bed.spawnAs<BounceShroom>(ThingyType::BounceShroom, "platforms/shroom", {0, 0, 0});
        EXPECT_EQ(s->path.rate, 0.0f);
        Vec3 normal, feet{0, 9, 0}, velocity{0, c.landing, 0};
        s->collideBox(&normal, &feet, &kPlayerHalf, &velocity);
        EXPECT_EQ(normal.y, 1.0f);
        EXPECT_EQ(s->bigBounce, c.big);
        EXPECT_EQ(s->wobbleTime, 1.0f);
        float peak = 0.0f;
        for (int i = 0; i < 120; ++i) {
            bed.step(kStep);
            peak = std::max(peak, std::fabs(s->unit->scale.y - 1.0f));
            EXPECT_NEAR(s->boxSize.y, 10.0f * s->unit->scale.y, 1e-5f);  // the top follows the stretch
            EXPECT_NEAR(s->unit->scale.x, 2.0f - s->unit->scale.y, 1e-5f);
            Vec3 carried;
            s->getDelta(&carried, 0, 0, 0);
            EXPECT_NEAR(carried.y, (s->unit->scale.y - s->previousScaleY) * 10.0f, 1e-5f);
        }
        EXPECT_NEAR(peak, c.amplitude, 0.02f) << c.landing;
    }

    auto* s = bed.spawnAs<BounceShroom>(ThingyType::BounceShroom, "platforms/shroom", {0, 0, 0});
    auto land = [&](float vy) {  // onto the top, wherever the wobble has it
        Vec3 normal, feet{0, s->boxSize.y - 1.0f, 0}, velocity{0, vy, 0};
        s->collideBox(&normal, &feet, &kPlayerHalf, &velocity);
        return normal;
    };
    land(-130);
    // Standing on it holds the cooldown: a new landing after 0.5 s starts no second wobble.
    for (int i = 0; i < 30; ++i) {
        bed.step(kStep);
        land(0);
    }
    const float wobbling = s->wobbleTime;
    EXPECT_LT(wobbling, 1.0f);
    EXPECT_EQ(s->bounceCooldown, 0.3f);
    land(-80);
    EXPECT_EQ(s->wobbleTime, wobbling);
    EXPECT_TRUE(s->bigBounce);
    // With nobody on it the cooldown runs out, and the next landing bounces again.
    for (int i = 0; i < 20; ++i) bed.step(kStep);
    EXPECT_LE(s->bounceCooldown, 0.0f);
    land(-80);
    EXPECT_EQ(s->wobbleTime, 1.0f);
    EXPECT_FALSE(s->bigBounce);

    // A rising box over a growing mushroom is lifted but not standing: the stretch throws it.
    int lifted = 0;
    for (int i = 0; i < 60 && lifted == 0; ++i) {
        bed.step(kStep);
        if (s->unit->scale.y <= s->previousScaleY) continue;
        Vec3 normal, feet{0, s->boxSize.y - 1.0f, 0}, velocity{0, 40, 0};
        s->collideBox(&normal, &feet, &kPlayerHalf, &velocity);
        EXPECT_EQ(normal.y, 0.0f);
        EXPECT_NEAR(feet.y, s->boxSize.y, 1e-5f);
        EXPECT_EQ(s->stoodOn, 0);
        ++lifted;
    }
    EXPECT_EQ(lifted, 1);

    // Over a still mushroom a rising box stands, as on any platform.
    auto* still = bed.spawnAs<BounceShroom>(ThingyType::BounceShroom, "platforms/shroom", {200, 0, 0});
    bed.step(kStep);
    ASSERT_EQ(still->unit->scale.y, still->previousScaleY);
    Vec3 normal, feet{200, still->boxSize.y - 1.0f, 0}, velocity{0, 40, 0};
    still->collideBox(&normal, &feet, &kPlayerHalf, &velocity);
    EXPECT_EQ(normal.y, 1.0f);
    EXPECT_EQ(still->stoodOn, 1);
}

TEST_F(PlatformTest, ACirclingPlatformSwingsOverTheTopAndRestsAtTheEnds) {
    auto* c = bed.spawnAs<CircleingPlatform>(ThingyType::CircleingPlatform, "platforms/platform", {0, 0, 0});
    expectNear(c->boxSize, {20, 5, 20}, 0.0f, "size");
    expectNear(c->unit->position, {-5, 35, 0}, 1e-4f, "placed at angle 0, 35 above its centre");
    // Unset, it circles once in 5 s, clockwise from the top.
    bed.step(1.25f);
    expectNear(c->unit->position, {30, 0, 0}, 1e-3f, "a quarter turn in 1.25 s");
    c->setParam(2, 1);  // arc mode, the default angles
    struct Point {
        float phase;
        Vec3 at;
    };
    const Point swing[] = {
        {0.0f, {-40, 0, 0}},  // from the left, centre - (35, 0), less the anchor
        {0.5f, {-5, 35, 0}},  // over the top
        {1.0f, {30, 0, 0}},   // to the right
        {1.5f, {-5, 35, 0}},  // and back
    };
    for (const Point& p : swing) {
        c->setParam(0, p.phase);
        expectNear(c->unit->position, p.at, 1e-3f, "swing at " + std::to_string(p.phase));
    }

    c->setParam(0, 0);
    c->setParam(1, 4);  // a swing of 4 s: 2 s each way
    EXPECT_FLOAT_EQ(c->path.rate, 0.5f);
    for (int i = 0; i < 60; ++i) bed.step(kStep);
    expectNear(c->unit->position, {-5, 35, 0}, 1e-2f, "after 1 s");

    // A rest of 1 s in each 2 s leg comes at its end: over the top at a quarter, resting by three.
    c->setParam(8, 1);
    const Point resting[] = {
        {0.25f, {-5, 35, 0}}, {0.5f, {30, 0, 0}}, {0.75f, {30, 0, 0}}, {0.99f, {30, 0, 0}}};
    for (const Point& p : resting) {
        c->setParam(0, p.phase);
        expectNear(c->unit->position, p.at, 1e-3f, "resting at " + std::to_string(p.phase));
    }
    // A rest of half the period or more keeps a moving share: no division by zero, the end reached.
    for (float pause : {2.0f, 3.0f}) {
        c->setParam(8, pause);
        for (float phase : {0.001f, 0.3f, 0.9f}) {
            c->setParam(0, phase);
            EXPECT_TRUE(finite(c->unit->position)) << pause << " " << phase;
        }
        expectNear(c->unit->position, {30, 0, 0}, 1e-3f, "the end of the leg");
    }

    // Degrees per second, taken as phase units per second; the period from the arc.
    c->setParam(8, 0);
    c->setParam(4, 90);
    EXPECT_NEAR(c->path.rate, kPi / 2.0f, 1e-6f);
    EXPECT_NEAR(c->path.period, 4.0f, 1e-5f);

    // Circles: a negative period runs the other way, wrapping below 0; a period of 0 is ignored.
    auto* round =
        bed.spawnAs<CircleingPlatform>(ThingyType::CircleingPlatform, "platforms/platform", {0, 0, 0});
    round->setParam(7, 10);
    round->setParam(1, -4);
    EXPECT_FLOAT_EQ(round->path.period, 4.0f);
    EXPECT_FLOAT_EQ(round->path.rate, -0.25f);
    round->setParam(1, 0);
    EXPECT_FLOAT_EQ(round->path.rate, -0.25f);
    bed.step(1.0f);  // a quarter turn back: the circle point 10 left of the centre
    EXPECT_NEAR(round->path.phase, 1.75f, 1e-5f);
    expectNear(round->unit->position, {-15, 0, 0}, 1e-3f, "a quarter turn back");
    expectNear(round->delta, {-10, -10, 0}, 1e-3f, "its move");
}

}  // namespace
