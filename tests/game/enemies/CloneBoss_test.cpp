// CloneBoss on tile grids at 1/60 s: the dormant clone, the knock-back count and its side, the intro,
// direct reach from a span, the waypoint choice, the route search over ledges and its bounds, the
// eight-probe collision with the one-way tiles, the shoot mode's presses and its own gun's slots.
#include "game/enemies/CloneBoss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/enemies/CloneBossState.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StepTiming.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMarker = ThingyType::Marker;

// A scripted draw: the values in order, then 0.
std::vector<int> gDraws;
size_t gDrawn = 0;
int scripted() {
    return gDrawn < gDraws.size() ? gDraws[gDrawn++] : (++gDrawn, 0);
}

// A floor whose top is at y 5, 40 cells wide.
const std::vector<std::string> kFloor = {std::string(40, '.'), std::string(40, '#')};

class CloneTest : public ::testing::Test {
  protected:
    CloneTest() { bed.events.addEvent(new testkit::RecordingEvent()); }
    ~CloneTest() override { Quorvan::setRandomSource(nullptr); }

    void script(std::vector<int> draws) {
        gDraws = std::move(draws);
        gDrawn = 0;
        Quorvan::setRandomSource(scripted);
    }
    void grid(const std::vector<std::string>& rows) { testkit::fillTileGrid(bed.tiles, rows); }
    // Facing +1 (its z axis turned to +x) or -1.
    CloneBoss& clone(Vec3 feet, int facing = 1) {
        Quat rotation;
        Quorvan::quatFromAxisAngle(rotation, facing * kPi / 2, Vec3{0, 1, 0});
        auto* c = bed.spawnAs<CloneBoss>(ThingyType::CloneBoss, "player", feet, rotation);
        c->linkedEvent = 0;
        return *c;
    }
    testkit::StandInPlayer& player(Vec3 feet) {
        return *static_cast<testkit::StandInPlayer*>(bed.spawn(ThingyType::PlayerStandard, "player", feet));
    }
    void marker(Vec3 at) { bed.spawn(kMarker, "props/marker", at); }
    // A hit whose box is 2 wide and 2 high about the point.
    int shoot(CloneBoss& c, Vec3 at, float damage, Vec3 direction = {}) {
        return c.hit(nullptr, at - Vec3{1, 1, 1}, at + Vec3{1, 1, 1}, damage, 0, direction);
    }
    int told() { return static_cast<testkit::RecordingEvent*>(bed.events.events[0])->spawnDones; }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
};

TEST_F(CloneTest, StandsDormantInThePlayersShapeWithItsGunAtTheRightHand) {
    CloneBoss& c = clone({100, 30, 0});
    EXPECT_EQ(c.group, ThingyGroup::Enemies);
    EXPECT_FLOAT_EQ(c.health, 30.0f);
    EXPECT_FLOAT_EQ(c.maxHealth, 30.0f);
    EXPECT_FLOAT_EQ(c.unit->scale.y, 1.5f);
    EXPECT_FLOAT_EQ(c.colour[1], 0.3f);
    EXPECT_FLOAT_EQ(c.colour[2], 0.6f);
    EXPECT_FLOAT_EQ(c.boxHalfExtents.x, 4.0f);
    EXPECT_EQ(c.unit->timer, bed.bossTimer);
    ASSERT_NE(c.unit->skeleton, nullptr);
    EXPECT_EQ(c.unit->skeleton->timer, bed.bossTimer);
    EXPECT_TRUE(c.unit->skeleton->isPlaying("idle"));
    EXPECT_EQ(c.facing, 1);
    EXPECT_FLOAT_EQ(c.targetAngle, kPi / 2);
    EXPECT_EQ(clone({0, 30, 0}, -1).facing, -1);

    ASSERT_NE(c.gunUnit, nullptr);
    const int hand = c.unit->findBone(kCloneHandBone);
    ASSERT_GE(hand, 0) << "the player's rig carries the hand";
    ASSERT_EQ(c.unit->attachments.size(), 1u);
    EXPECT_EQ(c.unit->attachments.front().child, c.gunUnit);
    EXPECT_EQ(c.unit->attachments.front().bone, hand);
    EXPECT_EQ(c.weapon->targetGroup, ThingyGroup::Players);
    EXPECT_EQ(c.heldWeapon(c.weapon->serial), c.weapon);
    EXPECT_EQ(c.heldWeapon(c.weapon->serial + 1), nullptr);

    // No gravity while dormant, and the bar stays hidden.
    bed.run(1.0f, kStep);
    EXPECT_FLOAT_EQ(c.unit->position.y, 30.0f);
    EXPECT_EQ(c.frame.state, BossState::Dormant);
    EXPECT_FALSE(c.frame.healthBar->visible);
    // Its body eases toward the yaw of its facing at 10 a second, dormant too: turned to face -x, the
    // first step takes 10 x dt of the half turn.
    c.targetAngle = -kPi / 2;
    bed.step(kStep);
    EXPECT_NEAR(c.currentAngle, kPi / 2 - kPi * 10.0f * kStep, 1e-4f);
    EXPECT_NEAR(2.0f * std::atan2(c.unit->rotation.y, c.unit->rotation.w), c.currentAngle, 1e-4f);
}

TEST_F(CloneTest, ADormantCloneHurtsByContactAndTakesHits) {
    grid(kFloor);
    CloneBoss& c = clone({100, 4.99f, 0});
    testkit::StandInPlayer& p = player({103, 4.99f, 0});
    bed.step(kStep);
    ASSERT_FALSE(p.hits.empty());
    EXPECT_FLOAT_EQ(p.hits[0].damage, 1.0f);
    EXPECT_FLOAT_EQ(p.hits[0].boxMin.x, 97.0f);
    EXPECT_FLOAT_EQ(p.hits[0].boxMax.y, 4.99f + 15.0f);
    EXPECT_EQ(shoot(c, {100, 10, 0}, 1.0f), 1);
    EXPECT_FLOAT_EQ(c.health, 29.0f);
    EXPECT_EQ(shoot(c, {106, 10, 0}, 1.0f), 0) << "beyond the body's 4";
    EXPECT_EQ(shoot(c, {100, 26, 0}, 1.0f), 0) << "above the 20 of a standing body";
    c.crouched = true;
    EXPECT_EQ(shoot(c, {100, 20, 0}, 1.0f), 0) << "above the 13.5 of a crouched one";
    c.health = 0.0f;
    EXPECT_EQ(shoot(c, {100, 10, 0}, 1.0f), 0) << "out of health";
}

TEST_F(CloneTest, KnocksBackOnceTheWholeDamageSinceTheLastPassesSeven) {
    struct Case {
        const char* name;
        std::vector<float> damages;
        std::vector<int> knockedAt;  // the hits (from 0) that knock back
    };
    const Case cases[] = {
        {"eight of 1", {1, 1, 1, 1, 1, 1, 1, 1}, {7}},
        {"six of 1, then 2", {1, 1, 1, 1, 1, 1, 2}, {6}},
        {"the count restarts", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {7, 15}},
        {"halves never add up", std::vector<float>(20, 0.5f), {}},
        {"one of 9", {9}, {0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CloneBoss& c = clone({100, 0, 0});
        std::vector<int> knocked;
        for (size_t i = 0; i < k.damages.size(); ++i) {
            c.velocity = Vec3{};
            shoot(c, {102, 10, 0}, k.damages[i], Vec3{-1, 0, 0});
            if (c.velocity.y == 50.0f) knocked.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(knocked, k.knockedAt);
        c.dead = true;
        bed.step(kStep);
    }
}

TEST_F(CloneTest, AKnockBackPushesAwayFromTheShotAndPlaysTheHurtOfItsSide) {
    struct Case {
        int facing;
        float boxX;  // the incoming box's centre; the clone stands at 100
        Vec3 direction;
        float vx;
        const char* animation;
    };
    const Case cases[] = {
        {1, 102, {}, -30, "hurt_front"},  // no direction: away from the box's centre
        {1, 98, {}, 30, "hurt_back"},     // from behind, pushed the way it faces
        {-1, 98, {}, 30, "hurt_front"},
        {1, 98, {-1, 0, 0}, -30, "hurt_front"},  // a direction wins over the box's side
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.animation) + " at " + std::to_string(k.boxX));
        CloneBoss& c = clone({100, 0, 0}, k.facing);
        shoot(c, {k.boxX, 10, 0}, 8.0f, k.direction);
        EXPECT_FLOAT_EQ(c.velocity.x, k.vx);
        EXPECT_FLOAT_EQ(c.velocity.y, 50.0f);
        EXPECT_EQ(c.stateIndex, CloneBoss::kHurt);
        EXPECT_EQ(c.damageTaken, 0);
        EXPECT_TRUE(c.unit->skeleton->isPlaying(k.animation));
        EXPECT_FALSE(c.unit->skeleton->getAnimation(k.animation)->looping);
        // Hurt, it slows at 30/s across and falls at 300/s/s: one step of each.
        bed.step(kStep);
        EXPECT_NEAR(c.velocity.x, k.vx - std::copysign(30.0f * kStep, k.vx), 1e-4f);
        EXPECT_NEAR(c.velocity.y, 50.0f - 300.0f * kStep, 1e-4f);
        c.dead = true;
        bed.step(kStep);
    }
}

// A knock-back before the activation has no waypoints to pick from: the clone keeps its dormant mode
// (so the activation still runs the intro), falls back to its floor and rests there.
TEST_F(CloneTest, AKnockBackWhileDormantLeavesTheIntroToTheActivation) {
    grid(kFloor);
    marker({200, 4.99f, 0});
    CloneBoss& c = clone({100, 4.99f, 0});
    shoot(c, {102, 10, 0}, 8.0f);
    EXPECT_EQ(c.frame.state, BossState::Dormant);
    EXPECT_TRUE(c.waypoints.empty());
    bed.run(1.5f, kStep);
    EXPECT_EQ(c.stateIndex, CloneBoss::kOnGround);
    EXPECT_NEAR(c.unit->position.y, 4.99f, 1e-3f);
    EXPECT_FLOAT_EQ(c.velocity.x, 0.0f) << "at rest again";
    const float x = c.unit->position.x;
    EXPECT_LT(x, 100.0f);

    c.activate();
    EXPECT_EQ(c.frame.state, BossState::Intro);
    EXPECT_EQ(c.waypoints.size(), 1u);
    EXPECT_NE(bed.gameTimer->paused, 0.0f);
}

TEST_F(CloneTest, WithoutWaypointsItsGoalAndTargetAreWhereItStands) {
    grid(kFloor);
    CloneBoss& c = clone({100, 4.99f, 0});
    c.goal = c.target = Vec3{500, 500, 0};
    c.pickWaypoint(true);
    EXPECT_FLOAT_EQ(c.goal.x, 100.0f);
    EXPECT_FLOAT_EQ(c.target.x, 100.0f);
    EXPECT_FLOAT_EQ(c.target.y, 4.99f);
    // Activated in a level without markers, it comes through its intro and stands firing.
    c.activate();
    bed.run(2.2f, kStep);
    EXPECT_EQ(c.frame.state, CloneBoss::kShoot);
    EXPECT_FLOAT_EQ(c.unit->position.x, 100.0f);
}

TEST_F(CloneTest, ItsIntroCrouchesShowsTheBarAndSetsOffHoldingTheTimersMeanwhile) {
    grid(kFloor);
    marker({300, 4.99f, 0});
    marker({50, 34.99f, 0});
    CloneBoss& c = clone({100, 4.99f, 0});
    c.activate();
    EXPECT_EQ(c.waypoints.size(), 2u);
    EXPECT_FLOAT_EQ(c.lowestFloor, 4.99f);
    EXPECT_NE(bed.gameTimer->paused, 0.0f);
    EXPECT_NE(bed.playerTimer->paused, 0.0f);
    int steps = 0, downAt = -1, barAt = -1;
    while (c.frame.state == BossState::Intro && steps < 300) {
        bed.step(kStep);
        ++steps;
        if (downAt < 0 && c.stick.y < -0.5f) downAt = steps;
        if (barAt < 0 && c.frame.healthBar->visible) barAt = steps;
        if (downAt > 0 && steps == downAt + 2) {
            EXPECT_TRUE(c.crouched);
        }
    }
    testkit::expectPassedInStep(downAt, 1.0f, kStep);
    testkit::expectPassedInStep(barAt, 1.5f, kStep);
    testkit::expectPassedInStep(steps, 2.0f, kStep);
    EXPECT_EQ(c.frame.state, CloneBoss::kMove);
    EXPECT_FLOAT_EQ(bed.gameTimer->paused, 0.0f);
    EXPECT_FLOAT_EQ(bed.playerTimer->paused, 0.0f);
    EXPECT_FLOAT_EQ(c.replanTime, 3.0f);
    c.activate();  // a second activation changes nothing
    EXPECT_EQ(c.frame.state, CloneBoss::kMove);

    // A clone gone in mid-intro (a restart) leaves nothing held.
    CloneBoss& other = clone({200, 4.99f, 0});
    other.activate();
    bed.run(0.5f, kStep);
    bed.world().clear();
    EXPECT_FLOAT_EQ(bed.gameTimer->paused, 0.0f);
    EXPECT_FLOAT_EQ(bed.playerTimer->paused, 0.0f);
}

TEST_F(CloneTest, ReachesDirectlyWhatLiesWithinAJumpOrADropOffItsSpan) {
    CloneBoss& c = clone({100, 50, 0});
    c.spanLeft = Vec3{60, 50, 0};
    c.spanRight = Vec3{140, 50, 0};
    c.lowestFloor = 10.0f;
    struct Case {
        Vec3 point;
        bool reach;
    };
    const Case cases[] = {
        {{100, 65, 0}, true},       // 15 above
        {{100, 65.01f, 0}, false},  // higher than a jump
        {{80, 37, 0}, true},        // 13 below
        {{80, 36.99f, 0}, false},   // lower, with the span's floor between
        {{140, 20, 0}, true},       // off the right end
        {{140.01f, 50, 0}, false},  // beyond the right end nothing
        {{60, 20, 0}, true},        // off the left end
        {{40, 20, 0}, true},        // beyond the left end: near the lowest floor
        {{40, 25.01f, 0}, false},   // but not higher than 15 above it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.point.x) + ", " + std::to_string(k.point.y));
        EXPECT_EQ(c.canReach(k.point), k.reach);
    }
}

TEST_F(CloneTest, PicksItsNextWaypointByTheDrawOrNearestThePlayer) {
    grid(kFloor);
    const std::vector<Vec3> points = {{50, 5, 0}, {150, 5, 0}, {250, 5, 0}, {350, 5, 0}};
    CloneBoss& c = clone({100, 4.99f, 0});
    const auto pick = [&](size_t n, int index, std::vector<int> draws) {
        c.waypoints.assign(points.begin(), points.begin() + static_cast<long>(n));
        c.waypointIndex = index;
        script(std::move(draws));
        c.pickWaypoint(true);
        EXPECT_FLOAT_EQ(c.goal.x, c.waypoints[static_cast<size_t>(c.waypointIndex)].x);
        return c.waypointIndex;
    };
    // No player: every goal is drawn, m = n - 2 but at least 1.
    EXPECT_EQ(pick(1, 0, {5}), 0);
    EXPECT_EQ(pick(2, 0, {7}), 1);
    EXPECT_EQ(pick(2, 1, {4}), 0);
    // Four: from 2 one or two on (draw % 2), so never the current one nor the one listed before it.
    for (int draw = 0; draw < 8; ++draw) EXPECT_EQ(pick(4, 2, {draw}), draw % 2 == 0 ? 3 : 0) << draw;
    EXPECT_EQ(pick(3, 2, {0}), 0);

    // With a player: a draw of 0 mod 3 still draws; otherwise the waypoint nearest the player,
    // never the current one, the first of equals.
    player({250, 5, 0});
    EXPECT_EQ(pick(4, 0, {1}), 2);
    EXPECT_EQ(pick(4, 2, {1}), 1) << "150 and 350 lie alike: the first";
    EXPECT_EQ(pick(4, 0, {3, 1}), 2) << "drawn: (0 + 1 + 1 % 2) mod 4";
    EXPECT_EQ(pick(1, 0, {1}), 0) << "the only one, though current";
}

// The goal stands on a high ledge over a tower; a lower ledge leads up to it. The search climbs down
// from the goal: the lower ledge's right end E, and beside it the floor at E.x + 7.
const std::vector<std::string> kTwoLedges = {
    "........................................",  // iy 5
    "######..................................",  // iy 4: the high ledge, top 45, over the tower
    "######..................................",  // iy 3
    "##########..............................",  // iy 2: the lower ledge, top 25, to x 95
    "######..................................",  // iy 1
    "########################################",  // iy 0: the floor, top 5
};

TEST_F(CloneTest, FindsItsWayUpTwoLedgesFromTheFloorBesideTheLowerOnesEnd) {
    grid(kTwoLedges);
    CloneBoss& c = clone({200, 4.99f, 0});
    c.waypoints = {Vec3{20, 44.99f, 0}};
    c.waypointIndex = 0;
    c.goal = c.waypoints[0];
    c.pickWaypoint(false);
    EXPECT_NEAR(c.target.x, 87.0f + 7.0f, 1e-3f);
    EXPECT_NEAR(c.target.y, 4.99f, 1e-3f);
    EXPECT_LT(c.bestCost, 10000.0f);
    EXPECT_GT(c.spanRight.x, 1000.0f) << "no gap in the floor: the span runs on";

    // Standing there, beside the lower ledge, it goes for the ledge itself.
    c.unit->position = Vec3{94, 4.99f, 0};
    c.pickWaypoint(false);
    EXPECT_NEAR(c.target.y, 24.99f, 1e-3f);
    EXPECT_NEAR(c.target.x, 57.0f, 1e-3f) << "the point the high ledge's end looks down on";
}

// A high ledge one cell thick runs on past the goal with no gap; the lower floor under it is where
// the clone stands. Without a gap the ledge's end counts 100 from the goal, and the floor beside
// that end lies below it.
const std::vector<std::string> kLongLedge = {
    "........................................",  // iy 5
    "##############################..........",  // iy 4: the high ledge, top 45, to x 295
    "........................................",  // iy 3
    "########################################",  // iy 2: the lower floor, top 25
    "........................................",  // iy 1
    "########################################",  // iy 0
};

TEST_F(CloneTest, AFloorWithoutAGapEndsOneHundredFromThePointItLooksFrom) {
    grid(kLongLedge);
    CloneBoss& c = clone({350, 24.99f, 0});
    c.waypoints = {Vec3{20, 44.99f, 0}};
    c.goal = c.waypoints[0];
    c.pickWaypoint(false);
    EXPECT_LT(c.bestCost, 10000.0f);
    EXPECT_NEAR(c.target.x, 20.0f + 100.0f + 7.0f, 1e-3f) << "beside the end at 120, the floor below";
    EXPECT_NEAR(c.target.y, 24.99f, 1e-3f);
}

TEST_F(CloneTest, ADropBelowGoesOffTheNearerSpanEndToTheLowestFloor) {
    // The clone on a shelf (x 60..140, top 45) over the floor; the goal lies 40 lower on the right.
    grid({std::string(30, '.'), "......#########...............", std::string(30, '.'), std::string(30, '.'),
          std::string(30, '.'), std::string(30, '#')});
    CloneBoss& c = clone({100, 44.99f, 0});
    c.lowestFloor = 4.99f;
    c.waypoints = {Vec3{250, 4.99f, 0}};
    c.goal = c.waypoints[0];
    c.pickWaypoint(false);
    EXPECT_FLOAT_EQ(c.spanRight.x, 140.0f);
    EXPECT_FLOAT_EQ(c.spanLeft.x, 60.0f);
    EXPECT_FLOAT_EQ(c.target.x, 150.0f);
    EXPECT_FLOAT_EQ(c.target.y, 4.99f);
}

// A staircase of ledges 20 apart, rising to the left: each step up is one level of the search. A goal
// twelve steps up is found, a higher one is beyond the search's depth and the target stays.
std::vector<std::string> staircase(int steps) {
    const int width = 4 * steps + 10, height = 2 * steps + 3;
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (int s = 0; s <= steps; ++s) {
        const int iy = 2 * s;  // top at 20 s + 5
        for (int ix = 0; ix < width - 4 * s; ++ix)
            rows[static_cast<size_t>(height - 1 - iy)][static_cast<size_t>(ix)] = '#';
    }
    return rows;
}

TEST_F(CloneTest, TheRouteSearchGoesTwelveLevelsDeepAndNoFurther) {
    for (int steps : {12, 14}) {
        SCOPED_TRACE(steps);
        grid(staircase(steps));
        const float floorRight = 10.0f * static_cast<float>(4 * steps + 9);
        CloneBoss& c = clone({floorRight - 5, 4.99f, 0});
        c.waypoints = {Vec3{5, 20.0f * static_cast<float>(steps) + 4.99f, 0}};
        c.goal = c.waypoints[0];
        c.target = Vec3{-1, -1, -1};
        c.pickWaypoint(false);
        if (steps == 12) {
            EXPECT_NEAR(c.target.y, 24.99f, 1e-3f) << "the first step up from the floor";
        } else {
            EXPECT_FLOAT_EQ(c.target.x, -1.0f) << "no route: the last target stays";
            EXPECT_FLOAT_EQ(c.bestCost, 10000.0f);
        }
        c.dead = true;
        bed.step(kStep);
    }
}

// A maze of walled cells: every ledge end looks down on another, and the ends climb back up over the
// walls, so an unbounded search would run for ever or overflow the stack. It ends, and goals high
// above and low beside the clone are still found through it.
TEST_F(CloneTest, AWalledMazeEndsTheSearch) {
    std::vector<std::string> rows;
    for (int r = 0; r < 16; ++r) {
        std::string row(60, '.');
        for (int ix = 0; ix < 60; ++ix) {
            if (r % 2 == 1 && (ix + r) % 7 != 0) row[static_cast<size_t>(ix)] = '#';
            if (ix % 5 == 0 && r % 4 != 0) row[static_cast<size_t>(ix)] = '#';
        }
        rows.push_back(row);
    }
    rows.push_back(std::string(60, '#'));
    grid(rows);
    CloneBoss& c = clone({302, 4.99f, 0});
    c.waypoints = {Vec3{52, 150, 0}, Vec3{322, 24.99f, 0}};
    c.goal = c.waypoints[0];
    c.target = Vec3{-1, -1, -1};
    c.pickWaypoint(false);
    // A route up to the goal over the maze, whose first point lies within its reach on its floor.
    EXPECT_LT(c.bestCost, 10000.0f);
    EXPECT_GE(c.target.y, 4.99f - 13.0f);
    EXPECT_LE(c.target.y, 4.99f + 15.0f);
    EXPECT_GE(c.target.x, c.spanLeft.x);
    EXPECT_LE(c.target.x, c.spanRight.x);
    c.goal = c.waypoints[1];
    c.pickWaypoint(false);
    EXPECT_LT(c.bestCost, 10000.0f);
}

TEST_F(CloneTest, RestsInsideItsFloorIsPushedOutOfWallsAndStandsOnOneWayTilesOnlyOnTheGround) {
    grid({"..........", "..........", "....#.....", "....#.....", "TTTT......", "..........", "##########"});
    // Standing: feet 0.01 inside the floor's top, with floor contact.
    CloneBoss& c = clone({80, 4.99f, 0});
    c.collideWithTiles();
    EXPECT_NEAR(c.unit->position.y, 4.99f, 1e-4f);
    EXPECT_FLOAT_EQ(c.contactNormal.y, 1.0f);
    // Into the wall at x 35..45 from the right: pushed out right, the normal says so.
    c.unit->position = Vec3{47, 30, 0};
    c.contactNormal = Vec3{};
    c.collideWithTiles();
    EXPECT_NEAR(c.unit->position.x, 49.5f, 1e-3f);
    EXPECT_FLOAT_EQ(c.contactNormal.x, 1.0f);
    // The one-way tiles (top 25): held on the ground, fallen through otherwise.
    for (int state : {CloneBoss::kOnGround, CloneBoss::kInAir, CloneBoss::kHurt}) {
        SCOPED_TRACE(state);
        c.stateIndex = state;
        c.unit->position = Vec3{15, 24, 0};
        c.contactNormal = Vec3{};
        c.collideWithTiles();
        EXPECT_FLOAT_EQ(c.unit->position.y, state == CloneBoss::kOnGround ? 24.99f : 24.0f);
    }
}

TEST_F(CloneTest, ItsShootModeGivesThreePressesAndCrouchesUnlessAWallOrAHigherPlayer) {
    grid({"..........", "..........", "........#.", "##########"});
    struct Case {
        float playerY;  // feet; none below -100
        float x;        // the clone's feet
        bool crouched;
    };
    const Case cases[] = {{-1000, 30, true}, {7.99f, 30, true}, {8.01f, 30, false}, {4.99f, 76, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.playerY) + " " + std::to_string(k.x));
        bed.world().clear();
        if (k.playerY > -100) player({10, k.playerY, 0});
        CloneBoss& c = clone({k.x, 4.99f, 0});
        c.frame.state = CloneBoss::kShoot;
        std::vector<int> presses;
        int steps = 0;
        while (c.frame.state == CloneBoss::kShoot && steps < 200) {
            c.think(kStep);
            ++steps;
            if (c.fireButton) presses.push_back(steps);
            if (k.playerY > -100) {
                EXPECT_FLOAT_EQ(c.stick.x, -1.0f) << "the player behind: turn";
            }
            if (c.frame.state == CloneBoss::kShoot) {
                EXPECT_EQ(c.stick.y == -1.0f, k.crouched) << steps;
            }
        }
        ASSERT_EQ(presses.size(), 3u);
        // Each press in the first step after more than 0.2 s since the last (or the mode's start).
        testkit::expectPassedInStep(presses[0], 0.2f, kStep);
        testkit::expectPassedInStep(presses[1] - presses[0], 0.2f, kStep);
        testkit::expectPassedInStep(presses[2] - presses[1], 0.2f, kStep);
        testkit::expectPassedInStep(steps, 1.1f, kStep);
        EXPECT_EQ(c.frame.state, CloneBoss::kMove);
    }
}

TEST_F(CloneTest, ArrivesOnlyOnTheGround) {
    grid(kFloor);
    CloneBoss& c = clone({100, 4.99f, 0});
    c.waypoints = {Vec3{101, 4.99f, 0}, Vec3{300, 4.99f, 0}};
    c.goal = c.target = c.waypoints[0];
    c.frame.state = CloneBoss::kMove;
    c.replanTime = 3.0f;
    c.changeState(CloneBoss::kInAir);
    c.thinkMove(kStep);
    EXPECT_EQ(c.frame.state, CloneBoss::kMove) << "in the air the goal does not count";
    c.changeState(CloneBoss::kOnGround);
    c.thinkMove(kStep);
    EXPECT_EQ(c.frame.state, CloneBoss::kShoot);
    EXPECT_EQ(c.shotsFired, 0);
}

TEST_F(CloneTest, SteersJumpsAtWallsAndForHighTargets) {
    grid({"..........", "..........", "......#...", "##########"});
    CloneBoss& c = clone({20, 4.99f, 0});
    c.frame.state = CloneBoss::kMove;
    c.replanTime = 3.0f;
    c.goal = c.target = Vec3{80, 4.99f, 0};
    c.think(kStep);
    EXPECT_FLOAT_EQ(c.stick.x, 1.0f);
    EXPECT_FALSE(c.jumpButton);
    // Coasting: a target nearer than 0.07 s at the running speed is left to the run.
    c.velocity.x = 45.0f;
    c.target.x = 23.0f;
    c.think(kStep);
    EXPECT_FLOAT_EQ(c.stick.x, 0.0f);
    // A wall at knee height ahead (x 55..65) with the target beyond it: jump.
    c.unit->position.x = 50;
    c.target.x = 80;
    c.think(kStep);
    EXPECT_TRUE(c.jumpButton);
    // A target more than 15 above, unless running away from it.
    c.unit->position.x = 20;
    c.target = Vec3{30, 35, 0};
    c.think(kStep);
    EXPECT_TRUE(c.jumpButton);
    c.velocity.x = -10.0f;
    c.think(kStep);
    EXPECT_FALSE(c.jumpButton);
}

TEST_F(CloneTest, ItsDyingBulletsFreeItsOwnSlotsNeverThePlayers) {
    grid(kFloor);
    testkit::StandInPlayer& p = player({150, 4.99f, 0});
    CloneBoss& c = clone({100, 4.99f, 0});
    bed.step(kStep);
    // The player's gun has fired its first shot, numbered as the clone's first will be.
    ASSERT_TRUE(p.weapon->fire(bed.now(), Vec3{150, 15, 0}, 1.0f, Vec3{0, 1, 0}, Vec3{}));
    ASSERT_TRUE(c.shoot());
    EXPECT_TRUE(c.shoot());
    EXPECT_TRUE(c.shoot());
    EXPECT_FALSE(c.shoot()) << "three slots";
    std::vector<Thingy*> shots;
    bed.world().collectGroup(ThingyGroup::Bullets, shots);
    ASSERT_EQ(shots.size(), 4u);
    auto* bullet = static_cast<Bullet*>(shots[1]);
    EXPECT_EQ(bullet->targetGroup, ThingyGroup::Players);
    // The muzzle: ahead of the hand, at a standing height.
    EXPECT_GT(bullet->unit->position.x, 100.0f);
    EXPECT_GE(bullet->unit->position.y, 4.99f + 12.5f);
    EXPECT_LE(bullet->unit->position.y, 4.99f + 16.0f);
    const float before[3] = {p.weapon->lastFireTime[0], p.weapon->lastFireTime[1], p.weapon->lastFireTime[2]};
    bullet->dead = true;
    bed.step(kStep);
    EXPECT_FLOAT_EQ(c.weapon->lastFireTime[0], -1.0f) << "its slot free again";
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(p.weapon->lastFireTime[i], before[i]);
    EXPECT_TRUE(c.shoot());
    // A clone deleted before its bullets: they report to nobody.
    c.dead = true;
    bed.step(kStep);
    bed.world().clear();
}

TEST_F(CloneTest, TheKillingHitThrowsItThroughTheFloorAndItIsGoneOneSecondLaterWithOneNotice) {
    grid(kFloor);
    marker({300, 4.99f, 0});
    CloneBoss& c = clone({100, 4.99f, 0});
    c.activate();
    bed.run(2.1f, kStep);
    ASSERT_EQ(c.frame.state, CloneBoss::kMove);
    const ThingyRef ref = bed.world().ref(&c);
    c.health = 1.0f;
    shoot(c, {102, 10, 0}, 1.0f);
    EXPECT_TRUE(c.dying);
    EXPECT_FLOAT_EQ(c.velocity.z, -20.0f);
    EXPECT_EQ(c.stateIndex, CloneBoss::kHurt);
    EXPECT_EQ(shoot(c, {102, 10, 0}, 1.0f), 0) << "no more hits";
    int steps = 0;
    while (bed.world().resolve(ref) && steps < 200) {
        bed.step(kStep);
        ++steps;
        if (steps == 30) {
            EXPECT_LT(c.unit->position.y, 4.0f) << "through the floor";
        }
    }
    testkit::expectPassedInStep(steps, 1.0f, kStep);
    EXPECT_EQ(told(), 1);
}

}  // namespace
