// The menus' direction steps: the stick must pass 0.5 in this step, strictly, from strictly inside
// it in the step before, on its own axis and side; and the swing and hanging of the menus' boards.
#include "game/menus/MenuServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/ControllerManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "tests/support/MenuRig.h"

namespace {

TEST(MenuSteps, AStepIsTheStickPassingHalfWayOnItsOwnAxisAndSide) {
    struct Row {
        float now, before;
        bool steps;
    };
    const Row rows[] = {
        {0.51f, 0.0f, true},   // just past
        {0.5f, 0.0f, false},   // at the mark is not past it
        {1.0f, 0.49f, true},   // from just inside
        {1.0f, 0.5f, false},   // from the mark, which is not inside it
        {1.0f, 1.0f, false},   // held
        {-1.0f, 0.0f, false},  // the other side
    };
    struct Direction {
        const char* name;
        bool (*step)(const Quorvan::VirtualController&);
        float x, y;  // the direction this step is along
    };
    const Direction directions[] = {
        {"up", stepUp, 0, 1},
        {"down", stepDown, 0, -1},
        {"right", stepRight, 1, 0},
        {"left", stepLeft, -1, 0},
    };
    for (const Direction& d : directions) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(d.name) + " " + std::to_string(row.now) + " from " +
                         std::to_string(row.before));
            Quorvan::VirtualController pad;
            pad.direction = Quorvan::Vec3{d.x * row.now, d.y * row.now, 0};
            pad.lastDirection = Quorvan::Vec3{d.x * row.before, d.y * row.before, 0};
            EXPECT_EQ(d.step(pad), row.steps);
            // Along the other axis the same stick is no step of this one.
            pad.direction = Quorvan::Vec3{d.y * row.now, d.x * row.now, 0};
            pad.lastDirection = Quorvan::Vec3{d.y * row.before, d.x * row.before, 0};
            EXPECT_FALSE(d.step(pad));
        }
    }
}

// A menu board's swing and hanging: a free fall under 1500 a second squared to at most 1000 down,
// the spin drifting up to 4 either way, the floor at 45 (standing on it counts) that bounces at
// 0.35 and turns the spin against the tilt, and the board hung from its pivot turned about z.
TEST(MenuBoardSwing, FallsSpinsBouncesAtFortyFiveAndHangsTurnedAboutZ) {
    using Quorvan::Vec3;
    struct Row {
        const char* what;
        Vec3 pivot, velocity;
        float angle, spin, drift;
        bool floor;
        float dt;
        float pivotY, velocityY, angleAfter, spinAfter;
    };
    const Row rows[] = {
        {"a free fall", {0, 100, 0}, {0, 0, 0}, 0.0f, 0.0f, 2.0f, true, 0.1f, 85.0f, -150.0f, 0.02f, 0.2f},
        {"at its fastest",
         {0, 500, 0},
         {0, -990, 0},
         0.0f,
         3.9f,
         2.0f,
         true,
         0.1f,
         400.0f,
         -1000.0f,
         0.4f,
         4.0f},
        {"spinning the other way",
         {0, 500, 0},
         {0, 0, 0},
         0.0f,
         -3.9f,
         -2.0f,
         true,
         0.1f,
         485.0f,
         -150.0f,
         -0.4f,
         -4.0f},
        {"without a floor it falls on",
         {0, 46, 0},
         {0, -100, 0},
         0.5f,
         0.0f,
         2.0f,
         false,
         0.01f,
         44.85f,
         -115.0f,
         0.5002f,
         0.02f},
        // On the floor: the fall bounces back at 0.35, the spin turns to -7 x the tilt and the
        // tilt steps toward level by dt.
        {"landing",
         {0, 46, 0},
         {0, -100, 0},
         0.5f,
         0.0f,
         2.0f,
         true,
         0.01f,
         45.0f,
         40.25f,
         0.4902f,
         -3.5014f},
        {"standing exactly on it",
         {0, 45, 0},
         {0, 0, 0},
         0.5f,
         1.0f,
         2.0f,
         true,
         0.0f,
         45.0f,
         0.0f,
         0.5f,
         -3.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Vec3 pivot = r.pivot, velocity = r.velocity;
        float angle = r.angle, spin = r.spin;
        swingBoard(pivot, velocity, angle, spin, r.drift, r.floor, r.dt);
        EXPECT_NEAR(pivot.y, r.pivotY, 1e-3f);
        EXPECT_NEAR(velocity.y, r.velocityY, 1e-3f);
        EXPECT_NEAR(angle, r.angleAfter, 1e-4f);
        EXPECT_NEAR(spin, r.spinAfter, 1e-3f);
    }

    // A quarter turn about z takes +x to +y; the board hangs so that its offset point is the pivot.
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, zRotation(Quorvan::kPi / 2), Vec3{1, 0, 0});
    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
    Quorvan::quatRotateVec3(turned, zRotation(0.3f), Vec3{1, 0, 0});
    EXPECT_NEAR(turned.x, std::cos(0.3f), 1e-5f);
    EXPECT_NEAR(turned.y, std::sin(0.3f), 1e-5f);

    testkit::MenuRig rig;
    Quorvan::Unit* board = menuScene()->createUnit("title/startbtn", Vec3{}, Quorvan::Quat{});
    const Quorvan::Quat q = hangBoard(*board, Vec3{10, 50, 0}, Vec3{0, 20, 0}, Quorvan::kPi / 2);
    EXPECT_NEAR(board->position.x, 30.0f, 1e-4f);
    EXPECT_NEAR(board->position.y, 50.0f, 1e-4f);
    EXPECT_NEAR(board->rotation.z, std::sin(Quorvan::kPi / 4), 1e-5f);
    EXPECT_FLOAT_EQ(q.w, board->rotation.w);
    menuScene()->destroyUnit(board);
}

}  // namespace
