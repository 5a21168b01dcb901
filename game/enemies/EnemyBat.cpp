#include "game/enemies/EnemyBat.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/CarrierBird.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/Player.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr int kFlying = 0;              // the submesh of the flying bat
constexpr int kHanging = 1;             // the submesh of the hanging bat
constexpr float kBehindWalls = -50.0f;  // the depth it dodges to
// How far its drawn body reaches below its origin, wing tips at the bottom of the beat.
constexpr float kReachBelow = 2.5f;
// How far under a floor's top the player's feet stand when he is below that floor rather than on it
// (half a tile: standing, they rest on the top).
constexpr float kBelowTop = 5.0f;
// How far under a ridden floor's last height a body resting on it may lie after the rounding of its
// carried steps.
constexpr float kOnRiddenFloor = 0.01f;

// A solid tile at one of the five points about p (its centre, then the four corners 10 off), at
// its depth.
bool solidNear(const TileMap* map, Vec3 p) {
    if (!map) return false;
    const float offsets[5][2] = {{0, 0}, {-10, -10}, {-10, 10}, {10, -10}, {10, 10}};
    for (const auto& o : offsets)
        if (map->getTileAt(p.x + o[0], p.y + o[1], p.z, kTileSolid)) return true;
    return false;
}

// The tiles a floor is made of: solid ones, and the one-way tops (ledges, planks, a ladder's top)
// that hold from above.
constexpr int kFloorTiles = kTileSolid | kTileLadderTop;

// When a body whose underside goes from fromY to toY at x crosses into the top of a floor tile from
// the open cell above it, that top.
bool floorTopCrossed(const TileMap* map, float x, float fromY, float toY, float& top) {
    if (!map || toY >= fromY) return false;
    if (map->getTileAt(x, fromY, 0.0f, kFloorTiles) || !map->getTileAt(x, toY, 0.0f, kFloorTiles))
        return false;
    // The cell holding toY: centred on the origin plus whole tiles.
    top = map->originY + 10.0f * std::round((toY - map->originY) / 10.0f) + 5.0f;
    return true;
}

// The floor of the object the player stands on (a platform, a lift among them) or rides (a cart):
// where it was at his last update and where it is now, under his feet, and the x span of its drawn
// body.
struct RiddenFloor {
    float before = 0.0f;
    float now = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};

bool riddenFloor(const Thingy* player, RiddenFloor& floor) {
    const Player* standing = asPlayer(player);
    Thingy* under = standing ? standing->floorObject() : nullptr;
    if (!under) return false;
    const Vec3 feet = standing->unit->position;
    if (MovingPlatform* platform = asPlatform(under)) {
        // The platform has moved in this step already; his feet, on its top, follow in his update.
        Vec3 d;
        platform->getDelta(&d, feet.x, feet.y, feet.z);
        floor.before = feet.y;
        floor.now = feet.y + d.y;
    } else {
        // A rider's feet sit at the cart's origin.
        floor.before = floor.now = under->unit->position.y;
    }
    const Quorvan::Bounds drawn = under->unit->updateWorldBounds();
    floor.left = drawn.min.x;
    floor.right = drawn.max.x;
    return true;
}

}  // namespace

EnemyBat::EnemyBat(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    health = 1.0f;
    setAnimation(unit, Plays::kSleep);
    unit->makeMaterialsUnique();
    unit->scale = Vec3{0.7f, 0.7f, 0.7f};
    updateHitFlash(0.0f, 0.01f);
    sleeping = true;
    boxHalfExtents = Vec3{10.0f, 10.0f, 40.0f};
    unit->setSubmeshVisible(kHanging, true);
    unit->setSubmeshVisible(kFlying, false);
}

void EnemyBat::update(float time, float dt) {
    const Vec3 p = unit->position;
    const World* world = level::world();
    const Thingy* player = world ? world->findNearest(ThingyGroup::Players, p.x, p.y, p.z) : nullptr;

    if (sleeping) {
        if (player && Quorvan::vec3Length(player->unit->position - p) < 80.0f) {
            // Woken: it drops, and moves from the next step on.
            velocity = Vec3{0.0f, -50.0f, 0.0f};
            playAnimation(unit, Plays::kFly, 0.2f);
            sleeping = false;
            unit->setSubmeshVisible(kFlying, true);
            unit->setSubmeshVisible(kHanging, false);
        }
    } else {
        if (player) {
            const Vec3 d = player->unit->position + Vec3{0.0f, 10.0f, 0.0f} - p;
            const float distance = Quorvan::vec3Length(d);
            // Nearer than 15 it coasts, through its target and out, unless it skims the floor his feet
            // stand on: a swoop the floor has flattened would coast to rest there beside him.
            if (distance > 15.0f || skimming) velocity = velocity * (1.0f - dt) + d * (50.0f * dt / distance);
            const float lean = d.x > 0.0f ? -kPi / 12.0f : kPi / 12.0f;
            const Quat target{Quorvan::floatCos(lean / 2.0f), 0.0f, Quorvan::floatSin(lean / 2.0f), 0.0f};
            Quat turned;
            Quorvan::quatSlerp(turned, unit->rotation, target, dt, false);
            Quorvan::quatNormalize(turned);
            unit->rotation = turned;
        }
        Vec3 moved = p + velocity * dt;
        const TileMap* map = level::tileMap();
        // Over the player's floor it flies above it: the lagging steering swoops past its target 10
        // above the player's feet, and a dive that would carry its body into that floor from the open
        // air ends on its top, where it skims on. That floor is the top of a floor tile (solid or
        // one-way), or the platform or cart he stands on or rides, over its drawn width. A tile's top
        // the player is below (a ledge or a roof over him, a step above him, the side of his pit) would
        // hold it out of his reach for good, so it dives on through that one (behind the wall when it
        // is solid), as through what it meets from the side or already behind.
        float stop = 0.0f;
        bool stopped = false;
        float top = 0.0f;
        if (floorTopCrossed(map, moved.x, p.y - kReachBelow, moved.y - kReachBelow, top) &&
            !(player && player->unit->position.y < top - kBelowTop)) {
            stop = top;
            stopped = true;
        }
        RiddenFloor ridden;
        if (riddenFloor(player, ridden) && moved.x >= ridden.left && moved.x <= ridden.right &&
            p.y - kReachBelow >= ridden.before - kOnRiddenFloor && moved.y - kReachBelow < ridden.now) {
            stop = stopped ? std::max(stop, ridden.now) : ridden.now;
            stopped = true;
        }
        if (stopped) {
            moved.y = stop + kReachBelow;
            velocity.y = 0.0f;
        }
        skimming = stopped;
        // Behind a wall it flies 50 deep, away from the camera (which looks at the play plane from
        // +z): nearer than the wall it would hang in front of it, drawn large and low as if lying in
        // the floor. In the open it comes back to the play plane.
        const float depth = solidNear(map, moved) ? kBehindWalls : 0.0f;
        unit->position = Vec3{moved.x, moved.y, moved.z * (1.0f - 2.0f * dt) + depth * 2.0f * dt};
    }

    const Vec3 at = unit->position;
    contactDamage(*this, Vec3{at.x - 2.0f, at.y - 2.0f, at.z}, Vec3{at.x + 2.0f, at.y + 2.0f, at.z});
    updateHitFlash(time, dt);
}

int EnemyBat::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 direction) {
    return carrierBirdHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}
