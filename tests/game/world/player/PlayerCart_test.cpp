// The running player's cart-riding state on rails of the test's own (RailThingy, type id 42) with a
// mine cart (41): the drop into the seat, the speed along flat and rising rails, the jump and its
// hold, the run off the last rail along its slope, the last of several rails deciding, a hit
// that throws the cart about with the rider still in it, and the rider kept in his cart where it runs
// through rock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/world/RailThingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerCartState.h"
#include "game/world/player/PlayerInAirState.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/StartRecorder.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;
constexpr std::uint32_t kJump = 1;

struct CartLevel {
    // The level's tiles drawn in rows (top first, the last at originY), from x 0.
    explicit CartLevel(const std::vector<std::string>& rows = {}, float originY = 0.0f)
        : level(rows, 0.0f, originY) {}

    // A rail through the points and a cart on its first point.
    RailThingy& rail(const std::vector<Vec3>& points) {
        auto* r = static_cast<RailThingy*>(
            level.world().spawnThingy(ThingyType::RailThingy, "", Vec3{}, Quorvan::Quat{}));
        for (const Vec3& p : points) r->addPoint(p.x, p.y, p.z);
        return *r;
    }
    Thingy& cart(Vec3 at) {
        return *level.world().spawnThingy(ThingyType::Minecart, "minecart", at, Quorvan::Quat{});
    }
    // A player dropped into the cart from `above` over its origin: it lands on top in its first air
    // step and rides from then on.
    PlayerStandard& rider(Thingy& cart, float above = 9.0f) {
        PlayerStandard& p = level.spawn(cart.unit->position + Vec3{0, above, 0});
        level.hold(Vec3{});
        level.steps(2, kStep);
        return p;
    }
    // A flat rail at y 0 out to x, a cart on it at x 20 and a rider in it.
    PlayerStandard& ridingFlat(float length) {
        rail({{0, 0, 0}, {length, 0, 0}});
        return rider(cart(Vec3{20, 5, 0}));
    }
    PlayerCartState& state(PlayerStandard& p) {
        return *static_cast<PlayerCartState*>(p.states[PlayerStandard::kInCart]);
    }

    testkit::PlayerLevel level;
};

TEST(PlayerCart, TheRiderDropsIntoTheSeatAndLandsThenRidesAtTheCartsOrigin) {
    CartLevel l;
    l.rail({{0, 0, 0}, {2000, 0, 0}});
    Thingy& cart = l.cart(Vec3{20, 5, 0});
    PlayerStandard& p = l.rider(cart);
    ASSERT_EQ(p.stateIndex, PlayerStandard::kInCart);
    EXPECT_EQ(p.ridden(), &cart);
    PlayerCartState& s = l.state(p);
    EXPECT_GT(s.riderOffset.y, 8.0f);
    EXPECT_FALSE(p.unit->skeleton->isPlaying("land"));
    int guard = 0;
    while (s.riderOffset.y > 0.0f && ++guard < 60) l.level.step(kStep);
    EXPECT_FLOAT_EQ(s.riderOffset.y, 0.0f);
    // Under gravity 300 from about 9 up: a quarter of a second.
    EXPECT_GT(guard, 12);
    EXPECT_LT(guard, 18);
    EXPECT_TRUE(p.unit->skeleton->isPlaying("land"));
    l.level.steps(30, kStep);
    EXPECT_NEAR(p.unit->position.x, cart.unit->position.x, 1e-3f);
    EXPECT_NEAR(p.unit->position.y, cart.unit->position.y, 1e-3f);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInCart);
}

// What holds him up is the cart while he rides it; a teleport out of it leaves it his last cart, but
// not his floor.
TEST(PlayerCart, TheCartHoldsHimUpOnlyWhileHeRidesIt) {
    CartLevel l;
    PlayerStandard& p = l.ridingFlat(2000);
    Thingy& cart = *p.ridden();
    EXPECT_EQ(p.floorObject(), &cart);
    p.teleport(500, 200, 0);
    l.level.step(kStep);
    ASSERT_EQ(p.stateIndex, PlayerStandard::kInAir);
    EXPECT_EQ(p.ridden(), &cart);
    EXPECT_EQ(p.floorObject(), nullptr);
}

// Inside the cart's box (14 to each side, 21 below and 10 above its origin) the nearest of its top,
// bottom and sides decides: the top boards it, a side or the bottom pushes the player out there.
TEST(PlayerCart, AFallingPlayerInsideTheCartsBoxBoardsOnlyWhereItsTopIsNearest) {
    struct Row {
        Vec3 offset;  // the player's feet from the cart's origin
        bool boards;
        float pushedX;  // the feet's x from the cart's origin when pushed out
    };
    const Row rows[] = {{{7, 4.5f, 0}, true, 0},
                        {{8, 3.5f, 0}, false, 14},
                        {{-7, 4.5f, 0}, true, 0},
                        {{-8, 3.5f, 0}, false, -14}};
    for (const Row& r : rows) {
        CartLevel l;
        l.rail({{0, 0, 0}, {2000, 0, 0}});
        Thingy& cart = l.cart(Vec3{100, 5, 0});
        PlayerStandard& p = l.level.spawn(cart.unit->position + r.offset);
        auto& air = *static_cast<PlayerInAirState*>(p.states[PlayerStandard::kInAir]);
        EXPECT_EQ(air.checkCartLanding(), r.boards) << r.offset.x << ", " << r.offset.y;
        if (r.boards) {
            EXPECT_EQ(p.ridden(), &cart);
        } else {
            EXPECT_FLOAT_EQ(p.unit->position.x - cart.unit->position.x, r.pushedX);
            EXPECT_FLOAT_EQ(p.contactNormal.x, r.pushedX > 0 ? 1.0f : -1.0f);
        }
    }
}

TEST(PlayerCart, TheCartRunsAt100OnTheFlatAndSlowerUphill) {
    {
        CartLevel l;
        PlayerStandard& p = l.ridingFlat(2000);
        Thingy& cart = *p.ridden();
        PlayerCartState& s = l.state(p);
        l.level.steps(30, kStep);
        EXPECT_NEAR(s.cartVelocity.x, 50.0f, 2.0f) << "100 a second squared from standstill";
        l.level.steps(60, kStep);
        EXPECT_FLOAT_EQ(s.cartVelocity.x, 100.0f);
        EXPECT_FLOAT_EQ(cart.unit->position.y, 5.0f) << "on the rail, 5 above it";
        // The view leads the ride as running does, but out to 40.
        EXPECT_FLOAT_EQ(p.cameraOffsetSpeed, 30.0f);
        EXPECT_FLOAT_EQ(p.cameraOffset.x, 40.0f);
        EXPECT_FALSE(s.airborne);
    }
    CartLevel l;
    // Rising at 30 degrees.
    const float rise = std::tan(0.5235988f);
    l.rail({{0, 0, 0}, {2000, 2000 * rise, 0}});
    Thingy& cart = l.cart(Vec3{20, 20 * rise + 5, 0});
    PlayerStandard& p = l.rider(cart);
    PlayerCartState& s = l.state(p);
    l.level.steps(180, kStep);
    EXPECT_NEAR(s.slopeAngle, 0.5235988f, 1e-3f);
    EXPECT_NEAR(s.cartVelocity.x, 100.0f - 30.0f * std::sin(s.slopeAngle), 1e-2f);
    EXPECT_NEAR(p.rollAngle, 0.85f * s.slopeAngle, 1e-5f) << "the rider leans with the cart";
    EXPECT_NEAR(cart.unit->rotation.z, std::sin(s.slopeAngle / 2.0f), 1e-5f);
}

TEST(PlayerCart, AJumpLeavesAt85AndHoldingJumpKeepsGravityLowFor0Point35Seconds) {
    struct Case {
        int heldSteps;  // steps jump stays down after the press step
        int lowSteps;   // steps of reduced gravity seen
    };
    for (const Case c : {Case{5, 5}, Case{40, 20}}) {
        CartLevel l;
        PlayerStandard& p = l.ridingFlat(2000);
        PlayerCartState& s = l.state(p);
        l.level.steps(30, kStep);
        testkit::StartRecorder starts;
        l.level.hold(Vec3{}, kJump);
        l.level.step(kStep);
        ASSERT_TRUE(s.airborne);
        EXPECT_FLOAT_EQ(s.cartVelocity.y, 85.0f);
        EXPECT_EQ(starts.of(testkit::StartRecorder::Kind::Sound, "cartjump").size(), 1u);
        int low = 0;
        for (int i = 0; i < 40; ++i) {
            if (i == c.heldSteps) l.level.hold(Vec3{});
            const float vy = s.cartVelocity.y;
            const float tilt = s.targetSlopeAngle;
            l.level.step(kStep);
            const bool lowStep = std::fabs(vy - s.cartVelocity.y - 60.0f * kStep) < 1e-3f;
            if (lowStep) ++low;
            if (!s.airborne) break;
            // The nose tips toward -1, at 0.3 a second while gravity is low and 0.6 after, at most to -0.4.
            const float tipped = tilt - (1.0f + tilt) * (lowStep ? 0.3f : 0.6f) * kStep;
            EXPECT_NEAR(s.targetSlopeAngle, std::max(tipped, -0.4f), 1e-5f) << i;
        }
        EXPECT_EQ(low, c.lowSteps) << c.heldSteps;
    }
    // Tipped near its limit, the nose dips to -0.4 and stays there.
    CartLevel l;
    PlayerStandard& p = l.ridingFlat(2000);
    PlayerCartState& s = l.state(p);
    l.level.steps(30, kStep);
    l.level.hold(Vec3{}, kJump);
    l.level.step(kStep);
    l.level.hold(Vec3{});
    ASSERT_TRUE(s.airborne);
    for (float near : {-0.35f, -0.399f}) {
        s.targetSlopeAngle = near;
        l.level.step(kStep);
        ASSERT_TRUE(s.airborne);
        EXPECT_NEAR(s.targetSlopeAngle, std::max(near - (1.0f + near) * 0.6f * kStep, -0.4f), 1e-6f) << near;
    }
    l.level.step(kStep);
    EXPECT_FLOAT_EQ(s.targetSlopeAngle, -0.4f);
}

// The rider looks the way the stick leans once it leans beyond 0.3.
TEST(PlayerCart, TheRiderTurnsToAStickLeaningBeyondPoint3) {
    CartLevel l;
    PlayerStandard& p = l.ridingFlat(2000);
    l.level.steps(10, kStep);
    ASSERT_EQ(p.facing, 1);
    l.level.hold(Vec3{-0.29f, 0, 0});
    l.level.steps(2, kStep);
    EXPECT_EQ(p.facing, 1);
    l.level.hold(Vec3{-0.31f, 0, 0});
    l.level.steps(2, kStep);
    EXPECT_EQ(p.facing, -1);
    l.level.hold(Vec3{0.29f, 0, 0});
    l.level.steps(2, kStep);
    EXPECT_EQ(p.facing, -1);
    l.level.hold(Vec3{0.31f, 0, 0});
    l.level.steps(2, kStep);
    EXPECT_EQ(p.facing, 1);
}

// A jump tips the cart back by 0.3 from the tilt it shows, held between 0.2 and 0.8.
TEST(PlayerCart, AJumpTipsTheCartBackByPoint3HeldBetweenPoint2AndPoint8) {
    struct Case {
        const char* what;
        float slope;  // of the rail, radians
        float tipped;
    };
    const Case cases[] = {
        {"on the flat", 0.0f, 0.3f}, {"uphill", 0.5235988f, 0.8f}, {"downhill", -0.5235988f, 0.2f}};
    for (const Case& c : cases) {
        CartLevel l;
        const float rise = std::tan(c.slope);
        l.rail({{0, 0, 0}, {2000, 2000 * rise, 0}});
        PlayerStandard& p = l.rider(l.cart(Vec3{20, 20 * rise + 5, 0}));
        PlayerCartState& s = l.state(p);
        l.level.steps(180, kStep);
        ASSERT_NEAR(s.slopeAngle, c.slope, 1e-3f) << c.what;
        l.level.hold(Vec3{}, kJump);
        l.level.step(kStep);
        ASSERT_TRUE(s.airborne) << c.what;
        EXPECT_NEAR(s.targetSlopeAngle, c.tipped, 1e-5f) << c.what;
    }
}

TEST(PlayerCart, OffTheLastRailTheCartKeepsItsSlopeSpeedAndFallsThenLandsOnARailBelow) {
    CartLevel l;
    l.rail({{0, 100, 0}, {200, 50, 0}});  // falling toward its end at x 200
    l.rail({{250, -100, 0}, {900, -100, 0}});
    Thingy& cart = l.cart(Vec3{20, 100, 0});  // the rail at 95 under it
    PlayerStandard& p = l.rider(cart);
    PlayerCartState& s = l.state(p);
    testkit::StartRecorder starts;
    int guard = 0;
    while (!s.airborne && ++guard < 600) l.level.step(kStep);
    ASSERT_TRUE(s.airborne);
    EXPECT_GT(cart.unit->position.x, 205.0f - 2.0f);
    EXPECT_LT(s.slopeAngle, -0.2f);
    EXPECT_NEAR(s.cartVelocity.y, std::sin(s.slopeAngle) * s.cartVelocity.x, 1e-4f);
    const float vy = s.cartVelocity.y;
    l.level.step(kStep);
    EXPECT_NEAR(s.cartVelocity.y, vy - 300.0f * kStep, 1e-4f) << "falling under gravity";
    while (s.airborne && ++guard < 900) l.level.step(kStep);
    EXPECT_FALSE(s.airborne);
    EXPECT_FLOAT_EQ(s.slopeRate, 35.0f) << "a landing snaps the tilt to the rail";
    EXPECT_FLOAT_EQ(cart.unit->position.y, -95.0f);
    EXPECT_EQ(starts.of(testkit::StartRecorder::Kind::Sound, "cartland").size(), 1u);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInCart);
}

TEST(PlayerCart, WithSeveralRailsUnderTheCartTheLastToTakeItDecides) {
    for (const bool upperLast : {true, false}) {
        CartLevel l;
        if (upperLast) {
            l.rail({{0, 0, 0}, {900, 0, 0}});
            l.rail({{0, 4, 0}, {900, 4, 0}});
        } else {
            l.rail({{0, 4, 0}, {900, 4, 0}});
            l.rail({{0, 0, 0}, {900, 0, 0}});
        }
        Thingy& cart = l.cart(Vec3{20, 5, 0});
        l.rider(cart);
        l.level.steps(10, kStep);
        EXPECT_FLOAT_EQ(cart.unit->position.y, upperLast ? 9.0f : 5.0f) << upperLast;
    }
}

// The cart keeps to its rails and falls through whatever lies off their ends: its rider goes with it
// through rock and walls, and only a deadly tile reaches him.
TEST(PlayerCart, TheRiderStaysInHisCartThroughRockAndWallsAndOnlyDeadlyTilesReachHim) {
    struct Case {
        const char* what;
        std::vector<Vec3> rail;
        char fill;                 // the tile of the cells below y 5 from x 100, or of the wall
        bool wall;                 // a wall from x 200 to 220 over the rail, else a floor
        float throughX, throughY;  // the cart reaches x beyond throughX below throughY with him in it
        bool dies;
    };
    const Case cases[] = {
        {"a rail diving into rock", {{0, 30, 0}, {400, -70, 0}}, '#', false, 300, -30, false},
        {"off a rail's end into the rock below", {{0, 40, 0}, {100, 40, 0}}, '#', false, 150, -30, false},
        {"a rail through a wall", {{0, 0, 0}, {400, 0, 0}}, '#', true, 240, 10, false},
        {"off a rail's end onto spikes", {{0, 40, 0}, {100, 40, 0}}, 'X', false, 100, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cells 40 wide from x 0, 11 high from y -50.
        std::vector<std::string> rows;
        for (int iy = 10; iy >= 0; --iy) {
            const float y = -50.0f + 10.0f * static_cast<float>(iy);
            std::string row;
            for (int ix = 0; ix < 40; ++ix) {
                const float x = 10.0f * static_cast<float>(ix);
                const bool filled = c.wall ? (x >= 200 && x <= 210 && y >= 10) : (x >= 100 && y <= 0);
                row += filled ? c.fill : '.';
            }
            rows.push_back(row);
        }
        CartLevel l(rows, -50.0f);
        l.rail(c.rail);
        Thingy& cart = l.cart(Vec3{20, c.rail[0].y + 5, 0});
        PlayerStandard& p = l.rider(cart);
        ASSERT_EQ(p.stateIndex, PlayerStandard::kInCart);
        bool through = false;
        for (int i = 0; i < 300 && p.stateIndex == PlayerStandard::kInCart; ++i) {
            const float roll = p.rollAngle;
            l.level.step(kStep);
            EXPECT_LE(testkit::riderOffHisSeat(p, roll), 1e-3f) << "step " << i;
            const Vec3 at = cart.unit->position;
            if (p.stateIndex == PlayerStandard::kInCart && at.x > c.throughX && at.y < c.throughY)
                through = true;
        }
        EXPECT_TRUE(through);
        EXPECT_EQ(p.dying, c.dies);
        EXPECT_EQ(p.stateIndex, c.dies ? PlayerStandard::kHurt : PlayerStandard::kInCart);
    }
}

TEST(PlayerCart, AHitThrowsTheCartUp40AndSlowsIt30WithTheRiderStillInIt) {
    CartLevel l;
    PlayerStandard& p = l.ridingFlat(3000);
    Thingy& cart = *p.ridden();
    PlayerCartState& s = l.state(p);
    l.level.steps(90, kStep);
    ASSERT_FLOAT_EQ(s.cartVelocity.x, 100.0f);
    const Vec3 at = p.unit->position;
    const float tilt = s.targetSlopeAngle;
    ASSERT_EQ(p.hit(nullptr, at + Vec3{-2, 2, 0}, at + Vec3{2, 6, 0}, 1, 0, {}), 1);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInCart);
    EXPECT_FLOAT_EQ(p.health, 3.0f);
    EXPECT_TRUE(s.airborne);
    EXPECT_FLOAT_EQ(s.cartVelocity.y, 40.0f);
    EXPECT_FLOAT_EQ(s.cartVelocity.x, 70.0f);
    EXPECT_FLOAT_EQ(s.hurtTimer, 0.3f);
    EXPECT_FLOAT_EQ(s.slopeRate, 15.0f);
    EXPECT_FLOAT_EQ(s.targetSlopeAngle, tilt + 0.3f) << "tipped back";
    // The quick tilt eases back toward 6 at 40 a second, and the shown tilt follows at that rate.
    const float shown = s.slopeAngle, toward = s.targetSlopeAngle;
    l.level.step(kStep);
    EXPECT_NEAR(s.slopeRate, 15.0f - 40.0f * kStep, 1e-4f);
    EXPECT_NEAR(s.slopeAngle, shown + (toward - shown) * s.slopeRate * kStep, 1e-5f);
    l.level.steps(19, kStep);
    EXPECT_TRUE(p.unit->skeleton->isPlaying("idle")) << "the hit reaction over";
    l.level.steps(60, kStep);
    EXPECT_FALSE(s.airborne) << "back on the rail";
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInCart);
    EXPECT_NEAR(p.unit->position.x, cart.unit->position.x, 1e-3f);
}

}  // namespace
