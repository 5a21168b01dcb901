#pragma once
// TileDef: one record type for a tile-set definition and for a tile placed in a level's grid, and
// roundNearest, the grid's rounding rule, which the collision code of the game objects shares.

#include <string>

#include "engine/math/Math.h"

namespace Quorvan {
class Unit;
}

// Type bits: 1 solid (every collision query), 2 ladder, 4 ladder top (a one-way floor, holding from
// above only), 8 deadly (a rail to the carts and rail platforms), 0x100 breakable. A query mask of
// 0xffff matches any tile.
constexpr int kTileSolid = 1;
constexpr int kTileLadder = 2;
constexpr int kTileLadderTop = 4;
constexpr int kTileDeadly = 8;
constexpr int kTileRail = 8;  // the same bit: the carts and rail platforms ride what hurts a player
constexpr int kTileBreakable = 0x100;
constexpr int kTileAny = 0xffff;

struct TileDef {
    std::string name;                      // mesh name: "tiles/" + set + "/" + the tile-set file's word
    Quorvan::Unit* unit = nullptr;         // the placed tile's unit; null in definitions and addTileAt cells
    Quorvan::Vec3 size{1.0f, 1.0f, 1.0f};  // extent in cells; a merged run holds the sum of its members
    Quorvan::Vec3 position;  // where the tile's cells are counted from: its lowest, leftmost cell's point
    int type = kTileSolid;   // bit mask of tile properties
    bool scaleX = false;     // merges with equal neighbours to its left and right
    bool scaleY = false;     // merges with equal neighbours below and above
    // Added by a game object from its own unit (TileMap::addOwnedTile): never merged with, never broken,
    // so never restored by a reset; the object removes it before its unit goes.
    bool owned = false;
};

// The nearest whole number, halves away from zero: 0.5 -> 1, 2.5 -> 3, -0.5 -> -1, -1.5 -> -2.
float roundNearest(float v);
