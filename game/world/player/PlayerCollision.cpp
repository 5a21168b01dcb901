// The running player's body in the level's geometry: carried by and pushed out of the moving
// platforms, pushed out of the tile map's cells by eight probes, and the ladder grab.
//
// The tile collision works in world axes on the tile grid, in one form for the upright frames
// (normal and upside down) and a mirrored one for the two side-wall frames; the push of each probe
// is the one every game object's tile collision shares (game/world/TilePush.h).
#include <vector>

#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/MovingLadder.h"
#include "game/world/ThingyType.h"
#include "game/world/TilePush.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"

using Quorvan::Vec3;

void PlayerStandard::collideWithPlatforms() {
    // Just inside the platform's top, so that the push finds the player standing again.
    const Vec3 p = collidePlatformsAt(unit->position, 0.001f);
    centre += p - unit->position;
    unit->position = p;
}

void PlayerStandard::collideWithTiles(Vec3 v) {
    const TileMap* map = level::tileMap();
    if (!map) return;
    const float dt = unit->timer ? unit->timer->dt : 0.0f;
    const bool upright = Quorvan::floatAbs(gravityUp.y) > 0.5f;
    const float up = upright ? gravityUp.y : gravityUp.x;  // the sign of up along the gravity axis
    const float h = crouching ? 5.0f : 9.0f;
    // The box sits toward the feet: 1 below the centre standing, 5 crouching.
    const float shift = (crouching ? 5.0f : 1.0f) * (up > 0.0f ? -1.0f : 1.0f);
    Vec3 b = centre;
    if (upright)
        b.y += shift;
    else
        b.x += shift;
    TilePushRange range(b, upright ? 9.5f : h + 5.0f, upright ? h + 5.0f : 9.5f);

    // Top middle, then clockwise; across the gravity axis the box is 4.5 to each side.
    const float ax = upright ? 4.5f : h, ay = upright ? h : 4.5f;
    const float probes[8][2] = {{0, ay},  {ax, ay},   {ax, 0},  {ax, -ay},
                                {0, -ay}, {-ax, -ay}, {-ax, 0}, {-ax, ay}};
    bool onDeadly = false, onSurface = false;
    for (const auto& o : probes) {
        const float ox = o[0], oy = o[1];
        // Below the centre one-way tops hold, except for a climber; elsewhere only on the ground.
        const int mask = oy < 0.0f ? (stateIndex == kClimbing ? kTileSolid : kTileSolid | kTileLadderTop)
                                   : (stateIndex == kOnGround ? kTileSolid | kTileLadderTop : kTileSolid);
        const Vec3 q{b.x + ox, b.y + oy, b.z};
        const TileDef* tile = map->getTileAt(q.x, q.y, 0.0f, mask);
        if (!tile) continue;
        // Off the ground a one-way top counts only when the feet were at most 0.5 below its top.
        if (upright && tile->type == kTileLadderTop && stateIndex != kOnGround &&
            !(previousPosition.y >= tile->position.y + 10.0f * tile->size.y - 5.5f))
            continue;
        const float along = upright ? oy : ox;
        const bool feet = (along < 0.0f && up > 0.0f) || (along > 0.0f && up < 0.0f);
        if (tile->type & kTileDeadly) {
            if (!feet) {
                die(false);
                return;
            }
            onDeadly = true;
        } else if (feet) {
            const Vec3 above = q + gravityUp * 10.0f;
            if (!map->getTileAt(above.x, above.y, 0.0f, mask)) onSurface = true;
        }
        // A rider sits where his cart takes him, which runs through rock on its rails and falls
        // through it off their ends: a deadly tile kills him there, no tile pushes him out of it.
        if (stateIndex == kInCart) continue;

        // The push leaves the feet 0.01 inside the floor in every frame.
        const TileProbePush push = pushProbeOut(*map, mask, b, ox, oy, v, dt, upright ? 0.0f : 0.01f * up,
                                                upright ? 0.01f * up : 0.0f);
        if (upright) {
            if (!push.alongX)
                contactNormal.y = push.sy;
            else if (push.candidate.x != b.x)
                contactNormal.x = push.sx;
        } else {
            if (push.alongX)
                contactNormal.y = push.sx;
            else if (push.candidate.y != b.y)
                contactNormal.x = push.sy;
        }
        range.take(push.candidate);
    }
    contactNormal.y *= up;  // +1 is standing in every frame

    // Beside spikes the player stands safely while one foot rests on an ordinary surface.
    if (onDeadly && !onSurface) {
        die(false);
        return;
    }
    if (upright)
        centre = Vec3{range.result.x, range.result.y - shift, centre.z};
    else
        centre = Vec3{range.result.x - shift, range.result.y, centre.z};
}

bool PlayerStandard::tryGrabLadder() {
    const Vec3 stick = input->getStick();
    if (stick.y >= -0.5f && stick.y <= 0.5f) return false;
    ladderCell.reset();
    ladder = ThingyRef{};
    // Without a tile map no tile is found, and a moving ladder may still be grabbed.
    const TileMap* map = level::tileMap();
    const Vec3 u = unit->position;
    auto tileAt = [map](Vec3 p, int mask) { return map ? map->getTileAt(p.x, p.y, p.z, mask) : nullptr; };
    const bool down = stick.y < 0.0f;
    auto grab = [this](const TileDef* tile) {
        ladderCell = tile->position;
        return changeState(kClimbing);
    };

    // A ladder tile (or the ladder top crowning it) at the feet.
    TileDef* at = tileAt(u + Vec3{0, 1, 0}, kTileLadder | kTileLadderTop);
    if (at && Quorvan::floatAbs(at->position.x - u.x) < 2.0f && ladderCooldown <= 0.0f) {
        if (at->type == kTileLadderTop) at = tileAt(at->position - Vec3{0, 10, 0}, kTileLadder);
        if (at) {
            const float span = 10.0f * at->size.y;
            const float reach = tileAt(at->position + Vec3{0, span, 0}, kTileLadderTop) ? -13.0f : -25.0f;
            const float top = at->position.y + span + reach;
            const bool inReach = down ? (at->position.y < u.y - 1.0f && u.y < top)
                                      : (at->position.y < u.y + 6.0f && u.y < top);
            if (inReach) return grab(at);
        }
    }
    // A ladder top under the feet, with the stick down: the ladder below it, whatever the cooldown.
    const TileDef* below = tileAt(u - Vec3{0, 1, 0}, kTileLadderTop);
    if (below && Quorvan::floatAbs(below->position.x - u.x) < 3.5f && down) {
        if (TileDef* ladderBelow = tileAt(below->position - Vec3{0, 10, 0}, kTileLadder))
            return grab(ladderBelow);
    }
    // The moving ladder nearest a point 20 above the feet (group Carts also holds the carts).
    World* world = level::world();
    const MovingLadder* moving =
        world ? asMovingLadder(world->findNearest(ThingyGroup::Carts, u.x, u.y + 20.0f, u.z)) : nullptr;
    if (!moving) return false;
    const Vec3 c = moving->getBottom();
    if (Quorvan::floatAbs(c.x - u.x) >= 2.0f || ladderCooldown > 0.0f) return false;
    const float top = c.y + moving->length - 25.0f;
    const bool inReach = down ? (c.y < u.y - 1.0f && u.y < top) : (c.y < u.y + 6.0f && u.y < top);
    if (!inReach) return false;
    ladder = world->ref(moving);
    return changeState(kClimbing);
}
