#include "game/level/RailWalk.h"

#include "engine/scene/Unit.h"
#include "game/level/TileMap.h"

using Quorvan::Vec3;

namespace {

// The steps in the order they are tried; 2k and 2k + 1 are opposites.
const Vec3 kSteps[8] = {{10, 0, 0},  {-10, 0, 0},   {0, 10, 0},   {0, -10, 0},
                        {10, 10, 0}, {-10, -10, 0}, {10, -10, 0}, {-10, 10, 0}};
// A point of the walk closer than this to the start is the start: the rail has come back to it.
constexpr float kSamePoint = 4.0f;

}  // namespace

void RailWalk::hideCells() const {
    for (TileDef* cell : cells)
        if (cell->unit) cell->unit->visible = false;
}

RailWalk walkRail(const TileMap& map, Vec3 start, RailRevisit revisit) {
    RailWalk walk;
    TileDef* first = map.getTileAt(start.x, start.y, start.z, kTileRail);
    if (!first) return walk;

    // Asked of rail cells only, which lie inside the grid.
    const auto cellIndex = [&map](Vec3 p) {
        int ix = 0, iy = 0;
        map.cellOf(p.x, p.y, ix, iy);
        return static_cast<size_t>(iy) * static_cast<size_t>(map.width) + static_cast<size_t>(ix);
    };
    std::vector<bool> visited(static_cast<size_t>(map.width) * static_cast<size_t>(map.height), false);
    // Retrace: for every cell, the excluded steps (and none, bit 0) the walk has turned there with.
    std::vector<unsigned short> turnsSeen(revisit == RailRevisit::Retrace ? visited.size() : 0, 0);
    const auto railAt = [&](Vec3 p) { return map.getTileAt(p.x, p.y, p.z, kTileRail); };
    const auto isStart = [&](Vec3 p) { return Quorvan::vec3Length(p - start) < kSamePoint; };
    // The rail cell a run may step onto: under Retrace any, else one not walked yet or the start,
    // which closes the loop.
    const auto open = [&](Vec3 p) -> TileDef* {
        TileDef* cell = railAt(p);
        if (!cell || revisit == RailRevisit::Retrace) return cell;
        return isStart(p) || !visited[cellIndex(p)] ? cell : nullptr;
    };

    visited[cellIndex(start)] = true;
    walk.cells.push_back(first);
    Vec3 cursor = start;
    int excluded = -1;
    for (;;) {
        walk.corners.push_back(cursor);
        if (walk.corners.size() > 1 && isStart(cursor)) {
            walk.closed = true;
            break;
        }
        if (revisit == RailRevisit::Retrace) {
            unsigned short& seen = turnsSeen[cellIndex(cursor)];
            const unsigned short turn = static_cast<unsigned short>(1u << (excluded + 1));
            if (seen & turn) break;  // the walk from here was walked already: it never reaches the start
            seen |= turn;
        }
        int step = -1;
        for (int d = 0; d < 8 && step < 0; ++d)
            if (d != excluded && open(cursor + kSteps[d])) step = d;
        if (step < 0) break;  // an open end
        while (TileDef* cell = open(cursor + kSteps[step])) {
            cursor += kSteps[step];
            if (isStart(cursor)) break;
            if (!visited[cellIndex(cursor)]) walk.cells.push_back(cell);
            visited[cellIndex(cursor)] = true;
        }
        excluded = step ^ 1;
    }
    return walk;
}
