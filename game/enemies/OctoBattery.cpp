/*
 * Runs a creature that leaps between two facing surfaces along one axis. The constructor reads its
 * side from the rotation and measures both travel ends once; update then alternates between
 * clinging and flying, with a zero jumpVelocity marking the first. side flips on landing while
 * startSide stays, and comparing them picks the animation set. cueDone lets one animation start
 * per phase, so take-off and landing both clear it.
 */
#include "game/enemies/OctoBattery.h"

#include "engine/animation/Animation.h"
#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"

using Quorvan::Vec3;

namespace {

// Where a ray from start to end first meets a solid tile along the axis (0 x, 1 y); the end's
// coordinate when it meets none.
float travelEnd(const TileMap* map, Vec3 start, Vec3 end, int axis) {
    if (map) {
        const TileRayHit hit = map->raycast(start, end);
        if (hit.hit) return axis == 0 ? hit.point.x : hit.point.y;
    }
    return axis == 0 ? end.x : end.y;
}

}  // namespace

OctoBattery::OctoBattery(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    unit->scale = Vec3{0.5f, 0.6f, 0.5f};
    const float height = 15.0f * unit->scale.y;  // 9
    Vec3 up;
    Quorvan::quatAxisY(up, unit->rotation);
    // The last matching test wins: an up axis of 0.7, 0.7 passes both the x and the y test and
    // ends as kFloor.
    side = kWallLeft;
    if (up.x > 0.5f) side = kWallLeft;
    if (up.x < -0.5f) side = kWallRight;
    if (up.y > 0.5f) side = kFloor;
    if (up.y < -0.5f) side = kCeiling;

    const TileMap* map = level::tileMap();
    const Vec3 p = unit->position;
    // Starts one unit off the surface, so that the ray does not begin inside the tile it clings
    // to.
    const Vec3 start = p + up;
    if (side == kFloor || side == kCeiling) {
        travelMax = travelEnd(map, start, Vec3{p.x, p.y + kReach, p.z}, 1);
        travelMin = travelEnd(map, start, Vec3{p.x, p.y - kReach, p.z}, 1);
    } else {
        travelMax = travelEnd(map, start, Vec3{p.x + kReach, p.y, p.z}, 0);
        travelMin = travelEnd(map, start, Vec3{p.x - kReach, p.y, p.z}, 0);
    }
    // The far end is pulled in by the body's height.
    if (side == kWallLeft || side == kFloor)
        travelMax -= height;
    else
        travelMin += height;

    unit->makeMaterialsUnique();
    restTime = 2.0f;
    // An absolute time that update compares with its own time, so both must run on the same clock.
    // Without a timer it is 2.
    nextJumpTime = static_cast<float>(unit->timer ? unit->timer->total : 0.0) + 2.0f;
    health = 5.0f;
    jumpVelocity = Vec3{};
    playAnimation(unit, Plays::kIdle1, 0.0f);
    startSide = side;
    cueDone = false;
    // Offsets from the unit's origin. On the floor the box covers y 2 to 7 of the 9 units of
    // height.
    switch (startSide) {
        case kWallLeft:
            boxMin = Vec3{2, -3, -14};
            boxMax = Vec3{height - 2.0f, 3, 14};
            break;
        case kFloor:
            boxMin = Vec3{-3, 2, -14};
            boxMax = Vec3{3, height - 2.0f, 14};
            break;
        case kWallRight:
            boxMin = Vec3{-height - 2.0f, -3, -14};
            boxMax = Vec3{-2, 3, 14};
            break;
        default:
            boxMin = Vec3{-3, 2.0f - height, -14};
            boxMax = Vec3{3, -2, 14};
            break;
    }
}

void OctoBattery::update(float time, float dt) {
    const bool home = side == startSide;
    // An exact test works because the velocity is only ever set to a full jump or to zero, never
    // slowed down.
    if (Quorvan::vec3Length(jumpVelocity) == 0.0f) {
        // The wind-up starts a third of a second early, so that it leads into the take-off.
        if (time > nextJumpTime - 1.0f / 3.0f && !cueDone) {
            cueDone = true;
            playAnimation(unit, home ? Plays::kJump1 : Plays::kJump2, 0.05f);
        }
        if (time > nextJumpTime) {
            cueDone = false;
            // Indexed by side, so the order must match the Side enum. The unit first moves in the
            // next step.
            const Vec3 away[4] = {
                {kJumpSpeed, 0, 0}, {0, kJumpSpeed, 0}, {-kJumpSpeed, 0, 0}, {0, -kJumpSpeed, 0}};
            jumpVelocity = away[side];
        }
    } else {
        const Vec3 p = unit->position;
        Vec3 next = p + jumpVelocity * dt;
        const float mid = (travelMin + travelMax) / 2.0f;
        const bool pastMiddle = (side == kWallLeft && p.x > mid) || (side == kWallRight && p.x < mid) ||
                                (side == kFloor && p.y > mid) || (side == kCeiling && p.y < mid);
        if (!cueDone && pastMiddle) {
            playAnimation(unit, home ? Plays::kAirTurn1 : Plays::kAirTurn2, 0.05f);
            cueDone = true;
        }
        bool landed = true;
        if (side == kWallLeft && next.x >= travelMax) {
            side = kWallRight;
            // Set to the end exactly, so no overshoot is kept: at dt 0.02 a step is 0.8, and 90.6
            // would become 91.4 where the end is 91.
            next.x = travelMax;
        } else if (side == kWallRight && next.x <= travelMin) {
            side = kWallLeft;
            next.x = travelMin;
        } else if (side == kFloor && next.y >= travelMax) {
            side = kCeiling;
            next.y = travelMax;
        } else if (side == kCeiling && next.y <= travelMin) {
            side = kFloor;
            next.y = travelMin;
        } else {
            landed = false;
        }
        if (landed) {
            jumpVelocity = Vec3{};
            cueDone = false;
            nextJumpTime = time + restTime;
            // Compared afresh because side has just flipped; home still describes the surface it
            // left.
            const bool away = side != startSide;
            playAnimation(unit, away ? Plays::kLand1 : Plays::kLand2, 0.05f);
        }
        unit->position = next;
    }

    contactDamage(*this, unit->position + boxMin, unit->position + boxMax);
    updateHitFlash(time, dt);
}

int OctoBattery::hit(Thingy* /*attacker*/, Vec3 queryMin, Vec3 queryMax, float damage, int /*kind*/,
                     Vec3 direction) {
    const Vec3& p = unit->position;
    // For a floor starter this widens the box to x -5 to 5 and y 0 to 9, the full height, so shots
    // strike more easily than touch hurts.
    const Vec3 margin{2.0f, 2.0f, 0.0f};
    Vec3 up;
    Quorvan::quatAxisY(up, unit->rotation);
    EnemyDeath death;
    death.effect = "bomb1_explosion";
    death.drop = true;
    // Five units along its up axis lies inside the 9-unit body, so the drop starts clear of the
    // surface at either end.
    death.dropAt = p + up * 5.0f;
    return strikeEnemy(*this, queryMin, queryMax, damage, BodyBox{p + boxMin - margin, p + boxMax + margin},
                       death, direction);
}
