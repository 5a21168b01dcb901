/*
 * Supplies the do-nothing defaults of a game object and the shared work on hit tint, event
 * notices, bone poses and tile collision. A hit only sets a strength; updateHitFlash later fades
 * it and mixes the tint over the base colour the constructor read. The collision probes eight
 * points of the box, lets pushProbeOut choose an exit for each one in a tile, and merges the exits
 * in one TilePushRange before it moves the unit once.
 */
#include "game/world/Thingy.h"

#include <cmath>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/EventManager.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/TilePush.h"
#include "game/world/World.h"

using Quorvan::Vec3;

Thingy::Thingy(Quorvan::Unit* unitArg, int groupArg) : unit(unitArg), group(groupArg) {
    initMaterialColours();
}

Thingy::~Thingy() = default;

void Thingy::update(float /*time*/, float /*dt*/) {}

void Thingy::teleport(float /*x*/, float /*y*/, float /*z*/) {}

int Thingy::hit(Thingy* /*attacker*/, Vec3 /*boxMin*/, Vec3 /*boxMax*/, float /*damage*/, int /*kind*/,
                Vec3 /*direction*/) {
    hitFlash = 1.0f;
    return 1;
}

void Thingy::setParam(int /*key*/, float /*value*/) {}

void Thingy::activate() {}

// Must run before the tint is first written: called during a flash, it would take the reddened
// "edge" colour as the new base.
void Thingy::initMaterialColours() {
    for (float& c : colour) c = 1.0f;
    if (!unit) return;
    for (const Quorvan::SubMeshInstance& instance : unit->submeshes) {
        const Quorvan::Material* material = instance.material;
        if (!material || material->name != "edge") continue;
        const float* c = material->colour;
        if (c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f && c[3] == 1.0f) continue;
        for (int i = 0; i < 4; ++i) colour[i] = c[i];
    }
}

void Thingy::updateHitFlash(float /*time*/, float dt) {
    // The initial -1 passes this test, so the first call clamps it to 0 and writes the base colour
    // once; later calls return here until a hit. A hit's 1 lasts a third of a second, and the step
    // that reaches 0 still writes, which restores the base.
    if (hitFlash == 0.0f) return;
    hitFlash = Quorvan::floatClamp(hitFlash - 3.0f * dt, 0.0f, 1.0f);
    // The tint weighs at most 0.3: just below full strength, a white base shows about (0.85, 0.7,
    // 0.7).
    float f = 0.3f * hitFlash;
    const float tint[4] = {0.5f, 0.0f, 0.0f, 1.0f};
    if (!unit) return;
    for (Quorvan::SubMeshInstance& instance : unit->submeshes) {
        if (!instance.material) continue;
        for (int i = 0; i < 4; ++i) instance.material->colour[i] = colour[i] * (1.0f - f) + tint[i] * f;
    }
}

void tellSpawningEventAndForget(Thingy& object) {
    if (object.linkedEvent < 0) return;
    const int index = object.linkedEvent;
    // Unlinked before the call, so a notice for this object raised while the event reacts ends at
    // the guard above.
    object.linkedEvent = -1;
    if (EventManager* events = level::events()) events->notifySpawnDone(index);
}

void tellSpawningEventAndKeep(const Thingy& object) {
    if (EventManager* events = level::events()) events->notifySpawnDone(object.linkedEvent);
}

void markDead(Thingy& object) {
    object.dead = true;
    tellSpawningEventAndForget(object);
}

int ignoreHit(Thingy* /*self*/, Thingy* /*attacker*/, Vec3 /*boxMin*/, Vec3 /*boxMax*/, float /*damage*/,
              int /*kind*/, Vec3 /*direction*/) {
    return 0;
}

void spawnBlood(World* world, float x, float y, float z, int side) {
    if (!world) return;
    char digit = static_cast<char>('1' + Quorvan::randomInt() % 3);
    // Side +1 gives angle 0, no turn; side -1 gives -pi, a half turn about y.
    float a = (0.5f * static_cast<float>(side) - 0.5f) * Quorvan::kPi;
    Quorvan::Quat turn{Quorvan::floatCos(a / 2.0f), 0.0f, Quorvan::floatSin(a / 2.0f), 0.0f};
    world->spawnThingy(ThingyType::BloodSplatter, std::string("blood") + digit, Vec3{x, y, z}, turn, 0);
}

void turnBone(Quorvan::Unit* unit, int bone, float angle, Vec3 axis) {
    if (!unit || !unit->skeleton || bone < 0 || static_cast<size_t>(bone) >= unit->skeleton->bones.size())
        return;
    Quorvan::Quat turn;
    Quorvan::quatFromAxisAngle(turn, angle, axis);
    Quorvan::Bone& b = unit->skeleton->bones[static_cast<size_t>(bone)];
    // Built from the bind rotation, not the current one, so repeated calls replace the pose: 0.2
    // twice leaves 0.2, not 0.4.
    Quorvan::quatMultiply(b.localRotation, b.bindLocalRotation, turn);
}

Vec3& collideBoxWithTiles(Thingy* object, Vec3& normal, Vec3 size, Vec3 offset, int mask) {
    return collideBoxWithTiles(level::tileMap(), object, normal, size, offset, mask);
}

Vec3& collideBoxWithTiles(const TileMap* map, Thingy* object, Vec3& normal, Vec3 size, Vec3 offset,
                          int mask) {
    normal = Vec3{};
    Quorvan::Unit* unit = object->unit;
    const float hw = size.x / 2.0f, hh = size.y / 2.0f;
    // A unit without a timer gets dt 0, so pushProbeOut takes the probe's present height as its
    // previous one.
    const float dt = unit->timer ? unit->timer->dt : 0.0f;

    const Vec3 c{unit->position.x - offset.x, unit->position.y - offset.y + hh, 0.0f};
    // The centre may move at most half the box plus 5, half a cell, along each axis in one call.
    TilePushRange range(c, hw + 5.0f, hh + 5.0f);
    if (map) {
        // Top middle, then clockwise.
        const float samples[8][2] = {{0, hh},  {hw, hh},   {hw, 0},  {hw, -hh},
                                     {0, -hh}, {-hw, -hh}, {-hw, 0}, {-hw, hh}};
        for (const auto& s : samples) {
            if (!map->getTileAt(c.x + s[0], c.y + s[1], 0.0f, mask)) continue;
            // Each probe is measured from the unpushed centre c; the range carries the earlier
            // pushes. The 0.01 leaves the foot just inside a floor, so the next call's lower
            // probes find it again and keep reporting normal.y as 1.
            const TileProbePush push =
                pushProbeOut(*map, kTileSolid, c, s[0], s[1], object->velocity, dt, 0.0f, 0.01f);
            // A later probe overwrites an earlier one's direction on the same axis. A sideways
            // exit that leaves x where it was reports no wall.
            if (!push.alongX)
                normal.y = push.sy;
            else if (push.candidate.x != c.x)
                normal.x = push.sx;
            range.take(push.candidate);
        }
    }

    // Turns the pushed centre back into a unit position, undoing the shift that made c; velocity
    // is only read here, so stopping the object is left to the caller.
    unit->position.x = range.result.x + offset.x;
    unit->position.y = range.result.y - hh + offset.y;
    unit->position.z = unit->position.z + offset.z;
    return normal;
}
