/*
 * Turns rows of characters into tiles of a TileMap and draws a map back as rows. Both directions
 * flip the vertical, since text starts at the top and iy counts up from the bottom. Drawing tells
 * apart only solid, other and empty cells.
 */
#include "tests/support/TileGrid.h"

#include <algorithm>

namespace testkit {

int tileTypeOf(char c) {
    switch (c) {
        case '#':
            return kTileSolid;
        case 'B':
            return kTileSolid | kTileBreakable;
        case 'b':
            return kTileBreakable;
        case 'H':
            return kTileLadder;
        case 'T':
            return kTileLadderTop;
        case 'X':
            return kTileSolid | kTileDeadly;
        case 'R':
            return kTileRail;
        default:
            return 0;
    }
}

void fillTileGrid(TileMap& map, const std::vector<std::string>& rows, float originX, float originY) {
    int height = static_cast<int>(rows.size());
    int width = 0;
    // The longest row sets the width; a shorter row leaves the cells at its right end without
    // tiles.
    for (const std::string& row : rows) width = std::max(width, static_cast<int>(row.size()));
    map.setGrid(originX, originY, width, height);
    for (int r = 0; r < height; ++r) {
        // With three rows, r = 0 gives iy = 2 and r = 2 gives iy = 0.
        int iy = height - 1 - r;
        for (int ix = 0; ix < static_cast<int>(rows[r].size()); ++ix) {
            int type = tileTypeOf(rows[r][ix]);
            if (!type) continue;
            auto* tile = new TileDef();
            tile->name = std::string("grid/") + rows[r][ix];
            tile->type = type;
            // Cells lie 10 units apart: ix 3, iy 2 from origin (0, 0) gives (30, 20).
            tile->position = Quorvan::Vec3{originX + 10.0f * ix, originY + 10.0f * iy, 0.0f};
            map.placeTile(tile);
        }
    }
}

std::vector<std::string> drawTileGrid(const TileMap& map) {
    std::vector<std::string> rows;
    for (int iy = map.height - 1; iy >= 0; --iy) {
        std::string row;
        for (int ix = 0; ix < map.width; ++ix) {
            const TileDef* tile = map.cellAt(ix, iy);
            // The solid bit is tested first, so 'B' and 'X' also come back as '#'.
            row += !tile ? '.' : (tile->type & kTileSolid) ? '#' : 'o';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace testkit
