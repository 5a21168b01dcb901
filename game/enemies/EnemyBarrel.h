#pragma once
// EnemyBarrel (type id 33, group Enemies): a barrel that rolls and bounces along the tile map under gravity
// 300, first along its spawn rotation's local y at 50. It hurts the players it touches, and explodes
// when anything strikes it (whatever the damage) or when its box meets an object of group Enemies: the blast
// breaks breakable tiles within 12, strikes every player near it and shakes the camera. One screen
// size beyond the bottom, right or left edge it goes. It has no health and never flashes.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class EnemyBarrel : public Thingy {
  public:
    explicit EnemyBarrel(Quorvan::Unit* unit);

    bool onGround = false;   // rests on a tile (written by probeGround)
    float rollAngle = 0.0f;  // the roll shown about the world z axis, radians

    void update(float time, float dt) override;
    // Where a shot sets it off.
    static constexpr HitSize kHitSize = hitSquare(7.0f);
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Settles the barrel 7.5 above a floor under it (bouncing at -0.3 when it falls faster than 30)
    // and 7 off a wall ahead (bouncing back at the same speed).
    void probeGround();
    // The blast, the effect, the shake, dead and the spawning event told; once.
    void explode();

  private:
    // The fixed tilt that lays the barrel's axis in the play plane, then the roll about z.
    void pose();
};
