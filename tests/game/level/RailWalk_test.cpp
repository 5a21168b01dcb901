// The rail-cell walk under its two rules for a cell walked already: passing it over never enters a
// cell twice, so a ring reached through a tail closes along the diagonal onto the start; retracing
// follows a rail through its crossings, closing a loop that comes back to the start and ending open
// only where the walk would repeat itself without reaching it.
#include "game/level/RailWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/TileMap.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Vec3;

TEST(RailWalk, ACellWalkedAlreadyIsPassedOverOrRetracedAsTheRuleSays) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // top row first; the start is the bottom row's left cell
        RailRevisit revisit;
        std::vector<Vec3> corners;
        bool closed;
        size_t cells;
    };
    const Case cases[] = {
        {"a ring through a tail, passed over",
         {".RRR", ".R.R", "RRRR"},
         RailRevisit::TryAnotherWay,
         {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {10, 20, 0}, {10, 10, 0}, {0, 0, 0}},
         true,
         9},
        // The ring is walked round and back onto its own corner at (30, 0), from where the walk would
        // go round it again for good.
        {"a ring through a tail, retraced",
         {".RRR", ".R.R", "RRRR"},
         RailRevisit::Retrace,
         {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {10, 20, 0}, {10, 0, 0}, {30, 0, 0}},
         false,
         9},
        // Up through the crossing at (10, 20), round, across it again and down onto the start.
        {"a rail that crosses itself back to the start, retraced",
         {".RRR", ".R.R", "RRRR", "RR..", "RR.."},
         RailRevisit::Retrace,
         {{0, 0, 0}, {10, 0, 0}, {10, 40, 0}, {30, 40, 0}, {30, 20, 0}, {0, 20, 0}, {0, 0, 0}},
         true,
         13},
        // Right, up, right, down the diagonal onto the corner at (10, 0) again: reached from
        // another side it is walked on, left onto the start.
        {"a loop through one of its own corners, retraced",
         {".RR.", "RR.."},
         RailRevisit::Retrace,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {10, 0, 0}, {0, 0, 0}},
         true,
         4},
    };
    // At the world's origin, and elsewhere: the start is wherever the rider stands.
    for (const Vec3 at : {Vec3{}, Vec3{100, 50, 0}})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (at.x == 0 ? "" : ", away from the origin"));
            TileMap map;
            testkit::fillTileGrid(map, c.rows, at.x, at.y);
            const RailWalk walk = walkRail(map, at, c.revisit);
            ASSERT_EQ(walk.corners.size(), c.corners.size());
            for (size_t i = 0; i < c.corners.size(); ++i) {
                EXPECT_EQ(walk.corners[i].x, at.x + c.corners[i].x) << i;
                EXPECT_EQ(walk.corners[i].y, at.y + c.corners[i].y) << i;
            }
            EXPECT_EQ(walk.closed, c.closed);
            // Every rail cell walked, the start first, none twice.
            ASSERT_EQ(walk.cells.size(), c.cells);
            EXPECT_EQ(walk.cells.front(), map.getTileAt(at.x, at.y, 0, kTileRail));
            for (size_t i = 0; i < walk.cells.size(); ++i)
                for (size_t k = i + 1; k < walk.cells.size(); ++k)
                    EXPECT_NE(walk.cells[i], walk.cells[k]) << i;
        }
    TileMap map;
    testkit::fillTileGrid(map, {".RRR", ".R.R", "RRRR"});
    EXPECT_TRUE(walkRail(map, Vec3{0, 10, 0}, RailRevisit::Retrace).corners.empty())
        << "no rail at the start";
}

}  // namespace
