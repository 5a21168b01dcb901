#pragma once
// The logic among the level events: a delay, a counter of hits and a gate that fires once per
// session.

#include "game/level/Event.h"

struct EventBlock;

// Fires its triggers "time" seconds after its activation (a hit while counting changes nothing).
class DelayEvent : public Event {
  public:
    explicit DelayEvent(const EventBlock& block);

    void activate() override;
    void reset() override;
    void update(float time, float dt) override;

    float elapsed = 0.0f;
    float delay = 0.0f;
};

// Fires on every numTriggers-th hit.
class CounterEvent : public Event {
  public:
    explicit CounterEvent(const EventBlock& block);

    void activate() override;
};

// Fires its triggers the first time only, and never resets: a level restart does not bring back the
// events behind it.
class NonResetEvent : public Event {
  public:
    explicit NonResetEvent(const EventBlock& block);

    void activate() override;
    void reset() override;

    bool fired = false;
};
