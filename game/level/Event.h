#pragma once
// Event: the base of every level event. A level's events stand in one list in their file's order and
// fire each other by index (their position in that list): a fired event counts the hit, activates once
// it has been hit often enough, and may in turn fire the events on its own trigger list. The event
// classes of the level scripts derive from it and override the five operations below; the manager that
// owns the list runs the firing, reset and update protocol.

#include <vector>

#include "engine/math/Math.h"

class EventManager;

// One "param" line: handed to the game objects the event spawns, in file order.
struct EventParam {
    int key = 0;
    float value = 0.0f;
};

class Event {
  public:
    Event() = default;
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    int index = 0;              // position in the manager's list; how events and objects name it
    bool triggered = false;     // fired at since the last reset (whether or not it activated)
    bool updatable = false;     // fixed by the class: update() is wanted while active
    bool active = false;        // set by classes that work over time; the manager updates active events only
    std::vector<int> triggers;  // indices this event fires, in file order
    std::vector<EventParam> params;   // for the objects it spawns, in file order
    int hits = 0;                     // hits counted toward activation
    int hitsNeeded = 1;               // hits needed to activate
    Quorvan::Vec3 position;           // the block's position, where the class uses one
    Quorvan::Quat rotation;           // the block's rotation for spawn events; identity otherwise
    EventManager* manager = nullptr;  // the list the event lives in; set when the manager takes it

    // Called when the event has been hit hitsNeeded times or more (again on every later hit, since hits
    // are not cleared). Base: nothing.
    virtual void activate() {}
    // Level restart. Base: on a triggered event, clears active, hits and triggered and resets the events
    // on its trigger list in turn (an event that was never triggered stops the walk).
    virtual void reset();
    // Every update step while the event is active and updatable, with the "game" timer's total time and
    // step. Base: nothing.
    virtual void update(float /*time*/, float /*dt*/) {}
    // An object this event spawned is gone. Base: nothing.
    virtual void onSpawnDone() {}
    // Once per level start, before the start-up list fires. Base: nothing.
    virtual void onLevelStart() {}

    // Fires every index of the trigger list in order.
    void fireTriggers();
};
