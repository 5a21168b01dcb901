// The spawn factory's table: which class each type id names, one line per class. An id without a
// line has no class: World::spawnThingy then logs "No Thingy Spawned". Each game-object class adds
// its line here as it arrives.
#include <map>

#include "engine/scene/Unit.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"

namespace {

// The bare base class: an invisible marker in group 6 that takes part in that group's queries.
Thingy* createMarker(Quorvan::Unit* unit) {
    auto* marker = new Thingy(unit, 6);
    unit->visible = false;
    return marker;
}

struct ThingyClass {
    int typeId;
    ThingyCreator create;
};

const ThingyClass kThingyClasses[] = {
    {200, createMarker},
};

std::map<int, ThingyCreator>& overrides() {
    static std::map<int, ThingyCreator> table;
    return table;
}

}  // namespace

ThingyCreator findThingyClass(int typeId) {
    auto found = overrides().find(typeId);
    if (found != overrides().end()) return found->second;
    for (const ThingyClass& entry : kThingyClasses)
        if (entry.typeId == typeId) return entry.create;
    return nullptr;
}

void setThingyClass(int typeId, ThingyCreator creator) {
    if (creator)
        overrides()[typeId] = creator;
    else
        overrides().erase(typeId);
}
