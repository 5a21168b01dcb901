/*
 * Makes events that log the calls they receive, so a test can check what the event protocol did
 * and in what order. A RecordingEvents scope stores the journal in a file-wide pointer and
 * registers one creator under its block names. That creator hands the pointer to each event, which
 * then keeps its own copy.
 */
#include "tests/support/EventKit.h"

#include <utility>

namespace testkit {
namespace {

// The creator receives only a block, so the journal reaches it through this pointer. Scopes must
// not overlap, as the end of either one sets it to null.
EventJournal* gJournal = nullptr;  // the journal of the RecordingEvents that lives

Event* makeRecording(const EventBlock& block) {
    return new RecordingEvent(block, gJournal);
}

}  // namespace

RecordingEvent::RecordingEvent(const EventBlock& b, EventJournal* journalTo) : block(b), journal(journalTo) {
    position = b.position;
    rotation = b.rotation;
    hitsNeeded = b.name == "Counter" ? b.numTriggers : 1;
    updatable = b.name == "Delay";
}

void RecordingEvent::note(const std::string& what) {
    if (journal) journal->push_back(what + " " + std::to_string(index));
}

void RecordingEvent::activate() {
    ++activations;
    note("activate");
    // The line is noted first, so it stands ahead of any that the triggers add.
    if (relay) fireTriggers();
}

void RecordingEvent::update(float time, float dt) {
    ++updates;
    note("update");
    // note() has just pushed this event's line, so back() is that line: "update 0" grows to
    // "update 0 2.500000 0.250000".
    if (journal) journal->back() += " " + std::to_string(time) + " " + std::to_string(dt);
}

void RecordingEvent::onSpawnDone() {
    ++spawnDones;
    note("done");
}

void RecordingEvent::onLevelStart() {
    ++levelStarts;
    note("start");
}

void RecordingEvent::reset() {
    ++resets;
    note("reset");
    Event::reset();
}

const std::vector<std::string>& eventBlockNames() {
    static const std::vector<std::string> names = {
        "SpawnPlayer", "SpawnEnemy",   "SpawnThingy", "Thingy",         "RepeatedSpawn", "PlayerRect",
        "Field",       "CameraBounds", "CameraEdge",  "TeleportPlayer", "Counter",       "Delay",
        "NonReset",    "OpenMenu",     "Music",       "Rail",           "Option",
    };
    return names;
}

RecordingEvents::RecordingEvents(EventJournal* journal, std::vector<std::string> names)
    : names_(std::move(names)) {
    gJournal = journal;
    for (const std::string& name : names_) setEventClass(name, makeRecording);
}

RecordingEvents::~RecordingEvents() {
    for (const std::string& name : names_) setEventClass(name, nullptr);
    gJournal = nullptr;
}

}  // namespace testkit
