// The spawn factory's table: which class each type id names, one line per class. An id without a
// line has no class: World::spawnThingy then logs "No Thingy Spawned". Each game-object class adds
// its line here as it arrives.
#include "game/shell/ThingyTypes.h"

#include "game/base/ClassTable.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/BionicBoss.h"
#include "game/enemies/BossHackPlatform.h"
#include "game/enemies/CarrierBird.h"
#include "game/enemies/CloneBoss.h"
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
#include "game/enemies/MechBoss.h"
#include "game/enemies/MedusaHead.h"
#include "game/enemies/MinecartBandit.h"
#include "game/enemies/OctoBattery.h"
#include "game/enemies/PlatformScanner.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/RotatingBall.h"
#include "game/enemies/RotatingBeam.h"
#include "game/enemies/RotatingTurret.h"
#include "game/enemies/SpaceHorse.h"
#include "game/enemies/TrainBomb.h"
#include "game/enemies/TrainBoss.h"
#include "game/enemies/Turret.h"
#include "game/enemies/WindFan.h"
#include "game/enemies/WindowBandit.h"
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
#include "game/world/ThingyType.h"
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

// One row of the table below. The rows are written as brace lists of two values, id first and
// creator second, so the order of these two fields is part of the format: a field added or moved
// here has to be matched in every row.
struct ThingyClass {
    // Held as a plain int, the same type that findThingyClass() and setThingyClass() take, so an
    // id can be looked up without converting it to a type of its own.
    int key;  // the type id
    // The creator that a lookup of key is after. It has one type for all classes, which is what
    // lets rows for unrelated classes sit in a single table.
    ThingyCreator make;
};

// Names the creator for class T in short form, so a row has to state its class just once. For
// Door, thingy<Door> is make<Door, Thingy, Quorvan::Unit*>: the class to build, the base it is
// handled as and the constructor argument type. Whatever T is, the result has the type
// ThingyCreator. Being constexpr, it is fixed at compile time, so a row never depends on some
// other global having been set up first. Using it for a class needs that class's header among the
// includes above.
template <class T>
constexpr ThingyCreator thingy = make<T, Thingy, Quorvan::Unit*>;

// Returns the one table that both functions below work on. It is a static local, so it is built
// during the first call, whichever function makes it, and lives on until the program exits; code
// that runs before main() can therefore use it too. It must be returned by reference: with a copy,
// a change made by setThingyClass() would be lost before findThingyClass() could see it. To add a
// class, include its header and add a row pairing its ThingyType id with thingy of the same class;
// the compiler does not check that the two names agree.
ClassTable<ThingyClass>& thingyClasses() {
    // One line per class, whatever the formatter would pack, so that classes added on branches of their
    // own merge line by line.
    // clang-format off
    static ClassTable<ThingyClass> table({
        {ThingyType::PlayerStandard, thingy<PlayerStandard>},
        {ThingyType::Bullet, thingy<Bullet>},
        {ThingyType::Robot1, thingy<Robot1>},
        {ThingyType::FlyingRobotHead, thingy<FlyingRobotHead>},
        {ThingyType::FlyingRobotHeadBomb, thingy<FlyingRobotHeadBomb>},
        {ThingyType::Turret, thingy<Turret>},
        {ThingyType::TrainEnvThingy, thingy<TrainEnvThingy>},
        {ThingyType::OctoBattery, thingy<OctoBattery>},
        {ThingyType::MedusaHead, thingy<MedusaHead>},
        {ThingyType::PlatformScanner, thingy<PlatformScanner>},
        {ThingyType::FireBallCannon, thingy<FireBallCannon>},
        {ThingyType::FireBallCannonShot, thingy<FireBallCannonShot>},
        {ThingyType::Goomba, thingy<Goomba>},
        {ThingyType::RotatingBeam, thingy<RotatingBeam>},
        {ThingyType::RotatingBall, thingy<RotatingBall>},
        {ThingyType::ElecBeam, thingy<ElecBeam>},
        {ThingyType::WindFan, thingy<WindFan>},
        {ThingyType::MovingPlatform, thingy<MovingPlatform>},
        {ThingyType::RotatingTurret, thingy<RotatingTurret>},
        {ThingyType::Bandit1, thingy<Bandit1>},
        {ThingyType::HatchBandit, thingy<HatchBandit>},
        {ThingyType::WindowBandit, thingy<WindowBandit>},
        {ThingyType::ControlledPlatform, thingy<ControlledPlatform>},
        {ThingyType::EnemySawBlade, thingy<EnemySawBlade>},
        {ThingyType::RotatingPlatform, thingy<RotatingPlatform>},
        {ThingyType::CylinderPlatform, thingy<CylinderPlatform>},
        {ThingyType::PlayerRocket, thingy<PlayerRocket>},
        {ThingyType::SpaceHorse, thingy<SpaceHorse>},
        {ThingyType::EnemyAsteroid, thingy<EnemyAsteroid>},
        {ThingyType::EnemyDuck, thingy<EnemyDuck>},
        {ThingyType::EnemyWolf, thingy<EnemyWolf>},
        {ThingyType::EnemyHorseBandit, thingy<EnemyHorseBandit>},
        {ThingyType::EnemyBarrel, thingy<EnemyBarrel>},
        {ThingyType::DisappearingTile, thingy<DisappearingTile>},
        {ThingyType::EnemyBat, thingy<EnemyBat>},
        {ThingyType::CarrierBird, thingy<CarrierBird>},
        {ThingyType::CircleingPlatform, thingy<CircleingPlatform>},
        {ThingyType::MovingLadder, thingy<MovingLadder>},
        {ThingyType::BossHackPlatform, thingy<BossHackPlatform>},
        {ThingyType::TrainBomb, thingy<TrainBomb>},
        {ThingyType::Minecart, thingy<Minecart>},
        {ThingyType::RailThingy, thingy<RailThingy>},
        {ThingyType::MinecartBandit, thingy<MinecartBandit>},
        {ThingyType::EnemyBunny, thingy<EnemyBunny>},
        {ThingyType::BounceShroom, thingy<BounceShroom>},
        {ThingyType::FallPlatform, thingy<FallPlatform>},
        {ThingyType::EnemySawBladePath, thingy<EnemySawBladePath>},
        {ThingyType::BigMacBoss, thingy<BigMacBoss>},
        {ThingyType::TrainBoss, thingy<TrainBoss>},
        {ThingyType::BionicBoss, thingy<BionicBoss>},
        {ThingyType::CloneBoss, thingy<CloneBoss>},
        {ThingyType::MechBoss, thingy<MechBoss>},
        {ThingyType::Door, thingy<Door>},
        {ThingyType::Pickup, thingy<Pickup>},
        {ThingyType::HomingBullet, thingy<HomingBullet>},
        {ThingyType::RocketBullet, thingy<RocketBullet>},
        {ThingyType::LaserBullet, thingy<LaserBullet>},
        {ThingyType::BounceBullet, thingy<BounceBullet>},
        {ThingyType::PlayerStandardBullet, thingy<PlayerStandardBullet>},
        {ThingyType::BloodSplatter, thingy<BloodSplatter>},
        {ThingyType::WeaponDropThingy, thingy<WeaponDropThingy>},
        {ThingyType::TileFallThingy, thingy<TileFallThingy>},
        {ThingyType::Marker, thingy<Marker>},
    });
    // clang-format on
    return table;
}

}  // namespace

// Gives back the creator alone and builds no object, so the caller decides when to run it and with
// which unit. With the rows as listed, the id ThingyType::Door leads to thingy<Door>. An id may
// have no row, so callers have to allow for a lookup that finds no class.
ThingyCreator findThingyClass(int typeId) {
    return thingyClasses().find(typeId);
}

// Changes which creator goes with an id while the program runs, without touching the rows in the
// source. It acts on the same static table that findThingyClass() reads, so the effect is not tied
// to one level or one Game: the table outlives both. The creator passed in must have the
// ThingyCreator type, as thingy<T> does.
ThingyCreator setThingyClass(int typeId, ThingyCreator creator) {
    return thingyClasses().setStandIn(typeId, creator);
}
