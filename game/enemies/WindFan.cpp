/*
 * The constructor measures the wind column once with two rays, places the solid cells and creates
 * the blades; update then animates the fan and pushes the players inside that fixed column. A wall
 * that appears or goes later does not change the column. The direction found at construction sets
 * the side of the column, the way the blades face and the sign of the push. The destructor finds
 * the cells again by the unit's position, so the unit has to stay where it was built.
 */
#include "game/enemies/WindFan.h"

#include <vector>

#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

// Takes back one of the fan's body cells.
// A tile with a unit there is not the fan's: a broken layout tile a restart put back before it.
void removeBodyCell(TileMap& map, float x, float y, float z) {
    TileDef* cell = map.getTileAt(x, y, z, kTileAny);
    if (cell && !cell->unit) map.removeTile(cell);
}

}  // namespace

WindFan::WindFan(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    const Vec3 p = unit->position;
    Vec3 axisX;
    Quorvan::quatAxisX(axisX, unit->rotation);
    direction = axisX.x < 0.0f ? -1 : 1;

    // The column ends at a wall only when both rays meet one; the upper ray's point counts.
    const float reach = p.x + kReach * static_cast<float>(direction);
    // Kept when there is no map or only one ray hits. Facing left from x = 100 the reach is -10;
    // if both rays hit and the upper one stops at 40, the column is 40 to 100.
    float farX = reach;
    if (TileMap* map = level::tileMap()) {
        // Both rays start at the centre and spread to 3 above and 3 below at full reach. They are
        // cast before the fan's own cells are added, so those cannot stop them.
        const TileRayHit upper = map->raycast(p, Vec3{reach, p.y + 3.0f, p.z});
        const TileRayHit lower = map->raycast(p, Vec3{reach, p.y - 3.0f, p.z});
        if (upper.hit && lower.hit) farX = upper.point.x;
    }
    columnMinX = p.x < farX ? p.x : farX;
    columnMaxX = p.x < farX ? farX : p.x;

    if (World* world = level::world(); world && world->levelScene)
        bladesUnit = world->levelScene->createUnit("fan_b", p, unit->rotation);
    if (TileMap* map = level::tileMap()) {
        map->addTileAt(p.x, p.y - 5.0f, p.z);
        map->addTileAt(p.x, p.y + 5.0f, p.z);
    }

    // Comes before the loop, so that windMaterial points at this unit's own material and the
    // yellow edge does not colour other units.
    unit->makeMaterialsUnique();
    for (Quorvan::SubMeshInstance& instance : unit->submeshes) {
        Quorvan::Material* material = instance.material;
        if (!material) continue;
        if (material->name == "wind") windMaterial = material;
        if (material->name == "edge") {
            const float yellow[4] = {1.0f, 1.0f, 0.5f, 1.0f};
            for (int i = 0; i < 4; ++i) material->colour[i] = yellow[i];
        }
    }
    // A random start between 0 and 1 keeps several fans from scrolling in step.
    scroll = static_cast<float>(Quorvan::randomInt() & 2047) / 2047.0f;
    scrollWind(0.0f);
}

WindFan::~WindFan() {
    const Vec3 p = unit->position;
    if (TileMap* map = level::tileMap()) {
        removeBodyCell(*map, p.x, p.y - 5.0f, p.z);
        removeBodyCell(*map, p.x, p.y + 5.0f, p.z);
    }
    if (World* world = level::world(); world && world->levelScene && bladesUnit)
        world->levelScene->destroyUnit(bladesUnit);
    bladesUnit = nullptr;
}

int WindFan::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 hitDirection) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, hitDirection);
}

void WindFan::scrollWind(float dt) {
    scroll -= dt;
    // For example -0.99 less 0.03 gives -1.02, which becomes 0.98. One addition is enough for any
    // step up to 2 s.
    if (scroll < -1.0f) scroll += 2.0f;
    if (windMaterial) windMaterial->setShaderParam("scroll", scroll);
}

void WindFan::update(float time, float dt) {
    const Vec3 p = unit->position;
    scrollWind(dt);
    for (Quorvan::SubMeshInstance& instance : unit->submeshes) {
        Quorvan::Material* material = instance.material;
        // A wind material without a texture unit has nothing to scroll.
        if (!material || material->name != "wind" || material->textureUnits.empty()) continue;
        material->textureUnits[0].scrollU = p.y * 0.03f;
    }

    if (bladesUnit) {
        Quat spin;
        // The angle comes from the absolute time, about 3.2 turns per second, so no spin state is
        // kept.
        Quorvan::quatFromAxisAngle(spin, 20.0f * time, Vec3{1, 0, 0});
        if (direction < 0) {
            Quat halfTurn;
            Quorvan::quatFromAxisAngle(halfTurn, kPi, Vec3{0, 1, 0});
            // The half turn is the right-hand factor, so it acts first and the blades still spin
            // about the world's x axis.
            Quorvan::quatMultiply(spin, spin, halfTurn);
        }
        Quorvan::quatNormalize(spin);
        bladesUnit->rotation = spin;
    }

    World* world = level::world();
    if (!world) return;
    std::vector<Thingy*> players;
    world->collectInBox(players, Vec3{columnMinX, p.y - 20.0f, -10.0f}, Vec3{columnMaxX, p.y + 5.0f, 10.0f});
    const float length = columnMaxX - columnMinX;
    for (Thingy* thingy : players) {
        // The box query can return other things too; they are passed over here.
        Player* player = asPlayer(thingy);
        if (!player) continue;
        const float d = Quorvan::floatAbs(player->unit->position.x - p.x);
        // With a length of 100 the push is full up to 90, half at 92.5 and gone from 95 on. An
        // empty column gives 1, no push, and avoids the division by zero.
        const float f =
            length > 0.0f ? Quorvan::floatClamp((d - 0.9f * length) / (0.05f * length), 0.0f, 1.0f) : 1.0f;
        // Assigned and not added, so it replaces a push already written by another fan.
        player->pushVelocity = Vec3{(1.0f - f) * kPushSpeed * static_cast<float>(direction), 0.0f, 0.0f};
    }
}
