/*
 * Moves the saw along its path, tests for contact at the new place, then sets its turn from the
 * same phase, so place and spin stay in step. Shots get the plain blocker's answer.
 */
#include "game/enemies/EnemySawBlade.h"

#include "engine/scene/Unit.h"
#include "game/enemies/EnemyProtocol.h"

using Quorvan::kPi;
using Quorvan::Vec3;

EnemySawBlade::EnemySawBlade(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    // The path takes its axis from the spawn rotation, so it has to be read before the next line
    // resets that rotation.
    path = pathFromUnit(*unit);
    unit->rotation = Quorvan::Quat{};
    // Homing shots never steer at a saw.
    boxOffset = Vec3{0.0f, -2000.0f, 0.0f};
}

void EnemySawBlade::update(float /*time*/, float dt) {
    advancePhase(path, dt);
    updatePathPosition(path, *unit);
    hurtPlayers();
    spinTo(path.phase * 10.0f * kPi);
}

int EnemySawBlade::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 direction) {
    return squareBlockerHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}

void EnemySawBlade::setParam(int key, float value) {
    ::setParam(path, *unit, key, value);
}

void EnemySawBlade::hurtPlayers() {
    const Vec3 half{3.0f, 3.0f, 14.0f};
    contactDamage(*this, unit->position - half, unit->position + half);
}

// The angle is absolute, so no error builds up over the steps: phase 0.05 gives a quarter turn,
// stored as its half, an eighth.
void EnemySawBlade::spinTo(float angle) {
    unit->rotation =
        Quorvan::Quat{Quorvan::floatCos(angle / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(angle / 2.0f)};
    Quorvan::quatNormalize(unit->rotation);
}
