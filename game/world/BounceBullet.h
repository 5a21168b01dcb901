#pragma once
// BounceBullet: the bounce gun's shot (type id 75): thrown at 60 along its heading plus 60 upward,
// falling at 300, bouncing off tiles (platforms ignored) and spinning; it lives 2 s, shrinking in
// its last second. Once older than 0.04 s it launches one copy of itself from its own start, one
// generation on, up to generation 3; each generation is smaller and more transparent, and only
// the fired shot (generation 0) strikes, with 3, then nothing for 0.2 s.

#include "game/world/Bullet.h"

class BounceBullet : public Bullet {
  public:
    // A 4 x 4 head, no tail; spinning +10 rad/s when thrown rightward, else -10.
    explicit BounceBullet(Quorvan::Unit* unit);

    void update(float time, float dt) override;

    int generation = 0;  // 0 the fired shot, +1 per copy down its chain
    float age = 0.0f;    // seconds since creation
    float spinAngle = 0.0f;
    float spinRate = 10.0f;  // rad/s
    float hitHold = 0.0f;    // seconds during which it strikes nothing more
    bool childSpawned = false;
    Quorvan::Vec3 startPosition;
    Quorvan::Quat startRotation;
};
