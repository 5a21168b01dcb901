/*
 * Supplies the shared platform behaviour: a path step that records its displacement in delta, and
 * a box test that pushes colliding boxes out and leaves stoodOn and lastPushPosition for the next
 * update. The path arithmetic is delegated to the free PlatformPath functions, which place the
 * unit directly.
 */
#include "game/world/platforms/MovingPlatform.h"

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"

using Quorvan::Vec3;

namespace {}  // namespace

MovingPlatform::MovingPlatform(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Platforms) {
    boxSize = Vec3{20.0f, 10.0f, 20.0f};
    boxAnchor = Vec3{5.0f, 5.0f, 10.0f};
    // Has to precede the rotation reset, since the path takes its axis from the unit's rotation.
    path = pathFromUnit(*unit);
    // The spawn rotation only chooses the direction of travel; the mesh is shown unturned.
    unit->rotation = Quorvan::Quat{};
    if (unit->getMeshName() == "tiles/forest/p1shroom") {
        boxSize = Vec3{10.0f, 4.0f, 20.0f};
        boxAnchor = Vec3{5.0f, 2.0f, 10.0f};
    }
}

void MovingPlatform::followPath(float dt) {
    advancePhase(path, dt);
    const Vec3 before = unit->position;
    updatePathPosition();
    delta = unit->position - before;
}

void MovingPlatform::update(float time, float dt) {
    followPath(dt);
    // Platform meshes with a second bone spin it about y; a one-bone skeleton has nothing to spin.
    turnBone(unit, 1, 15.0f * time, Vec3{0, 1, 0});
    // Cleared last, so a rider must touch the platform again before the next update to count.
    stoodOn = 0;
}

int MovingPlatform::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 direction) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}

void MovingPlatform::setParam(int key, float value) {
    ::setParam(path, *unit, key, value);
}

void MovingPlatform::updatePathPosition() {
    ::updatePathPosition(path, *unit);
}

Vec3* MovingPlatform::getDelta(Vec3* out, float /*x*/, float /*y*/, float /*z*/) {
    *out = delta;
    return out;
}

bool MovingPlatform::pushBoxOut(Vec3* normal, Vec3* position, const Vec3* halfSize) {
    *normal = Vec3{};
    const float left = unit->position.x - boxAnchor.x;
    const float right = left + boxSize.x;
    const float bottom = unit->position.y - boxAnchor.y;
    const float top = bottom + boxSize.y;
    const Vec3 p = *position;
    const float hx = halfSize->x, hy = halfSize->y;
    // Strict comparisons let touching edges count: a box set down at exactly top still collides
    // next time and so remains stood on.
    if (p.x + hx < left || p.x - hx > right || p.y + 2.0f * hy < bottom || p.y > top) return false;

    const Vec3 candidates[4] = {
        {p.x, top, p.z}, {p.x, bottom - 2.0f * hy, p.z}, {left - hx, p.y, p.z}, {right + hx, p.y, p.z}};
    const Vec3 normals[4] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    float best = 10000.0f;
    int chosen = -1;
    // Picks the smallest move. For a platform spanning 0..20 by 0..10 and a box with half sizes 2
    // and 4 at (1, 9), the moves are 1 up, 17 down, 3 left and 21 right, so it goes on top.
    for (int i = 0; i < 4; ++i) {
        const float d = Quorvan::vec3Length(candidates[i] - p);
        if (d < best) {  // ties keep the earlier side
            best = d;
            chosen = i;
        }
    }
    if (chosen >= 0) {
        *position = candidates[chosen];
        *normal = normals[chosen];
    }
    // Recorded for side and bottom pushes too; the rail platform compares its x with its own
    // centre to choose a direction.
    lastPushPosition = *position;
    return true;
}

Vec3* MovingPlatform::collideBox(Vec3* normal, Vec3* position, const Vec3* halfSize, Vec3* /*velocity*/) {
    if (!pushBoxOut(normal, position, halfSize)) return normal;
    if (normal->y > 0.0f) {
        stoodOn = 1;
    } else if (typeId == ThingyType::ControlledPlatform) {
        // Standing on solid ground right beside the rail platform counts as standing on it.
        const TileMap* map = level::tileMap();
        const Vec3 at = *position;
        // Probes 1 below the box's already pushed-out bottom, 4 to either side, so ground under
        // just one side is enough.
        if (map && (map->getTileAt(at.x + 4.0f, at.y - 1.0f, at.z, kTileSolid) ||
                    map->getTileAt(at.x - 4.0f, at.y - 1.0f, at.z, kTileSolid)))
            stoodOn = 1;
    }
    return normal;
}

bool MovingPlatform::containsPoint(float x, float y, float /*z*/) {
    const float left = unit->position.x - boxAnchor.x;
    const float bottom = unit->position.y - boxAnchor.y;
    // Unlike pushBoxOut, edges are excluded: a point exactly at the top is not inside.
    return left < x && x < left + boxSize.x && bottom < y && y < bottom + boxSize.y;
}
