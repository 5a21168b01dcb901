#pragma once
// The level events that steer the game camera: new camera bounds, and camera edges that fire when the
// player is held at that border of the bounds.

#include "engine/math/Math.h"
#include "game/level/Event.h"

struct EventBlock;

// Sets the camera bounds (the camera resets the previous owner and drops its edges), then fires its
// triggers, which register the edges of the new bounds.
class CameraBoundsEvent : public Event {
  public:
    explicit CameraBoundsEvent(const EventBlock& block);

    void activate() override;

    Quorvan::Vec3 boxMin;
    Quorvan::Vec3 boxMax;
    bool instant = false;
};

// A camera edge: side 0 right, 1 left, 2 top, 3 bottom; its span is the y range of the box for the
// sides 0 and 1 and the x range for 2 and 3. Activation registers it with the camera.
class CameraEdgeEvent : public Event {
  public:
    explicit CameraEdgeEvent(const EventBlock& block);

    void activate() override;

    Quorvan::Vec3 boxMin;
    Quorvan::Vec3 boxMax;
    int side = 0;
};
