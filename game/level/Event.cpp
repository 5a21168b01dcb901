#include "game/level/Event.h"

#include "game/level/EventManager.h"

void Event::reset() {
    if (!triggered) return;
    active = false;
    hits = 0;
    triggered = false;
    if (!manager) return;
    // Each event clears its flag before it walks on, so a cycle of triggers ends where it began.
    for (int target : triggers)
        if (Event* event = manager->getEvent(target)) event->reset();
}

void Event::fireTriggers() {
    if (manager) manager->fireAll(triggers);
}
