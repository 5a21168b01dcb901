#pragma once
// MovingLadder: a ladder 60 units long (type id 38, group Carts) that slides along a straight axis. While
// nobody climbs it, it follows the nearest player sideways to stay within reach; while it is climbed
// it carries the climber along its axis, in its own direction.
//
// The spawn unit is the ladder's reference point, at its top cell: it only marks the place and is
// hidden. The ladder that shows is a second unit of "tiles/area1/ladder", owned by the object, stretched
// to the ladder's length with its texture repeated per rung ("scaleY").
//
// Riding: the World updates group Carts before the players, so the ladder moves first in each step and
// records its displacement; the climbing player then asks for it through getDelta, which also marks
// the ladder as climbed for its next update.

#include "engine/math/Math.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"

class MovingLadder : public Thingy {
  public:
    // The Thingy part in group Carts, the ladder unit in the level scene, the spawn unit hidden and
    // turned back to the identity (its rotation only gives the axis).
    explicit MovingLadder(Quorvan::Unit* unit);
    // Destroys the ladder unit; the spawn unit is the World's.
    ~MovingLadder() override;

    Quorvan::Unit* ladderUnit = nullptr;  // the visible ladder, owned; null without a level scene
    Quorvan::Vec3 startPosition;          // the spawn position
    Quorvan::Vec3 axis;                   // slide direction: the x axis of the spawn rotation
    int direction = 1;                    // the way it slides while climbed
    float maxDistance = 60.0f;            // the offset stays within 0..maxDistance
    float offset = 0.0f;                  // distance along the axis from the start
    float speed = 0.0f;                   // units per second along the axis
    float maxSpeed = 50.0f;
    float acceleration = 200.0f;  // change of speed per second
    float length = 60.0f;         // no parameter changes it
    bool climbed = false;         // getDelta was called since the last update
    Quorvan::Vec3 delta;          // displacement of the reference in the last update

    void update(float time, float dt) override;
    // Never struck.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // 0 maxDistance, 1 offset (clamped by the next update), 2 direction (truncated toward zero),
    // 3 maxSpeed, 4 acceleration; the ladder is placed again after every key, known or not.
    void setParam(int key, float value) override;

    // Marks the ladder as climbed and writes its last displacement into out; the point is not used.
    // The climbing state calls it once per update.
    virtual Quorvan::Vec3* getDelta(Quorvan::Vec3* out, float x, float y, float z);
    // The centre of the lowest 10-unit cell: the reference + (0, 10 - length, 0). The climb takes
    // the top as this y + length.
    Quorvan::Vec3 getBottom() const;
    // The reference at startPosition + axis x offset, the ladder unit 5 - length / 2 below it.
    void updatePosition();
};

// The moving ladder an object is. Group Carts holds the mine carts too, so the type id decides: the
// factory table makes exactly a MovingLadder for ThingyType::MovingLadder. Null for null and for any
// other object.
MovingLadder* asMovingLadder(Thingy* thingy);
