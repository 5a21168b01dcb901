#pragma once
// TrainBomb: the fire bomb the locomotive boss drops from its belly hatch (type id 40, group Enemies, so the
// player's shots can reach it). It tumbles and falls (gravity 200, at most 150 down, its sideways
// speed braking at 30 a second), hurting a player it touches; on the first solid tile in its path it
// bursts (blast, "firebomb", a small shake, the unit hidden) and then lays flames along the floor to
// both sides: a pair of spots 5 units further out every 0.1 s, eleven steps, each spot hurting in the
// second half of its step. A spot follows the floor down (within 100) and up by at most 15; a floor
// higher than that blocks its side for good, and over a gap with no floor in reach the flames stay
// at the bomb's height. The bomb is gone after the eleventh step, when shot, or beyond 1.5 screen
// distances. It owns nothing; the flame effects burn on by themselves.
//
// The dead rule: once its dead flag is set a bomb answers no further hit, so a second query in the
// same pass neither explodes it again nor spends another bullet.

#include <cstdint>

#include "engine/math/Math.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class TrainBomb : public Thingy {
  public:
    // Scale 2.1; velocity (30 x the x of the spawn rotation's z axis, -15, 0); flying.
    explicit TrainBomb(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // Where a shot sets it off.
    static constexpr HitSize kHitSize = hitSquare(2.0f);
    // 1 when the box overlaps its hit size about the bomb in x and y (depth not tested): "bomb1_explosion" at
    // the bomb and the dead flag. 0 otherwise, and always once dead.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    // The burst at the bomb's position: hidden, burning, "firebomb", the blast on every player within
    // (5, 5, 10), shake 0.6 decaying by 2.
    void explode();
    // The floor under the flame spot of a side (-1 left, +1 right) at the current flame step: the y
    // where a ray from 100 above the bomb's height down to 100 below meets a solid tile, or the
    // bomb's height when it meets none.
    float floorUnder(int side, float& spotX) const;

    float gravity = 200.0f;
    float burnTime = 0.0f;  // since the last flame step
    int flameStep = 0;      // how far the flames have spread, in steps of 5 units
    std::uint8_t leftBlocked = 0;
    std::uint8_t rightBlocked = 0;
    std::uint8_t exploded = 0;  // burst and burning

  private:
    void fly(float dt);
    void burn(float dt);
};
