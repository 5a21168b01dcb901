/*
 * Each event here passes its activation on to its triggers: after a counted time, at once, or a
 * single time.
 */
#include "game/level/LogicEvents.h"

#include "game/level/EventBlock.h"

DelayEvent::DelayEvent(const EventBlock& block) : delay(block.time) {
    updatable = true;
}

void DelayEvent::activate() {
    active = true;
}

void DelayEvent::reset() {
    elapsed = 0.0f;
    Event::reset();
}

void DelayEvent::update(float /*time*/, float dt) {
    elapsed += dt;
    if (elapsed < delay) return;
    // Cleared before firing, so a trigger chain that activates this event again starts a full
    // delay and stays active.
    elapsed = 0.0f;
    active = false;
    fireTriggers();
}

CounterEvent::CounterEvent(const EventBlock& block) {
    hitsNeeded = block.numTriggers;
}

void CounterEvent::activate() {
    fireTriggers();
    hits = 0;
}

NonResetEvent::NonResetEvent(const EventBlock& /*block*/) {}

void NonResetEvent::activate() {
    if (fired) return;
    fired = true;
    fireTriggers();
}

void NonResetEvent::reset() {}
