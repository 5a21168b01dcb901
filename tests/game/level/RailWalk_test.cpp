// The rail-cell walk under its two rules for a cell walked already: on a ring reached through a tail,
// passing the cell over closes the loop along the diagonal onto the start, ending at it leaves the
// rail open; either way every cell is entered once.
#include "game/level/RailWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/TileMap.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Vec3;

TEST(RailWalk, ACellWalkedAlreadyIsPassedOverOrEndsTheWalkAsTheRuleSays) {
    struct Case {
        const char* what;
        RailRevisit revisit;
        std::vector<Vec3> corners;
        bool closed;
    };
    const Case cases[] = {
        {"passed over",
         RailRevisit::TryAnotherWay,
         {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {10, 20, 0}, {10, 10, 0}, {0, 0, 0}},
         true},
        {"ending the walk",
         RailRevisit::EndWalk,
         {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {10, 20, 0}, {10, 10, 0}},
         false},
    };
    TileMap map;
    testkit::fillTileGrid(map, {".RRR", ".R.R", "RRRR"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RailWalk walk = walkRail(map, Vec3{}, c.revisit);
        ASSERT_EQ(walk.corners.size(), c.corners.size());
        for (size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_EQ(walk.corners[i].x, c.corners[i].x) << i;
            EXPECT_EQ(walk.corners[i].y, c.corners[i].y) << i;
        }
        EXPECT_EQ(walk.closed, c.closed);
        // The nine rail cells, the start first, none twice (closing the loop enters nothing new).
        ASSERT_EQ(walk.cells.size(), 9u);
        EXPECT_EQ(walk.cells.front(), map.getTileAt(0, 0, 0, kTileRail));
        for (size_t i = 0; i < walk.cells.size(); ++i)
            for (size_t k = i + 1; k < walk.cells.size(); ++k) EXPECT_NE(walk.cells[i], walk.cells[k]) << i;
    }
    EXPECT_TRUE(walkRail(map, Vec3{0, 10, 0}, RailRevisit::EndWalk).corners.empty())
        << "no rail at the start";
}

}  // namespace
