/*
 * The level clock drives the turret: nextVolleyTime decides when update fires, and the time left
 * until it decides whether the block rises or sinks. Each update rebuilds the unit's position and
 * rotation from the home pose and retraction, so a pose set on the unit from elsewhere lasts only
 * until then. A volley leaves from the pose of the update before, because firing comes ahead of
 * the movement. The hit test picks its box by the up axis, which the screwing turn about that same
 * axis leaves unchanged.
 */
#include "game/enemies/Turret.h"

#include <cmath>

#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyDeath.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

Vec3 upOf(const Quat& rotation) {
    Vec3 up;
    Quorvan::quatAxisY(up, rotation);
    return up;
}

}  // namespace

Turret::Turret(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    initMaterialColours();
    unit->makeMaterialsUnique();
    nextVolleyTime = 0.0f;
    directionMask = 0x3f;
    health = 2.0f;
    // Must hold the spawn pose before the first update, which moves the unit relative to it.
    homePosition = unit->position;
    homeRotation = unit->rotation;
    retraction = 0.0f;
    volleyInterval = 2.0f;
    boxOffset = upOf(unit->rotation) * 5.0f;
    // Lays the base colour on the materials once, leaving no tint.
    hitFlash = 0.01f;
    updateHitFlash(0.0f, 0.1f);
}

void Turret::update(float time, float dt) {
    // Zero marks a turret not yet updated: first updated at time 10, it is due at 12.
    if (nextVolleyTime == 0.0f) nextVolleyTime = time + 2.0f;
    if (nextVolleyTime < time) {
        // Counted from now and not from the missed due time, so a long frame brings one late
        // volley, not a burst to catch up.
        nextVolleyTime = time + volleyInterval;
        // Far from the screen the volley is skipped; the next one is due all the same.
        const GameCamera* camera = level::camera();
        // Without a camera the distance counts as 0, so the volley is fired.
        const float distance = camera ? std::fabs(camera->screenDistance(unit->position)) : 0.0f;
        if (distance < 1.2f) fireVolley();
    }

    const Vec3 p = unit->position;
    const Vec3 u = upOf(unit->rotation);
    // The contact box starts at the unit's current position and reaches 7 out along the up axis,
    // so it sinks into the base with the block.
    if (u.y > 0.5f)
        contactDamage(*this, Vec3{p.x - 2.0f, p.y, p.z - 4.0f}, Vec3{p.x + 2.0f, p.y + 7.0f, p.z + 4.0f});
    if (u.y < -0.5f)
        contactDamage(*this, Vec3{p.x - 2.0f, p.y - 7.0f, p.z - 4.0f}, Vec3{p.x + 2.0f, p.y, p.z + 4.0f});
    if (u.x > 0.5f)
        contactDamage(*this, Vec3{p.x, p.y - 2.0f, p.z - 4.0f}, Vec3{p.x + 7.0f, p.y + 2.0f, p.z + 4.0f});
    if (u.x < -0.5f)
        contactDamage(*this, Vec3{p.x - 7.0f, p.y - 2.0f, p.z - 4.0f}, Vec3{p.x, p.y + 2.0f, p.z + 4.0f});
    updateHitFlash(time, dt);

    // Out during the last second before a volley, sunk again half a second after it.
    const float untilVolley = nextVolleyTime - time;
    // At 2 per second the whole way takes half a second, so the block is fully out well before the
    // volley.
    retraction = Quorvan::floatApproach(retraction, untilVolley <= 1.0f ? 0.0f : 1.0f, 2.0f * dt);
    unit->position = homePosition + upOf(homeRotation) * (-3.5f * retraction);
    // Halfway, at 0.5, the block is 1.75 deep and turned by 135 degrees about its own up axis.
    const float a = 1.5f * kPi * retraction;
    Quorvan::quatMultiply(unit->rotation, homeRotation,
                          Quat{Quorvan::floatCos(a / 2.0f), 0.0f, Quorvan::floatSin(a / 2.0f), 0.0f});
    Quorvan::quatNormalize(unit->rotation);
}

void Turret::fireVolley() {
    World* world = level::world();
    if (!world || !world->levelScene) return;
    const Vec3 up = upOf(homeRotation);
    for (int i = 0; i < 5; ++i) {
        if (!(directionMask & (1 << i))) continue;
        // Steps of 45 degrees about local z, from local +x over the up axis to -x. On an upright
        // floor mount, i = 2 points straight up and its muzzle lies 10 above the unit.
        const float a = static_cast<float>(i) * kPi / 4.0f;
        Quat q;
        Quorvan::quatMultiply(q, unit->rotation,
                              Quat{Quorvan::floatCos(a / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(a / 2.0f)});
        Vec3 d;
        Quorvan::quatAxisX(d, q);
        const Vec3 muzzle = unit->position + d * 5.0f + up * 5.0f;
        spawnEffect(world->levelScene, "turret_flash", muzzle, q);
        world->spawnThingy(ThingyType::Bullet, "bullet", muzzle, q, 0);
    }
    Quorvan::gManagers->soundManager->playSoundAt("shot1", unit->position, 1.0f);
}

int Turret::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/, Vec3 direction) {
    const Vec3 p = unit->position;
    const Vec3 u = upOf(unit->rotation);
    // The mount's frame turned into the world's: on a floor, a ceiling, a left wall, a right wall.
    const HitSize& f = kFloorHit;
    const HitSize& w = kWallHit;
    // A ceiling mount mirrors the y range: at p.y = 50 its box spans y 41 to 50. A wall mount
    // swaps the axes: at p.x = 10 on a left wall it spans x 10 to 19 and 5 to either side in y.
    const BodyBox boxes[] = {
        {Vec3{p.x + f.x0, p.y + f.y0, p.z}, Vec3{p.x + f.x1, p.y + f.y1, p.z}},
        {Vec3{p.x + f.x0, p.y - f.y1, p.z}, Vec3{p.x + f.x1, p.y - f.y0, p.z}},
        {Vec3{p.x + w.y0, p.y + w.x0, p.z}, Vec3{p.x + w.y1, p.y + w.x1, p.z}},
        {Vec3{p.x - w.y1, p.y + w.x0, p.z}, Vec3{p.x - w.y0, p.y + w.x1, p.z}},
    };
    const bool mounted[] = {u.y > 0.5f, u.y<-0.5f, u.x> 0.5f, u.x < -0.5f};
    const BodyBox* struck = nullptr;
    for (int i = 0; i < 4 && !struck; ++i)
        if (mounted[i] && bodyBoxStruck(boxes[i], boxMin, boxMax)) struck = &boxes[i];
    if (!struck) return 0;
    EnemyDeath death{"bomb1_explosion", false, true};
    Vec3 above;
    // The drop point turns with the mount, so from a ceiling it lies 8 below the turret.
    Quorvan::quatRotateVec3(above, unit->rotation, Vec3{0.0f, 8.0f, 0.0f});
    death.dropAt = p + above;
    death.effectAt = p + Vec3{0.0f, 5.0f, 0.0f};
    // The lambda holds references to locals of this call, so it must not be kept beyond it.
    return strikeEnemy(*this, boxMin, boxMax, damage, *struck,
                       [&] { killEnemy(*this, death, bloodSide(direction)); });
}
