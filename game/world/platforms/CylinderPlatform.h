#pragma once
// CylinderPlatform (type id 26): a log of radius 15 lying across the play plane. By default it
// rolls: a player standing off its top rolls it that way, walking on it rolls it back under the
// feet, a push against its side rolls it away, friction stops it and solid tiles stop it one
// radius from their face (or where a box caught between them keeps 3 units from the face). With
// key 0 it spins at a fixed rate and goes through walls. Either way it crushes enemies in the
// lowest 3 units of its leading half, and with key 1 it is gone (its event told) once it has
// rolled farther than that from where it started; from 5 before that distance it no longer
// collides.
//
// Riders turn with it (getDelta gives the displacement of the point asked about); its shape is the
// circle about the unit position (a sphere for containsPoint). The box fields and the path record
// are not used. stoodOn is 1 after a contact, until its next update.

#include "game/world/platforms/MovingPlatform.h"

struct TileDef;

class CylinderPlatform : public MovingPlatform {
  public:
    explicit CylinderPlatform(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // Key 0: a fixed spin of value radians a second (positive rolls toward -x); key 1: the maximum
    // distance.
    void setParam(int key, float value) override;
    // The roll of the last update about the log's centre, applied to the point, plus its move.
    Quorvan::Vec3* getDelta(Quorvan::Vec3* out, float x, float y, float z) override;
    // Stands the box on the top third of the circle, or pushes it out below or to a side.
    Quorvan::Vec3* collideBox(Quorvan::Vec3* normal, Quorvan::Vec3* position, const Quorvan::Vec3* halfSize,
                              Quorvan::Vec3* velocity) override;
    // Within the radius of the centre (3D).
    bool containsPoint(float x, float y, float z) override;

    float radius = 15.0f;
    float angle = 0.0f;  // roll about z, radians
    float previousAngle = 0.0f;
    Quorvan::Vec3 origin;  // the unit position at construction
    bool rolling = true;
    float spin = 0.0f;  // radians a second; positive rolls toward -x
    float friction = 1.3f;
    float maxSpin = 2.0f;
    float maxDistance = -1.0f;       // > 0: gone beyond this distance from origin; -1 never
    Quorvan::Vec3 lastPushVelocity;  // of the last box it pushed or carried

  private:
    // Past the maximum distance less margin (never without one).
    bool beyond(float margin) const;
    // The solid tile at the point, or null.
    const TileDef* wallAt(float x, float y) const;
};
