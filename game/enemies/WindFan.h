#pragma once
// WindFan (type id 17, group Enemies): a fan set into the level that blows a horizontal column of wind to
// one side. Its body is two solid cells (added as unit-less cells at its y - 5 and y + 5), its blades
// are a second unit of "fan_b" it owns, its "wind" material scrolls, and every player strictly inside
// the column gets its push (Player::pushVelocity) for that update, fading out near the far end. It does
// no damage, is never struck, takes no parameters and never dies by itself; its destructor takes back
// its cells and its blades.

#include "game/world/Thingy.h"

namespace Quorvan {
class Material;
}

class WindFan : public Thingy {
  public:
    static constexpr float kReach = 110.0f;     // the longest column
    static constexpr float kPushSpeed = 25.0f;  // units per second in the nearer 90% of the column

    explicit WindFan(Quorvan::Unit* unit);
    ~WindFan() override;

    int direction = 1;                    // +1 blows toward +x, -1 toward -x
    Quorvan::Unit* bladesUnit = nullptr;  // owned; destroyed in the level scene with the fan
    float columnMinX = 0.0f;              // the column from the fan's centre to the first wall
    float columnMaxX = 0.0f;
    Quorvan::Material* windMaterial = nullptr;  // the unit's own "wind" material, or none
    float scroll = 0.0f;                        // -1..1, handed to the wind material's shader

    void update(float time, float dt) override;
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Moves the scroll back by dt (wrapping below -1) and hands it to the wind material.
    void scrollWind(float dt);
};
