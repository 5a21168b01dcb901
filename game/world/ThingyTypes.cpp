// The spawn factory's table: which class each type id names, one line per class. An id without a
// line has no class: World::spawnThingy then logs "No Thingy Spawned". Each game-object class adds
// its line here as it arrives.
#include "game/enemies/Bandit1.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/CarrierBird.h"
#include "game/enemies/ElecBeam.h"
#include "game/enemies/EnemyAsteroid.h"
#include "game/enemies/EnemyBarrel.h"
#include "game/enemies/EnemyBat.h"
#include "game/enemies/EnemyBunny.h"
#include "game/enemies/EnemyDuck.h"
#include "game/enemies/EnemyHorseBandit.h"
#include "game/enemies/EnemySawBlade.h"
#include "game/enemies/EnemySawBladePath.h"
#include "game/enemies/EnemyWolf.h"
#include "game/enemies/FireBallCannon.h"
#include "game/enemies/FireBallCannonShot.h"
#include "game/enemies/FlyingRobotHead.h"
#include "game/enemies/FlyingRobotHeadBomb.h"
#include "game/enemies/Goomba.h"
#include "game/enemies/HatchBandit.h"
#include "game/enemies/MedusaHead.h"
#include "game/enemies/MinecartBandit.h"
#include "game/enemies/OctoBattery.h"
#include "game/enemies/PlatformScanner.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/RotatingBall.h"
#include "game/enemies/RotatingBeam.h"
#include "game/enemies/RotatingTurret.h"
#include "game/enemies/SpaceHorse.h"
#include "game/enemies/Turret.h"
#include "game/enemies/WindFan.h"
#include "game/enemies/WindowBandit.h"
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
#include "game/world/platforms/BounceShroom.h"
#include "game/world/platforms/CircleingPlatform.h"
#include "game/world/platforms/ControlledPlatform.h"
#include "game/world/platforms/CylinderPlatform.h"
#include "game/world/platforms/FallPlatform.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/player/PlayerRocket.h"
#include "game/world/player/PlayerStandard.h"
#include "game/world/props/BloodSplatter.h"
#include "game/world/props/DisappearingTile.h"
#include "game/world/props/Door.h"
#include "game/world/props/Pickup.h"
#include "game/world/props/TileFallThingy.h"
#include "game/world/props/WeaponDropThingy.h"

namespace {

// One row of the table: a type id and the function that builds its class. A row says nothing of
// the object's group, since each constructor settles that itself: id 42 makes a RailThingy, whose
// list is Rails, number 6.
struct ThingyClass {
    // The number a spawn asks for, so changing it changes what existing requests for that id
    // create. The ids have gaps, for instance 39, 40 and 51 to 69, so an id is not a position in
    // the list.
    int key;  // the type id
    // Receives the unit alone, never the id. A class listed under two ids could not tell them
    // apart in its constructor, where typeId still holds its initial 0.
    ThingyCreator make;
};

// Names the creator for class T, so that a row needs only the class name: thingy<Door> stands for
// make with Door as the class to build, Thingy as the base and a unit pointer as the constructor's
// argument. It is a compile-time constant, and no object exists until the creator is called. A
// class can be listed only if it can be built from a unit pointer; Thingy itself cannot, because
// its constructor also wants a group.
template <class T>
constexpr ThingyCreator thingy = make<T, Thingy, Quorvan::Unit*>;

// The table is built on the first call and kept for the rest of the run, so a lookup made while
// other globals are still being set up finds it complete. It is returned by reference, not copied:
// a creator changed through setThingyClass is the one findThingyClass sees next. A new class needs
// both its include above and a row here, with an id no other row uses.
ClassTable<ThingyClass>& thingyClasses() {
    // One line per class, whatever the formatter would pack, so that classes added on branches of their
    // own merge line by line.
    // clang-format off
    static ClassTable<ThingyClass> table({
        {1, thingy<PlayerStandard>},
        {2, thingy<Bullet>},
        {3, thingy<Robot1>},
        {4, thingy<FlyingRobotHead>},
        {5, thingy<FlyingRobotHeadBomb>},
        {6, thingy<Turret>},
        {7, thingy<TrainEnvThingy>},
        {8, thingy<OctoBattery>},
        {9, thingy<MedusaHead>},
        {10, thingy<PlatformScanner>},
        {11, thingy<FireBallCannon>},
        {12, thingy<FireBallCannonShot>},
        {13, thingy<Goomba>},
        {14, thingy<RotatingBeam>},
        {15, thingy<RotatingBall>},
        {16, thingy<ElecBeam>},
        {17, thingy<WindFan>},
        {18, thingy<MovingPlatform>},
        {19, thingy<RotatingTurret>},
        {20, thingy<Bandit1>},
        {21, thingy<HatchBandit>},
        {22, thingy<WindowBandit>},
        {23, thingy<ControlledPlatform>},
        {24, thingy<EnemySawBlade>},
        {25, thingy<RotatingPlatform>},
        {26, thingy<CylinderPlatform>},
        {27, thingy<PlayerRocket>},
        {28, thingy<SpaceHorse>},
        {29, thingy<EnemyAsteroid>},
        {30, thingy<EnemyDuck>},
        {31, thingy<EnemyWolf>},
        {32, thingy<EnemyHorseBandit>},
        {33, thingy<EnemyBarrel>},
        {34, thingy<DisappearingTile>},
        {35, thingy<EnemyBat>},
        {36, thingy<CarrierBird>},
        {37, thingy<CircleingPlatform>},
        {38, thingy<MovingLadder>},
        {41, thingy<Minecart>},
        {42, thingy<RailThingy>},
        {43, thingy<MinecartBandit>},
        {44, thingy<EnemyBunny>},
        {45, thingy<BounceShroom>},
        {46, thingy<FallPlatform>},
        {47, thingy<EnemySawBladePath>},
        {50, thingy<BigMacBoss>},
        {70, thingy<Door>},
        {71, thingy<Pickup>},
        {72, thingy<HomingBullet>},
        {73, thingy<RocketBullet>},
        {74, thingy<LaserBullet>},
        {75, thingy<BounceBullet>},
        {76, thingy<PlayerStandardBullet>},
        {100, thingy<BloodSplatter>},
        {101, thingy<WeaponDropThingy>},
        {102, thingy<TileFallThingy>},
        {200, thingy<Marker>},
    });
    // clang-format on
    return table;
}

}  // namespace

// Only looks up the creator; building the object and storing its type id are the caller's work.
// Asking for 73 gives the creator of RocketBullet, while 39 has no row, so a caller must be ready
// for an id without a class.
ThingyCreator findThingyClass(int typeId) {
    return thingyClasses().find(typeId);
}

// Changes the creator that later lookups of this id receive. Objects already built keep their
// class, and a creator fetched before the call is unaffected. The change goes into the one shared
// table, so it reaches every later user of findThingyClass.
void setThingyClass(int typeId, ThingyCreator creator) {
    thingyClasses().setStandIn(typeId, creator);
}
