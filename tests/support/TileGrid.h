#pragma once
// Tile grids from ASCII rows, for tests of everything that asks the tile map. Rows are given top row
// first, as they would be drawn; the last row is iy = 0. Each character is one cell:
//   '.' or ' '  empty          '#'  solid (1)            'B'  breakable solid (0x101)
//   'b'  breakable only (0x100) 'H'  ladder (2)           'T'  ladder top (4)
//   'X'  deadly solid (9)       'R'  rail cell (8)
// Each filled cell gets a one-cell record without a unit, placed through TileMap::placeTile.
#include <string>
#include <vector>

#include "game/level/TileMap.h"

namespace testkit {

// The type bits of a grid character (0 for an empty cell).
int tileTypeOf(char c);

// Sets the map's grid to the rows' size at the origin and fills it.
void fillTileGrid(TileMap& map, const std::vector<std::string>& rows, float originX = 0.0f,
                  float originY = 0.0f);

// The grid drawn back as rows, top row first: '#' for a cell with a solid tile, 'o' for any other
// tile, '.' for an empty cell.
std::vector<std::string> drawTileGrid(const TileMap& map);

}  // namespace testkit
