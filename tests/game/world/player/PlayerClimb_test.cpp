// The running player's climbing state over small tile grids (TileGrid.h) with one tall ladder
// record: the rung steps and their timing, a step reversed midway, the snap to a rung on grabbing,
// the shot that waits for the end of a step, the gun changing hands, the top rung, the climb over a
// one-way top and down through it, the ground ending only a downward step, a moving ladder carrying
// its climber, and the ladder that goes away under the climber.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/world/MovingLadder.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerClimbState.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 120.0f;
constexpr std::uint32_t kJump = 1;
constexpr std::uint32_t kFire = 2;
const Vec3 kUp{0, 1, 0};
const Vec3 kDown{0, -1, 0};
constexpr float kStepTime = 0.3f / 1.9f;             // one rung
constexpr float kRestTime = (19.0f / 60.0f) / 1.9f;  // from one step's start to the next

// A floor at y 0 (its top at 5), a ladder five cells tall at x 50 standing on it (cells 5 to 55,
// its reference at y 10: one record, as a level's merged ladder is) and, with a top, a one-way tile
// over it at y 60.
struct LadderLevel {
    explicit LadderLevel(bool top = false) {
        TileMap& map = level.tiles();
        map.setGrid(0.0f, 0.0f, 12, 7);
        const auto place = [&map](int type, Vec3 at, float cells = 1.0f) {
            auto* tile = new TileDef();
            tile->type = type;
            tile->position = at;
            tile->size.y = cells;
            map.placeTile(tile);
            return tile;
        };
        for (int ix = 0; ix < 12; ++ix) place(1, Vec3{10.0f * static_cast<float>(ix), 0, 0});
        ladder = place(2, Vec3{50, 10, 0}, 5.0f);
        if (top) place(4, Vec3{50, 60, 0});
    }

    PlayerStandard& spawn(Vec3 feet = {50, 5, 0}) {
        PlayerStandard& p = level.spawn(feet);
        level.hold(Vec3{});
        level.steps(4, kStep);
        return p;
    }
    // A player put on the ladder tile with its feet at y, climbing from its first update.
    PlayerStandard& climbing(float feetY) {
        PlayerStandard& p = spawn(Vec3{50, feetY, 0});
        // Back where it was put, before the steps of its spawn let it fall.
        const Vec3 at{50, feetY, 0};
        p.centre += at - p.unit->position;
        p.unit->position = at;
        p.ladderCell = ladder->position;
        EXPECT_TRUE(p.changeState(PlayerStandard::kClimbing));
        return p;
    }
    PlayerClimbState& climb(PlayerStandard& p) {
        return *static_cast<PlayerClimbState*>(p.states[PlayerStandard::kClimbing]);
    }
    // Steps until the condition holds (at most `limit` steps); the steps taken.
    template <class F>
    int until(F done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) level.step(kStep), ++n;
        return n;
    }

    testkit::PlayerLevel level;
    TileDef* ladder = nullptr;
};

TEST(PlayerClimb, EachStepTakesAFifthOfARungTimeAndCovers4Point5TheNextStartsAfter0Point167) {
    LadderLevel l;
    PlayerStandard& p = l.spawn();
    l.level.hold(kUp);
    l.level.step(kStep);  // the ground state grabs the ladder
    ASSERT_EQ(p.stateIndex, PlayerStandard::kClimbing);
    PlayerClimbState& c = l.climb(p);
    EXPECT_FLOAT_EQ(c.stepTargetY, 3.5f) << "the rung under the feet, below the floor's top";
    std::vector<float> starts, ends;
    float target = c.stepTargetY;
    bool done = c.stepDone;
    for (int i = 0; i < 120; ++i) {
        l.level.step(kStep);
        if (c.stepTargetY != target) {
            EXPECT_NEAR(c.stepTargetY - target, 4.5f, 1e-4f);
            target = c.stepTargetY;
            starts.push_back(l.level.now() - kStep);  // the step's clock starts at 0 in that update
        }
        if (c.stepDone && !done) {
            ends.push_back(l.level.now() - kStep);
            // At the end of a step the feet stand on its rung.
            EXPECT_NEAR(p.unit->position.y, c.stepTargetY, 0.3f) << i;
        }
        done = c.stepDone;
    }
    // The first step starts at once; each starts 0.167 s after the one before and ends 0.158 s in.
    ASSERT_GE(starts.size(), 4u);
    EXPECT_NEAR(starts[0], l.level.now() - 120 * kStep, 1e-4f);
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_NEAR(starts[k] - starts[k - 1], kRestTime, kStep + 1e-4f);
    ASSERT_GE(ends.size(), 3u);
    for (size_t k = 0; k < ends.size(); ++k) EXPECT_NEAR(ends[k] - starts[k], kStepTime, kStep + 1e-4f) << k;
}

TEST(PlayerClimb, AStepReversedMidwayRunsBackToItsRungFromWhereItsAnimationStood) {
    LadderLevel l;
    PlayerStandard& p = l.climbing(27.0f);
    PlayerClimbState& c = l.climb(p);
    const float rung = c.stepTargetY;
    l.level.hold(kUp);
    l.level.step(kStep);
    ASSERT_FALSE(c.stepDone);
    ASSERT_FLOAT_EQ(c.stepTargetY, rung + 4.5f);
    l.level.steps(6, kStep);
    Quorvan::Animation* up = p.unit->skeleton->getAnimation("climb1");
    ASSERT_NE(up, nullptr);
    ASSERT_TRUE(p.unit->skeleton->isPlaying("climb1"));
    const float stood = up->time;  // where the step's clip stands as the key turns
    ASSERT_GT(stood, 2.0f * kStep);
    const float timer = c.stepTimer + kStep;
    l.level.hold(kDown);
    l.level.step(kStep);
    EXPECT_EQ(c.climbDirection, -1);
    EXPECT_TRUE(c.secondPose);
    EXPECT_NEAR(c.stepTimer, kStepTime - timer, 1e-5f) << "what is left of the step runs back";
    EXPECT_FLOAT_EQ(c.stepTargetY, rung);
    // Down in the second pose the step is "climb1" backwards, on from the time it stood at.
    EXPECT_TRUE(p.unit->skeleton->isPlaying("climb1"));
    EXPECT_LT(up->speed, 0.0f);
    // On from where it stood: one step of the backward clip behind it.
    EXPECT_LT(up->time, stood);
    EXPECT_GT(up->time, stood - 3.0f * kStep);
    EXPECT_EQ(up->nextName, "climb_idle1");
    l.until([&] { return c.stepDone; });
    EXPECT_FALSE(c.secondPose);
    EXPECT_NEAR(p.unit->position.y, rung, 0.3f);
}

TEST(PlayerClimb, GrabbingSnapsToTheRungAtOrBelowTheFeetRoundingUpwardBelowTheReference) {
    struct Case {
        float feetY;
        float rung;
    };
    // The reference is the ladder's lowest cell, at y 10.
    const Case cases[] = {{27.0f, 21.5f}, {12.0f, 8.0f}, {14.5f, 12.5f}, {7.9f, 8.0f}, {5.0f, 3.5f}};
    for (const Case& k : cases) {
        LadderLevel l;
        PlayerStandard& p = l.climbing(k.feetY);
        EXPECT_FLOAT_EQ(l.climb(p).stepTargetY, k.rung) << k.feetY;
        EXPECT_TRUE(p.unit->skeleton->isPlaying("climb_idle1"));
        EXPECT_FALSE(p.gunAttachment->child->visible) << "the gun is put away on the ladder";
    }
}

TEST(PlayerClimb, FirePressedMidStepFiresOnceWhenTheStepEnds) {
    LadderLevel l;
    PlayerStandard& p = l.spawn();
    l.level.hold(kUp);
    l.level.steps(2, kStep);  // grabbed, then the first step starts
    PlayerClimbState& c = l.climb(p);
    l.level.hold(Vec3{});
    const size_t bullets = l.level.world().groups[ThingyGroup::Bullets].size();
    // Two presses within the step, each one step long.
    l.level.steps(3, kStep);
    l.level.hold(Vec3{}, kFire);
    l.level.step(kStep);
    l.level.hold(Vec3{});
    l.level.steps(2, kStep);
    l.level.hold(Vec3{}, kFire);
    l.level.step(kStep);
    l.level.hold(Vec3{});
    EXPECT_FALSE(c.stepDone);
    EXPECT_EQ(l.level.world().groups[ThingyGroup::Bullets].size(), bullets) << "nothing leaves mid-step";
    l.until([&] { return c.stepDone; });
    EXPECT_EQ(l.level.world().groups[ThingyGroup::Bullets].size(), bullets + 1);
    EXPECT_TRUE(c.gunShown);
    EXPECT_TRUE(p.gunAttachment->child->visible);
    EXPECT_TRUE(p.unit->skeleton->isPlaying("climb_shoot_2r")) << "the second pose, facing right";
    l.level.steps(60, kStep);
    EXPECT_EQ(l.level.world().groups[ThingyGroup::Bullets].size(), bullets + 1);
    // A second left the gun put away again.
    l.level.steps(80, kStep);
    EXPECT_FALSE(c.gunShown);
    EXPECT_FALSE(p.gunAttachment->child->visible);
}

TEST(PlayerClimb, TurningWithTheGunOutMovesItToTheOtherHandAndReplaysThePoseFrom0Point2) {
    LadderLevel l;
    PlayerStandard& p = l.climbing(27.0f);
    PlayerClimbState& c = l.climb(p);
    l.level.hold(Vec3{}, kFire);
    l.level.step(kStep);
    ASSERT_TRUE(c.gunShown);
    const int right = p.unit->findBone(Player::handBone(false));
    const int left = p.unit->findBone(Player::handBone(true));
    ASSERT_GE(left, 0);
    EXPECT_EQ(p.gunAttachment->bone, right);
    l.level.hold(Vec3{-1, 0, 0});
    l.level.step(kStep);
    EXPECT_EQ(p.facing, -1);
    EXPECT_EQ(p.gunAttachment->bone, left);
    EXPECT_NEAR(p.gunAttachment->localRotation.z, 1.0f, 1e-6f) << "half a turn about z";
    EXPECT_NEAR(p.gunAttachment->localOffset.y, -0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(c.shootTimer, 0.9f);
    const Quorvan::Animation* pose = p.unit->skeleton->getAnimation("climb_shoot_1l");
    ASSERT_NE(pose, nullptr);
    EXPECT_TRUE(p.unit->skeleton->isPlaying("climb_shoot_1l"));
    EXPECT_NEAR(pose->time, 0.2f, kStep + 1e-4f);
    // Off the ladder the gun goes back to the right hand, unturned.
    l.level.hold(Vec3{}, kJump);
    l.level.step(kStep);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInAir);
    EXPECT_EQ(p.gunAttachment->bone, right);
    EXPECT_FLOAT_EQ(p.gunAttachment->localRotation.w, 1.0f);
    EXPECT_TRUE(p.gunAttachment->child->visible);
    EXPECT_FLOAT_EQ(p.ladderCooldown, 0.3f);
    EXPECT_TRUE(p.unit->skeleton->isPlaying("fall"));
    EXPECT_EQ(p.velocity.y, 0.0f) << "letting go gives no upward speed";
}

TEST(PlayerClimb, WithoutAPlatformTheClimberStaysOnTheTopRungWithOneItClimbsOverOntoIt) {
    {
        LadderLevel l(false);
        PlayerStandard& p = l.spawn();
        l.level.hold(kUp);
        l.level.steps(400, kStep);
        EXPECT_EQ(p.stateIndex, PlayerStandard::kClimbing);
        // Steps start below the top (60) - 25; the last reaches 35.
        EXPECT_NEAR(p.unit->position.y, 35.0f, 1e-3f);
    }
    LadderLevel l(true);
    PlayerStandard& p = l.spawn();
    l.level.hold(kUp);
    l.level.step(kStep);
    PlayerClimbState& c = l.climb(p);
    EXPECT_TRUE(c.platformAtTop);
    l.until([&] { return c.climbingOver; });
    ASSERT_TRUE(c.climbingOver);
    EXPECT_NEAR(c.stepTargetY, 48.5f, 1e-4f) << "the last rung below the top - 13";
    const float start = l.level.now();
    EXPECT_TRUE(p.unit->skeleton->isPlaying("climb_up"));
    l.until([&] { return p.stateIndex != PlayerStandard::kClimbing; });
    EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround);
    EXPECT_GT(l.level.now() - start, 1.0f / 3.0f - kStep);
    EXPECT_LT(l.level.now() - start, 1.0f / 3.0f + kStep + 1e-4f);
    l.level.hold(Vec3{});
    l.level.steps(30, kStep);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround);
    EXPECT_NEAR(p.unit->position.y, 64.99f, 1e-3f) << "standing on the one-way top";
    EXPECT_FLOAT_EQ(p.yaw, static_cast<float>(p.facing) * Quorvan::kPi / 2.0f) << "turned to his side again";

    // Down through it: the ladder below the top is grabbed whatever the cooldown.
    l.level.hold(kDown);
    l.level.step(kStep);
    ASSERT_EQ(p.stateIndex, PlayerStandard::kClimbing);
    EXPECT_TRUE(c.climbingOver);
    EXPECT_EQ(c.climbDirection, -1);
    EXPECT_TRUE(p.unit->skeleton->isPlaying("climb_up"));
    l.level.hold(Vec3{});
    l.until([&] { return !c.climbingOver; });
    l.level.steps(30, kStep);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kClimbing);
    EXPECT_NEAR(p.unit->position.y, 48.5f, 1e-3f);
}

TEST(PlayerClimb, TheGroundEndsAClimbOnlyDuringADownwardStep) {
    LadderLevel l;
    PlayerStandard& p = l.climbing(4.99f);
    // At rest on the rung inside the floor (3.5): the floor under the feet does not end it.
    l.level.steps(60, kStep);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kClimbing);
    l.level.hold(kDown);
    l.level.step(kStep);
    EXPECT_EQ(l.climb(p).climbDirection, -1);
    l.until([&] { return p.stateIndex != PlayerStandard::kClimbing; }, 40);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround);
    EXPECT_FALSE(l.climb(p).stepDone) << "ended inside the step";
}

TEST(PlayerClimb, AMovingLadderIsGrabbedWithinTwoOfItsAxisAndCarriesItsClimber) {
    struct Grab {
        float offset;
        bool grabs;
    };
    for (const Grab g : {Grab{1.9f, true}, Grab{2.0f, false}}) {
        LadderLevel l;
        // Its reference at y 100: the lowest cell's centre at 50, the top at 110.
        auto* ladder = static_cast<MovingLadder*>(l.level.world().spawnThingy(
            ThingyType::MovingLadder, "ladder", Vec3{50, 100, 0}, Quorvan::Quat{}));
        ladder->setParam(2, 1.0f);
        EXPECT_FLOAT_EQ(ladder->getBottom().y, 50.0f);
        PlayerStandard& p = l.level.spawn(Vec3{50 + g.offset, 47, 0});
        l.level.hold(kUp);
        l.level.step(kStep);  // the ground state finds no floor
        l.level.step(kStep);  // the air state grabs
        EXPECT_EQ(p.stateIndex == PlayerStandard::kClimbing, g.grabs) << g.offset;
        if (!g.grabs) continue;
        EXPECT_EQ(p.movingLadder(), ladder);
        EXPECT_FALSE(p.ladderCell.has_value());
        EXPECT_FALSE(l.climb(p).platformAtTop) << "a moving ladder has no platform at its top";
        // Climbed, it slides its own way (+x) to its 60 and carries the climber along.
        l.level.hold(Vec3{});
        l.level.steps(300, kStep);
        EXPECT_NEAR(ladder->offset, 60.0f, 1e-3f);
        EXPECT_NEAR(p.unit->position.x, ladder->unit->position.x, 1.0f);
        EXPECT_EQ(p.stateIndex, PlayerStandard::kClimbing);
    }
}

// On a rung the stick starts a step, and turns the climber, only beyond half a deflection.
TEST(PlayerClimb, OnARungTheStickStepsAndTurnsOnlyBeyondHalfADeflection) {
    struct Case {
        Vec3 stick;
        int facingBefore;
        float step;  // the change of the rung aimed at
        int facing;
    };
    const Case cases[] = {
        {{0, 0.45f, 0}, 1, 0, 1},      {{0, 0.55f, 0}, 1, 4.5f, 1}, {{0, -0.45f, 0}, 1, 0, 1},
        {{0, -0.55f, 0}, 1, -4.5f, 1}, {{-0.45f, 0, 0}, 1, 0, 1},   {{-0.55f, 0, 0}, 1, 0, -1},
        {{0.45f, 0, 0}, -1, 0, -1},    {{0.55f, 0, 0}, -1, 0, 1},
    };
    for (const Case& c : cases) {
        LadderLevel l;
        PlayerStandard& p = l.climbing(27.0f);
        PlayerClimbState& climb = l.climb(p);
        p.facing = c.facingBefore;
        const float rung = climb.stepTargetY;
        l.level.hold(c.stick);
        l.level.step(kStep);
        EXPECT_FLOAT_EQ(climb.stepTargetY - rung, c.step) << c.stick.x << ", " << c.stick.y;
        EXPECT_EQ(p.facing, c.facing) << c.stick.x << ", " << c.stick.y;
    }
}

TEST(PlayerClimb, MoreThan6Point5BelowTheLaddersReferenceTheClimberLetsGo) {
    struct Case {
        float feetY;
        bool letsGo;
    };
    // The reference at y 10: its lowest rung, 3.5, is the last place still held.
    for (const Case c : {Case{3.5f, false}, Case{3.4f, true}}) {
        LadderLevel l;
        PlayerStandard& p = l.climbing(c.feetY);
        l.level.step(kStep);
        EXPECT_EQ(p.stateIndex, c.letsGo ? PlayerStandard::kInAir : PlayerStandard::kClimbing) << c.feetY;
    }
}

TEST(PlayerClimb, ALadderThatGoesAwayLetsTheClimberFall) {
    {
        LadderLevel l;
        PlayerStandard& p = l.climbing(27.0f);
        l.level.steps(5, kStep);
        // A blast takes the ladder tile: its record is freed.
        l.level.tiles().removeTile(l.ladder);
        l.level.step(kStep);
        EXPECT_EQ(p.stateIndex, PlayerStandard::kInAir);
        EXPECT_TRUE(p.unit->skeleton->isPlaying("fall"));
    }
    LadderLevel l;
    Thingy* ladder =
        l.level.world().spawnThingy(ThingyType::MovingLadder, "ladder", Vec3{50, 100, 0}, Quorvan::Quat{});
    PlayerStandard& p = l.spawn(Vec3{50, 70, 0});
    p.ladder = l.level.world().ref(ladder);
    ASSERT_TRUE(p.changeState(PlayerStandard::kClimbing));
    l.level.steps(5, kStep);
    ladder->dead = true;
    l.level.step(kStep);  // the world deletes it before the player's update
    EXPECT_EQ(p.movingLadder(), nullptr);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInAir);
}

}  // namespace
