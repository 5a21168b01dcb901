// The tile sets the game ships: all ten load, and the records the game and the levels rely on are
// there with their types.
#include <gtest/gtest.h>

#include <string>

#include "game/level/TileMap.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ShippedTileSets, AllTenLoadWithTheRecordsTheGameNames) {
    testkit::ScopedWorkingDirectory cwd(QV_SOURCE_DIR);
    TileMap map;
    for (const char* set : TileMap::kTileSets) {
        std::string prefix = std::string("tiles/") + set + "/";
        int records = 0;
        for (const TileDef& def : map.tileDefs) records += def.name.rfind(prefix, 0) == 0;
        EXPECT_GT(records, 0) << set;
    }
    const TileDef* ladder = map.findTileDef("tiles/area1/ladder");
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->type, 2);
    const TileDef* bridge = map.findTileDef("tiles/tiles6/bridge");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->type, 0x101);

    // area1 has a tile of each kind: solid, breakable, ladder, ladder top and deadly.
    bool solid = false, breakable = false, climb = false, top = false, deadly = false;
    for (const TileDef& def : map.tileDefs) {
        if (def.name.rfind("tiles/area1/", 0) != 0) continue;
        solid |= def.type == 1;
        breakable |= (def.type & 0x101) == 0x101;
        climb |= def.type == 2;
        top |= def.type == 4;
        deadly |= (def.type & 9) == 9;
    }
    EXPECT_TRUE(solid && breakable && climb && top && deadly);
}

}  // namespace
