/*
 * Runs a turret through turning, aiming and recovering on one timer that restarts at each change,
 * about 1.9 s for a full cycle. update settles the state first, then poses the bones from spin and
 * angle, moves the unit about home and tests contact there. fire is called at the end of aiming,
 * when the angle has come to rest, and places its bullets from that angle.
 */
#include "game/enemies/RotatingTurret.h"

#include "engine/core/Managers.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kTurnRate = 4.1887902f;  // 240 degrees a second

Quat turnAbout(float angle, Vec3 axis) {
    Quat q;
    Quorvan::quatFromAxisAngle(q, angle, axis);
    return q;
}

}  // namespace

RotatingTurret::RotatingTurret(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    home = unit->position;
    unit->makeMaterialsUnique();
    health = 3.0f;
    unit->scale = Vec3{2.0f, 2.0f, 2.0f};
    state = kTurning;
    targetAngle = randomAim();
    angle = 0.0f;
    spin = 0.0f;
    stateTimer = 0.0f;
    boxOffset = Vec3{};
}

float RotatingTurret::randomAim() {
    // The mask gives 0 to 3 and the subtraction -1 to 2, so a draw of 3 becomes 2 and then pi/2.
    return static_cast<float>((Quorvan::randomInt() & 3) - 1) * kPi / 4.0f;
}

void RotatingTurret::update(float time, float dt) {
    stateTimer += dt;
    switch (state) {
        case kTurning: {
            // Eased from -4 pi to 4 pi: it ends where it started, on a multiple of 2 pi.
            const float u = Quorvan::floatClamp(stateTimer / 1.5f, 0.0f, 1.0f);
            // The clamp on u holds spin at 4 pi when the last step runs past 1.5 s, so the value
            // left for the other two states is whole turns and does not disturb the aim.
            spin = 4.0f * kPi * Quorvan::floatSin((2.0f * u - 1.0f) * kPi / 2.0f);
            if (stateTimer > 0.375f) {
                // The widest change, from -pi/4 to pi/2, is 135 degrees and takes about 0.56 s, so
                // even after the 0.375 s wait the aim is normally reached well before this state
                // ends.
                const float step = kTurnRate * dt;
                if (angle < targetAngle)
                    angle = angle + step < targetAngle ? angle + step : targetAngle;
                else
                    angle = angle - step > targetAngle ? angle - step : targetAngle;
            }
            if (stateTimer > 1.5f) state = kAiming, stateTimer = 0.0f;
            break;
        }
        case kAiming:
            if (stateTimer > 0.2f) {
                const GameCamera* camera = level::camera();
                // Without a camera, or too far from the screen, the shot is skipped but the cycle
                // still moves on.
                if (camera && Quorvan::floatAbs(camera->screenDistance(unit->position)) < 1.1f) fire();
                state = kRecovering;
                stateTimer = 0.0f;
            }
            break;
        default:
            if (stateTimer > 0.2f) {
                stateTimer = 0.0f;
                state = kTurning;
                targetAngle = randomAim();  // it may be the old one
            }
            break;
    }

    const float sway = 0.2f * Quorvan::floatSin(3.3f * time);
    // Bone 0 gets the same sway about the same axis, so it is subtracted here to keep the aim
    // steady.
    turnBone(unit, 1, spin + angle - sway, Vec3{1, 0, 0});
    turnBone(unit, 0, sway, Vec3{1, 0, 0});
    // The bob is measured from home rather than added to the last position, so it cannot drift.
    unit->position = home + Vec3{0.0f, 2.0f * Quorvan::floatSin(time), 0.0f};

    const Vec3 at = unit->position;
    contactDamage(*this, at - Vec3{6.0f, 6.0f, 14.0f}, at + Vec3{6.0f, 6.0f, 14.0f});
    updateHitFlash(time, dt);
}

void RotatingTurret::fire() {
    World* world = level::world();
    const Vec3 at = unit->position;
    // With angle 0 the muzzles lie 10 above and 10 below the unit; with pi/2 they lie 10 to its
    // left and right.
    for (int k = 0; k < 2; ++k) {
        // Across the aim: angle + 90 degrees and angle + 270 degrees.
        const float a = (static_cast<float>(k) + 0.5f) * kPi + angle;
        const Quat turn = turnAbout(a, Vec3{0, 0, 1});
        const Vec3 muzzle = at + Vec3{Quorvan::floatCos(a), Quorvan::floatSin(a), 0.0f} * 10.0f;
        if (world && world->levelScene) spawnEffect(world->levelScene, "turret_flash", muzzle, turn);
        if (world) world->spawnThingy(ThingyType::Bullet, "bullet", muzzle, turn, 0);
    }
    Quorvan::gManagers->soundManager->playSoundAt("shot1", at, 1.0f);
}

int RotatingTurret::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                        Vec3 direction) {
    EnemyDeath death{"bomb1_explosion"};
    death.drop = true;
    return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(unit->position, kHitSize), death, direction);
}
