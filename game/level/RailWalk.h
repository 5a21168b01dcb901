#pragma once
// RailWalk: the walk along a level's rail cells (tiles of the rail bit) that turns them into a path
// of corner points, for the objects that ride a rail laid out in the tile map (the rail platform and
// the path saw).
//
// From the start cell the walk tries eight steps of one cell in a fixed order, +x, -x, +y, -y, then
// the diagonals (10, 10), (-10, -10), (10, -10), (-10, 10), never the reverse of the run it just
// made; the first step it takes it follows as far as the rail goes straight, and every turn becomes a
// corner. Stepping back onto the start cell closes a loop, and the walk ends there with a last corner
// on the start. What a cell walked already means is the caller's rule (RailRevisit); under either
// rule every layout is walked in bounded time.

#include <vector>

#include "engine/math/Math.h"

class TileMap;
struct TileDef;

// How the walk treats a cell it has been on (the start cell aside, which always closes a loop).
enum class RailRevisit {
    // Passed over, both as the next run's first step and inside a run: a run stops short of it, so no
    // cell is entered twice.
    TryAnotherWay,
    // Walked again like any rail cell, so a rail that crosses itself is followed through the crossing.
    // The walk is the same from the same corner and excluded step, so one met a second time would
    // repeat forever without reaching the start: the walk ends there, open.
    Retrace,
};

struct RailWalk {
    std::vector<Quorvan::Vec3> corners;  // the start first; empty without a rail cell at the start
    std::vector<TileDef*> cells;         // the tile of every cell the walk entered, once, the start's first
    bool closed = false;                 // the walk came back onto the start cell

    // Hides the meshes of the walked cells, for a rider that draws its rail itself.
    void hideCells() const;
};

// The walk from start through the map's rail cells.
RailWalk walkRail(const TileMap& map, Quorvan::Vec3 start, RailRevisit revisit);
