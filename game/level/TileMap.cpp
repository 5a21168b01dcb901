/*
 * Keeps a level's tiles in a grid of 10 by 10 unit cells and answers position, ray and
 * walking-span queries on it. A cell holds a borrowed pointer to a tile record, and a wide tile
 * puts the same pointer into several cells; records_ is what owns the records. World positions
 * become cell indices through cellOf, so the queries agree on where a cell ends. Placing a tile
 * outside the grid grows it, which can move the origin and shift indices, so an index taken before
 * a placement must not be used after it.
 */
#include "game/level/TileMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "game/base/ParamToInt.h"
#include "game/level/LevelText.h"
#include "platform/Platform.h"

using Quorvan::TextReader;
using Quorvan::Vec3;

namespace {

// The number of cells k >= 0 with k < size (compared as floats): 1.5 covers two cells, 0 covers none.
long long cellSpan(float size) {
    // Written as a negated test so that NaN also covers no cells.
    if (!(size > 0.0f)) return 0;
    // One more than the largest side is enough for growToCover to refuse the tile, and it keeps a
    // huge float away from the integer conversion.
    if (size > static_cast<float>(TileMap::kMaxSide)) return TileMap::kMaxSide + 1LL;
    return static_cast<long long>(std::ceil(size));
}

bool finiteWithin(float v, float limit) {
    // The limits themselves pass; NaN and the infinities do not.
    return v == v && v >= -limit && v <= limit;
}

}  // namespace

float roundNearest(float v) {
    if (v >= 0.0f) return std::trunc(v + 0.5f);
    // Negative values are cut after taking a half away: -1.4 gives trunc(-1.9) = -1 and -1.6 gives
    // trunc(-2.1) = -2. The early return serves values so large that adding a half leaves them
    // unchanged. NaN stays NaN, which cellOf turns down.
    float r = std::trunc(v + 0.5f);
    if (r == v) return r;
    return std::trunc(v - 0.5f);
}

// ---- Construction ---------------------------------------------------------------------------------

TileMap::TileMap() {
    for (const char* set : kTileSets)
        loadTileDefs(std::string("data/") + "units/tiles/" + set + "/tiledef.txt",
                     std::string("tiles/") + set + "/");
    cells.assign(1, nullptr);
}

TileMap::~TileMap() {
    // Runs over the records and not the cells, because a tile of several cells would be met, and
    // deleted, more than once there.
    for (TileDef* record : records_) delete record;
    records_.clear();
    cells.clear();
}

// ---- Tile sets ------------------------------------------------------------------------------------

void TileMap::loadTileDefs(const std::string& path, const std::string& prefix) {
    std::FILE* file = Platform::openDataFile(path, "rb");
    if (!file) return;
    std::unique_ptr<TextReader> reader(TextReader::open(file));
    if (reader) readTileDefs(*reader, prefix);
}

void TileMap::readTileDefs(TextReader& reader, const std::string& prefix) {
    std::string word;
    // A definition is a name followed by properties up to ";". The words "brick size 2 1 1 scaleX
    // ;" give the prefix plus "brick", a size of (2, 1, 1) and scaleX set. Properties not named
    // keep the defaults of TileDef, and unknown words are passed over.
    while (levelText::readWord(reader, word)) {
        TileDef record;
        record.name = prefix + word;
        bool closed = false;
        while (!closed && levelText::readWord(reader, word)) {
            if (word == "size") {
                float* axes[] = {&record.size.x, &record.size.y, &record.size.z};
                // An axis that cannot be read ends the size, and the axes after it stay at 1.
                for (float* axis : axes)
                    if (!levelText::readFloat(reader, *axis)) break;
            } else if (word == "scaleX") {
                record.scaleX = true;
            } else if (word == "scaleY") {
                record.scaleY = true;
            } else if (word == "type") {
                levelText::readInt(reader, record.type);
            } else if (word == ";") {
                closed = true;
            }
        }
        // A record that meets the end of the data before its ";" is dropped.
        if (closed) tileDefs.push_back(record);
    }
}

const TileDef* TileMap::findTileDef(const std::string& name) const {
    // With duplicate names the first definition wins. The pointer leads into tileDefs itself, so
    // it must not be held while more definitions are loaded.
    for (const TileDef& def : tileDefs)
        if (def.name == name) return &def;
    return nullptr;
}

// ---- Layout files ---------------------------------------------------------------------------------

LevelLayout TileMap::readLayout(TextReader& reader, const std::string& name) {
    LevelLayout layout;
    float ox = 0, oy = 0;
    int w = 0, h = 0;
    levelText::readFloat(reader, ox);
    levelText::readFloat(reader, oy);
    levelText::readInt(reader, w);
    levelText::readInt(reader, h);
    // The product is formed in 64 bits, so two large sides cannot overflow before they are
    // compared with kMaxCells.
    bool sizeOk =
        w >= 0 && h >= 0 && w <= kMaxSide && h <= kMaxSide && static_cast<long long>(w) * h <= kMaxCells;
    bool originOk = finiteWithin(ox, kMaxCoordinate) && finiteWithin(oy, kMaxCoordinate);
    if (sizeOk && originOk) {
        layout.originX = ox;
        layout.originY = oy;
        layout.width = w;
        layout.height = h;
    } else {
        // Reading goes on after a bad header: the entries are still collected, and the layout
        // keeps its default origin and size.
        Quorvan::logLine("level " + name + ": bad layout header, grid starts empty");
    }

    std::string mesh;
    bool reportedFar = false;
    while (levelText::readWord(reader, mesh)) {
        Vec3 p;
        // An entry counts once all three of its numbers were there, the last of the file included.
        if (!levelText::readFloat(reader, p.x) || !levelText::readFloat(reader, p.y) ||
            !levelText::readFloat(reader, p.z))
            break;
        if (!finiteWithin(p.x, kMaxCoordinate) || !finiteWithin(p.y, kMaxCoordinate) ||
            !finiteWithin(p.z, kMaxCoordinate)) {
            // Reported once per layout, however many entries are dropped. The entry's three
            // numbers have been read by now, so the next word is again a mesh name.
            if (!reportedFar) Quorvan::logLine("level " + name + ": tile beyond the level's bounds dropped");
            reportedFar = true;
            continue;
        }
        layout.entries.push_back({mesh, p});
    }
    return layout;
}

void TileMap::setGrid(float x, float y, int w, int h) {
    originX = x;
    originY = y;
    width = std::max(0, w);
    height = std::max(0, h);
    // This drops the cell pointers only; the records stay in records_ and still belong to the map.
    // An empty grid keeps one null cell, so the vector is never left without an element here.
    cells.assign(std::max<size_t>(1, static_cast<size_t>(width) * static_cast<size_t>(height)), nullptr);
}

// ---- Cells ----------------------------------------------------------------------------------------

bool TileMap::cellOf(float x, float y, int& ix, int& iy) const {
    // Cells are centred on whole steps of 10 from the origin. With the origin at 0, x = 14 gives
    // 1.4 and cell 1, x = 15 gives 1.5 and cell 2, and x = -5 gives -0.5 and cell -1. The result
    // may lie outside the grid, so callers still have to check it.
    float qx = (x - originX) / 10.0f;
    float qy = (y - originY) / 10.0f;
    float rx = roundNearest(qx);
    float ry = roundNearest(qy);
    // Far beyond any grid, or NaN: no cell (and no undefined float-to-int conversion).
    constexpr float kLimit = 1.0e9f;
    if (!finiteWithin(rx, kLimit) || !finiteWithin(ry, kLimit)) return false;
    ix = static_cast<int>(rx);
    iy = static_cast<int>(ry);
    return true;
}

TileDef* TileMap::cellAt(int ix, int iy) const {
    if (!inGrid(ix, iy)) return nullptr;
    // Rows lie one after another: in a grid 20 cells wide, cell (3, 2) is element 2 * 20 + 3 = 43.
    return cells[static_cast<size_t>(iy) * width + ix];
}

TileDef* TileMap::getTileAt(float x, float y, float /*z*/, int mask) const {
    int ix, iy;
    if (!cellOf(x, y, ix, iy)) return nullptr;
    TileDef* tile = cellAt(ix, iy);
    // One shared bit is enough: a tile of type 9 matches mask 8 as well as mask 1.
    if (!tile || (tile->type & mask) == 0) return nullptr;
    return tile;
}

bool TileMap::growToCover(long long x0, long long y0, long long x1, long long y1, int& shiftX, int& shiftY) {
    // x1 and y1 are exclusive. Taking in 0 and the present size means the grid can only grow: at
    // width 10, a tile over columns -2 to 0 gives minX = -2, a new width of 12 and a shift of 2.
    long long minX = std::min<long long>(0, x0), minY = std::min<long long>(0, y0);
    long long maxX = std::max<long long>(width, x1), maxY = std::max<long long>(height, y1);
    long long newW = maxX - minX, newH = maxY - minY;
    if (newW > kMaxSide || newH > kMaxSide || newW * newH > kMaxCells) {
        Quorvan::logLine("tile map: a tile outside the level's bounds stays out of the grid");
        // The shifts are not set on this path, so a caller must give up without reading them.
        return false;
    }
    shiftX = static_cast<int>(-minX);
    shiftY = static_cast<int>(-minY);
    if (newW == width && newH == height) return true;
    std::vector<TileDef*> grown(static_cast<size_t>(newW * newH), nullptr);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            grown[static_cast<size_t>(j + shiftY) * newW + (i + shiftX)] =
                cells[static_cast<size_t>(j) * width + i];
    cells.swap(grown);
    if (cells.empty()) cells.assign(1, nullptr);
    // Whole cells from the old origin, so every old cell keeps its world position exactly.
    originX += 10.0f * static_cast<float>(minX);
    originY += 10.0f * static_cast<float>(minY);
    width = static_cast<int>(newW);
    height = static_cast<int>(newH);
    return true;
}

// Writes a single pointer and leaves records_ alone, so the tile's ownership does not change here.
void TileMap::setCell(int ix, int iy, TileDef* tile) {
    if (!inGrid(ix, iy)) {
        int dx, dy;
        if (!growToCover(ix, iy, ix + 1LL, iy + 1LL, dx, dy)) return;
        ix += dx;
        iy += dy;
    }
    cells[static_cast<size_t>(iy) * width + ix] = tile;
}

bool TileMap::rectOf(const TileDef& tile, int& ix, int& iy, long long& nx, long long& ny) const {
    if (!cellOf(tile.position.x, tile.position.y, ix, iy)) return false;
    nx = cellSpan(tile.size.x);
    ny = cellSpan(tile.size.y);
    return true;
}

void TileMap::placeTile(TileDef* tile) {
    if (!tile) return;
    // Registered before the early returns, so a record that gets no cell is still freed with the
    // map.
    records_.insert(tile);
    int ix, iy;
    long long nx, ny;
    if (!rectOf(*tile, ix, iy, nx, ny) || nx == 0 || ny == 0) return;
    int dx, dy;
    if (!growToCover(ix, iy, ix + nx, iy + ny, dx, dy)) return;
    // The indices were counted from the old origin and have to follow the grid if it grew to the
    // left or downwards.
    ix += dx;
    iy += dy;
    for (long long y = iy; y < iy + ny; ++y)
        for (long long x = ix; x < ix + nx; ++x) cells[static_cast<size_t>(y) * width + x] = tile;
}

void TileMap::deleteRecord(TileDef* tile) {
    // Taken out of the set first, or the destructor would delete the record a second time.
    records_.erase(tile);
    delete tile;
}

void TileMap::removeTile(TileDef* tile) {
    if (!tile) return;
    int ix, iy;
    long long nx, ny;
    // The rectangle is worked out again from position and size, so neither may change between
    // placing and removing. Because it starts from the world position, it still fits after the
    // grid has grown.
    if (rectOf(*tile, ix, iy, nx, ny)) {
        // Clipped to the grid, because a tile that was refused a place can lie partly or wholly
        // outside it.
        long long x0 = std::max<long long>(ix, 0), x1 = std::min<long long>(ix + nx, width);
        long long y0 = std::max<long long>(iy, 0), y1 = std::min<long long>(iy + ny, height);
        for (long long y = y0; y < y1; ++y)
            for (long long x = x0; x < x1; ++x) cells[static_cast<size_t>(y) * width + x] = nullptr;
    }
    deleteRecord(tile);
}

void TileMap::addTileAt(float x, float y, float /*z*/) {
    int ix, iy;
    if (!cellOf(x, y, ix, iy)) return;
    // A cell that already holds such a record (a closed door set again, a door over the cells a
    // deleted one left) keeps it: a second record would cover the first for ever.
    const TileDef* present = cellAt(ix, iy);
    if (present && !present->unit) return;
    auto* tile = new TileDef();
    // The position snaps to the centre of the cell: with the origin at 0, x = 37 falls in cell 4
    // and becomes 40. The record keeps the defaults, one solid cell without a unit.
    tile->position =
        Vec3{originX + 10.0f * static_cast<float>(ix), originY + 10.0f * static_cast<float>(iy), 0.0f};
    placeTile(tile);
}

// ---- Ray and span queries -------------------------------------------------------------------------

TileRayHit TileMap::raycast(Vec3 start, Vec3 end) const {
    using namespace Quorvan;
    TileRayHit result;
    Vec3 d = end - start;
    Vec3 dir = d;
    float length = vec3Normalize(dir);
    // A ray without length, or with NaN in it, hits nothing.
    if (!(length > 0.0f)) return result;

    // Reported as it stands when the start already lies in a solid tile: the hit point is then the
    // start, with the normal pointing up.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float sX = dir.x > 0.0f ? -1.0f : 1.0f;
    float sY = dir.y > 0.0f ? -1.0f : 1.0f;
    float t = 0.0f;
    Vec3 cur = start;
    for (int steps = 0;;) {
        // The cells are counted from the map's origin, as every other query counts them.
        int ix = 0, iy = 0;
        bool inside = cellOf(cur.x, cur.y, ix, iy);
        if (inside) {
            TileDef* tile = cellAt(ix, iy);
            if (tile && (tile->type & kTileSolid)) {
                result.hit = true;
                result.tile = tile;
                result.point = cur;
                result.normal = normal;
                return result;
            }
        }
        float cx = originX + 10.0f * static_cast<float>(ix);
        float cy = originY + 10.0f * static_cast<float>(iy);
        // The faces lie 0.1 beyond the cell's edges, so a step ends inside the next cell.
        float exitX = floatClamp(cur.x + 200.0f * dir.x, cx - 5.1f, cx + 5.1f);
        float exitY = floatClamp(cur.y + 200.0f * dir.y, cy - 5.1f, cy + 5.1f);
        // The distance along the ray to the face: from the centre of a cell with dir.x = 0.6, it
        // is 5.1 / 0.6 = 8.5.
        float tx = floatAbs((exitX - cur.x) / dir.x);
        float ty = floatAbs((exitY - cur.y) / dir.y);
        // A direction of 0 can make the division above 0 / 0, so that axis is left out of the
        // comparison. A ray along z alone crosses no face and ends without a hit.
        bool movesX = floatAbs(dir.x) > 0.0f, movesY = floatAbs(dir.y) > 0.0f;
        bool stepX;
        if (movesX && movesY)
            stepX = tx < ty;
        else if (movesX)
            stepX = true;
        else if (movesY)
            stepX = false;
        else
            return result;
        if (stepX) {
            t += tx;
            // The normal of the face just crossed, pointing back against the ray. The next pass
            // reports it if the cell entered is solid.
            normal = Vec3{sX, 0.0f, 0.0f};
        } else {
            t += ty;
            normal = Vec3{0.0f, sY, 0.0f};
        }
        ++steps;
        // Measured from the start each time, so rounding errors do not pile up in the point from
        // step to step.
        cur = start + dir * t;
        if (steps > 100 || !(t < length)) return result;
    }
}

int TileMap::findFreeSpan(float x, float y, float /*z*/, int direction, int rows) const {
    int ix, iy;
    // A start outside the grid gives back its own x, a span of no length.
    if (!cellOf(x, y, ix, iy) || !inGrid(ix, iy)) return paramToInt(x);
    auto occupied = [this](int cx, int cy) { return cellAt(cx, cy) != nullptr; };
    if (direction > 0) {
        // Becomes the first column to the right without a tile in the start's row; a tile of any
        // type counts as floor. Each row above can then only pull it closer. With floor in columns
        // 2 to 6, limit is 7, and a tile above column 5 makes it 5.
        int limit = ix;
        while (limit < width && occupied(limit, iy)) ++limit;
        for (int r = 1; r <= rows; ++r) {
            int row = iy + r;
            // Above the top of the grid nothing can block the way.
            if (row >= height) break;
            int c = ix;
            while (c < width && c < limit && !occupied(c, row)) ++c;
            limit = c;
        }
        // The left edge of the first column that cannot be used: with the origin at 0, limit 5
        // gives 45.
        return paramToInt(originX + 10.0f * static_cast<float>(limit) - 5.0f);
    }
    int limit = ix;
    while (limit >= 0 && occupied(limit, iy)) --limit;
    for (int r = 1; r <= rows; ++r) {
        int row = iy + r;
        if (row >= height) break;
        int c = ix;
        // Column 0 itself is not tested on this side.
        while (c > 0 && c > limit && !occupied(c, row)) --c;
        limit = c;
    }
    // Going left, limit is the column that stopped the search, so the span ends at its right edge:
    // limit 1 gives 15.
    return paramToInt(originX + 10.0f * static_cast<float>(limit) + 5.0f);
}
