// The spawn factory's table: every type id of the game's objects makes an object of exactly its class,
// and that object lives in its class's group, the Platforms group holding the platforms and nothing
// else and the Players group the players and nothing else. The ids between have no class.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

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
#include "game/shell/ThingyTypes.h"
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
#include "game/world/player/Player.h"
#include "game/world/player/PlayerRocket.h"
#include "game/world/player/PlayerStandard.h"
#include "game/world/props/BloodSplatter.h"
#include "game/world/props/DisappearingTile.h"
#include "game/world/props/Door.h"
#include "game/world/props/Pickup.h"
#include "game/world/props/TileFallThingy.h"
#include "game/world/props/WeaponDropThingy.h"
#include "tests/support/LevelBed.h"

namespace {

// Compares the spawn factory with a hand-kept table that gives the expected class and group of
// each type id. One test asks whether each listed id has a class at all; the next spawns an object
// for each id that has one and compares its id, group and dynamic type with the row, then holds
// asPlatform and asPlayer against dynamic_cast. The other two cover ids that must have no class
// and accessors given null. The table is the only data the tests share and it is constant, so they
// can run in any order; a new class is covered once it has a row.
struct TypeLine {
    // Handed to the lookup and to spawn, and expected back as the object's typeId.
    int id;
    // Used only in failure messages. No check compares it, so a wrong name here would mislabel a
    // failure but not cause one.
    const char* className;
    int group;
    // A pointer because type_info cannot be copied. The object it points to lasts until the
    // program ends, so the rows can keep it.
    const std::type_info* type;
};

// T appears in no parameter, so each row has to name it. It must also be a complete class for
// typeid, which is why the header of each listed class is included.
template <class T>
TypeLine line(int id, const char* className, int group) {
    // typeid on a type gives that very type and constructs no object.
    return TypeLine{id, className, group, &typeid(T)};
}

// Every id of the game. 200 is the bare object, a Marker.
const std::vector<TypeLine>& types() {
    // Built on the first call and then shared by reference for the rest of the run. A row names
    // its class three times, as type, id and label, so a slip shows within the row; the group has
    // to be chosen. The order of the rows does not matter to the checks.
    static const std::vector<TypeLine> lines = {
        line<PlayerStandard>(ThingyType::PlayerStandard, "PlayerStandard", ThingyGroup::Players),
        line<Bullet>(ThingyType::Bullet, "Bullet", ThingyGroup::Bullets),
        line<Robot1>(ThingyType::Robot1, "Robot1", ThingyGroup::Enemies),
        line<FlyingRobotHead>(ThingyType::FlyingRobotHead, "FlyingRobotHead", ThingyGroup::Enemies),
        line<FlyingRobotHeadBomb>(ThingyType::FlyingRobotHeadBomb, "FlyingRobotHeadBomb",
                                  ThingyGroup::Enemies),
        line<Turret>(ThingyType::Turret, "Turret", ThingyGroup::Enemies),
        line<TrainEnvThingy>(ThingyType::TrainEnvThingy, "TrainEnvThingy", ThingyGroup::TrainScenery),
        line<OctoBattery>(ThingyType::OctoBattery, "OctoBattery", ThingyGroup::Enemies),
        line<MedusaHead>(ThingyType::MedusaHead, "MedusaHead", ThingyGroup::Enemies),
        line<PlatformScanner>(ThingyType::PlatformScanner, "PlatformScanner", ThingyGroup::Enemies),
        line<FireBallCannon>(ThingyType::FireBallCannon, "FireBallCannon", ThingyGroup::Enemies),
        line<FireBallCannonShot>(ThingyType::FireBallCannonShot, "FireBallCannonShot", ThingyGroup::Bullets),
        line<Goomba>(ThingyType::Goomba, "Goomba", ThingyGroup::Enemies),
        line<RotatingBeam>(ThingyType::RotatingBeam, "RotatingBeam", ThingyGroup::Enemies),
        line<RotatingBall>(ThingyType::RotatingBall, "RotatingBall", ThingyGroup::Enemies),
        line<ElecBeam>(ThingyType::ElecBeam, "ElecBeam", ThingyGroup::Enemies),
        line<WindFan>(ThingyType::WindFan, "WindFan", ThingyGroup::Enemies),
        line<MovingPlatform>(ThingyType::MovingPlatform, "MovingPlatform", ThingyGroup::Platforms),
        line<RotatingTurret>(ThingyType::RotatingTurret, "RotatingTurret", ThingyGroup::Enemies),
        line<Bandit1>(ThingyType::Bandit1, "Bandit1", ThingyGroup::Enemies),
        line<HatchBandit>(ThingyType::HatchBandit, "HatchBandit", ThingyGroup::Enemies),
        line<WindowBandit>(ThingyType::WindowBandit, "WindowBandit", ThingyGroup::Enemies),
        line<ControlledPlatform>(ThingyType::ControlledPlatform, "ControlledPlatform",
                                 ThingyGroup::Platforms),
        line<EnemySawBlade>(ThingyType::EnemySawBlade, "EnemySawBlade", ThingyGroup::Enemies),
        line<RotatingPlatform>(ThingyType::RotatingPlatform, "RotatingPlatform", ThingyGroup::Platforms),
        line<CylinderPlatform>(ThingyType::CylinderPlatform, "CylinderPlatform", ThingyGroup::Platforms),
        line<PlayerRocket>(ThingyType::PlayerRocket, "PlayerRocket", ThingyGroup::Players),
        line<SpaceHorse>(ThingyType::SpaceHorse, "SpaceHorse", ThingyGroup::Enemies),
        line<EnemyAsteroid>(ThingyType::EnemyAsteroid, "EnemyAsteroid", ThingyGroup::Enemies),
        line<EnemyDuck>(ThingyType::EnemyDuck, "EnemyDuck", ThingyGroup::Enemies),
        line<EnemyWolf>(ThingyType::EnemyWolf, "EnemyWolf", ThingyGroup::Enemies),
        line<EnemyHorseBandit>(ThingyType::EnemyHorseBandit, "EnemyHorseBandit", ThingyGroup::Enemies),
        line<EnemyBarrel>(ThingyType::EnemyBarrel, "EnemyBarrel", ThingyGroup::Enemies),
        line<DisappearingTile>(ThingyType::DisappearingTile, "DisappearingTile", ThingyGroup::Props),
        line<EnemyBat>(ThingyType::EnemyBat, "EnemyBat", ThingyGroup::Enemies),
        line<CarrierBird>(ThingyType::CarrierBird, "CarrierBird", ThingyGroup::Enemies),
        line<CircleingPlatform>(ThingyType::CircleingPlatform, "CircleingPlatform", ThingyGroup::Platforms),
        line<MovingLadder>(ThingyType::MovingLadder, "MovingLadder", ThingyGroup::Carts),
        line<BossHackPlatform>(ThingyType::BossHackPlatform, "BossHackPlatform", ThingyGroup::Platforms),
        line<TrainBomb>(ThingyType::TrainBomb, "TrainBomb", ThingyGroup::Enemies),
        line<Minecart>(ThingyType::Minecart, "Minecart", ThingyGroup::Carts),
        line<RailThingy>(ThingyType::RailThingy, "RailThingy", ThingyGroup::Rails),
        line<MinecartBandit>(ThingyType::MinecartBandit, "MinecartBandit", ThingyGroup::Enemies),
        line<EnemyBunny>(ThingyType::EnemyBunny, "EnemyBunny", ThingyGroup::Enemies),
        line<BounceShroom>(ThingyType::BounceShroom, "BounceShroom", ThingyGroup::Platforms),
        line<FallPlatform>(ThingyType::FallPlatform, "FallPlatform", ThingyGroup::Platforms),
        line<EnemySawBladePath>(ThingyType::EnemySawBladePath, "EnemySawBladePath", ThingyGroup::Enemies),
        line<BigMacBoss>(ThingyType::BigMacBoss, "BigMacBoss", ThingyGroup::Enemies),
        line<TrainBoss>(ThingyType::TrainBoss, "TrainBoss", ThingyGroup::Enemies),
        line<BionicBoss>(ThingyType::BionicBoss, "BionicBoss", ThingyGroup::Enemies),
        line<CloneBoss>(ThingyType::CloneBoss, "CloneBoss", ThingyGroup::Enemies),
        line<MechBoss>(ThingyType::MechBoss, "MechBoss", ThingyGroup::Enemies),
        line<Door>(ThingyType::Door, "Door", ThingyGroup::Props),
        line<Pickup>(ThingyType::Pickup, "Pickup", ThingyGroup::Pickups),
        line<HomingBullet>(ThingyType::HomingBullet, "HomingBullet", ThingyGroup::Bullets),
        line<RocketBullet>(ThingyType::RocketBullet, "RocketBullet", ThingyGroup::Bullets),
        line<LaserBullet>(ThingyType::LaserBullet, "LaserBullet", ThingyGroup::Bullets),
        line<BounceBullet>(ThingyType::BounceBullet, "BounceBullet", ThingyGroup::Bullets),
        line<PlayerStandardBullet>(ThingyType::PlayerStandardBullet, "PlayerStandardBullet",
                                   ThingyGroup::Bullets),
        line<BloodSplatter>(ThingyType::BloodSplatter, "BloodSplatter", ThingyGroup::Props),
        line<WeaponDropThingy>(ThingyType::WeaponDropThingy, "WeaponDropThingy", ThingyGroup::Props),
        line<TileFallThingy>(ThingyType::TileFallThingy, "TileFallThingy", ThingyGroup::Props),
        line<Marker>(ThingyType::Marker, "Marker", ThingyGroup::Rails),
    };
    return lines;
}

// Gathers the missing ids instead of failing at the first, so a single failure lists them all,
// each with its class name.
TEST(ThingyTypes, EveryIdOfTheGamesObjectsNamesItsClass) {
    std::vector<std::string> missing;
    for (const TypeLine& line : types())
        if (!findThingyClass(line.id)) missing.push_back(std::to_string(line.id) + " " + line.className);
    EXPECT_TRUE(missing.empty()) << "no class for " << ::testing::PrintToString(missing);
}

// One bed serves all rows. A failed EXPECT lets the remaining rows run, while the ASSERT on the
// spawned pointer ends the whole test.
TEST(ThingyTypes, EachIdMakesItsOwnClassInItsGroup) {
    testkit::LevelBed bed;
    for (const TypeLine& line : types()) {
        // Skipped so that one id without a class does not keep the later rows from being checked.
        if (!findThingyClass(line.id)) continue;  // reported by the test above
        // All rows fail on the same source lines, so the trace is what tells which id and class a
        // failure belongs to.
        SCOPED_TRACE(std::to_string(line.id) + " " + line.className);
        // The other arguments are the same for all rows, so the objects differ only through the
        // id.
        Thingy* t = bed.spawn(line.id, "props/marker", {0, 0, 0});
        // The checks below dereference the pointer, so the test cannot go on with null.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->typeId, line.id);
        EXPECT_EQ(t->group, line.group);
        // Compares the dynamic type exactly, where dynamic_cast would also accept a derived class.
        // If the id of RotatingPlatform made a plain MovingPlatform, the group checks would still
        // pass and only this one would notice.
        EXPECT_TRUE(typeid(*t) == *line.type) << "made a " << typeid(*t).name();
        // The platform read (asPlatform) goes by the group alone; every class of the group passes the
        // player read (asPlayer), which checks the class too.
        EXPECT_EQ(t->group == ThingyGroup::Platforms, dynamic_cast<MovingPlatform*>(t) != nullptr)
            << "the Platforms group is the platforms'";
        // Comparing the two truth values checks both directions: an object in the group that is no
        // Player fails, and so does a Player placed in another group. For a Door both sides are
        // false, which passes.
        EXPECT_EQ(t->group == ThingyGroup::Players, dynamic_cast<Player*>(t) != nullptr)
            << "the Players group is the players'";
        // Compares addresses, not just null against non-null. For a row such as Goomba both sides
        // must be null.
        EXPECT_EQ(asPlatform(t), dynamic_cast<MovingPlatform*>(t));
        EXPECT_EQ(asPlayer(t), dynamic_cast<Player*>(t));
        // The cast selects the const overload; with t as it stands, the call would take the
        // non-const one again.
        EXPECT_EQ(asPlayer(static_cast<const Thingy*>(t)), dynamic_cast<const Player*>(t));
        // Empties the world so that nothing spawned for this row is there for the next. The
        // pointer t must not be used after this.
        bed.world().clear();
    }
}

// The counterpart of the table: an id that gains a class without being meant to fails here, even
// though no row mentions it.
TEST(ThingyTypes, TheIdsBetweenHaveNoClass) {
    namespace T = ThingyType;
    // Ids outside the named range: two below it, 201 as the first after the Marker's 200, and one
    // far beyond.
    std::vector<int> none = {-1, 0, T::Marker + 1, 1000};
    // The gaps between the runs of named ids.
    const int gaps[][2] = {{T::EnemySawBladePath, T::BigMacBoss},
                           {T::MechBoss, T::Door},
                           {T::PlayerStandardBullet, T::BloodSplatter},
                           {T::TileFallThingy, T::Marker}};
    // Both ends of a pair are named ids and are left out. A pair of 10 and 14 would add 11, 12 and
    // 13, and neighbouring ids would add nothing; the last pair runs up to 199. A new type placed
    // inside a gap fails this test until its pair is split or moved.
    for (const auto& gap : gaps)
        for (int id = gap[0] + 1; id < gap[1]; ++id) none.push_back(id);
    // The id is added to the message because the loop would otherwise not show which one found a
    // class.
    for (int id : none) EXPECT_EQ(findThingyClass(id), nullptr) << id;
}

// Each accessor must return null for null, so it has to test the pointer before it reads the
// group.
TEST(ThingyTypes, TheAccessorsReadNothingFromNull) {
    // The casts choose between the const and the non-const overload; a bare nullptr would fit both
    // equally well.
    EXPECT_EQ(asPlayer(static_cast<Thingy*>(nullptr)), nullptr);
    EXPECT_EQ(asPlayer(static_cast<const Thingy*>(nullptr)), nullptr);
    EXPECT_EQ(asPlatform(nullptr), nullptr);
}

}  // namespace
