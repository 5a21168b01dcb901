// The spawn factory's table: every type id of the game's objects makes an object of exactly its class,
// and that object lives in its class's group, group 3 holding the platforms and nothing else. The ids
// between have no class.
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
#include "tests/support/LevelBed.h"

namespace {

struct TypeLine {
    int id;
    const char* className;
    int group;
    const std::type_info* type;
};

template <class T>
TypeLine line(int id, const char* className, int group) {
    return TypeLine{id, className, group, &typeid(T)};
}

// Every id of the game. 200 is the bare object, a Marker.
const std::vector<TypeLine>& types() {
    static const std::vector<TypeLine> lines = {
        line<PlayerStandard>(1, "PlayerStandard", 0),
        line<Bullet>(2, "Bullet", 1),
        line<Robot1>(3, "Robot1", 2),
        line<FlyingRobotHead>(4, "FlyingRobotHead", 2),
        line<FlyingRobotHeadBomb>(5, "FlyingRobotHeadBomb", 2),
        line<Turret>(6, "Turret", 2),
        line<TrainEnvThingy>(7, "TrainEnvThingy", 8),
        line<OctoBattery>(8, "OctoBattery", 2),
        line<MedusaHead>(9, "MedusaHead", 2),
        line<PlatformScanner>(10, "PlatformScanner", 2),
        line<FireBallCannon>(11, "FireBallCannon", 2),
        line<FireBallCannonShot>(12, "FireBallCannonShot", 1),
        line<Goomba>(13, "Goomba", 2),
        line<RotatingBeam>(14, "RotatingBeam", 2),
        line<RotatingBall>(15, "RotatingBall", 2),
        line<ElecBeam>(16, "ElecBeam", 2),
        line<WindFan>(17, "WindFan", 2),
        line<MovingPlatform>(18, "MovingPlatform", 3),
        line<RotatingTurret>(19, "RotatingTurret", 2),
        line<Bandit1>(20, "Bandit1", 2),
        line<HatchBandit>(21, "HatchBandit", 2),
        line<WindowBandit>(22, "WindowBandit", 2),
        line<ControlledPlatform>(23, "ControlledPlatform", 3),
        line<EnemySawBlade>(24, "EnemySawBlade", 2),
        line<RotatingPlatform>(25, "RotatingPlatform", 3),
        line<CylinderPlatform>(26, "CylinderPlatform", 3),
        line<PlayerRocket>(27, "PlayerRocket", 0),
        line<SpaceHorse>(28, "SpaceHorse", 2),
        line<EnemyAsteroid>(29, "EnemyAsteroid", 2),
        line<EnemyDuck>(30, "EnemyDuck", 2),
        line<EnemyWolf>(31, "EnemyWolf", 2),
        line<EnemyHorseBandit>(32, "EnemyHorseBandit", 2),
        line<EnemyBarrel>(33, "EnemyBarrel", 2),
        line<DisappearingTile>(34, "DisappearingTile", 4),
        line<EnemyBat>(35, "EnemyBat", 2),
        line<CarrierBird>(36, "CarrierBird", 2),
        line<CircleingPlatform>(37, "CircleingPlatform", 3),
        line<MovingLadder>(38, "MovingLadder", 7),
        line<BossHackPlatform>(39, "BossHackPlatform", 3),
        line<TrainBomb>(40, "TrainBomb", 2),
        line<Minecart>(41, "Minecart", 7),
        line<RailThingy>(42, "RailThingy", 6),
        line<MinecartBandit>(43, "MinecartBandit", 2),
        line<EnemyBunny>(44, "EnemyBunny", 2),
        line<BounceShroom>(45, "BounceShroom", 3),
        line<FallPlatform>(46, "FallPlatform", 3),
        line<EnemySawBladePath>(47, "EnemySawBladePath", 2),
        line<BigMacBoss>(50, "BigMacBoss", 2),
        line<TrainBoss>(51, "TrainBoss", 2),
        line<BionicBoss>(52, "BionicBoss", 2),
        line<CloneBoss>(53, "CloneBoss", 2),
        line<MechBoss>(54, "MechBoss", 2),
        line<Door>(70, "Door", 4),
        line<Pickup>(71, "Pickup", 5),
        line<HomingBullet>(72, "HomingBullet", 1),
        line<RocketBullet>(73, "RocketBullet", 1),
        line<LaserBullet>(74, "LaserBullet", 1),
        line<BounceBullet>(75, "BounceBullet", 1),
        line<PlayerStandardBullet>(76, "PlayerStandardBullet", 1),
        line<BloodSplatter>(100, "BloodSplatter", 4),
        line<WeaponDropThingy>(101, "WeaponDropThingy", 4),
        line<TileFallThingy>(102, "TileFallThingy", 4),
        line<Marker>(200, "Marker", 6),
    };
    return lines;
}

TEST(ThingyTypes, EveryIdOfTheGamesObjectsNamesItsClass) {
    std::vector<std::string> missing;
    for (const TypeLine& line : types())
        if (!findThingyClass(line.id)) missing.push_back(std::to_string(line.id) + " " + line.className);
    EXPECT_TRUE(missing.empty()) << "no class for " << ::testing::PrintToString(missing);
}

TEST(ThingyTypes, EachIdMakesItsOwnClassInItsGroup) {
    testkit::LevelBed bed;
    for (const TypeLine& line : types()) {
        if (!findThingyClass(line.id)) continue;  // reported by the test above
        SCOPED_TRACE(std::to_string(line.id) + " " + line.className);
        Thingy* t = bed.spawn(line.id, "props/marker", {0, 0, 0});
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->typeId, line.id);
        EXPECT_EQ(t->group, line.group);
        EXPECT_TRUE(typeid(*t) == *line.type) << "made a " << typeid(*t).name();
        // The platform reads (asPlatform) go by the group alone.
        EXPECT_EQ(t->group == 3, dynamic_cast<MovingPlatform*>(t) != nullptr) << "group 3 is the platforms'";
        bed.world().clear();
    }
}

TEST(ThingyTypes, TheIdsBetweenHaveNoClass) {
    std::vector<int> none = {-1, 0, 48, 49, 201, 1000};
    for (int id = 55; id <= 69; ++id) none.push_back(id);
    for (int id = 77; id <= 99; ++id) none.push_back(id);
    for (int id = 103; id <= 199; ++id) none.push_back(id);
    for (int id : none) EXPECT_EQ(findThingyClass(id), nullptr) << id;
}

}  // namespace
