// The plank and the log at a fixed step: the plank's swing under a rider, its friction and its
// limits, the edges that stop being tops past 0.26 pi, the top's reach past its ends, the hard-landing
// slide, walls and undersides (a sloped one met at its lower side), the delta of a turned point and
// the constant spin; the spin the log takes from who stands on it or pushes it, the three quarters of
// its roll it shows, its stop at walls with and without a caught box and none in constant spin, the
// way it gives at rest to a box pushed out of it into a wall, its crush, its landing thresholds, its
// end past the maximum distance and a rider left standing on it as it goes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/CylinderPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TestTypeIds.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;
const Vec3 kPlayerHalf{4.5f, 9.0f, 0.0f};

// An enemy (group Enemies) that counts the strikes it takes.
class Crushable : public Thingy {
  public:
    explicit Crushable(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies) {}
    int hit(Thingy*, Vec3, Vec3, float damage, int, Vec3) override {
        ++hits;
        lastDamage = damage;
        return 1;
    }
    int hits = 0;
    float lastDamage = 0.0f;
};
constexpr int kCrushableType = testkit::TestTypeId::Crushable;

class TurningPlatforms : public ::testing::Test {
  protected:
    testkit::ClassOverride crushables_{kCrushableType,
                                       [](Quorvan::Unit* unit) -> Thingy* { return new Crushable(unit); }};

    RotatingPlatform& plank(Vec3 at = {}, const std::string& mesh = "platforms/platform") {
        return *bed.spawnAs<RotatingPlatform>(ThingyType::RotatingPlatform, mesh, at);
    }
    CylinderPlatform& log(Vec3 at = {}) {
        return *bed.spawnAs<CylinderPlatform>(ThingyType::CylinderPlatform, "platforms/log", at);
    }
    // An enemy whose bounds span 1 across and 1 up from its position.
    Crushable& enemy(Vec3 at) {
        const std::string mesh = "test/crushable" + std::to_string(enemies_++);
        Quorvan::MeshData* data = bed.engine.managers->unitManager->getMesh(mesh);
        data->boxMin = Vec3{-0.5f, 0, -0.5f};
        data->boxMax = Vec3{0.5f, 1, 0.5f};
        return *bed.spawnAs<Crushable>(kCrushableType, mesh, at);
    }
    // The plank's top at x, turned by its angle about its centre (the pivot when unanchored).
    static float topAt(const RotatingPlatform& p, float x) {
        const float a = p.angle, h = p.boxSize.y / 2.0f;
        const Vec3 c = p.unit->position;
        return c.y + h / std::cos(a) + (x - c.x) * std::tan(a);
    }

    testkit::LevelBed bed;

  private:
    int enemies_ = 0;
};

// ---- The plank ------------------------------------------------------------------------------------

TEST_F(TurningPlatforms, ARiderTenRightOfThePivotTurnsThePlankByFifteenDtForFiveUpdates) {
    RotatingPlatform& p = plank();
    EXPECT_EQ(p.boxSize.x, 60.0f);
    EXPECT_EQ(plank({0, 50, 0}, "tiles/cave/rotplatform").boxSize.y, 20.0f);
    // The push alone: no friction, no spring.
    p.friction = 0.0f;
    p.stiffness = 0.0f;
    Vec3 feet{10, 5.5f, 0}, v;
    Vec3 n;
    p.collideBox(&n, &feet, &kPlayerHalf, &v);
    ASSERT_EQ(n.y, 1.0f);
    EXPECT_EQ(feet.y, 5.0f);
    EXPECT_EQ(p.stoodOn, 5);
    float before = p.angularSpeed;
    for (int i = 0; i < 6; ++i) {
        p.update(0, kStep);
        const float change = p.angularSpeed - before;
        EXPECT_NEAR(change, i < 5 ? -15.0f * kStep : 0.0f, 1e-5f) << "update " << i;
        before = p.angularSpeed;
    }

    // With friction and the spring, a rider kept on the plank for seconds: the speed stays within
    // 2.3 and the angle within a quarter turn; a hard landing kicks at most 60 times harder.
    RotatingPlatform& swing = plank({200, 0, 0});
    float largest = 0.0f, lowest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Vec3 at{220, topAt(swing, 220) + 0.5f, 0};
        Vec3 fall{0, i % 60 == 0 ? -400.0f : 0.0f, 0};
        swing.collideBox(&n, &at, &kPlayerHalf, &fall);
        swing.update(0, kStep);
        EXPECT_LE(std::fabs(swing.angularSpeed), 2.3f + 1e-5f);
        EXPECT_LE(std::fabs(swing.angle), kPi / 2.0f + 1e-5f);
        largest = std::fmax(largest, std::fabs(swing.angularSpeed));
        lowest = std::fmin(lowest, swing.angle);
    }
    EXPECT_NEAR(largest, 2.3f, 1e-5f) << "the hard landings swing it to the limit";
    EXPECT_LT(lowest, -0.5f) << "the right end went down";
}

// A box landing on the plank kicks it by k = 0.4 times its downward speed, never less than standing
// (1) nor more than 60: one update's turn from a box 1 right of the pivot, without friction or spring.
TEST_F(TurningPlatforms, ALandingKicksThePlankByPoint4OfItsFallFromOneUpToSixty) {
    struct Row {
        float fall, k;
    };
    const Row rows[] = {{0, 1}, {-1, 1}, {-50, 20}, {-200, 60}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fall);
        RotatingPlatform& p = plank({300.0f * static_cast<float>(&row - rows), 0, 0});
        p.friction = 0.0f;
        p.stiffness = 0.0f;
        Vec3 feet = p.unit->position + Vec3{1, 5.5f, 0}, v{0, row.fall, 0}, n;
        p.collideBox(&n, &feet, &kPlayerHalf, &v);
        ASSERT_EQ(n.y, 1.0f);
        p.update(0, kStep);
        EXPECT_NEAR(p.angularSpeed, -0.025f * row.k * 60.0f * kStep, 1e-6f);
    }
}

// Swinging, the plank stops at a quarter turn either way.
TEST_F(TurningPlatforms, TheSwingStopsAtAQuarterTurnEitherWay) {
    for (const float way : {1.0f, -1.0f}) {
        RotatingPlatform& p = plank({way * 300.0f, 0, 0});
        p.friction = 0.0f;
        p.stiffness = 0.0f;
        p.angle = way * (kPi / 2.0f - 0.01f);
        p.angularSpeed = way * 2.0f;
        p.update(0, kStep);
        EXPECT_FLOAT_EQ(p.angle, way * kPi / 2.0f) << way;
    }
}

// The spring turns the plank back toward rest by its stiffness (20) times ten times the angle off
// rest, at most half the stiffness per second: one step of each.
TEST_F(TurningPlatforms, TheSpringPullsBackByTenTimesTheAngleOffRestUpToHalf) {
    struct Row {
        float off, pull;  // the angle off rest, and the pull per second for stiffness 1
    };
    const Row rows[] = {{0.02f, -0.2f}, {-0.03f, 0.3f}, {0.3f, -0.5f}, {-1.0f, 0.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.off);
        RotatingPlatform& p = plank({300.0f * static_cast<float>(&row - rows), 0, 0});
        p.friction = 0.0f;
        p.angle = p.restAngle + row.off;
        p.angularSpeed = 0.0f;
        p.update(0, kStep);
        EXPECT_NEAR(p.angularSpeed, 20.0f * row.pull * kStep, 1e-6f);
    }
}

TEST_F(TurningPlatforms, PastATurnOfPoint26PiTheTopIsNoTopAndAHardLandingSlides) {
    struct Case {
        float angle;
        bool lands;
    };
    for (const Case c : {Case{0.25f * kPi, true}, Case{0.27f * kPi, false}, Case{-0.25f * kPi, true}}) {
        RotatingPlatform& p = plank({0, 0, 0});
        p.setParam(1, c.angle);
        p.update(0, kStep);
        Vec3 feet{0, topAt(p, 0) + 0.5f, 0}, v;
        Vec3 n;
        p.collideBox(&n, &feet, &kPlayerHalf, &v);
        EXPECT_EQ(n.y > 0.0f, c.lands) << c.angle / kPi << " pi";
        bed.world().clear();
    }

    // Nearly upright, the left end has come round to the top and stands a box.
    RotatingPlatform& upright = plank({0, 0, 0});
    upright.setParam(1, -0.45f * kPi);
    upright.update(0, kStep);
    const float a = upright.angle;
    const Vec3 endCentre{-30.0f * std::cos(a), -30.0f * std::sin(a), 0};  // the left end's mid point
    Vec3 feet{endCentre.x, endCentre.y + 0.5f, 0}, v;
    Vec3 n;
    upright.collideBox(&n, &feet, &kPlayerHalf, &v);
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_NEAR(feet.y, endCentre.y, 0.1f);

    // On a slope of 0.2 pi a hard landing slides the box down it; a soft one does not.
    for (const float fall : {-50.0f, -5.0f}) {
        RotatingPlatform& slope = plank({100, 0, 0});
        slope.setParam(1, 0.2f * kPi);
        slope.update(0, kStep);
        Vec3 at{100, topAt(slope, 100) + 0.5f, 0};
        Vec3 velocity{0, fall, 0};
        slope.collideBox(&n, &at, &kPlayerHalf, &velocity);
        ASSERT_EQ(n.y, 1.0f);
        const float expected =
            fall < -10.0f ? std::cos(0.2f * kPi) * std::sin(0.2f * kPi) * fall * 0.7f : 0.0f;
        EXPECT_NEAR(velocity.x, expected, 1e-3f) << fall;
        EXPECT_EQ(slope.lastPushVelocity.y, fall);
    }
}

TEST_F(TurningPlatforms, ThePlanksEndsAreWallsAndItsUndersideACeiling) {
    struct Case {
        const char* what;
        Vec3 feet;
        Vec3 expected;
        Vec3 normal;
    };
    const Case cases[] = {
        {"a body reaching in from the right", {33, -10, 0}, {34.5f, -10, 0}, {1, 0, 0}},
        {"a body reaching in from the left", {-33, -10, 0}, {-34.5f, -10, 0}, {-1, 0, 0}},
        {"a head against the underside", {0, -22, 0}, {0, -23, 0}, {0, -1, 0}},
        {"clear of it", {0, -40, 0}, {0, -40, 0}, {0, 0, 0}},
    };
    RotatingPlatform& p = plank();
    for (const Case& c : cases) {
        Vec3 feet = c.feet, v, n;
        p.collideBox(&n, &feet, &kPlayerHalf, &v);
        EXPECT_NEAR(feet.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(feet.y, c.expected.y, 1e-4f) << c.what;
        EXPECT_EQ(n.x, c.normal.x) << c.what;
        EXPECT_EQ(n.y, c.normal.y) << c.what;
    }
    // The box is the turned one: on end, the plank holds points above its pivot, not beside it.
    p.setParam(1, kPi / 2.0f);
    p.update(0, kStep);
    EXPECT_TRUE(p.containsPoint(0, 25, 0));
    EXPECT_FALSE(p.containsPoint(25, 0, 0));
}

// Turned, the plank's ends lean: a body beside one meets it at the corner that lies farther out, the
// lower one on the right (raised by the turn) and the upper one on the left.
TEST_F(TurningPlatforms, ATurnedPlanksEndMeetsABodyAtItsOuterCorner) {
    RotatingPlatform& p = plank({0, 0, 0});
    const float a = 0.1f * kPi, c = std::cos(a), s = std::sin(a);
    p.setParam(1, a);
    p.update(0, kStep);
    const float lowerRight = 30.0f * c + 5.0f * s, upperLeft = -30.0f * c - 5.0f * s;
    struct Case {
        const char* what;
        Vec3 feet;
        float x;
        float normal;
    };
    // Both ends of each face lie within the body's height, 4 to 18 above the feet.
    const Case cases[] = {
        {"from the right", {33, 0, 0}, lowerRight + 4.5f, 1},
        {"from the left", {-33, -18.5f, 0}, upperLeft - 4.5f, -1},
    };
    for (const Case& k : cases) {
        Vec3 feet = k.feet, v, n;
        p.collideBox(&n, &feet, &kPlayerHalf, &v);
        EXPECT_NEAR(feet.x, k.x, 1e-3f) << k.what;
        EXPECT_EQ(n.x, k.normal) << k.what;
    }
}

// Turned steeply (0.3 pi, the right end down), the plank's lower end still walls off a body that
// reaches in under it from the right: the body is pushed out to where that face is at its head.
TEST_F(TurningPlatforms, ASteeplyTurnedPlanksLowerEndStillStopsABody) {
    RotatingPlatform& p = plank({0, 0, 0});
    const float a = -0.3f * kPi, c = std::cos(a), s = std::sin(a);
    p.setParam(1, a);
    p.update(0, kStep);
    const Vec3 upper{30.0f * c - 5.0f * s, 30.0f * s + 5.0f * c, 0},
        lower{30.0f * c + 5.0f * s, 30.0f * s - 5.0f * c, 0};
    Vec3 feet{20, -42, 0}, v, n;
    const float head = feet.y + 18.0f;  // the end's face is met at the head's height
    const float faceX = upper.x + (head - upper.y) / (lower.y - upper.y) * (lower.x - upper.x);
    p.collideBox(&n, &feet, &kPlayerHalf, &v);
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_NEAR(feet.x, faceX + 4.5f, 1e-3f);
}

TEST_F(TurningPlatforms, ARiderIsCarriedRoundThePivotAndASpinningPlankIgnoresIt) {
    RotatingPlatform& p = plank({0, 0, 0});
    p.boxAnchor = Vec3{10, 0, 0};  // the pivot 10 right of the start
    p.previousAngle = 0.0f;
    p.angle = kPi / 2.0f;
    struct Case {
        Vec3 point, delta;
    };
    // A quarter turn about (10, 0): (20, 0) goes to (10, 10), (10, 5) to (5, 0).
    for (const Case& c :
         {Case{{20, 0, 0}, {-10, 10, 0}}, Case{{10, 5, 0}, {-5, -5, 0}}, Case{{10, 0, 3}, {0, 0, 0}}}) {
        Vec3 d;
        p.getDelta(&d, c.point.x, c.point.y, c.point.z);
        EXPECT_NEAR(d.x, c.delta.x, 1e-4f);
        EXPECT_NEAR(d.y, c.delta.y, 1e-4f);
        EXPECT_NEAR(d.z, c.delta.z, 1e-4f);
    }

    // Key 0: a constant 2 radians a second, past a quarter turn, whoever stands on it.
    RotatingPlatform& spinner = plank({100, 0, 0});
    spinner.setParam(0, 2.0f);
    for (int i = 0; i < 60; ++i) {
        Vec3 feet{130, topAt(spinner, 130) + 0.5f, 0}, v{0, -300, 0}, n;
        spinner.collideBox(&n, &feet, &kPlayerHalf, &v);
        spinner.update(0, kStep);
    }
    EXPECT_FLOAT_EQ(spinner.angularSpeed, 2.0f);
    EXPECT_NEAR(spinner.angle, 2.0f, 1e-3f);
}

TEST_F(TurningPlatforms, FrictionTakesOnePoint7ASecondOffTheSwingWithoutPassingRest) {
    struct Case {
        float speed, after;
    };
    const Case cases[] = {{1.0f, 1.0f - 1.7f * kStep}, {-1.0f, -1.0f + 1.7f * kStep}, {0.01f, 0.0f}};
    for (const Case& c : cases) {
        RotatingPlatform& p = plank({0, 0, 0});
        p.stiffness = 0.0f;
        p.angularSpeed = c.speed;
        p.update(0, kStep);
        EXPECT_NEAR(p.angularSpeed, c.after, 1e-6f) << c.speed;
        bed.world().clear();
    }
}

TEST_F(TurningPlatforms, TheTopReachesTwoPastEachEndLessAtTheUpperEndOfASlope) {
    struct Case {
        const char* what;
        float angle;
        bool rightEnd;
        float beyond;  // past the end of the top edge, in x
        bool lands;
    };
    // On a slope of 0.2 pi the upper (right) end reaches 2 (1 - sin(0.2 pi) / 0.707) = 0.337 past.
    const Case cases[] = {
        {"flat, 1.9 past the right end", 0.0f, true, 1.9f, true},
        {"flat, 2.1 past the right end", 0.0f, true, 2.1f, false},
        {"flat, 1.9 past the left end", 0.0f, false, 1.9f, true},
        {"sloped, 0.3 past the upper end", 0.2f * kPi, true, 0.3f, true},
        {"sloped, 0.4 past the upper end", 0.2f * kPi, true, 0.4f, false},
        {"sloped, 1.9 past the lower end", 0.2f * kPi, false, 1.9f, true},
        {"sloped, 2.1 past the lower end", 0.2f * kPi, false, 2.1f, false},
    };
    for (const Case& c : cases) {
        RotatingPlatform& p = plank({0, 0, 0});
        p.setParam(1, c.angle);
        p.update(0, kStep);
        const float endX = 30.0f * std::cos(c.angle) - 5.0f * std::sin(c.angle);
        const float leftX = -30.0f * std::cos(c.angle) - 5.0f * std::sin(c.angle);
        const float x = c.rightEnd ? endX + c.beyond : leftX - c.beyond;
        Vec3 feet{x, topAt(p, x) + 0.5f, 0}, v, n;
        p.collideBox(&n, &feet, &kPlayerHalf, &v);
        EXPECT_EQ(n.y > 0.0f, c.lands) << c.what;
        bed.world().clear();
    }
}

TEST_F(TurningPlatforms, UnderASlopedPlankTheHeadMeetsTheUndersideAtItsSideTowardTheLowerEnd) {
    // Turned by 0.1 pi, so that the underside is no wall too.
    RotatingPlatform& p = plank({0, 0, 0});
    const float a = 0.1f * kPi;
    p.setParam(1, a);
    p.update(0, kStep);
    // The underside runs from the lower left corner up to the lower right one; under the box's
    // 9 wide head it is lowest at the head's left edge.
    const Vec3 lowLeft{-30.0f * std::cos(a) + 5.0f * std::sin(a), -30.0f * std::sin(a) - 5.0f * std::cos(a),
                       0};
    const float underAtLeftEdge = lowLeft.y + (-4.5f - lowLeft.x) * std::tan(a);
    Vec3 feet{0, underAtLeftEdge + 1.5f - 18.0f, 0}, v, n;
    p.collideBox(&n, &feet, &kPlayerHalf, &v);
    EXPECT_EQ(n.y, -1.0f);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_NEAR(feet.y, underAtLeftEdge - 18.0f, 1e-3f);
}

// ---- The log ---------------------------------------------------------------------------------------

TEST_F(TurningPlatforms, ARollingLogStopsOneRadiusFromAWallOrWhereACaughtBoxKeepsThreeFromIt) {
    // A wall column whose right face is at x = -25, from y -5 to 45.
    testkit::fillTileGrid(bed.tiles, {"#.......", "#.......", "#.......", "#.......", "#......."}, -30.0f,
                          0.0f);
    CylinderPlatform& rolling = log({20, 15, 0});
    rolling.spin = 2.0f;
    rolling.friction = 0.0f;
    for (int i = 0; i < 120 && rolling.spin != 0.0f; ++i) bed.step(kStep);
    EXPECT_EQ(rolling.spin, 0.0f);
    EXPECT_FLOAT_EQ(rolling.unit->position.x, -25.0f + 15.0f);

    bed.world().clear();
    CylinderPlatform& pushing = log({0, 15, 0});
    pushing.spin = 2.0f;
    pushing.friction = 0.0f;
    // A box was pushed out of its left side last step, its centre at -23, 2 from the face.
    pushing.stoodOn = 1;
    pushing.lastPushPosition = Vec3{-23, 10, 0};
    bed.step(kStep);
    EXPECT_EQ(pushing.spin, 0.0f);
    // After this step's move the log stood at -0.5, the box 22.5 left of it: the log goes back so
    // that the box would stand 3 right of the face.
    EXPECT_FLOAT_EQ(pushing.unit->position.x, -25.0f + 3.0f + 22.5f);
}

// A box that drops into the gap between a log at rest and a wall is pushed out of the log into the
// wall: the log gives way as a rolling one stops for a caught box, to where the box keeps 3 from the
// face. Without a wall behind the box the log stays.
TEST_F(TurningPlatforms, ALogAtRestGivesWayToABoxPushedOutOfItsSideIntoAWall) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // the grid from x -30
        Vec3 feet;                      // from the log's centre, before the push out of the log
        float logX;                     // after one update
    };
    const std::vector<std::string> wall{"#.......", "#.......", "#.......", "#.......", "#......."};
    const std::vector<std::string> open{"........", "........", "........", "........", "........"};
    const Case cases[] = {
        // Pushed out of the log to x -24.5, 0.5 into the wall whose face is at -25.
        {"a box in the gap against the wall", wall, {-16, -15, 0}, -25.0f + 3.0f + 19.5f},
        {"the same box with no wall behind it", open, {-16, -15, 0}, -5.0f},
    };
    for (const Case& c : cases) {
        testkit::fillTileGrid(bed.tiles, c.rows, -30.0f, 0.0f);
        CylinderPlatform& l = log({-5, 15, 0});
        Vec3 feet = c.feet + l.unit->position, v{}, n;
        l.collideBox(&n, &feet, &kPlayerHalf, &v);
        ASSERT_NE(n.x + n.y, 0.0f) << c.what;
        bed.step(kStep);
        EXPECT_EQ(l.spin, 0.0f) << c.what;
        EXPECT_NEAR(l.unit->position.x, c.logX, 1e-4f) << c.what;
        bed.world().clear();
    }
}

TEST_F(TurningPlatforms, WhoStandsOnOrPushesTheLogSetsItsSpin) {
    struct Case {
        const char* what;
        Vec3 feet;  // from the log's centre
        Vec3 velocity;
        float spin;  // after one update, in units of dt
    };
    // Friction takes 1.3 dt off whatever the contact gave.
    const Case cases[] = {
        {"standing 5 right of the top rolls it right", {5, 13.5f, 0}, {0, 0, 0}, -(5.0f - 1.3f)},
        {"standing 5 left of the top rolls it left", {-5, 13.5f, 0}, {0, 0, 0}, 5.0f - 1.3f},
        {"landing hard 5 right kicks 5 times harder", {5, 13.5f, 0}, {0, -50, 0}, -(25.0f - 1.3f)},
        {"landing harder still kicks at most 10 times", {5, 13.5f, 0}, {0, -150, 0}, -(50.0f - 1.3f)},
        {"rising off it 5 right: no weight", {5, 13.5f, 0}, {0, 5, 0}, 0.0f},
        {"walking right over the top rolls it back", {0, 14.5f, 0}, {20, 0, 0}, 20.0f * 0.25f - 1.3f},
        {"pushed from the left toward it", {-17, -5, 0}, {1, 0, 0}, -(40.0f - 1.3f)},
        {"pushed from the right toward it", {17, -5, 0}, {-1, 0, 0}, 40.0f - 1.3f},
        {"pushed gently from the left: 20 times its speed", {-17, -5, 0}, {0.5f, 0, 0}, -(20.0f - 1.3f)},
        {"pushed harder from the left: at most 20", {-17, -5, 0}, {2, 0, 0}, -(40.0f - 1.3f)},
        {"pushed harder from the right: at most 20", {17, -5, 0}, {-2, 0, 0}, 40.0f - 1.3f},
        {"moving away from its left side", {-17, -5, 0}, {-1, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        CylinderPlatform& l = log({0, 15, 0});
        Vec3 feet = c.feet + l.unit->position, v = c.velocity, n;
        l.collideBox(&n, &feet, &kPlayerHalf, &v);
        ASSERT_NE(n.x + n.y, 0.0f) << c.what;
        bed.step(kStep);
        EXPECT_NEAR(l.spin, c.spin * kStep, 1e-5f) << c.what;
        EXPECT_NEAR(l.unit->position.x, -l.spin * 15.0f * kStep, 1e-5f) << c.what;
        bed.world().clear();
    }
    // However it is driven, a rolling log turns at 2 a second at most.
    CylinderPlatform& fast = log({0, 15, 0});
    fast.spin = 3.0f;
    bed.step(kStep);
    EXPECT_FLOAT_EQ(fast.spin, 2.0f);
}

TEST_F(TurningPlatforms, TheLogShowsThreeQuartersOfTheRollItTravels) {
    CylinderPlatform& l = log({0, 15, 0});
    l.setParam(0, 2.0f);
    for (int i = 0; i < 30; ++i) bed.step(kStep);
    EXPECT_NEAR(l.unit->position.x, -15.0f, 1e-3f) << "half a second at 30 units a second";
    EXPECT_NEAR(l.angle, 0.75f, 1e-4f);
    // The rotation shown is the angle before the last step's turn.
    EXPECT_NEAR(l.unit->rotation.z, std::sin((0.75f - 2.0f * 0.75f * kStep) / 2.0f), 1e-4f);
    // A rider on the top is carried round by the same turn.
    Vec3 d;
    l.getDelta(&d, l.unit->position.x, l.unit->position.y + 15.0f, 0);
    EXPECT_NEAR(d.x, -30.0f * kStep - 15.0f * std::sin(2.0f * 0.75f * kStep), 1e-4f);
}

TEST_F(TurningPlatforms, ALogInConstantSpinRollsThroughWalls) {
    // The wall of the rolling log's test: its right face at x = -25.
    testkit::fillTileGrid(bed.tiles, {"#.......", "#.......", "#.......", "#.......", "#......."}, -30.0f,
                          0.0f);
    CylinderPlatform& l = log({20, 15, 0});
    l.setParam(0, 2.0f);
    for (int i = 0; i < 120; ++i) bed.step(kStep);
    EXPECT_EQ(l.spin, 2.0f);
    EXPECT_NEAR(l.unit->position.x, 20.0f - 60.0f, 1e-3f);
}

TEST_F(TurningPlatforms, ALogCrushesEnemiesUnderItsLeadingHalfOnlyWhileItTurns) {
    struct Case {
        const char* what;
        float spin;
        Vec3 at;
        bool struck;
    };
    const Case cases[] = {
        {"rolling right, ahead and low", -1.0f, {6, 0, 0}, true},
        {"rolling right, behind", -1.0f, {-6, 0, 0}, false},
        {"rolling right, ahead but above the lowest 3", -1.0f, {6, 3.5f, 0}, false},
        {"rolling left, ahead", 1.0f, {-6, 0, 0}, true},
        {"at rest", 0.0f, {6, 0, 0}, false},
    };
    for (const Case& c : cases) {
        CylinderPlatform& l = log({0, 15, 0});
        l.setParam(0, c.spin);
        Crushable& e = enemy(c.at);
        e.unit->position.x = c.at.x + l.unit->position.x - c.spin * 15.0f * kStep;  // where the log will be
        bed.step(kStep);
        EXPECT_EQ(e.hits, c.struck ? 1 : 0) << c.what;
        EXPECT_EQ(e.lastDamage, c.struck ? 10.0f : 0.0f) << c.what;
        bed.world().clear();
    }
}

TEST_F(TurningPlatforms, ABoxStandsOnTheLogFromTheThresholdsUpAndIsPushedOutElsewhere) {
    struct Case {
        const char* what;
        float dx, dy, vy;
        Vec3 normal;
    };
    const Case cases[] = {
        {"falling, 1.1 above the centre", 0, 1.1f, 0, {0, 1, 0}},
        {"falling, 0.9 above the centre: pushed aside", 0, 0.9f, 0, {-1, 0, 0}},
        {"on its surface 12 right of the top, within a third of a turn", 12, 9, 0, {0, 1, 0}},
        {"rising, 0.2 below the centre", 0, -0.2f, 1, {0, 1, 0}},
        {"rising, 0.4 below: pushed aside", 6, -0.4f, 1, {1, 0, 0}},
        {"beside it, past a third of a turn from the top", 14, 5, 0, {1, 0, 0}},
        {"under it", 0, -30, 0, {0, -1, 0}},
        {"far off", 40, 0, 0, {0, 0, 0}},
    };
    CylinderPlatform& l = log({0, 0, 0});
    for (const Case& c : cases) {
        Vec3 feet{c.dx, c.dy, 0}, v{0, c.vy, 0}, n;
        l.collideBox(&n, &feet, &kPlayerHalf, &v);
        EXPECT_EQ(n.x, c.normal.x) << c.what;
        EXPECT_EQ(n.y, c.normal.y) << c.what;
        if (c.normal.y > 0.0f) {
            EXPECT_NEAR(feet.y, std::sqrt(225.0f - c.dx * c.dx), 1e-4f) << c.what;
            EXPECT_EQ(l.stoodOn, 1);
        }
    }
}

TEST_F(TurningPlatforms, PastItsMaximumDistanceTheLogIsGoneAndItsEventHearsItOnce) {
    CylinderPlatform& l = log({0, 15, 0});
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    l.linkedEvent = event->index;
    l.setParam(0, -1.0f);  // 15 units a second to the right
    l.setParam(1, 20.0f);
    std::vector<Thingy*> logs;
    int steps = 0;
    bool collidedLate = false;
    for (; steps < 200; ++steps) {
        logs.clear();
        bed.world().collectGroup(ThingyGroup::Platforms, logs);
        if (logs.empty()) break;
        const float travelled = l.unit->position.x;
        Vec3 feet{travelled, 15 + 14, 0}, v, n;
        l.collideBox(&n, &feet, &kPlayerHalf, &v);
        if (travelled > 15.0f && n.y != 0.0f) collidedLate = true;
        bed.step(kStep);
    }
    EXPECT_NEAR(steps, 81, 1) << "20 units at 15 a second";
    EXPECT_FALSE(collidedLate) << "no contact from 5 before the distance";
    EXPECT_EQ(event->spawnDones, 1);
}

TEST_F(TurningPlatforms, ARiderOnASpinningLogThatGoesInOneStepStandsOnNothing) {
    // 7.5 units a step: within reach in the first pass, beyond its distance in the second.
    CylinderPlatform& l = log({0, 0, 0});
    l.setParam(0, 30.0f);
    l.setParam(1, 14.0f);
    PlayerStandard& rider =
        *bed.spawnAs<PlayerStandard>(ThingyType::PlayerStandard, "player", Vec3{-7.5f, 14.0f, 0});
    bed.step(kStep);
    ASSERT_EQ(rider.standingPlatform(), &l);
    bed.step(kStep);
    EXPECT_EQ(rider.standingPlatform(), nullptr);
    bed.step(kStep);  // the rider's platform is resolved again: nothing is read from the log
    EXPECT_EQ(rider.standingPlatform(), nullptr);
}

}  // namespace
