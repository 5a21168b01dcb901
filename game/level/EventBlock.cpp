/*
 * Holds the one table that ties each block word to its field layout and event class, and makes
 * events from filled blocks. The parser asks isEventBlockName() about a word, the field reader
 * takes the layout from eventFieldsOf(), and createEvent() turns the filled block into an event.
 * All three consult the same table, so adding a block word means adding one line there.
 * eventRotation() serves the reader while it fills the block.
 */
#include "game/level/EventBlock.h"

#include "game/base/ClassTable.h"
#include "game/level/ActionEvents.h"
#include "game/level/CameraEvents.h"
#include "game/level/Event.h"
#include "game/level/EventFile.h"
#include "game/level/LogicEvents.h"
#include "game/level/PlayerEvents.h"
#include "game/level/SpawnEvents.h"

namespace {

struct EventClass {
    std::string key;     // the block word
    EventFields fields;  // the layout its fields are read in
    EventCreator make;
};

template <class T>
constexpr EventCreator event = make<T, Event, const EventBlock&>;

// The block table: one line per block word, in the file format's order.
ClassTable<EventClass>& eventClasses() {
    // A local static is built on first use, so a lookup works even during another file's static
    // initialisation.
    static ClassTable<EventClass> table({
        {"SpawnPlayer", EventFields::SpawnPlayer, event<SpawnPlayerEvent>},
        {"SpawnEnemy", EventFields::Spawn, event<SpawnEnemyEvent>},
        {"SpawnThingy", EventFields::Spawn, event<SpawnThingyEvent>},
        {"Thingy", EventFields::Spawn, event<ThingyEvent>},
        {"RepeatedSpawn", EventFields::RepeatedSpawn, event<RepeatedSpawnEvent>},
        {"PlayerRect", EventFields::Box, event<PlayerInBoxEvent>},
        {"Field", EventFields::Field, event<FieldEvent>},
        {"CameraBounds", EventFields::CameraBounds, event<CameraBoundsEvent>},
        {"CameraEdge", EventFields::CameraEdge, event<CameraEdgeEvent>},
        {"TeleportPlayer", EventFields::Position, event<TeleportPlayerEvent>},
        {"Counter", EventFields::Counter, event<CounterEvent>},
        {"Delay", EventFields::Delay, event<DelayEvent>},
        {"NonReset", EventFields::Position, event<NonResetEvent>},
        {"OpenMenu", EventFields::OpenMenu, event<OpenMenuEvent>},
        {"Music", EventFields::Music, event<MusicEvent>},
        {"Rail", EventFields::Position, event<RailEvent>},
        {"Option", EventFields::Option, event<OptionEvent>},
    });
    return table;
}

}  // namespace

bool isEventBlockName(const std::string& name) {
    return eventClasses().line(name) != nullptr;
}

EventFields eventFieldsOf(const std::string& name) {
    const EventClass* entry = eventClasses().line(name);
    return entry ? entry->fields : EventFields::Position;
}

EventCreator findEventClass(const std::string& name) {
    return eventClasses().find(name);
}

Event* createEvent(const EventBlock& block) {
    // A missing creator and a creator that returns null both end in the plain event below.
    // addEvent() skips a null, which would lower the later indices by one and misdirect their
    // triggers.
    if (EventCreator create = findEventClass(block.name))
        if (Event* event = create(block)) return event;
    auto* event = new Event();
    event->position = block.position;
    event->rotation = block.rotation;
    return event;
}

void setEventClass(const std::string& name, EventCreator creator) {
    eventClasses().setStandIn(name, creator);
}

Quorvan::Quat eventRotation(float angle, float ax, float ay, float az) {
    using namespace Quorvan;
    float h = angle * Quorvan::kPi / 180.0f * 0.5f;
    float s = floatSin(h);
    Quat q{floatCos(h), ax * s, ay * s, az * s};
    // A zero axis at a half turn would leave nothing to normalise.
    if (q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z == 0.0f) return Quat{};
    // The axis length affects the turn: 90 degrees about (0, 0, 1) stays 90, but about (0, 0, 2)
    // the quaternion (0.707, 0, 0, 1.414) normalises to about 127 degrees.
    quatNormalize(q);
    return q;
}
