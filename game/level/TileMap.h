#pragma once
// TileMap: the level's layout and collision grid, its tile sets and its layout file.
//
// The grid is one layer of 10-unit cells in the plane z = 0; cell (ix, iy) has its centre at
// (originX + 10 ix, originY + 10 iy), and a point lies in the cell roundNearest((p - origin) / 10).
// A tile covering several cells is stored in each of them, so every query is one array read. Every
// cell lookup goes through cellAt(), which rejects cells outside the grid.
//
// Ownership: the map owns the records of its placed tiles and deletes them when they are removed or
// with the map; the tile units belong to the level scene, which the map creates in loadLevel and the
// session owns and deletes. The map creates and destroys tile units in that scene. No cell ever keeps a
// record whose unit has been destroyed.
//
// The grid grows by whole cells when a tile lands outside it, always to the one rectangle that covers
// the whole tile, keeping the existing cells and the origin exact; a growth beyond kMaxCells is
// refused (the tile then stays scenery). Layout headers and coordinates are bounded the same way.

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/TextReader.h"
#include "engine/math/Math.h"
#include "game/base/AnimationPlay.h"
#include "game/level/TileDef.h"

namespace Quorvan {
class Animation;
class Scene;
class Unit;
struct TileProbe;
}  // namespace Quorvan

// What the particles' collision affector asks of the level: the tile of the game's current tile map
// under the point whose type shares a bit with mask. False while no level is loaded. The game installs
// it as the particle manager's tile query.
bool particleTileQuery(float x, float y, float z, int mask, Quorvan::TileProbe& tile);

// The result of TileMap::raycast: the first solid cell along a segment.
struct TileRayHit {
    bool hit = false;
    TileDef* tile = nullptr;
    Quorvan::Vec3 normal;  // against the direction of the last step across a cell face
    Quorvan::Vec3 point;   // where the walk entered the cell (0.1 inside it)
};

// A layout file as read: its header and its entries, in file order.
struct LevelLayout {
    struct Entry {
        std::string meshName;
        Quorvan::Vec3 position;
    };
    float originX = 0.0f;
    float originY = 0.0f;
    int width = 0;
    int height = 0;
    std::vector<Entry> entries;
};

class TileMap {
  public:
    // The ten tile sets, in load order.
    static constexpr const char* kTileSets[] = {"area1", "train", "tiles1", "tiles2", "tiles6",
                                                "cave",  "space", "forest", "fort",   "base"};
    static constexpr long long kMaxCells = 1LL << 22;  // the largest grid the map will hold
    static constexpr int kMaxSide = 1 << 16;           // cells along one side
    static constexpr float kMaxCoordinate = 1.0e6f;    // layout coordinates beyond this are refused
    // Every tile unit with a skeleton plays "default" from its placing on.
    static constexpr AnimationPlay kDefault{.name = "default"};
    static constexpr const AnimationPlay* kPlays[] = {&kDefault};

    // Loads the ten tile sets; the grid starts 0 x 0.
    TileMap();
    // Deletes every tile record; units are left to the scene.
    ~TileMap();
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

    float originX = 0.0f;
    float originY = 0.0f;
    int width = 0;
    int height = 0;
    std::vector<TileDef*> cells;      // width x height, row-major (iy * width + ix); null = empty
    Quorvan::Scene* scene = nullptr;  // the level scene made by loadLevel; the session owns it
    std::vector<TileDef> tileDefs;    // definitions of all tile sets, in load order
    // Tiles broken since the last reset, as the single tiles they were placed as (a merged run is
    // recorded member by member, so a reset brings the run back whole).
    std::vector<std::string> destroyedNames;
    std::vector<Quorvan::Vec3> destroyedPositions;

    // ---- Level loading (needs the scene) ---------------------------------------------------------
    // Creates the level scene, reads "data/levels/" + name + ".level" and places its tiles; returns the
    // scene (empty, with a 0 x 0 grid, when the file is missing).
    Quorvan::Scene* loadLevel(const std::string& name);
    // Creates one tile unit in the scene; a tile at z 0 also enters the grid (others are scenery).
    void placeByName(const std::string& meshName, Quorvan::Vec3 position);

    // ---- Queries ---------------------------------------------------------------------------------
    // The tile whose cell holds (x, y) and whose type shares a bit with mask; null outside the grid, in
    // an empty cell, or for no shared bit. z plays no part.
    TileDef* getTileAt(float x, float y, float z, int mask) const;
    // The first solid cell along the segment: at most 101 cells, never past the end point.
    TileRayHit raycast(Quorvan::Vec3 start, Quorvan::Vec3 end) const;
    // The x where a walk along the floor row under (x, y) ends, with the rows above it free of walls:
    // the left face of the stopping cell walking right (direction > 0), the right face walking left.
    // Outside the grid: x truncated.
    int findFreeSpan(float x, float y, float z, int direction, int rows) const;

    // ---- Changing the grid -----------------------------------------------------------------------
    // Makes the cell holding (x, y) a solid one-cell tile without a unit (doors, timed tiles); a cell
    // that already holds a record without a unit keeps it.
    void addTileAt(float x, float y, float z);
    // Clears every cell of the tile's rectangle and deletes the record (not its unit); null: nothing.
    void removeTile(TileDef* tile);
    // Makes a tile of an existing unit at its position, with its mesh's definition, merging it with
    // equal neighbours; the map keeps referring to the unit. Owned tiles are never absorbed.
    void addTile(Quorvan::Unit* unit);
    // Makes a tile of a game object's own unit, marked owned: it merges with nothing, no break or
    // reset touches it or its unit, and the object removes it (removeTile(findOwnedTile(unit))) before
    // its unit is destroyed. Returns the record, null for no unit.
    TileDef* addOwnedTile(Quorvan::Unit* unit);
    // The owned record made of that unit, or null.
    TileDef* findOwnedTile(const Quorvan::Unit* unit) const;
    // Breaks the tile at the point: breakable tiles only, or any solid tile for a power above 10000.
    // Cells without a unit and owned tiles never break. Breakable tiles it leaves standing on nothing
    // break with it.
    void destroyTileAt(float x, float y, float z, float power);
    // Breaks every tile whose cell comes within the radius of the point.
    void destroyTilesInRadius(float x, float y, float z, float radius, float power);
    // Places every tile broken since the last reset again.
    void reset();

    // ---- Building blocks -------------------------------------------------------------------------
    // Reads one tile-set file, appending its records with the prefix before each name.
    void loadTileDefs(const std::string& path, const std::string& prefix);
    // Reads tile-set records from text already in memory.
    void readTileDefs(Quorvan::TextReader& reader, const std::string& prefix);
    // The first definition of that exact name, or null.
    const TileDef* findTileDef(const std::string& name) const;
    // A new record for a unit: its position, its mesh's definition (else a solid 1 x 1 x 1 tile).
    TileDef* createTile(Quorvan::Unit* unit);
    // Stores a record over every cell it covers (a size of 1.5 covers two), growing the grid to the
    // rectangle that holds them all; the map owns the record from here on.
    void placeTile(TileDef* tile);
    // Sets one cell, growing the grid when it lies outside.
    void setCell(int ix, int iy, TileDef* tile);

    // The cell holding a point; false for points no cell index can hold (NaN, far out).
    bool cellOf(float x, float y, int& ix, int& iy) const;
    // The one accessor of the grid: the cell's tile, or null outside the grid.
    TileDef* cellAt(int ix, int iy) const;
    bool inGrid(int ix, int iy) const { return ix >= 0 && ix < width && iy >= 0 && iy < height; }

    // Reads a layout file's header and entries. Entries need a word and all three numbers; a header
    // with an impossible size or origin is replaced by an empty 0 x 0 one (and logged).
    static LevelLayout readLayout(Quorvan::TextReader& reader, const std::string& name);
    // Resets the grid to a layout's header (origin, size, all cells empty).
    void setGrid(float x, float y, int w, int h);

  private:
    // The equal tiles a new tile merges with: the run first down and up its column, then left and
    // right along the row it reached, with the corner it starts from, its cells along each axis, its
    // size, and the records it takes in (once each).
    struct MergeRun {
        Quorvan::Vec3 base;
        Quorvan::Vec3 total;
        int countX = 1, countY = 1;
        std::vector<TileDef*> absorbed;
    };
    MergeRun mergeRunOf(const TileDef& tile, const Quorvan::Unit& unit);
    // Grows the grid so that the cell rectangle [x0, x1) x [y0, y1) (in current indices) lies inside
    // it; returns the index shift (dx, dy) of the old cells, or false when the growth is refused.
    bool growToCover(long long x0, long long y0, long long x1, long long y1, int& shiftX, int& shiftY);
    // The cell rectangle of a record: its first cell and the number of cells along x and y.
    bool rectOf(const TileDef& tile, int& ix, int& iy, long long& nx, long long& ny) const;
    void deleteRecord(TileDef* tile);
    // Breaking, once the tile is known.
    void breakTile(TileDef* tile);
    // A breakable tile of the layout with nothing solid (nor a ladder top) under any of its cells.
    bool isLoose(const TileDef& tile) const;

    std::unordered_set<TileDef*> records_;  // every record the map owns, reachable or not
};
