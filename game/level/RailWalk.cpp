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
    const auto railAt = [&](Vec3 p) { return map.getTileAt(p.x, p.y, p.z, kTileRail); };
    const auto isStart = [&](Vec3 p) { return Quorvan::vec3Length(p - start) < kSamePoint; };
    // The rail cell a run may step onto: one not walked yet, or the start, which closes the loop.
    const auto open = [&](Vec3 p) -> TileDef* {
        TileDef* cell = railAt(p);
        return cell && (isStart(p) || !visited[cellIndex(p)]) ? cell : nullptr;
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
        int step = -1;
        for (int d = 0; d < 8 && step < 0; ++d) {
            if (d == excluded) continue;
            const Vec3 next = cursor + kSteps[d];
            if (revisit == RailRevisit::TryAnotherWay ? open(next) != nullptr : railAt(next) != nullptr)
                step = d;
        }
        // An open end, or (ending at a revisit) the first way on leads back onto the walk.
        if (step < 0 || !open(cursor + kSteps[step])) break;
        while (TileDef* cell = open(cursor + kSteps[step])) {
            cursor += kSteps[step];
            if (isStart(cursor)) break;
            visited[cellIndex(cursor)] = true;
            walk.cells.push_back(cell);
        }
        excluded = step ^ 1;
    }
    return walk;
}
