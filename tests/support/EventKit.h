#pragma once
// Test kit of the level events: a stand-in event class that keeps its block and notes every call
// the event protocol makes on it, into a shared journal and into counts of its own; and a scope
// that registers it for block names, so a loaded file makes only recording events.
#include <string>
#include <utility>
#include <vector>

#include "game/level/Event.h"
#include "game/level/EventBlock.h"

namespace testkit {

// Lines "activate 3", "update 0 2.500000 0.250000", "done 1", "start 0", "reset 3", in call order.
using EventJournal = std::vector<std::string>;

// A "Counter" needs its numTriggers hits and a "Delay" is updatable, as the real classes are; with
// `relay` it fires its own triggers when activated, as most real classes do.
class RecordingEvent : public Event {
  public:
    explicit RecordingEvent(const EventBlock& block = EventBlock(), EventJournal* journal = nullptr);

    void activate() override;
    void update(float time, float dt) override;
    void onSpawnDone() override;
    void onLevelStart() override;
    void reset() override;

    EventBlock block;
    EventJournal* journal = nullptr;
    bool relay = true;
    int activations = 0;
    int updates = 0;
    int spawnDones = 0;
    int levelStarts = 0;
    int resets = 0;

  private:
    void note(const std::string& what);
};

// The seventeen block words of the event file, without their brace.
const std::vector<std::string>& eventBlockNames();

// While it lives, the named blocks (every block word when none are named) make RecordingEvents that
// write into the journal; after it, their own classes again.
class RecordingEvents {
  public:
    explicit RecordingEvents(EventJournal* journal, std::vector<std::string> names = eventBlockNames());
    ~RecordingEvents();
    RecordingEvents(const RecordingEvents&) = delete;
    RecordingEvents& operator=(const RecordingEvents&) = delete;

  private:
    std::vector<std::string> names_;
};

// While it lives, a block word makes the test's own event class; after it, its own class again.
class EventClassOverride {
  public:
    EventClassOverride(std::string name, EventCreator creator) : name_(std::move(name)) {
        setEventClass(name_, creator);
    }
    ~EventClassOverride() { setEventClass(name_, nullptr); }
    EventClassOverride(const EventClassOverride&) = delete;
    EventClassOverride& operator=(const EventClassOverride&) = delete;

  private:
    std::string name_;
};

}  // namespace testkit
