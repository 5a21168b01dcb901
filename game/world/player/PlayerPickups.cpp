// The player's side of the pickups: the box it takes them with and what each kind gives.
#include <algorithm>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"
#include "game/world/props/Pickup.h"

using Quorvan::Vec3;

namespace {

constexpr int kRocketKind = 1;

}  // namespace

// The box follows the gravity frame. With up (0, 1), right (1, 0) and the centre at (0, 10), it
// spans x -4 to 4 and y 0 to 18, or 10.5 when crouching.
void Player::bodyBox(Vec3& boxMin, Vec3& boxMax) const {
    const float height = crouching ? 10.5f : 18.0f;
    const Vec3 feet = centre - gravityUp * 10.0f;
    const Vec3 a = feet - gravityRight * 4.0f;
    const Vec3 b = feet + gravityRight * 4.0f + gravityUp * height;
    boxMin = Vec3{Quorvan::floatMin(a.x, b.x), Quorvan::floatMin(a.y, b.y), 0.0f};
    // Each axis of a + b minus the smaller value leaves the larger, whichever way gravity has
    // turned the corners.
    boxMax = Vec3{a.x + b.x - boxMin.x, a.y + b.y - boxMin.y, 0.0f};
}

void Player::collectPickups() {
    // Keeps a dead player from being healed by a pickup it lies on.
    if (health <= 0.0f) return;
    World* world = level::world();
    if (!world) return;
    const Vec3 at = unit->position;
    std::vector<Thingy*> near;
    // Only a coarse search; the box test below decides.
    world->collectInRadius(ThingyGroup::Pickups, near, at.x, at.y + 7.0f, at.z, 40.0f);
    if (near.empty()) return;

    Vec3 lo, hi;
    if (kind == kRocketKind) {
        lo = at - Vec3{10.0f, 12.0f, 0.0f};
        hi = at + Vec3{10.0f, 12.0f, 0.0f};
    } else {
        bodyBox(lo, hi);
    }
    for (Thingy* thingy : near) {
        auto* pickup = dynamic_cast<Pickup*>(thingy);
        if (!pickup) continue;
        const Vec3& p = pickup->unit->position;
        // A pickup counts as a square 6 wide, and merely touching edges do not overlap.
        if (!(p.x + 3.0f > lo.x && p.x - 3.0f < hi.x && p.y + 3.0f > lo.y && p.y - 3.0f < hi.y)) continue;
        Quorvan::gManagers->soundManager->playSoundAt("pickup", unit->position, 1.0f);
        const int taken = pickup->getKind();
        if (taken == 0)
            health = std::min(health + 1.0f, maxHealth);
        else if (taken == 1)
            health = maxHealth;
        else if (taken >= 2 && taken < Pickup::kKindCount)
            setWeapon(taken - 1);
    }
}
