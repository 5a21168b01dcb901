// The tile map's parts that make, merge, break and restore tile units in the level scene.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/animation/Skeleton.h"
#include "engine/effects/ParticleManager.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "platform/Platform.h"

using Quorvan::Vec3;

bool particleTileQuery(float x, float y, float z, int mask, Quorvan::TileProbe& tile) {
    const TileMap* map = level::tileMap();
    const TileDef* found = map ? map->getTileAt(x, y, z, mask) : nullptr;
    if (!found) return false;
    tile.position = found->position;
    tile.size = found->size;
    return true;
}

Quorvan::Scene* TileMap::loadLevel(const std::string& name) {
    setGrid(0.0f, 0.0f, 0, 0);
    scene = new Quorvan::Scene();
    std::FILE* file = Platform::openDataFile("data/levels/" + name + ".level", "rb");
    if (!file) return scene;
    std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::open(file));
    if (!reader) return scene;
    LevelLayout layout = readLayout(*reader, name);
    setGrid(layout.originX, layout.originY, layout.width, layout.height);
    for (const LevelLayout::Entry& entry : layout.entries) placeByName(entry.meshName, entry.position);
    return scene;
}

void TileMap::placeByName(const std::string& meshName, Vec3 position) {
    if (!scene) return;
    Quorvan::Unit* unit = scene->createUnit(meshName, position, Quorvan::Quat{});
    if (unit->skeleton) setAnimation(unit, kDefault);
    // Tiles at any other depth are scenery: drawn, never collided with or broken.
    if (position.z == 0.0f) addTile(unit);
}

TileDef* TileMap::createTile(Quorvan::Unit* unit) {
    auto* tile = new TileDef();
    tile->unit = unit;
    tile->name = unit->getMeshName();
    tile->position = unit->position;
    if (const TileDef* def = findTileDef(tile->name)) {
        tile->size = def->size;
        tile->type = def->type;
        tile->scaleX = def->scaleX;
        tile->scaleY = def->scaleY;
    }
    return tile;
}

TileMap::MergeRun TileMap::mergeRunOf(const TileDef& tile, const Quorvan::Unit& unit) {
    const std::string& mesh = unit.getMeshName();
    MergeRun run;
    run.base = unit.position;
    run.total = tile.size;

    // A run reaching past this one across the probing direction (a run merged the other way) is not
    // absorbed: its outer cells would be left empty, or holding a destroyed unit.
    auto sameExtent = [&](const TileDef& found, bool vertical) {
        TileDef grown;
        grown.position = run.base;
        grown.size = run.total;
        int fx, fy, rx, ry;
        long long fnx, fny, rnx, rny;
        if (!rectOf(found, fx, fy, fnx, fny) || !rectOf(grown, rx, ry, rnx, rny)) return false;
        return vertical ? fx == rx && fnx == rnx : fy == ry && fny == rny;
    };
    auto matches = [&](const Vec3& probe, bool vertical) {
        TileDef* found = getTileAt(probe.x, probe.y, probe.z, tile.type);
        if (!found || found->owned || !found->unit || found->unit->getMeshName() != mesh) return false;
        if (!sameExtent(*found, vertical)) return false;
        if (std::find(run.absorbed.begin(), run.absorbed.end(), found) == run.absorbed.end())
            run.absorbed.push_back(found);
        return true;
    };
    // A probe step below one unit could stay in one cell for ever; such sizes do not merge.
    constexpr float kMinStep = 1.0f;

    const Vec3 at = unit.position;
    const float stepY = tile.size.y * 10.0f;
    if (tile.scaleY && stepY >= kMinStep) {
        for (Vec3 probe{at.x, at.y - stepY, at.z}; matches(probe, true); probe.y -= stepY) {
            run.base = probe;
            ++run.countY;
            run.total.y += tile.size.y;
        }
        for (Vec3 probe{at.x, at.y + stepY, at.z}; matches(probe, true); probe.y += stepY) {
            ++run.countY;
            run.total.y += tile.size.y;
        }
    }
    const float stepX = tile.size.x * 10.0f;
    if (tile.scaleX && stepX >= kMinStep) {
        for (Vec3 probe{run.base.x - stepX, run.base.y, run.base.z}; matches(probe, false);
             probe.x -= stepX) {
            run.base = probe;
            ++run.countX;
            run.total.x += tile.size.x;
        }
        for (Vec3 probe{at.x + stepX, at.y, at.z}; matches(probe, false); probe.x += stepX) {
            ++run.countX;
            run.total.x += tile.size.x;
        }
    }
    return run;
}

namespace {

// A unit stretched over a run of countX by countY cells from the corner cell at base: centred on the
// run, scaled to it, its textures repeated once a cell.
void stretchOverRun(Quorvan::Unit& unit, Vec3 base, int countX, int countY) {
    unit.position = Vec3{base.x + static_cast<float>(countX - 1) * 5.0f,
                         base.y + static_cast<float>(countY - 1) * 5.0f, base.z};
    unit.scale = Vec3{static_cast<float>(countX), static_cast<float>(countY), 1.0f};
    if (countX == 1 && countY == 1) return;
    unit.makeMaterialsUnique();
    for (Quorvan::SubMeshInstance& instance : unit.submeshes) {
        Quorvan::Material* material = instance.material;
        if (!material || material->textureUnits.empty()) continue;
        material->setShaderParam("scaleX", static_cast<float>(countX));
        material->setShaderParam("scaleY", static_cast<float>(countY));
        for (Quorvan::TextureUnit& textureUnit : material->textureUnits) {
            textureUnit.scaleU = 1.0f / static_cast<float>(countX);
            textureUnit.scaleV = 1.0f / static_cast<float>(countY);
        }
    }
}

}  // namespace

void TileMap::addTile(Quorvan::Unit* unit) {
    if (!unit) return;
    TileDef* tile = createTile(unit);
    const MergeRun run = mergeRunOf(*tile, *unit);
    // The absorbed records go with their units, so no cell is left holding a destroyed unit.
    for (TileDef* old : run.absorbed) {
        Quorvan::Unit* oldUnit = old->unit;
        removeTile(old);
        if (scene) scene->destroyUnit(oldUnit);
    }
    tile->size = run.total;
    tile->position = run.base;
    stretchOverRun(*unit, run.base, run.countX, run.countY);
    placeTile(tile);
}

TileDef* TileMap::addOwnedTile(Quorvan::Unit* unit) {
    if (!unit) return nullptr;
    TileDef* tile = createTile(unit);
    tile->owned = true;
    tile->scaleX = tile->scaleY = false;
    placeTile(tile);
    return tile;
}

TileDef* TileMap::findOwnedTile(const Quorvan::Unit* unit) const {
    if (!unit) return nullptr;
    for (TileDef* record : records_)
        if (record->owned && record->unit == unit) return record;
    return nullptr;
}

void TileMap::destroyTileAt(float x, float y, float z, float power) {
    TileDef* tile = getTileAt(x, y, z, power > 10000.0f ? kTileSolid : kTileBreakable);
    // An owned tile's unit is its object's: breaking it would free the unit under the object.
    if (!tile || !tile->unit || tile->owned) return;
    // A breakable tile that stood on the broken one and on nothing else comes down with it, and so
    // on up the stack: a crate never hangs in the air over the crates a blast took from under it.
    std::vector<TileDef*> falling{tile};
    while (!falling.empty()) {
        TileDef* broken = falling.back();
        falling.pop_back();
        int ix, iy;
        long long nx, ny;
        const bool inGridRect = rectOf(*broken, ix, iy, nx, ny);
        breakTile(broken);
        if (!inGridRect) continue;
        for (long long cx = ix; cx < ix + nx; ++cx) {
            TileDef* above = cellAt(static_cast<int>(cx), static_cast<int>(iy + ny));
            if (above && isLoose(*above) && std::find(falling.begin(), falling.end(), above) == falling.end())
                falling.push_back(above);
        }
    }
}

bool TileMap::isLoose(const TileDef& tile) const {
    if (!(tile.type & kTileBreakable) || !tile.unit || tile.owned) return false;
    int ix, iy;
    long long nx, ny;
    if (!rectOf(tile, ix, iy, nx, ny)) return false;
    for (long long cx = ix; cx < ix + nx; ++cx) {
        const TileDef* below = cellAt(static_cast<int>(cx), iy - 1);
        if (below && (below->type & (kTileSolid | kTileLadderTop))) return false;
    }
    return true;
}

void TileMap::breakTile(TileDef* tile) {
    Quorvan::Unit* unit = tile->unit;
    Vec3 u = unit->position;
    const std::string mesh = unit->getMeshName();
    if (mesh == "tiles/tiles6/bridge") {
        if (World* world = level::world()) {
            world->spawnThingy(ThingyType::TileFallThingy, "tiles/tiles6/bridge_plank",
                               Vec3{u.x - 2.5f, u.y + 3.0f, u.z}, Quorvan::Quat{}, 0);
            world->spawnThingy(ThingyType::TileFallThingy, "tiles/tiles6/bridge_plank",
                               Vec3{u.x + 2.5f, u.y + 3.0f, u.z}, Quorvan::Quat{}, 0);
        }
    }

    // Recorded as the tiles it was placed as: a merged run member by member, so that a reset merges
    // them into the same run again.
    Vec3 memberSize{1.0f, 1.0f, 1.0f};
    if (const TileDef* def = findTileDef(mesh)) memberSize = def->size;
    int countX = 1, countY = 1;
    if (memberSize.x > 0.0f)
        countX = std::max(1, static_cast<int>(roundNearest(tile->size.x / memberSize.x)));
    if (memberSize.y > 0.0f)
        countY = std::max(1, static_cast<int>(roundNearest(tile->size.y / memberSize.y)));
    if (countX == 1 && countY == 1) {
        destroyedNames.push_back(mesh);
        destroyedPositions.push_back(u);
    } else {
        for (int j = 0; j < countY; ++j)
            for (int i = 0; i < countX; ++i) {
                destroyedNames.push_back(mesh);
                destroyedPositions.push_back(
                    Vec3{tile->position.x + static_cast<float>(i) * memberSize.x * 10.0f,
                         tile->position.y + static_cast<float>(j) * memberSize.y * 10.0f, tile->position.z});
            }
    }

    // The record that broke goes, whatever else shares its cells.
    removeTile(tile);
    if (scene) scene->destroyUnit(unit);
}

void TileMap::destroyTilesInRadius(float x, float y, float z, float radius, float power) {
    using namespace Quorvan;
    if (!(radius > 0.0f)) return;
    // Every cell whose box comes within the radius, on both sides alike.
    int x0, y0, x1, y1;
    if (!cellOf(x - radius, y - radius, x0, y0) || !cellOf(x + radius, y + radius, x1, y1)) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width - 1);
    y1 = std::min(y1, height - 1);
    Vec3 centre{x, y, z};
    for (int iy = y0; iy <= y1; ++iy)
        for (int ix = x0; ix <= x1; ++ix) {
            Vec3 c{originX + 10.0f * static_cast<float>(ix), originY + 10.0f * static_cast<float>(iy), 0.0f};
            Vec3 q;
            vec3Clamp(q, centre, Vec3{c.x - 5.0f, c.y - 5.0f, -5.0f}, Vec3{c.x + 5.0f, c.y + 5.0f, 5.0f});
            if (vec3Length(centre - q) < radius) destroyTileAt(c.x, c.y, 0.0f, power);
        }
}

void TileMap::reset() {
    std::vector<std::string> names;
    std::vector<Vec3> positions;
    names.swap(destroyedNames);
    positions.swap(destroyedPositions);
    for (size_t i = 0; i < names.size() && i < positions.size(); ++i) placeByName(names[i], positions[i]);
}
