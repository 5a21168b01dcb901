/*
 * Walks an enemy over the tile map by trying a step and correcting it. update moves from p to a
 * trial point n, lets the floor and then any obstacle ahead correct n, and writes it to the unit
 * once. Contact damage then uses the new place, and the model turns toward facing, which gives
 * both the walking direction and the yaw. velocity carries over, so what one step meets shapes the
 * next.
 */
#include "game/enemies/Goomba.h"

#include <algorithm>

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kWalkSpeed = 20.0f;

const TileDef* solidAt(const TileMap* map, float x, float y, float z) {
    // Without a map there is neither floor nor wall, and the walker just falls.
    return map ? map->getTileAt(x, y, z, kTileSolid) : nullptr;
}

}  // namespace

Goomba::Goomba(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    health = 3.0f;
    facing = facingFromAxis(unit->rotation, kFacingAxisX);
    velocity = Vec3{kWalkSpeed * static_cast<float>(facing), 0.0f, 0.0f};
    playAnimation(unit, Plays::kWalk, 0.0f);
    unit->scale = Vec3{1.1f, 1.1f, 1.1f};
    unit->makeMaterialsUnique();
}

void Goomba::update(float time, float dt) {
    const TileMap* map = level::tileMap();
    const Vec3 p = unit->position;
    Vec3 n = p + velocity * dt;

    // Two probes at foot height, 3 to either side: it stays up until both have left the floor, so
    // its centre can pass a ledge by nearly 3 before it falls.
    const TileDef* ground = solidAt(map, n.x - 3.0f, n.y, n.z);
    if (!ground) ground = solidAt(map, n.x + 3.0f, n.y, n.z);
    if (ground) {
        // With position.y 0, a size of 1 puts the top at 5 and a size of 3 puts it at 25.
        const float top = ground->position.y + 10.0f * ground->size.y - 5.0f;
        // With the feet already inside the tile nothing happens, not even gravity.
        if (p.y >= top) {
            n.y = top;
            velocity.y = 0.0f;
        }
    } else {
        velocity.y = std::max(velocity.y - 200.0f * dt, -150.0f);
    }

    // Blocked 4 ahead and 3 above the feet: it stands for this step and turns. No ledge test: it
    // walks off floor ends.
    const float f = static_cast<float>(facing);
    const Vec3 ahead{n.x + 4.0f * f, n.y + 3.0f, n.z};
    const World* world = level::world();
    if (solidAt(map, ahead.x, ahead.y, ahead.z) ||
        (world && world->isPointInPlatform(ahead.x, ahead.y, ahead.z))) {
        velocity.x = 0.0f;
        facing = -facing;
        // Only x is taken back; a fall or landing found above still counts.
        n.x = p.x;
    }
    const float walk = kWalkSpeed * static_cast<float>(facing), step = 40.0f * dt;
    // After a turn it starts from 0 and needs 20 / 40 = 0.5 s to reach full speed the other way.
    velocity.x = Quorvan::floatApproach(velocity.x, walk, step);
    unit->position = n;

    contactDamage(*this, Vec3{n.x - 3.0f, n.y, n.z - 14.0f}, Vec3{n.x + 3.0f, n.y + 6.0f, n.z + 14.0f});
    updateHitFlash(time, dt);

    // Turning toward the walk: 0 facing +x, half a turn facing -x.
    const float yaw = kPi * (0.5f * static_cast<float>(facing) - 0.5f);
    const Quat target{Quorvan::floatCos(yaw / 2.0f), 0.0f, Quorvan::floatSin(yaw / 2.0f), 0.0f};
    Quat turned;
    // Covers a share of the remaining turn each step, 14 percent at a dt of 0.02, so the turn
    // slows as it nears its end.
    Quorvan::quatSlerp(turned, unit->rotation, target, 7.0f * dt, false);
    Quorvan::quatNormalize(turned);
    unit->rotation = turned;
}

int Goomba::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/, Vec3 direction) {
    const Vec3 at = unit->position;
    const BodyBox body = bodyBoxAt(at, kHitSize);
    EnemyDeath death{"bomb1_explosion"};
    death.drop = true;
    death.dropAt = at + Vec3{0.0f, 4.0f, 0.0f};
    return strikeEnemy(*this, boxMin, boxMax, damage, body, death, direction);
}
