/*
 * Slides a ladder along an axis fixed at its spawn. Its whole position follows from one number,
 * the offset, which update changes through an eased speed and updatePosition turns into places for
 * the hidden reference unit and the visible ladder. The climbed flag links it to the rider:
 * getDelta sets it, the next update reads it to choose a target speed and then clears it.
 */
#include "game/world/MovingLadder.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/base/ParamToInt.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::Vec3;

MovingLadder* asMovingLadder(Thingy* thingy) {
    return thingy && thingy->typeId == ThingyType::MovingLadder ? static_cast<MovingLadder*>(thingy)
                                                                : nullptr;
}

MovingLadder::MovingLadder(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Carts) {
    // The axis must be read before the rotation is reset below, which would otherwise leave every
    // ladder sliding along +x.
    Quorvan::quatAxisX(axis, unit->rotation);
    startPosition = unit->position;
    unit->rotation = Quorvan::Quat{};
    if (Quorvan::Scene* scene = level::scene()) {
        ladderUnit = scene->createUnit("tiles/area1/ladder", unit->position, Quorvan::Quat{});
        ladderUnit->makeMaterialsUnique();
        // A length of 60 stretches the mesh 6 times, and the shader gets the same 6 for its
        // texture.
        ladderUnit->scale = Vec3{1.0f, length / 10.0f, 1.0f};
        for (Quorvan::SubMeshInstance& instance : ladderUnit->submeshes)
            if (instance.material) instance.material->setShaderParam("scaleY", length / 10.0f);
    }
    unit->visible = false;
    updatePosition();
    climbed = false;
}

MovingLadder::~MovingLadder() {
    if (Quorvan::Scene* scene = level::scene()) scene->destroyUnit(ladderUnit);
}

void MovingLadder::update(float /*time*/, float dt) {
    bool steer = true;
    // Stays 0 when the nearest player is within 20 units in x, so the ladder brakes to a stop;
    // with no player at all it keeps its speed instead.
    float target = 0.0f;
    if (climbed) {
        target = static_cast<float>(direction) * maxSpeed;
    } else {
        World* world = level::world();
        const Vec3 at = unit->position;
        Thingy* player = world ? world->findNearest(ThingyGroup::Players, at.x, at.y, at.z) : nullptr;
        if (!player) {
            steer = false;
        } else if (player->unit->position.x > at.x + 20.0f) {
            target = maxSpeed;
        } else if (player->unit->position.x < at.x - 20.0f) {
            target = -maxSpeed;
        }
    }
    // At an acceleration of 200 and a step of 0.02 s the speed changes by at most 4.
    if (steer) {
        // A negative acceleration from a level leaves the speed as it is rather than running away.
        speed = Quorvan::floatApproach(speed, target, acceleration * dt);
    }
    // A negative maxDistance would leave the clamp with its bounds crossed: the ladder then stays
    // at its start.
    offset = std::clamp(offset + speed * dt, 0.0f, std::max(0.0f, maxDistance));
    const Vec3 before = unit->position;
    updatePosition();
    // Measured from the positions after the clamp, so a ladder held at either end reports no
    // movement even while its speed is not 0.
    delta = unit->position - before;
    // Cleared last, so a rider has to call getDelta again before the next update to remain in
    // control.
    climbed = false;
}

int MovingLadder::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 push) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, push);
}

void MovingLadder::setParam(int key, float value) {
    switch (key) {
        case 0:
            maxDistance = value;
            break;
        case 1:
            offset = value;
            break;
        case 2:
            direction = paramToInt(value);
            break;
        case 3:
            maxSpeed = value;
            break;
        case 4:
            acceleration = value;
            break;
        default:
            break;
    }
    updatePosition();
}

Vec3* MovingLadder::getDelta(Vec3* out, float /*x*/, float /*y*/, float /*z*/) {
    // Takes effect in the next update; the displacement handed out is that of the update already
    // done.
    climbed = true;
    *out = delta;
    return out;
}

Vec3 MovingLadder::getBottom() const {
    return unit->position + Vec3{0.0f, 10.0f - length, 0.0f};
}

void MovingLadder::updatePosition() {
    unit->position = startPosition + axis * offset;
    // The ladder's centre lies 25 below the reference for a length of 60, so it reaches from 5
    // above the reference to 55 below, in line with getBottom's cell centred 50 below.
    if (ladderUnit) ladderUnit->position = unit->position + Vec3{0.0f, 5.0f - length / 2.0f, 0.0f};
}
