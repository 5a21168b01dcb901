/*
 * Runs the cannon as two states held in firing. While idle, update counts lookTimer and tests a
 * near box for players; while firing, fireTimer counts down to each shot, and shotsFired decides
 * when the wider box may end the volley. Each shot is spawned into the world at muzzle and flies
 * on its own, the cannon keeping no pointer to it. Contact damage and the hit flash run in both
 * states.
 */
#include "game/enemies/FireBallCannon.h"

#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

const char* const kJaw = "head|jaw";

// A player strictly inside the box about p from (-halfWidth, below) to (halfWidth, above), 40
// deep either way.
bool playerWithin(Vec3 p, float halfWidth, float below, float above) {
    // Without a world nobody counts as near, so an idle cannon stays idle and a firing one stops
    // after its third shot.
    World* world = level::world();
    if (!world) return false;
    std::vector<Thingy*> players;
    world->collectInBox(players, p + Vec3{-halfWidth, below, -40}, p + Vec3{halfWidth, above, 40});
    return !players.empty();
}

}  // namespace

FireBallCannon::FireBallCannon(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    unit->makeMaterialsUnique();
    fireTimer = 0.0f;
    health = 4.0f;
    playAnimation(unit, Plays::kIdle, 0.0f);
    unit->scale = Vec3{2.6f, 2.6f, 2.6f};
    // Only the moves that name a next animation are linked here. update can then start a move and
    // leave the change to the right stance to the link.
    for (const AnimationPlay* play : {&Plays::kFire, &Plays::kLook, &Plays::kToFire, &Plays::kToIdle})
        setNextAnimation(unit, *play);
    boxOffset = Vec3{0, 14, 0};
    firing = false;
    lookTimer = 0.0f;
    shotsFired = 0;
}

Vec3 FireBallCannon::muzzle() const {
    if (unit->findBone(kJaw) < 0) return unit->position;
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation, unit->getBonePosition(kJaw));
    // The scale is applied after the turn, which is right only while all three factors are equal:
    // at 2.6, a turned offset of 10 up puts the muzzle 26 above the origin.
    return unit->position + Quorvan::componentProduct(unit->scale, turned);
}

void FireBallCannon::update(float time, float dt) {
    const Vec3 p = unit->position;
    if (!firing) {
        lookTimer += dt;
        if (lookTimer > 4.0f) {
            lookTimer = 0.0f;
            playAnimation(unit, Plays::kLook, 0.1f);
        }
        if (playerWithin(p, 50.0f, -70.0f, 50.0f)) {
            playAnimation(unit, Plays::kToFire, 0.1f);
            fireTimer = 1.1f;
            firing = true;
            shotsFired = 0;
        }
    } else {
        fireTimer -= dt;
        if (fireTimer <= 0.0f) {
            // The wider box is asked only once three shots have gone.
            if (shotsFired >= 3 && !playerWithin(p, 60.0f, -80.0f, 50.0f)) {
                lookTimer = 0.0f;
                firing = false;
                playAnimation(unit, Plays::kToIdle, 0.05f);
            } else {
                fireTimer = 0.8f;
                playAnimation(unit, Plays::kFire, 0.05f);
                // A turn about z whose x axis points up, tilted up to 0.5 radian either way.
                const float angle = Quorvan::randomRange(-0.5f, 0.5f) + kPi / 2.0f;
                Quorvan::Quat q;
                // The shot takes its flight from the x axis of this rotation, so an angle of
                // exactly half pi sends it straight up.
                Quorvan::quatFromAxisAngle(q, angle, Vec3{0, 0, 1});
                const Vec3 m = muzzle();
                if (World* world = level::world()) {
                    if (world->levelScene) spawnEffect(world->levelScene, "turret_flash", m, q);
                    world->spawnThingy(ThingyType::FireBallCannonShot, "tiles/box", m, q, 0);
                }
                // Counted even when there is no world to spawn into, so that the volley can still
                // end.
                shotsFired += 1;
            }
        }
    }
    contactDamage(*this, p + Vec3{-3, 2, -14}, p + Vec3{3, 18, 14});
    updateHitFlash(time, dt);
}

int FireBallCannon::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                        Vec3 direction) {
    const Vec3 p = unit->position;
    EnemyDeath death;
    death.effect = "bomb1_explosion";
    death.drop = true;
    death.dropAt = p + Vec3{0, 10, 0};
    return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(p, kHitSize), death, direction);
}
