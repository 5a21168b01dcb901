// The tile map's grid without units: cells by rounding, point queries by mask, rays, patrol spans,
// growth in every direction, and reading tile-set and layout files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/level/TileMap.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Vec3;
using Rows = std::vector<std::string>;
using testkit::fillTileGrid;

TEST(TileRounding, HalvesGoAwayFromZero) {
    const std::pair<float, float> cases[] = {
        {0.5f, 1},  {2.5f, 3},   {-0.5f, -1}, {-1.2f, -1}, {-1.5f, -2},
        {0.49f, 0}, {-0.49f, 0}, {-2.0f, -2}, {3.0f, 3},
    };
    for (auto [v, expected] : cases) EXPECT_EQ(roundNearest(v), expected) << v;
}

TEST(TileGrid, CellMembershipAndMasks) {
    TileMap map;
    fillTileGrid(map, {"#b"}, 100.0f, 0.0f);
    // Cell 0 covers the open interval (95, 105); cell 1 starts at 105.
    EXPECT_NE(map.getTileAt(95.1f, 0, 0, kTileSolid), nullptr);
    EXPECT_EQ(map.getTileAt(95.0f, 0, 0, kTileSolid), nullptr);   // -0.5 lies in cell -1: outside
    EXPECT_EQ(map.getTileAt(105.0f, 0, 0, kTileSolid), nullptr);  // cell 1, not solid
    EXPECT_NE(map.getTileAt(105.0f, 0, 0, kTileBreakable), nullptr);
    EXPECT_NE(map.getTileAt(105.0f, 0, 0, kTileAny), nullptr);
    EXPECT_EQ(map.getTileAt(100.0f, 0, 0, 0), nullptr);                // a mask of 0 never finds a tile
    EXPECT_NE(map.getTileAt(100.0f, 0, 987.0f, kTileSolid), nullptr);  // z plays no part
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(map.getTileAt(nan, 0, 0, kTileAny), nullptr);

    // The masks the game objects ask with: 6 grabs ladders and ladder tops, 5 stands on floors and
    // ladder tops, 8 finds deadly tiles and rail cells.
    TileMap kinds;
    fillTileGrid(kinds, {"#HTXRb"});
    const char* const masks[][2] = {
        {"6", ".HT..."}, {"5", "#.TX.."}, {"8", "...XR."}, {"1", "#..X.."}, {"256", ".....b"}};
    for (const auto& [maskText, expected] : masks) {
        int mask = std::stoi(maskText);
        std::string found;
        for (int ix = 0; ix < 6; ++ix) found += kinds.getTileAt(10.0f * ix, 0, 0, mask) ? expected[ix] : '.';
        EXPECT_EQ(found, expected) << "mask " << mask;
    }
    EXPECT_EQ(map.getTileAt(3.0e38f, -3.0e38f, 0, kTileAny), nullptr);
}

TEST(TileGrid, RaysStopAtTheFirstSolidCell) {
    struct Case {
        const char* name;
        Rows rows;
        Vec3 origin, start, end;
        bool hit;
        Vec3 point, normal;
    };
    const Case cases[] = {
        {"right into a wall", {".....#"}, {}, {0, 0, 0}, {100, 0, 0}, true, {45.1f, 0, 0}, {-1, 0, 0}},
        {"down onto a floor",
         {".", ".", ".", "#"},
         {},
         {0, 30, 0},
         {0, -10, 0},
         true,
         {0, 4.9f, 0},
         {0, 1, 0}},
        {"left into a wall", {"#...."}, {}, {40, 0, 0}, {-40, 0, 0}, true, {4.9f, 0, 0}, {1, 0, 0}},
        {"up into a ceiling", {"#", ".", "."}, {}, {0, 0, 0}, {0, 50, 0}, true, {0, 15.1f, 0}, {0, -1, 0}},
        {"a tie takes the y step",
         {".#", ".."},
         {},
         {0, 0, 0},
         {30, 30, 0},
         true,
         {5.1f, 5.1f, 0},
         {0, -1, 0}},
        {"start inside a solid cell", {"#"}, {}, {1, 2, 0}, {50, 50, 0}, true, {1, 2, 0}, {0, 1, 0}},
        {"ends before the wall", {".....#"}, {}, {0, 0, 0}, {30, 0, 0}, false, {}, {}},
        {"start equals end", {"#"}, {}, {0, 0, 0}, {0, 0, 0}, false, {}, {}},
        {"breakable-only cells let it pass",
         {"..b..#"},
         {},
         {0, 0, 0},
         {100, 0, 0},
         true,
         {45.1f, 0, 0},
         {-1, 0, 0}},
        // Cells are counted from the map's origin, as the point query counts them.
        {"origin off the tens", {"...#"}, {5, 5, 0}, {5, 5, 0}, {100, 5, 0}, true, {30.1f, 5, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMap map;
        fillTileGrid(map, c.rows, c.origin.x, c.origin.y);
        TileRayHit r = map.raycast(c.start, c.end);
        EXPECT_EQ(r.hit, c.hit);
        if (!c.hit || !r.hit) continue;
        EXPECT_NEAR(r.point.x, c.point.x, 1e-3);
        EXPECT_NEAR(r.point.y, c.point.y, 1e-3);
        EXPECT_EQ(r.normal.x, c.normal.x);
        EXPECT_EQ(r.normal.y, c.normal.y);
        EXPECT_EQ(r.tile, map.getTileAt(r.point.x, r.point.y, 0, kTileSolid));
    }
}

TEST(TileGrid, RaysTestAtMostOneHundredAndOneCells) {
    for (int wall : {100, 101}) {
        TileMap map;
        std::string row(102, '.');
        row[wall] = '#';
        fillTileGrid(map, {row});
        EXPECT_EQ(map.raycast({0, 0, 0}, {5000, 0, 0}).hit, wall == 100) << wall;
    }
    TileMap empty;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(empty.raycast({nan, 0, 0}, {10, 0, 0}).hit);  // ends, whatever it is given
}

TEST(TileGrid, FreeSpanCountsTilesOfAnyType) {
    TileMap map;
    fillTileGrid(map, {
                          "...H..",
                          "##bT##",
                      });
    // Floor tiles of any kind carry the walk, and a ladder above stops it like a wall.
    EXPECT_EQ(map.findFreeSpan(0, 0, 0, 1, 0), 55);
    EXPECT_EQ(map.findFreeSpan(0, 0, 0, 1, 1), 25);
}

TEST(TileGrid, FreeSpanAlongTheFloorWithTheRowsAbove) {
    TileMap map;
    fillTileGrid(map, {
                          "..#....",
                          ".......",
                          "######.",
                      });
    struct Case {
        float x, y;
        int direction, rows, expected;
    };
    const Case cases[] = {
        {15, 0, 1, 0, 55},       // the end of the floor: the left face of the first gap
        {15, 0, 1, 1, 55},       // the row above is free
        {15, 0, 1, 2, 15},       // a wall two rows up stops the walk at its left face
        {15, 0, -1, 0, -5},      // walks off the left end of the grid
        {15, 0, -1, 1, 5},       // with rows above, column 0 itself is never tested
        {15, 0, 1, 99, 15},      // rows beyond the grid's top are skipped
        {-12.7f, 0, 1, 1, -12},  // outside the grid: x truncated
        {15, 40, 1, 1, 15},      // above the grid
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.findFreeSpan(c.x, c.y, 0, c.direction, c.rows), c.expected)
            << c.x << "," << c.y << " dir " << c.direction << " rows " << c.rows;
    EXPECT_EQ(map.findFreeSpan(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 1), 0);
}

TEST(TileGrid, GrowsInEveryDirectionKeepingEveryCell) {
    TileMap map;
    fillTileGrid(map, {
                          "#..",
                          "..#",
                      });
    map.addTileAt(-20, 0, 0);    // two cells left of the grid
    map.addTileAt(40, 10, 0);    // one right
    map.addTileAt(0, -10, 0);    // one below
    map.addTileAt(20, 30, 0);    // two above
    auto* wide = new TileDef();  // a 2 x 1 tile across the right edge
    wide->position = {50, 0, 0};
    wide->size = {2, 1, 1};
    map.placeTile(wide);

    EXPECT_EQ(map.originX, -20.0f);
    EXPECT_EQ(map.originY, -10.0f);
    EXPECT_EQ(testkit::drawTileGrid(map), (Rows{
                                              "....#....",
                                              ".........",
                                              "..#...#..",
                                              "#...#..##",
                                              "..#......",
                                          }));
    EXPECT_EQ(map.getTileAt(60, 0, 0, kTileSolid), wide);
    EXPECT_EQ(map.getTileAt(50, 0, 0, kTileSolid), wide);
    map.removeTile(wide);
    EXPECT_EQ(map.getTileAt(60, 0, 0, kTileAny), nullptr);
    EXPECT_EQ(map.getTileAt(50, 0, 0, kTileAny), nullptr);
    map.removeTile(nullptr);
}

TEST(TileGrid, GrowthKeepsAFractionalOriginExact) {
    TileMap map;
    fillTileGrid(map, {"#"}, 0.5f, -2.25f);
    map.addTileAt(-29.5f, -32.25f, 0);
    EXPECT_EQ(map.originX, -29.5f);
    EXPECT_EQ(map.originY, -32.25f);
    EXPECT_NE(map.getTileAt(0.5f, -2.25f, 0, kTileSolid), nullptr);
    EXPECT_NE(map.getTileAt(-29.5f, -32.25f, 0, kTileSolid), nullptr);
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 4);
}

TEST(TileGrid, SizesCoverWholeCellsCountedAsFloats) {
    const std::pair<Vec3, Rows> cases[] = {
        {{1.5f, 1, 1}, {"##"}},
        {{2, 2, 1}, {"##", "##"}},
        {{0.5f, 1, 1}, {"#"}},
        {{1, 2.01f, 1}, {"#", "#", "#"}},
    };
    for (const auto& [size, rows] : cases) {
        TileMap map;
        auto* tile = new TileDef();
        tile->size = size;
        map.placeTile(tile);
        EXPECT_EQ(testkit::drawTileGrid(map), rows) << size.x << " x " << size.y;
    }
    TileMap none;
    auto* empty = new TileDef();
    empty->size = {0, 1, 1};
    none.placeTile(empty);  // no cell; the map still owns (and frees) it
    EXPECT_EQ(none.width, 0);
}

TEST(TileGrid, RefusesToGrowBeyondItsBounds) {
    std::vector<std::string> log;
    Quorvan::captureLog(&log);
    TileMap map;
    fillTileGrid(map, {"#"});
    map.addTileAt(1.0e7f, 0, 0);
    map.addTileAt(0, -1.0e9f, 0);
    map.addTileAt(5.0e5f, 5.0e5f, 0);  // each side fits, the area does not
    EXPECT_EQ(map.width, 1);
    EXPECT_EQ(map.height, 1);
    EXPECT_NE(map.getTileAt(0, 0, 0, kTileSolid), nullptr);
    EXPECT_EQ(log.size(), 3u);
    Quorvan::captureLog(nullptr);
}

std::vector<TileDef> readDefs(const std::string& text) {
    TileMap map;
    map.tileDefs.clear();
    std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::fromText(text));
    map.readTileDefs(*reader, "tiles/test/");
    return map.tileDefs;
}

TEST(TileSetFile, RecordsWithTheirFields) {
    auto defs = readDefs(
        "ground ;\r\n"
        "bridge size 1.5 1 1 type 257 scaleX ;\n"
        "ladder type 2 scaleY colour red ;\n"
        "block scaleX scaleY size 2 3 ;");  // the last ";" is the last byte of the file
    ASSERT_EQ(defs.size(), 4u);
    EXPECT_EQ(defs[0].name, "tiles/test/ground");
    EXPECT_EQ(defs[0].type, 1);
    EXPECT_EQ(defs[0].size.x, 1.0f);
    EXPECT_FALSE(defs[0].scaleX);
    EXPECT_EQ(defs[1].name, "tiles/test/bridge");
    EXPECT_EQ(defs[1].size.x, 1.5f);
    EXPECT_EQ(defs[1].type, 257);
    EXPECT_TRUE(defs[1].scaleX);
    EXPECT_FALSE(defs[1].scaleY);
    EXPECT_EQ(defs[2].type, 2);  // unknown words are skipped
    EXPECT_TRUE(defs[2].scaleY);
    EXPECT_TRUE(defs[3].scaleX && defs[3].scaleY);
    EXPECT_EQ(defs[3].size.y, 3.0f);
    // "size" met the ";" early: the ";" reads as the number 0 and stays, so the record still closes.
    EXPECT_EQ(defs[3].size.z, 0.0f);
}

TEST(TileSetFile, BrokenFilesAddOnlyTheirWholeRecords) {
    struct Case {
        const char* text;
        size_t records;
    };
    const Case cases[] = {
        {"", 0},
        {"ground", 0},                    // no ";": dropped
        {"ground ; wall type", 1},        // the second record is cut short
        {"ground ; wall size 1", 1},      // "size" cut by the end of the data
        {"Ground ; ground SCALEX ;", 2},  // keywords match exactly, case included
        {"a ; ; b ;", 2},                 // a ";" where a mesh word stands is a mesh word
    };
    for (const Case& c : cases) EXPECT_EQ(readDefs(c.text).size(), c.records) << c.text;
}

LevelLayout readLayoutText(const std::string& text) {
    std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::fromText(text));
    return TileMap::readLayout(*reader, "test");
}

TEST(LayoutFile, HeaderAndEntries) {
    LevelLayout layout = readLayoutText(
        "-100 20.5 30 12\r\n"
        "tiles/area1/ground -100 20.5 0\n"
        "tiles/area1/bush 10 20 -50\n"
        "tiles/area1/ground 0 20.5 0");  // no final line end: kept
    EXPECT_EQ(layout.originX, -100.0f);
    EXPECT_EQ(layout.originY, 20.5f);
    EXPECT_EQ(layout.width, 30);
    EXPECT_EQ(layout.height, 12);
    ASSERT_EQ(layout.entries.size(), 3u);
    EXPECT_EQ(layout.entries[1].meshName, "tiles/area1/bush");
    EXPECT_EQ(layout.entries[1].position.z, -50.0f);
    EXPECT_EQ(layout.entries[2].position.x, 0.0f);
}

TEST(LayoutFile, BrokenFilesFailCleanly) {
    std::vector<std::string> log;
    Quorvan::captureLog(&log);
    struct Case {
        std::string text;
        int width, height;
        size_t entries;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"0 0 -5 10 a 0 0 0", 0, 0, 1},                    // negative size
        {"0 0 100000 3", 0, 0, 0},                         // a side too long
        {"0 0 60000 60000", 0, 0, 0},                      // an area too large
        {"0 0 99999999999999999999 2", 0, 0, 0},           // saturated integer
        {"1" + std::string(60, '0') + " 0 2 2", 0, 0, 0},  // an origin that overflows to infinity
        {"0 0 4 4 a 1 2", 4, 4, 0},                        // an entry cut short by the end of the data
        {"0 0 4 4 a 1 2 3 b 4", 4, 4, 1},
        {"0 0 4 4 far 1e9 0 0", 4, 4, 1},                     // "1e9" reads 1, then "e9" is the next word
        {"0 0 4 4 far 99999999999 0 0 near 1 1 0", 4, 4, 1},  // beyond the bounds: dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LevelLayout layout = readLayoutText(c.text);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_EQ(layout.entries.size(), c.entries);
    }
    Quorvan::captureLog(nullptr);
}

}  // namespace
