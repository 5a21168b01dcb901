#pragma once
// PlatformScanner: an indestructible wheeled hazard (type id 10, group Enemies) that crawls round a block of
// tiles at 50 units per second, hugging its surface: over outer edges it turns down the next face,
// at walls it meets it turns to climb them. It hurts the players it touches and stops their shots
// without taking damage (squareBlockerHit, which the saws share). It never turns its mesh: code spins its
// wheel (bone 1) and sways its root (bone 0).
//
// The level places it with its local up axis pointing away from the block and its local x axis along
// the way it is to crawl; with x to the right on a top it circles the block clockwise as the camera
// sees it, with x to the left counter-clockwise.

#include "engine/math/Math.h"
#include "game/world/Thingy.h"

class PlatformScanner : public Thingy {
  public:
    static constexpr float kSpeed = 50.0f;

    // The Thingy part in group Enemies; finds the surface under its up axis (or, failing that, to one of
    // the other three sides) and sets off along its x axis.
    explicit PlatformScanner(Quorvan::Unit* unit);

    Quorvan::Vec3 down;      // length 6 toward the surface it crawls on, along +-x or +-y
    int direction = 1;       // +1 clockwise, -1 counter-clockwise; also the wheel's sense
    float lastTurnTime = 0;  // time of the last turn over an outer edge

    // Poses the bones, crawls one step with its turns, hurts the players it touches.
    void update(float time, float dt) override;
    // The blocker's answer.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
};
