// The spawn factory's table: every type id of the game's objects names its class, and the object it
// makes lives in that class's group; the bosses and their kin, the horse bandits, the charging robot
// and the block turret come from their own table lines. The ids between have no class.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"

namespace {

struct TypeLine {
    int id;
    const char* className;
    int group;
};

// Every id but 3, 6, 28, 32, 39, 40 and 50 to 54.
const TypeLine kTypes[] = {
    {1, "PlayerStandard", 0},
    {2, "Bullet", 1},
    {4, "FlyingRobotHead", 2},
    {5, "FlyingRobotHeadBomb", 2},
    {7, "TrainEnvThingy", 8},
    {8, "OctoBattery", 2},
    {9, "MedusaHead", 2},
    {10, "PlatformScanner", 2},
    {11, "FireBallCannon", 2},
    {12, "FireBallCannonShot", 1},
    {13, "Goomba", 2},
    {14, "RotatingBeam", 2},
    {15, "RotatingBall", 2},
    {16, "ElecBeam", 2},
    {17, "WindFan", 2},
    {18, "MovingPlatform", 3},
    {19, "RotatingTurret", 2},
    {20, "Bandit1", 2},
    {21, "HatchBandit", 2},
    {22, "WindowBandit", 2},
    {23, "ControlledPlatform", 3},
    {24, "EnemySawBlade", 2},
    {25, "RotatingPlatform", 3},
    {26, "CylinderPlatform", 3},
    {27, "PlayerRocket", 0},
    {29, "EnemyAsteroid", 2},
    {30, "EnemyDuck", 2},
    {31, "EnemyWolf", 2},
    {33, "EnemyBarrel", 2},
    {34, "DisappearingTile", 4},
    {35, "EnemyBat", 2},
    {36, "CarrierBird", 2},
    {37, "CircleingPlatform", 3},
    {38, "MovingLadder", 7},
    {41, "Minecart", 7},
    {42, "RailThingy", 6},
    {43, "MinecartBandit", 2},
    {44, "EnemyBunny", 2},
    {45, "BounceShroom", 3},
    {46, "FallPlatform", 3},
    {47, "EnemySawBladePath", 2},
    {70, "Door", 4},
    {71, "Pickup", 5},
    {72, "HomingBullet", 1},
    {73, "RocketBullet", 1},
    {74, "LaserBullet", 1},
    {75, "BounceBullet", 1},
    {76, "PlayerStandardBullet", 1},
    {100, "BloodSplatter", 4},
    {101, "WeaponDropThingy", 4},
    {102, "TileFallThingy", 4},
    {200, "Thingy", 6},
};

// The classes whose branches have not joined yet: each id leaves this list when its class is in the table.
const std::set<int> kYetToJoin = {13, 19, 35, 36};

TEST(ThingyTypes, EveryIdOfTheGamesObjectsNamesItsClass) {
    std::vector<std::string> missing;
    for (const TypeLine& line : kTypes) {
        const bool found = findThingyClass(line.id) != nullptr;
        if (!found && !kYetToJoin.count(line.id))
            missing.push_back(std::to_string(line.id) + " " + line.className);
        EXPECT_FALSE(found && kYetToJoin.count(line.id)) << line.id << " has joined: take it off the list";
    }
    EXPECT_TRUE(missing.empty()) << "no class for " << ::testing::PrintToString(missing);
}

TEST(ThingyTypes, EachClassLivesInItsGroup) {
    testkit::LevelBed bed;
    for (const TypeLine& line : kTypes) {
        if (!findThingyClass(line.id)) continue;  // reported by the test above
        SCOPED_TRACE(line.className);
        Thingy* t = bed.spawn(line.id, "props/marker", {0, 0, 0});
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->typeId, line.id);
        EXPECT_EQ(t->group, line.group);
        t->dead = true;
        bed.step(1.0f / 60.0f);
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
