#pragma once
// RotatingPlatform (type id 25): a plank that turns about a pivot in the x-y plane. By default it
// swings: weight on it turns it (more for a hard landing), friction slows it and a spring pulls it
// back to its rest angle, within +-pi/2. With key 0 it spins at a constant rate instead and riders
// no longer turn it. Riders turn with it: getDelta gives the displacement of the very point asked
// about, and the collision works on the turned box, whose edges are tops, walls or undersides by
// how far they are turned.
//
// boxAnchor is the pivot's offset from the start position; the box (boxSize) is centred on the
// unit position and turned by the angle. The path record is not used. stoodOn counts down: a
// landing sets it to 5 and each update takes one off, so a push keeps acting for five updates.

#include "game/world/platforms/MovingPlatform.h"

class RotatingPlatform : public MovingPlatform {
  public:
    // The box (60, 10, 20) about the pivot at the unit position; "tiles/cave/rotplatform" (50, 20, 20).
    explicit RotatingPlatform(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // Key 0: constant spin at value radians a second; key 1: the angle and the rest angle (radians).
    void setParam(int key, float value) override;
    // The turn of the last update about the pivot, applied to the point: R(angle - previousAngle) r - r.
    Quorvan::Vec3* getDelta(Quorvan::Vec3* out, float x, float y, float z) override;
    // A top within 0.26 pi of level lands the box (and a hard landing slides it down the slope);
    // otherwise walls push the feet and the body sideways and undersides push the head down.
    Quorvan::Vec3* collideBox(Quorvan::Vec3* normal, Quorvan::Vec3* position, const Quorvan::Vec3* halfSize,
                              Quorvan::Vec3* velocity) override;
    // Strictly inside the turned box.
    bool containsPoint(float x, float y, float z) override;

    float angle = 0.0f;  // about z, radians
    float previousAngle = 0.0f;
    float angularSpeed = 0.0f;  // radians a second
    float minAngle = -Quorvan::kPi / 2.0f;
    float maxAngle = Quorvan::kPi / 2.0f;
    bool swinging = true;
    float stiffness = 20.0f;
    float restAngle = 0.0f;
    float friction = 1.7f;
    float maxAngularSpeed = 2.3f;
    Quorvan::Vec3 lastPushVelocity;  // of the last box that landed on it; 0 after a side push

    // The pivot: startPosition + boxAnchor.
    Quorvan::Vec3 pivot() const;
};
