// The spawn factory's table: which class each type id names, one line per class. An id without a
// line has no class: World::spawnThingy then logs "No Thingy Spawned". Each game-object class adds
// its line here as it arrives.
#include "game/shell/ClassTable.h"
#include "game/world/Marker.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"

namespace {

struct ThingyClass {
    int key;  // the type id
    ThingyCreator make;
};

template <class T>
constexpr ThingyCreator thingy = make<T, Thingy, Quorvan::Unit*>;

ClassTable<ThingyClass>& thingyClasses() {
    static ClassTable<ThingyClass> table({
        {1, thingy<PlayerStandard>},
        {200, thingy<Marker>},
    });
    return table;
}

}  // namespace

ThingyCreator findThingyClass(int typeId) {
    return thingyClasses().find(typeId);
}

void setThingyClass(int typeId, ThingyCreator creator) {
    thingyClasses().setStandIn(typeId, creator);
}
