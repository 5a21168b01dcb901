#pragma once
// The spawners among the level events: they create game objects through the world's factory, link
// each object to themselves (the object's linkedEvent) and hand it the block's parameters. An event
// never deletes an object: the world owns them; an event only flags one for removal and lets go of
// it. The object an event keeps is a ThingyRef, resolved before each use: it reads as none once the
// world has deleted the object, whether or not the object told the event.

#include <string>

#include "engine/math/Math.h"
#include "game/level/Event.h"
#include "game/world/ThingyRef.h"

class Thingy;
struct EventBlock;

// An enemy that shows up when its spot scrolls into the band just outside the screen edge and comes
// back 3 s after it dies.
class SpawnEnemyEvent : public Event {
  public:
    explicit SpawnEnemyEvent(const EventBlock& block);

    // Arms the spawner; on the first update after an activation it may also spawn on screen.
    void activate() override;
    // Lets go of its object (flagged for removal off screen); the respawn delay stays.
    void reset() override;
    // Despawns its object beyond 2.6 screen distances, counts the respawn delay down, or spawns when
    // the point 10 units above the event is in the band 1.25 < d < 1.5.
    void update(float time, float dt) override;
    // Its object died: fire, wait 3 s before the next spawn.
    void onSpawnDone() override;

    std::string meshName;
    int typeId = 0;
    float respawnDelay = 0.0f;
    ThingyRef spawned;
    bool forceSpawn = false;
    // A spawn in the band that the factory refused (a type id without a class leaves a bare unit
    // each time) is tried again only after the spot has left the band and come back into it.
    bool spawnFailed = false;
};

// A stream of objects at a fixed interval, at the event's spot (spread at random) or beside the
// view; the objects are not kept. At most one object comes per update step. An interval of 0 or less
// would ask for one in every step for ever: such an event spawns once per activation and says so in
// the log (once).
class RepeatedSpawnEvent : public Event {
  public:
    explicit RepeatedSpawnEvent(const EventBlock& block);

    void activate() override;
    void update(float time, float dt) override;
    void onSpawnDone() override;

    std::string meshName;
    int typeId = 0;
    int side = 0;  // 0 none, 1 right, 2 left, 3 top, 4 bottom of the view
    Quorvan::Vec3 spread;
    bool relativeToPlayer = false;
    float interval = 0.0f;
    float countdown = 0.0f;
    bool intervalReported = false;  // the log line about an interval of 0 or less was written

  private:
    // One object of the stream, unless the side spawn is skipped near that edge.
    void spawnOne();
};

// One object on demand: spawned on activation while the event holds none.
class SpawnThingyEvent : public Event {
  public:
    explicit SpawnThingyEvent(const EventBlock& block);

    void activate() override;
    void reset() override;
    void onSpawnDone() override;

    std::string meshName;
    int typeId = 0;
    ThingyRef spawned;
};

// An object that exists from level start and is switched by events (doors, bosses).
class ThingyEvent : public Event {
  public:
    explicit ThingyEvent(const EventBlock& block);

    // Forwards the activation to its object.
    void activate() override;
    void reset() override;
    void onSpawnDone() override;
    // Lets go of an earlier object, then spawns its own.
    void onLevelStart() override;

    std::string meshName;
    int typeId = 0;
    ThingyRef spawned;
};

// The player (type id 1), spawned one unit below the event on every activation.
class SpawnPlayerEvent : public Event {
  public:
    explicit SpawnPlayerEvent(const EventBlock& block);

    void activate() override;
    void onSpawnDone() override;

    std::string meshName;
};

// A mine-cart rail along a chain of Rail events: the activated event spawns the rail and feeds it its
// own position and, depth first in trigger order, the positions of the Rail events it links to. Its
// trigger list only links the chain; it is never fired.
class RailEvent : public Event {
  public:
    explicit RailEvent(const EventBlock& block);

    void activate() override;
    // Adds this event's point to the rail, then, depth first, the points of the Rail events its
    // triggers name (others are skipped). Each event of the chain is walked once, so a chain that
    // links back cannot loop. A null rail adds nothing.
    void collect(Thingy* rail);

    ThingyRef rail;  // the rail of the last activation
};

// Spawns an object through the game's world at the event's request and links it to the event: the
// object gets the event's index and its parameters in file order. Null (nothing linked or passed)
// when there is no world or the factory made nothing.
Thingy* spawnForEvent(Event& event, int typeId, const std::string& meshName, Quorvan::Vec3 position,
                      Quorvan::Quat rotation);
