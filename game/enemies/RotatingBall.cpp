/*
 * Keeps a hazard on a circle by computing its position afresh from centre, radius and angle, so no
 * drift builds up; the constructor, update and setParam change those values and then call place.
 */
#include "game/enemies/RotatingBall.h"

#include "engine/scene/Unit.h"
#include "game/enemies/EnemyProtocol.h"

using Quorvan::Vec3;

namespace {

const float kColour[4] = {0.82f, 0.85f, 0.85f, 1.0f};

}  // namespace

RotatingBall::RotatingBall(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    centre = unit->position;
    angle = 0.0f;
    angularSpeed = 1.0f;
    radius = 30.0f;
    // place reads centre, angle and radius, so it has to follow their assignments.
    place();
    unit->scale = Vec3{2.0f, 2.0f, 2.0f};
    unit->makeMaterialsUnique();
    for (int i = 0; i < 4; ++i) colour[i] = kColour[i];
    updateHitFlash(0.0f, 0.1f);
    boxOffset = Vec3{0.0f, -2000.0f, 0.0f};  // homing shots never steer at it
}

void RotatingBall::place() {
    unit->position =
        centre + Vec3{radius * Quorvan::floatCos(angle), radius * Quorvan::floatSin(angle), 0.0f};
}

void RotatingBall::update(float time, float dt) {
    angle += angularSpeed * dt;
    // The sine swings this bone up to 15 radians each way, about 2.4 turns, and then winds it
    // back.
    turnBone(unit, 1, 15.0f * Quorvan::floatSin(time), Vec3{1, 0, 0});
    turnBone(unit, 0, 0.2f * Quorvan::floatSin(3.3f * time), Vec3{1, 0, 0});
    // Placing comes before the contact test so that the box sits at the new position.
    place();
    const Vec3 half{6.0f, 6.0f, 14.0f};
    contactDamage(*this, unit->position - half, unit->position + half);
}

int RotatingBall::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float /*damage*/, int /*kind*/,
                      Vec3 /*direction*/) {
    return blockerHit(bodyBoxAt(unit->position, kHitSize), boxMin, boxMax);
}

void RotatingBall::setParam(int key, float value) {
    switch (key) {
        case 0:
            angle = value;
            break;
        case 1:
            radius = value;
            break;
        case 2:
            angularSpeed = value;
            break;
        default:
            break;
    }
    place();
}
