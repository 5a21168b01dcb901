#pragma once
// What every enemy does when it dies, in the order of the enemy protocol, so that an enemy class
// states only its own choices (which effect, whether it bleeds) and calls one helper:
//   1. the dead flag, which also bars a second death: an enemy killed inside its hit can be struck
//      again before the world deletes it, and must not run its death steps twice;
//   2. the death effect at the unit's position and rotation;
//   3. blood, turned toward the side the hit came from;
//   4. the random drop (dropPickup), at a point on its body;
//   5. the one notification of the level event that spawned it.
// A class with a dying phase (the bandits' death animations, the duck's and the wolf's fall) calls it
// when that phase ends, or notifies at the killing hit itself (tellSpawningEventAndForget in
// game/world/Thingy.h, with the rule of the notices).
// The rest of the protocol (facing, contact damage, the body box, the answer to a hit) is in
// game/enemies/EnemyProtocol.h.

#include <optional>

#include "engine/math/Math.h"

class Thingy;

struct EnemyDeath {
    const char* effect = nullptr;  // "animal_death", "bandit_death", "bomb1_explosion"; null for none
    bool blood = false;
    bool drop = false;                        // the random drop of the current session
    std::optional<Quorvan::Vec3> dropAt{};    // where on the body it drops; none: the unit position
    std::optional<Quorvan::Vec3> bloodAt{};   // where the blood goes (the killing hit); none: the unit
    std::optional<Quorvan::Vec3> effectAt{};  // where the effect plays; none: the unit position
};

// Runs the death steps; false, doing nothing, when the enemy is dead already. side is +1 or -1, the
// side the killing hit came from (only the blood reads it).
bool killEnemy(Thingy& enemy, const EnemyDeath& death, int side);
