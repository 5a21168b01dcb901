// The running player's body in the level's geometry: the eight-probe push out of small tile grids
// (TileGrid.h) in the upright, upside-down and side-wall frames, the one-way tops, the crouch gap,
// the deadly tiles, the ladder grabs (a moving one also without a tile map), a platform carrying the
// player, and a level whose origin lies off the multiples of 10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/level/Session.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

struct Frame {
    Vec3 up, right;
};
const Frame kUpright{{0, 1, 0}, {1, 0, 0}};
const Frame kUpsideDown{{0, -1, 0}, {1, 0, 0}};
const Frame kLeftWall{{1, 0, 0}, {0, 1, 0}};  // standing on a wall to the left (-x)

struct Case {
    const char* name;
    std::vector<std::string> rows;  // the last row at y 0
    Frame frame;
    Vec3 centre;
    int state = PlayerStandard::kOnGround;
    bool crouching = false;
    Vec3 motion;  // the unit's motion over dt in this update
    float previousFeetY = 0.0f;
    // Expected:
    Vec3 after;
    float normalX = 0, normalY = 0;
    bool dies = false;
};

// One case a line pair, the fields in the order of Case.
// clang-format off
const Case kCases[] = {
    {"standing still rests 0.01 inside the floor", {"....", "####"}, kUpright,
     {15, 14.99f, 0}, 0, false, {}, 0, {15, 14.99f, 0}, 0, 1},
    {"a wall on the right pushes left", {"...#", "...#", "####"}, kUpright,
     {21, 14.99f, 0}, 0, false, {}, 0, {20.5f, 14.99f, 0}, -1, 1},
    {"a fast fall past a ledge's corner lands on it", {"#.."}, kUpright,
     {9, 14, 0}, PlayerStandard::kInAir, false, {0, -150, 0}, 0, {9, 14.99f, 0}, 0, 1},
    {"the same corner at rest is pushed off sideways", {"#.."}, kUpright,
     {9, 14, 0}, PlayerStandard::kInAir, false, {}, 0, {9.5f, 14, 0}, 1, 0},
    {"a one-way top is passed from below", {"T", "."}, kUpright,
     {0, 24, 0}, PlayerStandard::kInAir, false, {0, 80, 0}, 10.0f, {0, 24, 0}, 0, 0},
    {"a one-way top holds from above", {"T", "."}, kUpright,
     {0, 24, 0}, PlayerStandard::kInAir, false, {0, -20, 0}, 14.6f, {0, 24.99f, 0}, 0, 1},
    {"feet 0.6 under its top in the last update pass it", {"T", "."}, kUpright,
     {0, 24, 0}, PlayerStandard::kInAir, false, {0, -20, 0}, 14.4f, {0, 24, 0}, 0, 0},
    {"on the ground a one-way top holds", {"T", "."}, kUpright,
     {0, 24, 0}, PlayerStandard::kOnGround, false, {}, 10.0f, {0, 24.99f, 0}, 0, 1},
    {"on the ground a one-way top beside the head is a wall", {"...T", "....", "####"}, kUpright,
     {21, 14.99f, 0}, 0, false, {}, 0, {20.5f, 14.99f, 0}, -1, 1},
    {"a crouched body passes a gap of one cell", {"#####", ".....", "#####"}, kUpright,
     {20, 14.99f, 0}, 0, true, {}, 0, {20, 14.99f, 0}, 0, 1},
    {"a standing body does not: pushed down, the head's probe last", {"#####", ".....", "#####"}, kUpright,
     {20, 14.99f, 0}, 0, false, {}, 0, {20, 6.99f, 0}, 0, -1},
    {"a foot on the floor beside spikes is safe", {"##XX#"}, kUpright,
     {14, 14.99f, 0}, 0, false, {}, 0, {14, 14.99f, 0}, 0, 1},
    {"both feet on the spikes die", {"##XX#"}, kUpright,
     {25, 14.99f, 0}, 0, false, {}, 0, {25, 14.99f, 0}, 0, 0, true},
    {"a deadly tile at the head kills", {"X", ".", "#"}, kUpright,
     {0, 14.99f, 0}, 0, false, {}, 0, {0, 14.99f, 0}, 0, 0, true},
    {"upside down the ceiling is the floor", {"####", "....", "...."}, kUpsideDown,
     {15, 5.01f, 0}, 0, false, {}, 0, {15, 5.01f, 0}, 0, 1},
    {"upside down a wall on the right", {"####", "...#", "...#"}, kUpsideDown,
     {21, 5.01f, 0}, 0, false, {}, 0, {20.5f, 5.01f, 0}, -1, 1},
    {"on a left wall the wall is the floor", {"#...", "#...", "#..."}, kLeftWall,
     {14.99f, 10, 0}, 0, false, {}, 0, {14.99f, 10, 0}, 0, 1},
    {"on a left wall a ceiling above pushes along the wall", {"####", "#...", "#..."}, kLeftWall,
     {14.99f, 12, 0}, 0, false, {}, 0, {14.99f, 10.5f, 0}, -1, 1},
};
// clang-format on

TEST(PlayerCollision, TilesPushTheBodyOutByItsEightProbes) {
    for (const Case& c : kCases) {
        testkit::PlayerLevel level(c.rows);
        Quorvan::TimerManager::instance()->getTimer("game")->dt = kStep;
        PlayerStandard& p = level.spawn(Vec3{});
        p.gravityUp = c.frame.up;
        p.gravityRight = c.frame.right;
        p.centre = c.centre;
        p.stateIndex = c.state;
        p.crouching = c.crouching;
        p.previousPosition = Vec3{c.centre.x, c.previousFeetY, 0};
        p.contactNormal = Vec3{};
        p.collideWithTiles(c.motion);
        EXPECT_NEAR(p.centre.x, c.after.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.centre.y, c.after.y, 1e-4f) << c.name;
        EXPECT_EQ(p.dying, c.dies) << c.name;
        if (c.dies) {
            EXPECT_TRUE(level.game().menuStack->hasMenu(kMenuDeath)) << c.name;
        } else {
            EXPECT_EQ(p.contactNormal.x, c.normalX) << c.name;
            EXPECT_EQ(p.contactNormal.y, c.normalY) << c.name;
        }
    }
}

// A ladder cell crowned by a ladder top, on a floor: in reach from the floor with the stick up.
const std::vector<std::string> kLadder = {"T.", "H.", "##"};
// A ladder top over a ladder cell: in reach from on top with the stick down.
const std::vector<std::string> kLadderTop = {"T.", "H."};

TEST(PlayerCollision, ALadderIsInReachWithinTwoUnitsOrThreeAndAHalfThroughTheTopUnderTheFeet) {
    struct Grab {
        const char* name;
        std::vector<std::string> rows;
        Vec3 feet;
        float stickY;
        float cooldown;
        bool grabs;
    };
    const Grab grabs[] = {
        {"1.9 off the ladder", kLadder, {1.9f, 4.99f, 0}, 1, 0, true},
        {"2.0 off the ladder", kLadder, {2.0f, 4.99f, 0}, 1, 0, false},
        {"-1.9 off the ladder", kLadder, {-1.9f, 4.99f, 0}, 1, 0, true},
        {"the stick only half up", kLadder, {0, 4.99f, 0}, 0.5f, 0, false},
        {"the cooldown", kLadder, {0, 4.99f, 0}, 1, 0.2f, false},
        {"3.4 through the ladder top", kLadderTop, {3.4f, 14.99f, 0}, -1, 0, true},
        {"3.5 through the ladder top", kLadderTop, {3.5f, 14.99f, 0}, -1, 0, false},
        {"the ladder top ignores the cooldown", kLadderTop, {0, 14.99f, 0}, -1, 0.2f, true},
        {"the ladder top wants the stick down", kLadderTop, {0, 14.99f, 0}, 1, 0, false},
    };
    for (const Grab& g : grabs) {
        testkit::PlayerLevel level(g.rows);
        PlayerStandard& p = level.spawn(g.feet);
        level.hold(Vec3{0, g.stickY, 0});
        p.ladderCooldown = g.cooldown;
        EXPECT_EQ(p.tryGrabLadder(), g.grabs) << g.name;
        EXPECT_EQ(p.stateIndex, g.grabs ? PlayerStandard::kClimbing : PlayerStandard::kOnGround) << g.name;
        if (g.grabs) {
            // The ladder is kept as the cell of its tile, the one ladder cell of the grid.
            ASSERT_TRUE(p.ladderCell.has_value()) << g.name;
            const TileDef* ladder = level.tiles().getTileAt(p.ladderCell->x, p.ladderCell->y, 0, 2);
            ASSERT_NE(ladder, nullptr) << g.name;
            EXPECT_EQ(ladder->type, 2) << g.name;
            EXPECT_FLOAT_EQ(p.ladderCell->x, 0.0f) << g.name;
        } else {
            EXPECT_FALSE(p.ladderCell.has_value()) << g.name;
        }
        EXPECT_TRUE(p.ladder.empty());
    }
}

// A ladder five cells tall (one record, as a level's merged ladder is) without a ladder top over it,
// and a moving ladder, whose lowest cell is centred at y 50 and whose top is at 110: in reach with
// the stick up from 6 below that centre (the ladder tile's own cell already ends there), with the
// stick down from 1 above it, and in both cases up to 25 below the top.
TEST(PlayerCollision, ALadderIsInReachFromItsBottomCellUpTo25BelowItsTop) {
    struct Grab {
        const char* name;
        bool moving;
        float feetY;
        float stickY;
        bool grabs;
    };
    const Grab grabs[] = {
        {"the ladder tile, 25.1 below its top", false, 34.9f, 1, true},
        {"the ladder tile, 24.9 below its top", false, 35.1f, 1, false},
        {"the ladder tile, stick down, 1.1 above its bottom cell's centre", false, 11.1f, -1, true},
        {"the ladder tile, stick down, 0.9 above it", false, 10.9f, -1, false},
        {"the moving ladder, 5.9 below its bottom cell's centre", true, 44.1f, 1, true},
        {"the moving ladder, 6.1 below it", true, 43.9f, 1, false},
        {"the moving ladder, stick down, 1.1 above it", true, 51.1f, -1, true},
        {"the moving ladder, stick down, 0.9 above it", true, 50.9f, -1, false},
        {"the moving ladder, 25.1 below its top", true, 84.9f, 1, true},
        {"the moving ladder, 24.9 below its top", true, 85.1f, 1, false},
    };
    for (const Grab& g : grabs) {
        testkit::PlayerLevel level;
        if (g.moving) {
            level.world().spawnThingy(ThingyType::MovingLadder, "ladder", Vec3{0, 100, 0}, Quorvan::Quat{});
        } else {
            TileMap& map = level.tiles();
            map.setGrid(-20.0f, 0.0f, 5, 8);
            auto* ladder = new TileDef();
            ladder->type = 2;
            ladder->position = Vec3{0, 10, 0};
            ladder->size.y = 5.0f;
            map.placeTile(ladder);
        }
        PlayerStandard& p = level.spawn(Vec3{0, g.feetY, 0});
        level.hold(Vec3{0, g.stickY, 0});
        EXPECT_EQ(p.tryGrabLadder(), g.grabs) << g.name;
    }
}

// A level without a tile map still has its moving ladders.
TEST(PlayerCollision, WithoutATileMapAMovingLadderIsStillInReach) {
    testkit::PlayerLevel level;
    Thingy* ladder =
        level.world().spawnThingy(ThingyType::MovingLadder, "ladder", Vec3{50, 100, 0}, Quorvan::Quat{});
    ASSERT_NE(ladder, nullptr);
    PlayerStandard& p = level.spawn(Vec3{50, 47, 0});  // 3 below the centre of its lowest cell
    level.hold(Vec3{0, 1, 0});
    TileMap* map = level.session().tileMap;
    level.session().tileMap = nullptr;
    const bool grabbed = p.tryGrabLadder();
    const int state = p.stateIndex;
    level.session().tileMap = map;
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(state, PlayerStandard::kClimbing);
    EXPECT_EQ(level.world().resolve(p.ladder), ladder);
}

TEST(PlayerCollision, APlatformCarriesTheStandingPlayerByItsLastMove) {
    testkit::PlayerLevel level;
    testkit::StandInPlatforms platforms(ThingyType::MovingPlatform);
    testkit::StandInPlatform& platform = platforms.spawn(Vec3{50, 10, 0});
    PlayerStandard& p = level.spawn(Vec3{50, 11, 0});
    level.hold(Vec3{});
    level.steps(20);
    ASSERT_EQ(p.stateIndex, PlayerStandard::kOnGround);
    EXPECT_EQ(p.standingPlatform(), &platform);
    EXPECT_EQ(p.floorObject(), &platform);
    platform.move = Vec3{1.0f, 0.5f, 0};
    for (int i = 0; i < 10; ++i) {
        const Vec3 before = p.unit->position;
        level.step();
        EXPECT_NEAR(p.unit->position.x - before.x, 1.0f, 1e-4f) << i;
        EXPECT_NEAR(p.unit->position.y, platform.unit->position.y, 1e-4f) << i;
        EXPECT_EQ(p.contactNormal.y, 1.0f);
        EXPECT_FLOAT_EQ(p.centre.y - p.unit->position.y, 10.0f);
    }
    // The platform gone, the player keeps no pointer to it.
    platform.dead = true;
    level.step();
    EXPECT_EQ(p.standingPlatform(), nullptr);
    EXPECT_EQ(p.floorObject(), nullptr);
    level.step();
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInAir);
}

TEST(PlayerCollision, AFloorUnderALevelOriginOffTheMultiplesOf10HoldsTheFeetOnItsTop) {
    // The floor row's cells are centred at y 7 (its top at 12), x 3, 13, 23 ...
    testkit::PlayerLevel level({"....", "####"}, 3.0f, 7.0f);
    PlayerStandard& p = level.spawn(Vec3{18, 12, 0});
    level.hold(Vec3{});
    level.steps(30);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround);
    EXPECT_NEAR(p.unit->position.y, 11.99f, 1e-4f);
    EXPECT_EQ(p.contactNormal.y, 1.0f);
    EXPECT_NEAR(p.unit->position.x, 18.0f, 1e-4f);
}

}  // namespace
