#pragma once
// RotatingBall: an indestructible spiked ball (type id 15, group Enemies) that circles its spawn point on a
// radius and hurts the players it touches; it stops their shots without taking damage (the protocol's
// blocker answer, its hit size about it). It never dies, drops or notifies.
//
// Levels set its start angle (radians, 0 on the +x side, counter-clockwise), radius and speed
// (radians per second; negative turns clockwise); each key places the ball at once.

#include "engine/math/Math.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class RotatingBall : public Thingy {
  public:
    // The Thingy part in group Enemies, radius 30, angle 0, 1 radian a second, placed at once.
    explicit RotatingBall(Quorvan::Unit* unit);

    Quorvan::Vec3 centre;  // the spawn point it circles
    float radius = 30.0f;
    float angle = 0.0f;
    float angularSpeed = 1.0f;

    // Turns on, poses its two bones, hurts what it touches.
    void update(float time, float dt) override;
    // Where it stops a shot.
    static constexpr HitSize kHitSize = hitSquare(8.0f);
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Keys: 0 the angle, 1 the radius, 2 the speed; then, whatever the key, the ball is placed.
    void setParam(int key, float value) override;

  private:
    void place();
};
