#pragma once
// EnemySawBlade: an indestructible spinning saw (type id 24, group Enemies) that runs back and forth along
// a straight line with eased turns, the moving platform's path: it keeps a path record of its own and
// runs the platform's parameter keys and placing on it (PlatformPath.h). It hurts the players it
// touches and stops their shots without taking damage (squareBlockerHit). It never dies, never flashes and
// shares its materials. EnemySawBladePath derives from it and reads the record's phase and rate as a
// distance and a speed along a traced rail.

#include "game/world/Thingy.h"
#include "game/world/platforms/PlatformPath.h"

class EnemySawBlade : public Thingy {
  public:
    // The Thingy part in group Enemies and the path from the spawn position along the spawn rotation's x
    // axis (range 60, period 4, ease 0.4); the mesh is then shown unturned and stays at its spawn
    // point until the first update or parameter.
    explicit EnemySawBlade(Quorvan::Unit* unit);

    PlatformPath path;

    // Runs the path one step, hurts the players it touches and turns five times per unit of phase.
    void update(float time, float dt) override;
    // The blocker's answer.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // The moving platform's keys 0..4; the unit is placed after each.
    void setParam(int key, float value) override;

  protected:
    // Contact damage with the box 3 x 3 (14 deep) about the unit.
    void hurtPlayers();
    // The unit's rotation: a turn of angle radians about z.
    void spinTo(float angle);
};
