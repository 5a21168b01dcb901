// Every enemy class shot through the world with the sample content's meshes: a real bullet (type 2,
// spawned by the world, its target group the enemies', updated in the world's pass) with its query
// box just inside, exactly on and just outside each side of what the class's hit accepts (a touch
// strikes only where the class counts touching, the asteroid's reach). The bullet's strike asks
// World::hitBox, whose test of the unit's bounds (grown by the class's half extents) comes before the
// class's own boxes: a mesh box that misses part of what the hit accepts lets shots pass there. Every
// class that shots damage starts with health above 0, or it would refuse them all.
//
// The shots are fired in steps of 0 s, so nothing moves between them; the poses that change the bounds
// (a turn under way, a tumble, a roll, a sunk turret, a mount on a wall or a ceiling) are set first.
// Last, the octo of the level with real flights: shots 3.5 and 4.5 aside strike it, 6.5 aside pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/EnemyAsteroid.h"
#include "game/enemies/EnemyBarrel.h"
#include "game/enemies/EnemySawBlade.h"
#include "game/enemies/HatchBandit.h"
#include "game/enemies/HorseRider.h"
#include "game/enemies/OctoBattery.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/SpaceHorse.h"
#include "game/enemies/Turret.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/BoxProbe.h"
#include "tests/support/LevelBed.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using testkit::PlaneBox;
using testkit::Side;

constexpr float kDepth = 0.2f;                         // how far a shot reaches in or stays out
constexpr float kShotHalfX = 1.0f, kShotHalfY = 0.8f;  // a bullet's query box
const Vec3 kAt{0.0f, 0.0f, 0.0f};

using testkit::turnY;
using testkit::turnZ;

using testkit::Boxes;
constexpr auto about = testkit::boxesAbout;

constexpr auto aboutBone = testkit::cubeAboutHorseBone;

// The asteroid strikes what comes within its reach r, the reach itself included: at the middle of
// each side of the square about it, the square's face.
Boxes reachOf(float r) {
    return [r](Thingy& t) {
        return std::vector<PlaneBox>{testkit::touching(testkit::boxAbout(t.unit->position, -r, r, -r, r))};
    };
}

// The horse bandit's three boxes: its body, its rider from pelvis to head, its horse's head.
std::vector<PlaneBox> horseBanditBoxes(Thingy& horse) {
    using namespace horsebones;
    const Vec3 rider = horseBonePoint(horse.unit, kRider), head = horseBonePoint(horse.unit, kRiderHead);
    const Vec3 horseHead = horseBonePoint(horse.unit, kHead);
    return {testkit::boxAbout(horse.unit->position, -11, 11, 0, 23),
            PlaneBox{std::min(rider.x, head.x) - 1, std::max(rider.x, head.x) + 1,
                     std::min(rider.y, head.y) - 5, std::max(rider.y, head.y) + 1},
            testkit::boxAbout(horseHead, -3, 3, -4, 3)};
}

std::vector<PlaneBox> spaceHorseBoxes(Thingy& horse) {
    using namespace horsebones;
    return {aboutBone(horse, kPelvis, 4), aboutBone(horse, kWaist, 4), aboutBone(horse, kShoulder, 4),
            aboutBone(horse, kNeck, 4),   aboutBone(horse, kHead, 2),  aboutBone(horse, kRiderNeck, 2)};
}

// How a class answers the shots that reach what its hit accepts.
enum class Answer {
    Damage,  // struck, out of the health it starts with, which must be above 0: a class without any
             // refuses every shot (strikeEnemy's answer to an enemy out of health) and is immune
    Block,   // struck without any health (the blockers; the barrel, which a strike sets off)
    Pass,    // never struck: every shot passes
};

struct ShotCase {
    const char* name;
    int type;
    const char* mesh;
    Quat rotation;
    std::function<void(Thingy&)> prepare;  // the state it is shot in; null for the one it starts in
    Boxes shotAt;                          // what its hit accepts, and where the shots go
    Answer answer = Answer::Damage;
    bool spent = false;  // a strike ends it: a fresh one for every shot
};

void PrintTo(const ShotCase& c, std::ostream* out) {
    *out << c.name;
}

template <class T>
std::function<void(Thingy&)> as(std::function<void(T&)> f) {
    return [f](Thingy& t) { f(static_cast<T&>(t)); };
}

// A robot's stretch of floor, which no tile gives here (a floor under it would stop the shots).
const auto onFloor = as<Robot1>([](Robot1& r) {
    r.spanLeft = -100;
    r.spanRight = 100;
});

const ShotCase kCases[] = {
    {"BanditStanding", ThingyType::Bandit1, "enemies/bandit", turnY(-90), nullptr, about(-3, 3, 0, 20)},
    {"BanditTurning", ThingyType::Bandit1, "enemies/bandit", turnY(0), nullptr, about(-3, 3, 0, 20)},
    {"BanditCrouched", ThingyType::Bandit1, "enemies/bandit", turnY(-90), as<Bandit1>([](Bandit1& b) {
         b.mode = Bandit1::kCrouch;
         b.crouched = true;
         b.step = 0;
         b.timer = 100;
     }),
     about(-3, 3, 0, 9)},
    {"BanditThrowing", ThingyType::Bandit1, "enemies/bandit", turnY(90),
     [](Thingy& t) { t.setParam(0, Bandit1::kDynamite); },
     [](Thingy& t) {
         const Vec3 c = t.unit->position + static_cast<Bandit1&>(t).bodyOffset;
         return std::vector<PlaneBox>{testkit::boxAbout(c, -3, 3, 0, 20)};
     }},
    {"HatchBanditUp", ThingyType::HatchBandit, "enemies/hatchbandit", turnY(-90),
     as<HatchBandit>([](HatchBandit& h) { h.mode = HatchBandit::kUp; }), about(-3, 3, 0, 9)},
    {"HatchBanditHidden", ThingyType::HatchBandit, "enemies/hatchbandit", turnY(-90), nullptr,
     about(-3, 3, 0, 9), Answer::Pass},
    {"WindowBanditLookingLeft", ThingyType::WindowBandit, "enemies/windowbandit", turnY(-90), nullptr,
     about(2, 8, 8, 19)},
    {"WindowBanditLookingRight", ThingyType::WindowBandit, "enemies/windowbandit", turnY(90), nullptr,
     about(-8, -2, 8, 19)},
    {"CarrierBird", ThingyType::CarrierBird, "carrierbird", turnY(-90), nullptr, about(-3, 3, -4, 4)},
    {"Bat", ThingyType::EnemyBat, "enemies/bat", turnY(0), nullptr, about(-3, 3, -4, 4)},
    {"Asteroid", ThingyType::EnemyAsteroid, "enemies/asteroid", turnY(180),
     as<EnemyAsteroid>([](EnemyAsteroid& a) {
         Quorvan::vec3Normalized(a.spinAxis, Vec3{1, 2, 3});
         a.spinAngle = 0.9f;
     }),
     reachOf(5)},
    {"AsteroidTwiceAsLarge", ThingyType::EnemyAsteroid, "enemies/asteroid", turnY(180),
     as<EnemyAsteroid>([](EnemyAsteroid& a) {
         a.setParam(0, 2.0f);
         Quorvan::vec3Normalized(a.spinAxis, Vec3{3, -1, 2});
         a.spinAngle = 2.1f;
     }),
     reachOf(10)},
    {"Barrel", ThingyType::EnemyBarrel, "enemies/barrel", turnZ(90),
     as<EnemyBarrel>([](EnemyBarrel& b) { b.rollAngle = 0.7f; }), about(-7, 7, -7, 7), Answer::Block, true},
    {"Bunny", ThingyType::EnemyBunny, "enemies/bunny", turnY(-90), nullptr, about(-3, 3, 0, 6)},
    {"BunnyTurning", ThingyType::EnemyBunny, "enemies/bunny", turnY(0), nullptr, about(-3, 3, 0, 6)},
    {"FireBallCannon", ThingyType::FireBallCannon, "enemies/cannon", turnY(0), nullptr, about(-4, 4, 1, 19)},
    {"GoombaWalkingRight", ThingyType::Goomba, "enemies/goomba", turnY(0), nullptr, about(0, 4, -4, 9)},
    {"GoombaWalkingLeft", ThingyType::Goomba, "enemies/goomba", turnY(180), nullptr, about(0, 4, -4, 9)},
    {"GoombaTurning", ThingyType::Goomba, "enemies/goomba", turnY(-90), nullptr, about(0, 4, -4, 9)},
    {"Duck", ThingyType::EnemyDuck, "enemies/duck", turnY(-90), nullptr, about(-4, 4, 0, 9)},
    {"DuckTurning", ThingyType::EnemyDuck, "enemies/duck", turnY(0), nullptr, about(-4, 4, 0, 9)},
    {"MedusaHead", ThingyType::MedusaHead, "enemies/medusa", turnY(180), nullptr, about(-4, 4, -4, 4)},
    {"OctoOnTheFloor", ThingyType::OctoBattery, "enemies/octo", turnZ(0), nullptr, about(-5, 5, 0, 9)},
    {"OctoOnTheCeiling", ThingyType::OctoBattery, "enemies/octo", turnZ(180), nullptr, about(-5, 5, -9, 0)},
    {"OctoOnALeftWall", ThingyType::OctoBattery, "enemies/octo", turnZ(-90), nullptr, about(0, 9, -5, 5)},
    {"OctoOnARightWall", ThingyType::OctoBattery, "enemies/octo", turnZ(90), nullptr, about(-13, 0, -5, 5)},
    {"PlatformScanner", ThingyType::PlatformScanner, "enemies/scanner", turnY(0), nullptr,
     about(-4, 4, -4, 4), Answer::Block},
    {"Wolf", ThingyType::EnemyWolf, "enemies/wolf", turnY(-90), nullptr, about(0, 4, -1, 13.5f)},
    {"WolfTurning", ThingyType::EnemyWolf, "enemies/wolf", turnY(0), nullptr, about(0, 4, -1, 13.5f)},
    {"FlyingRobotHead", ThingyType::FlyingRobotHead, "enemies/robothead", turnY(-90), nullptr,
     about(-3, 3, -2, 9)},
    {"RotatingBall", ThingyType::RotatingBall, "enemies/ball", turnY(0), nullptr, about(-8, 8, -8, 8),
     Answer::Block},
    {"RotatingTurret", ThingyType::RotatingTurret, "enemies/rotturret", turnY(0), nullptr,
     about(-8, 8, -8, 8)},
    {"SawBlade", ThingyType::EnemySawBlade, "enemies/saw", turnZ(90),
     as<EnemySawBlade>([](EnemySawBlade& s) { s.path.phase = 0.0125f; }), about(-4, 4, -4, 4), Answer::Block},
    {"HorseBanditGallopingLeft", ThingyType::EnemyHorseBandit, "horsebandit", turnY(-90), nullptr,
     horseBanditBoxes},
    {"HorseBanditGallopingRight", ThingyType::EnemyHorseBandit, "horsebandit", turnY(90), nullptr,
     horseBanditBoxes},
    {"SpaceHorse", ThingyType::SpaceHorse, "horsebandit", turnY(-90),
     as<SpaceHorse>([](SpaceHorse& h) { h.spinTime = 2.0f; }), spaceHorseBoxes},
    {"SpaceHorseRearing", ThingyType::SpaceHorse, "horsebandit", turnY(-90),
     as<SpaceHorse>([](SpaceHorse& h) { h.spinTime = 0.8f; }), spaceHorseBoxes},
    {"SpaceHorseDiving", ThingyType::SpaceHorse, "horsebandit", turnY(-90),
     as<SpaceHorse>([](SpaceHorse& h) { h.spinTime = 5.0f; }), spaceHorseBoxes},
    {"SpaceHorseUpsideDown", ThingyType::SpaceHorse, "horsebandit", turnY(90),
     as<SpaceHorse>([](SpaceHorse& h) { h.spinTime = 3.3f; }), spaceHorseBoxes},
    {"Robot1FacingRight", ThingyType::Robot1, "enemies/robot1", turnY(0), onFloor, about(-3, 3, 0, 27)},
    {"Robot1FacingLeft", ThingyType::Robot1, "enemies/robot1", turnY(180), onFloor, about(-3, 3, 0, 27)},
    {"Robot1Turning", ThingyType::Robot1, "enemies/robot1", turnY(90), onFloor, about(-3, 3, 0, 27)},
    {"TurretOnTheFloor", ThingyType::Turret, "enemies/turret", turnZ(0), nullptr, about(-3, 3, 0, 9)},
    {"TurretSunkAndTurned", ThingyType::Turret, "enemies/turret", turnZ(0),
     as<Turret>([](Turret& t) { t.retraction = 0.5f; }), about(-3, 3, 0, 9)},
    {"TurretOnTheCeiling", ThingyType::Turret, "enemies/turret", turnZ(180), nullptr, about(-3, 3, -9, 0)},
    {"TurretOnALeftWall", ThingyType::Turret, "enemies/turret", turnZ(-90),
     as<Turret>([](Turret& t) { t.retraction = 0.3f; }), about(0, 9, -5, 5)},
    {"TurretOnARightWall", ThingyType::Turret, "enemies/turret", turnZ(90), nullptr, about(-9, 0, -5, 5)},
    // Never struck: shots through the beams pass (above the emitter's and the hub's tiles).
    {"ElecBeam", ThingyType::ElecBeam, "tiles/base/emitter", turnZ(0), nullptr, about(-3.5f, 3.5f, 10, 40),
     Answer::Pass},
    {"RotatingBeam", ThingyType::RotatingBeam, "tiles/base/hub", turnZ(0), nullptr, about(-1, 1, 10, 45),
     Answer::Pass},
};

class HitsThroughWorld : public ::testing::TestWithParam<ShotCase> {
  protected:
    // The enemy at kAt in the case's state, with health no shot can take, after one pass.
    Thingy& spawnEnemy() {
        const ShotCase& c = GetParam();
        Thingy* enemy = bed.spawn(c.type, c.mesh, kAt, c.rotation);
        EXPECT_NE(enemy, nullptr);
        if (c.answer == Answer::Damage) {
            EXPECT_GT(enemy->health, 0.0f) << "it starts without health: every shot would pass it by";
        }
        if (enemy->health > 0) enemy->health = 1000.0f;
        if (c.prepare) c.prepare(*enemy);
        bed.step(0.0f);
        return *enemy;
    }
    // A bullet at the point heading into the box across its side, updated in one pass; true when
    // its strike was answered (it is gone).
    bool shoot(Vec3 at, Side side) {
        const float heading[] = {0, 180, 90, -90};
        auto* bullet = static_cast<Bullet*>(
            bed.spawn(ThingyType::Bullet, "bullet", at, turnZ(heading[static_cast<int>(side)])));
        bullet->targetGroup = ThingyGroup::Enemies;
        const ThingyRef ref = bed.world().ref(bullet);
        bed.step(0.0f);
        Thingy* left = bed.world().resolve(ref);
        if (left) left->dead = true;  // gone in the next pass without another strike
        return left == nullptr;
    }

    testkit::LevelBed bed;
};

TEST_P(HitsThroughWorld, ShotsJustInsideStrikeAndShotsJustOutsidePass) {
    const ShotCase& c = GetParam();
    Thingy* enemy = &spawnEnemy();
    const std::vector<PlaneBox> boxes = c.shotAt(*enemy);
    ASSERT_FALSE(boxes.empty());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (Side side : testkit::kSides)
            for (float depth : {kDepth, 0.0f, -kDepth}) {
                const Vec3 at = testkit::probeCentre(boxes[i], side, depth, kShotHalfX, kShotHalfY);
                const bool expected =
                    c.answer != Answer::Pass && testkit::overlapsAny(boxes, at, kShotHalfX, kShotHalfY);
                const bool struck = shoot(at, side);
                EXPECT_EQ(struck, expected) << testkit::probeName(boxes[i], static_cast<int>(i), side, depth);
                if (struck && c.spent) enemy = &spawnEnemy();
            }
    if (!c.spent) {
        EXPECT_TRUE(bed.world().resolve(bed.world().ref(enemy)));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEnemy, HitsThroughWorld, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; });

// A new class of the enemies' group fails until it has rows here (or is named as pinned in its own
// suite, testkit::kEnemiesInTheirOwnSuites).
TEST(ShotTable, HoldsEveryClassOfTheEnemiesGroup) {
    std::vector<int> types;
    for (const ShotCase& c : kCases) types.push_back(c.type);
    testkit::expectEveryEnemyClassIn(types);
}

// The octo as a level places it on a floor, shot from above by bullets in flight at 1/60 s: the hit
// takes a 2-unit margin around its 6-wide contact box, so shots whose middle lies 3.5 or 4.5 aside
// strike it on either side; 6.5 aside they pass.
TEST(OctoShotInFlight, ShotsBesideItsContactBoxStrikeItThroughTheWorld) {
    struct Shot {
        float aside;
        bool strikes;
    };
    for (const Shot shot : {Shot{3.5f, true}, Shot{4.5f, true}, Shot{6.5f, false}})
        for (float sign : {-1.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "aside " << sign * shot.aside);
            testkit::LevelBed bed;
            auto* octo = bed.spawnAs<OctoBattery>(ThingyType::OctoBattery, "enemies/octo", Vec3{0, 5, 0});
            auto* bullet = static_cast<Bullet*>(
                bed.spawn(ThingyType::Bullet, "bullet", Vec3{sign * shot.aside, 45, 0}, turnZ(-90)));
            bullet->targetGroup = ThingyGroup::Enemies;
            const ThingyRef ref = bed.world().ref(bullet);
            // 0.8 s: the shot passes the octo (40 below) before its first leap at 2 s.
            for (int i = 0; i < 48 && bed.world().resolve(ref); ++i) bed.step(1.0f / 60.0f);
            EXPECT_EQ(bed.world().resolve(ref) == nullptr, shot.strikes);
            EXPECT_FLOAT_EQ(octo->health, shot.strikes ? 4.0f : 5.0f);
        }
}

}  // namespace
