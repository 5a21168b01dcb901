#pragma once
// MedusaHead (type id 9, group Enemies): flies along its spawn rotation's local x at 25 on a sine weave
// (20 high, 2.5 s a cycle), its three neck bones posed by code so that the neck trails the head, and
// trails the "medusa_smoke" effect, which it holds (an EffectHandle) and stops when it goes. Where
// solid tiles lie on or just ahead of its path it slips in front of them (z 12), back to z 4 after,
// at 50 per second. Health 2; its death drops a pickup and tells its event.

#include "engine/effects/Effect.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class MedusaHead : public Thingy {
  public:
    explicit MedusaHead(Quorvan::Unit* unit);
    // Stops the smoke's emitters; the particles already out fade where they are.
    ~MedusaHead() override;

    Quorvan::Vec3 startPosition;  // its y is the centre of the weave
    float amplitude = 20.0f;
    float period = 2.5f;  // seconds per weave
    float age = 0.0f;     // the sum of its update steps
    float speedX = 0.0f;  // 25 x the x of the spawn rotation's local x axis
    Quorvan::EffectHandle smoke;

    void update(float time, float dt) override;
    // Where its hit accepts a shot.
    static constexpr HitSize kHitSize = hitSquare(4.0f);
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // The head's height at age s.
    float heightAt(float s) const;
    // The neck's angle in radians at age s.
    float neckAngleAt(float s) const;

  private:
    void poseNeck(float t, float y);
};
