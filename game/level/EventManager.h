#pragma once
// EventManager: a level's events, read from its ".event" file, and the protocol that runs them.
//
// The manager owns its events for the whole session and deletes them with itself. Events and game
// objects refer to an event only by its index, its position in `events`. Firing is synchronous and
// re-entrant: an activation may fire further events before it returns, so a chain fires depth first
// in trigger-list order. A chain that comes back on itself is cut off (see fire()), so a cycle in a
// level file can neither hang the game nor overflow the stack.
//
// The ".event" format: one root block "{ ... }" holding event blocks, each a block word with its brace
// attached ("SpawnEnemy{"), its fields by position (EventBlock.h), body lines and "}". Body lines apply
// to the event created last: "triggers" n i1..in, "param" key value, "offset" x y z (ignored); and
// "StartupTriggers" n i1..in anywhere adds to the start-up list. An event block inside another event's
// body is an event too, numbered after the one that encloses it.

#include <string>
#include <vector>

#include "engine/core/TextReader.h"
#include "game/level/Event.h"

class EventManager {
  public:
    EventManager() = default;
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    std::vector<Event*> events;        // creation order; an event's index is its position here
    std::vector<int> startupTriggers;  // fired by start(), in file order
    int unknownWords = 0;              // words the parser skipped (each is logged with its file)

    // Reads "data/levels/" + levelName + ".event" (a missing file gives no events), numbers the events
    // and runs start().
    void load(const std::string& levelName);
    // The same for file contents already in memory.
    void loadText(const std::string& text);
    // Reads blocks until the block that is open when it is called ends, or the data does; blockName
    // ("root", "event") is not used by the reader.
    void parseBlock(Quorvan::TextReader* reader, const std::string& blockName);
    // Level start: onLevelStart on every event in index order, then the start-up list fires.
    void start();
    // One update step: every event that is both active and updatable gets update() with the "game"
    // timer's total time and step.
    void update();
    // An object that event eventIndex spawned is gone: that event's onSpawnDone. Out of range: nothing.
    void notifySpawnDone(int eventIndex);
    // Level restart: reset() on every event in index order.
    void resetAll();

    // Appends an event, giving it its index and this manager.
    void addEvent(Event* event);
    // The event at an index, or null outside 0 .. count - 1.
    Event* getEvent(int index) const;
    // One firing: the target counts a hit, activates once its hits reach hitsNeeded, and is marked
    // triggered. Indices outside the list are skipped.
    void fire(int index);
    // fire() for each index of a list, in order.
    void fireAll(const std::vector<int>& indices);

    // Firings nested deeper than this, or more firings than this from one outside call, are dropped:
    // only a cycle in the trigger lists comes near either.
    static constexpr int kMaxFiringDepth = 200;
    static constexpr int kMaxChainFirings = 20000;

  private:
    int firingDepth_ = 0;
    int chainFirings_ = 0;
    bool loopReported_ = false;
    std::string source_;  // the file being read, for the unknown-word lines
};
