#pragma once
// EnemyAsteroid (type id 29, group Enemies): a tumbling rock that drifts in a straight line along its
// spawn rotation's local x (10 per second unless key 1 sets the speed; key 0 its size), bursts where
// it runs into a solid tile and can be shot apart (health 3, or 2 for a rock drifting downward). Its
// hit tests how near the query box comes to its centre, z included. A rock more than a screen height
// below the bottom edge goes; its spawning event removes it at the sides.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class EnemyAsteroid : public Thingy {
  public:
    explicit EnemyAsteroid(Quorvan::Unit* unit);

    float spinAngle = 0.0f;  // accumulated tumble, radians
    Quorvan::Vec3 spinAxis;  // unit length, random at construction
    float scale = 1.0f;      // size: unit scale, kHitRadius x scale and the contact box
    float spinSpeed = 0.0f;  // radians per second, random in 2..6

    void update(float time, float dt) override;
    // How near its centre a shot must come, times its scale.
    static constexpr float kHitRadius = 5.0f;
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Key 0 the scale, key 1 the drift speed along the present drift direction.
    void setParam(int key, float value) override;

  private:
    // The death: "bomb1_explosion" unturned, dead, the spawning event told; once.
    void burst();
};
