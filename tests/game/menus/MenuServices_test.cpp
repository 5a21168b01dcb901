// The menus' direction steps: the stick must pass 0.5 in this step, strictly, from strictly inside
// it in the step before, on its own axis and side.
#include "game/menus/MenuServices.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/ControllerManager.h"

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

}  // namespace
