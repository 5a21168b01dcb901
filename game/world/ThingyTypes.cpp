// The spawn factory's table: which class each type id names, one line per class. An id without a
// line has no class: World::spawnThingy then logs "No Thingy Spawned". Each game-object class adds
// its line here as it arrives.
#include "game/enemies/MinecartBandit.h"
#include "game/shell/ClassTable.h"
#include "game/world/BounceBullet.h"
#include "game/world/Bullet.h"
#include "game/world/HomingBullet.h"
#include "game/world/LaserBullet.h"
#include "game/world/Marker.h"
#include "game/world/Minecart.h"
#include "game/world/MovingLadder.h"
#include "game/world/PlayerStandardBullet.h"
#include "game/world/RailThingy.h"
#include "game/world/RocketBullet.h"
#include "game/world/TrainEnvThingy.h"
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
        {2, thingy<Bullet>},
        {7, thingy<TrainEnvThingy>},
        {38, thingy<MovingLadder>},
        {41, thingy<Minecart>},
        {42, thingy<RailThingy>},
        {43, thingy<MinecartBandit>},
        {72, thingy<HomingBullet>},
        {73, thingy<RocketBullet>},
        {74, thingy<LaserBullet>},
        {75, thingy<BounceBullet>},
        {76, thingy<PlayerStandardBullet>},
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
