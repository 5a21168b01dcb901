/*
 * Flies a tumbling horse whose anchor travels in a straight line while the unit swings about it;
 * points on its bones give the boxes for contact and for shots. update sets the rotation before
 * the position, which is derived from it. A fatal hit switches the state to dying, which ends
 * contact damage and further strikes while the tumble goes on with a new velocity.
 */
#include "game/enemies/SpaceHorse.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/enemies/HorseRider.h"
#include "game/world/props/Pickup.h"

using Quorvan::Quat;
using Quorvan::Vec3;
using namespace horsebones;

namespace {

// The cube of a half size about a bone point.
BodyBox cubeAbout(Vec3 at, float half) {
    return BodyBox{at - Vec3{half, half, half}, at + Vec3{half, half, half}};
}

}  // namespace

SpaceHorse::SpaceHorse(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    initMaterialColours();
    deathEffectsDone = false;
    state = kAlive;
    health = 5.0f;
    facing = facingFromAxis(unit->rotation);
    playAnimation(unit, Plays::kRun, 0.0f);
    unit->makeMaterialsUnique();
    boxHalfExtents = Vec3{2.0f, 5.0f, 0.0f};
    unit->scale = Vec3{1.33f, 1.33f, 1.33f};
    anchor = unit->position + Vec3{0.0f, 20.0f, 0.0f};
    spinTime = 0.0f;
    velocity = Vec3{10.0f * static_cast<float>(facing), 0.0f, 0.0f};
    baseRotation = unit->rotation;
    // Drawn small from the first frame, before its first update.
    shrinkRider(unit);
}

void SpaceHorse::update(float time, float dt) {
    if (state == kDying) horseDyingStep(*this, stateTime, deathEffectsDone, dt);

    // The tumble about its own x axis, around the anchor 25 from the unit.
    anchor += velocity * dt;
    spinTime += dt;
    // A quaternion takes half the angle, so this is a turn of spinTime radians, one revolution in
    // about 6.3 s. It is combined with baseRotation afresh on each update, so rounding does not
    // build up.
    const Quat spin{Quorvan::floatCos(spinTime / 2.0f), Quorvan::floatSin(spinTime / 2.0f), 0.0f, 0.0f};
    Quorvan::quatMultiply(unit->rotation, baseRotation, spin);
    Quorvan::quatNormalize(unit->rotation);
    Vec3 arm;
    Quorvan::quatRotateVec3(arm, unit->rotation, Vec3{0.0f, 25.0f, 0.0f});
    unit->position = anchor - arm;
    // Position plus this offset now equals the anchor, so the offset marks the steady centre
    // wherever the tumble has put the unit.
    boxOffset = arm;

    if (state < kDying) {
        // Contact cubes are one smaller in half size than those in hit: 3 against 4 for the body,
        // 1 against 2 for the head and rider.
        for (const char* bone : {kPelvis, kWaist, kShoulder}) {
            const BodyBox cube = cubeAbout(horseBonePoint(unit, bone), 3.0f);
            contactDamage(*this, cube.min, cube.max);
        }
        for (const char* bone : {kHead, kRiderNeck}) {
            const BodyBox cube = cubeAbout(horseBonePoint(unit, bone), 1.0f);
            contactDamage(*this, cube.min, cube.max);
        }
    }
    removeHorseOffScreen(*this);
    shrinkRider(unit);
    updateHitFlash(time, dt);
}

int SpaceHorse::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                    Vec3 direction) {
    if (refusesHits(*this, state >= kDying)) return 0;
    const BodyBox cubes[] = {
        cubeAbout(horseBonePoint(unit, kPelvis), 4.0f),   cubeAbout(horseBonePoint(unit, kWaist), 4.0f),
        cubeAbout(horseBonePoint(unit, kShoulder), 4.0f), cubeAbout(horseBonePoint(unit, kNeck), 4.0f),
        cubeAbout(horseBonePoint(unit, kHead), 2.0f),     cubeAbout(horseBonePoint(unit, kRiderNeck), 2.0f),
    };
    // One overlapping cube is enough, and the damage is then applied once however many were
    // touched.
    if (std::none_of(std::begin(cubes), std::end(cubes),
                     [&](const BodyBox& cube) { return bodyBoxStruck(cube, boxMin, boxMax); }))
        return 0;
    return strikeBody(*this, damage, [&] {
        state = kDying;
        stateTime = 0.25f;
        // Off along +x and up, whatever its facing.
        velocity = Vec3{50.0f, 20.0f, 0.0f};
        playAnimation(unit, Plays::kDie, 0.1f);
        const Vec3 centre = queryCentre(boxMin, boxMax);
        spawnBlood(level::world(), centre.x, centre.y, centre.z, bloodSide(direction));
        Vec3 up;
        Quorvan::quatAxisY(up, unit->rotation);
        // The up axis has tumbled with the unit, so these 15 units lead toward the anchor, which
        // may lie sideways or below.
        dropPickup(level::session(), unit->position + up * 15.0f);
        // The first of its two notices.
        tellSpawningEventAndKeep(*this);
    });
}
