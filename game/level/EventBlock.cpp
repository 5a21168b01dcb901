#include "game/level/EventBlock.h"

#include <map>

#include "game/level/Event.h"
#include "game/level/EventClasses.h"
#include "game/level/EventFile.h"
#include "game/level/LevelText.h"

namespace {

struct EventClassEntry {
    const char* name;
    EventFields fields;
    EventCreator create;  // the class of the block (EventClasses.h)
};

// The block table: one line per block word, in the file format's order.
const EventClassEntry kEventClasses[] = {
    {"SpawnPlayer", EventFields::SpawnPlayer, createSpawnPlayerEvent},
    {"SpawnEnemy", EventFields::Spawn, createSpawnEnemyEvent},
    {"SpawnThingy", EventFields::Spawn, createSpawnThingyEvent},
    {"Thingy", EventFields::Spawn, createThingyEvent},
    {"RepeatedSpawn", EventFields::RepeatedSpawn, createRepeatedSpawnEvent},
    {"PlayerRect", EventFields::Box, createPlayerInBoxEvent},
    {"Field", EventFields::Field, createFieldEvent},
    {"CameraBounds", EventFields::CameraBounds, createCameraBoundsEvent},
    {"CameraEdge", EventFields::CameraEdge, createCameraEdgeEvent},
    {"TeleportPlayer", EventFields::Position, createTeleportPlayerEvent},
    {"Counter", EventFields::Counter, createCounterEvent},
    {"Delay", EventFields::Delay, createDelayEvent},
    {"NonReset", EventFields::Position, createNonResetEvent},
    {"OpenMenu", EventFields::OpenMenu, createOpenMenuEvent},
    {"Music", EventFields::Music, createMusicEvent},
    {"Rail", EventFields::Position, createRailEvent},
    {"Option", EventFields::Option, createOptionEvent},
};

const EventClassEntry* findEntry(const std::string& name) {
    for (const EventClassEntry& entry : kEventClasses)
        if (name == entry.name) return &entry;
    return nullptr;
}

std::map<std::string, EventCreator>& overrides() {
    static std::map<std::string, EventCreator> table;
    return table;
}

}  // namespace

bool isEventBlockName(const std::string& name) {
    return findEntry(name) != nullptr;
}

EventFields eventFieldsOf(const std::string& name) {
    const EventClassEntry* entry = findEntry(name);
    return entry ? entry->fields : EventFields::Position;
}

EventCreator findEventClass(const std::string& name) {
    auto found = overrides().find(name);
    if (found != overrides().end()) return found->second;
    const EventClassEntry* entry = findEntry(name);
    return entry ? entry->create : nullptr;
}

Event* createEvent(const EventBlock& block) {
    if (EventCreator create = findEventClass(block.name))
        if (Event* event = create(block)) return event;
    auto* event = new Event();
    event->position = block.position;
    event->rotation = block.rotation;
    return event;
}

void setEventClass(const std::string& name, EventCreator creator) {
    if (creator)
        overrides()[name] = creator;
    else
        overrides().erase(name);
}

Quorvan::Quat eventRotation(float angle, float ax, float ay, float az) {
    using namespace Quorvan;
    float h = angle * 3.14159265358979f / 180.0f * 0.5f;
    float s = floatSin(h);
    Quat q{floatCos(h), ax * s, ay * s, az * s};
    // A zero axis at a half turn would leave nothing to normalise.
    if (q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z == 0.0f) return Quat{};
    quatNormalize(q);
    return q;
}
