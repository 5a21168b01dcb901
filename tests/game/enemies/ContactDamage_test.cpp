// Every enemy class's contact damage, box by box: a player stand-in (group Players, a box 0.1 wide) just
// inside and just outside each side of each box the class strikes the players with, in each stance
// that changes the boxes, counting the strikes the enemy makes on it through World::hitBox in one
// world pass. Stances that never strike (a run, a hidden hatch, the window bandit, a death) get
// touches all around their bodies and strike none.
//
// The passes are of 0 s, so nothing moves between the touches; each stance is pinned before every
// pass, as the stand-in may set an enemy off (a hatch bandit pops up, a robot charges).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/EnemyDuck.h"
#include "game/enemies/EnemyHorseBandit.h"
#include "game/enemies/EnemyWolf.h"
#include "game/enemies/HatchBandit.h"
#include "game/enemies/HorseRider.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/SpaceHorse.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/BoxProbe.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TestTypeIds.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using testkit::PlaneBox;
using testkit::Side;

constexpr float kDepth = 0.2f;  // how far a touch reaches in or stays out
constexpr float kHalf = 0.05f;  // the stand-in's half size
constexpr int kToucherType = testkit::TestTypeId::Toucher;

using testkit::turnY;
using testkit::turnZ;

// A player stand-in that counts the strikes of one enemy (its bullets and anything else aside). Like
// a player it tests the box itself, for the enemies that call it without the world's query.
class Toucher : public Thingy {
  public:
    explicit Toucher(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Players) {}
    int hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float, int, Vec3) override {
        const Vec3& p = unit->position;
        if (!(boxMin.x < p.x + kHalf && boxMax.x > p.x - kHalf && boxMin.y < p.y + kHalf &&
              boxMax.y > p.y - kHalf))
            return 0;
        if (attacker && attacker->serial == watched) ++touches;
        return 1;
    }
    std::uint64_t watched = 0;
    int touches = 0;
};

Thingy* makeToucher(Quorvan::Unit* unit) {
    return new Toucher(unit);
}

using testkit::Boxes;
constexpr auto about = testkit::boxesAbout;

constexpr auto cubeAbout = testkit::cubeAboutHorseBone;

// The rider from pelvis to head, the horse's head, its hind- and forequarters (mirrored by facing).
std::vector<PlaneBox> horseBanditBoxes(Thingy& t) {
    using namespace horsebones;
    const auto& horse = static_cast<EnemyHorseBandit&>(t);
    const Vec3 rider = horseBonePoint(horse.unit, kRider), riderHead = horseBonePoint(horse.unit, kRiderHead);
    const Vec3 head = horseBonePoint(horse.unit, kHead), hind = horseBonePoint(horse.unit, kPelvis),
               fore = horseBonePoint(horse.unit, kShoulder);
    const bool right = horse.facing > 0;
    return {PlaneBox{std::min(rider.x, riderHead.x), std::max(rider.x, riderHead.x),
                     std::min(rider.y, riderHead.y) - 1, std::max(rider.y, riderHead.y) + 1},
            testkit::boxAbout(head, -2, 2, -3, 2),
            right ? testkit::boxAbout(hind, -2.66f, 7.98f, -6.65f, 2.66f)
                  : testkit::boxAbout(hind, -7.98f, 2.66f, -6.65f, 2.66f),
            right ? testkit::boxAbout(fore, -7.98f, 2.66f, -6.65f, 2.66f)
                  : testkit::boxAbout(fore, -2.66f, 7.98f, -6.65f, 2.66f)};
}

std::vector<PlaneBox> spaceHorseBoxes(Thingy& horse) {
    using namespace horsebones;
    return {cubeAbout(horse, kPelvis, 3), cubeAbout(horse, kWaist, 3), cubeAbout(horse, kShoulder, 3),
            cubeAbout(horse, kHead, 1), cubeAbout(horse, kRiderNeck, 1)};
}

// The rotating beam pointing up from its hub strikes with a box of half size 1 about each point 2.5
// apart along its 50, from the hub on (0 to 47.5), with gaps of 0.5 between them.
std::vector<PlaneBox> beamPoints(Thingy& beam) {
    std::vector<PlaneBox> boxes;
    for (int i = 0; i < 20; ++i) {
        const float s = 2.5f * static_cast<float>(i);
        boxes.push_back(testkit::boxAbout(beam.unit->position, -1, 1, s - 1, s + 1));
    }
    return boxes;
}

template <class T>
std::function<void(Thingy&)> as(std::function<void(T&)> f) {
    return [f](Thingy& t) { f(static_cast<T&>(t)); };
}

std::function<void(Thingy&)> banditIn(int mode, bool crouched) {
    return as<Bandit1>([=](Bandit1& b) {
        if (b.mode != mode && mode != Bandit1::kDying) b.setParam(0, static_cast<float>(mode));
        b.mode = mode;
        b.crouched = crouched;
        // The throw and the jump attack count up to what they do next; the others count down.
        b.timer = mode == Bandit1::kDynamite || mode == Bandit1::kJumpAttack ? 0.0f : 100.0f;
        b.runTarget = b.unit->position + Vec3{100.0f * static_cast<float>(b.facing), 0, 0};
    });
}

std::function<void(Thingy&)> robotIn(int state) {
    return as<Robot1>([=](Robot1& r) {
        r.state = state;
        r.updateCount = 1;  // no look ahead in the pass
        r.chargeDeadline = 1e6f;
        r.stateStartTime = 0.0f;
    });
}

struct ContactCase {
    const char* name;
    int type;
    const char* mesh;
    Quat rotation;
    std::function<void(Thingy&)> hold;  // pins the stance before every pass; null: as it starts
    Boxes boxes;                        // where it strikes, and where the touches go
    bool strikes = true;                // false: the stance strikes nothing
    bool floor = false;                 // stands on a floor whose top is at its feet
    bool spent = false;                 // a strike ends it (a fireball bursts): a fresh one for each touch
};

void PrintTo(const ContactCase& c, std::ostream* out) {
    *out << c.name;
}

const ContactCase kCases[] = {
    {"BanditStanding", ThingyType::Bandit1, "enemies/bandit", turnY(-90), banditIn(Bandit1::kStand, false),
     about(-3, 3, 0, 20), true, true},
    {"BanditCrouched", ThingyType::Bandit1, "enemies/bandit", turnY(-90), banditIn(Bandit1::kCrouch, true),
     about(-3, 3, 0, 9), true, true},
    {"BanditUpFromItsCrouch", ThingyType::Bandit1, "enemies/bandit", turnY(90),
     banditIn(Bandit1::kCrouch, false), about(-3, 3, 0, 20), true, true},
    {"BanditInCover", ThingyType::Bandit1, "enemies/bandit", turnY(-90), banditIn(Bandit1::kCover, true),
     about(-3, 3, 0, 7), true, true},
    {"BanditThrowingDynamite", ThingyType::Bandit1, "enemies/bandit", turnY(90),
     banditIn(Bandit1::kDynamite, false),
     [](Thingy& t) {
         const Vec3 c = t.unit->position + static_cast<Bandit1&>(t).bodyOffset;
         return std::vector<PlaneBox>{testkit::boxAbout(c, -3, 3, 0, 18)};
     },
     true, true},
    {"BanditJumpingAtThePlayer", ThingyType::Bandit1, "enemies/bandit", turnY(-90),
     banditIn(Bandit1::kJumpAttack, false), about(-3, 3, 0, 20), true, true},
    {"BanditRunning", ThingyType::Bandit1, "enemies/bandit", turnY(-90), banditIn(Bandit1::kRun, false),
     about(-3, 3, 0, 20), false, true},
    {"BanditDying", ThingyType::Bandit1, "enemies/bandit", turnY(-90), banditIn(Bandit1::kDying, false),
     about(-3, 3, 0, 20), false, true},
    {"HatchBanditUp", ThingyType::HatchBandit, "enemies/hatchbandit", turnY(-90),
     as<HatchBandit>([](HatchBandit& h) {
         h.mode = HatchBandit::kUp;
         h.timer = 0;
     }),
     about(-3, 3, 0, 9)},
    {"HatchBanditHidden", ThingyType::HatchBandit, "enemies/hatchbandit", turnY(-90),
     as<HatchBandit>([](HatchBandit& h) { h.mode = HatchBandit::kHidden; }), about(-3, 3, 0, 9), false},
    {"WindowBandit", ThingyType::WindowBandit, "enemies/windowbandit", turnY(-90), nullptr,
     about(2, 8, 8, 19), false},
    {"CarrierBird", ThingyType::CarrierBird, "carrierbird", turnY(-90), nullptr, about(-2, 2, -2, 2)},
    // Asleep until the first touch wakes it.
    {"Bat", ThingyType::EnemyBat, "enemies/bat", turnY(0), nullptr, about(-2, 2, -2, 2)},
    {"Asteroid", ThingyType::EnemyAsteroid, "enemies/asteroid", turnY(180), nullptr, about(-4, 4, -4, 4)},
    {"AsteroidTwiceAsLarge", ThingyType::EnemyAsteroid, "enemies/asteroid", turnY(180),
     [](Thingy& t) { t.setParam(0, 2.0f); }, about(-9, 9, -9, 9)},
    {"Barrel", ThingyType::EnemyBarrel, "enemies/barrel", turnZ(90), nullptr, about(-4, 3, -4, 3)},
    {"Bunny", ThingyType::EnemyBunny, "enemies/bunny", turnY(-90), nullptr, about(-2, 2, 1, 5)},
    {"ElecBeamOn", ThingyType::ElecBeam, "tiles/base/emitter", turnZ(0),
     [](Thingy& t) { t.setParam(0, 2.5f); }, about(-3.5f, 3.5f, 0, 40)},
    {"ElecBeamOff", ThingyType::ElecBeam, "tiles/base/emitter", turnZ(0), nullptr, about(-3.5f, 3.5f, 0, 40),
     false},
    {"FireBallCannon", ThingyType::FireBallCannon, "enemies/cannon", turnY(0), nullptr, about(-3, 3, 2, 18)},
    {"FireBallCannonShot", ThingyType::FireBallCannonShot, "tiles/box", turnZ(90), nullptr,
     about(-1, 1, -1, 1), true, false, true},
    {"Goomba", ThingyType::Goomba, "enemies/goomba", turnY(0), nullptr, about(-3, 3, 0, 6), true, true},
    {"DuckWalking", ThingyType::EnemyDuck, "enemies/duck", turnY(180), nullptr, about(-3, 3, 0, 6), true,
     true},
    {"DuckDying", ThingyType::EnemyDuck, "enemies/duck", turnY(180),
     as<EnemyDuck>([](EnemyDuck& d) { d.dying = 0.3f; }), about(-4, 4, 0, 9), false, true},
    {"MedusaHead", ThingyType::MedusaHead, "enemies/medusa", turnY(180), nullptr, about(-3, 3, -3, 3)},
    {"OctoOnTheFloor", ThingyType::OctoBattery, "enemies/octo", turnZ(0), nullptr, about(-3, 3, 2, 7)},
    {"OctoOnTheCeiling", ThingyType::OctoBattery, "enemies/octo", turnZ(180), nullptr, about(-3, 3, -7, -2)},
    {"OctoOnALeftWall", ThingyType::OctoBattery, "enemies/octo", turnZ(-90), nullptr, about(2, 7, -3, 3)},
    {"OctoOnARightWall", ThingyType::OctoBattery, "enemies/octo", turnZ(90), nullptr, about(-11, -2, -3, 3)},
    {"PlatformScanner", ThingyType::PlatformScanner, "enemies/scanner", turnY(0), nullptr,
     about(-3, 3, -3, 3)},
    {"WolfRunning", ThingyType::EnemyWolf, "enemies/wolf", turnY(-90), nullptr, about(-3, 3, 0, 6), true,
     true},
    {"WolfDying", ThingyType::EnemyWolf, "enemies/wolf", turnY(-90),
     as<EnemyWolf>([](EnemyWolf& w) { w.state = EnemyWolf::kDying; }), about(0, 4, -1, 13.5f), false, true},
    {"FlyingRobotHead", ThingyType::FlyingRobotHead, "enemies/robothead", turnY(-90), nullptr,
     about(-3, 3, -3, 3)},
    {"RotatingBall", ThingyType::RotatingBall, "enemies/ball", turnY(0), nullptr, about(-6, 6, -6, 6)},
    {"RotatingTurret", ThingyType::RotatingTurret, "enemies/rotturret", turnY(0), nullptr,
     about(-6, 6, -6, 6)},
    {"SawBlade", ThingyType::EnemySawBlade, "enemies/saw", turnZ(90), nullptr, about(-3, 3, -3, 3)},
    {"RotatingBeam", ThingyType::RotatingBeam, "tiles/base/hub", turnZ(0), nullptr, beamPoints},
    {"HorseBanditGallopingLeft", ThingyType::EnemyHorseBandit, "horsebandit", turnY(-90), nullptr,
     horseBanditBoxes},
    {"HorseBanditGallopingRight", ThingyType::EnemyHorseBandit, "horsebandit", turnY(90), nullptr,
     horseBanditBoxes},
    {"HorseBanditKilled", ThingyType::EnemyHorseBandit, "horsebandit", turnY(-90),
     as<EnemyHorseBandit>([](EnemyHorseBandit& h) { h.state = EnemyHorseBandit::kKilled; }),
     about(-11, 11, 0, 23), false},
    {"SpaceHorse", ThingyType::SpaceHorse, "horsebandit", turnY(-90),
     as<SpaceHorse>([](SpaceHorse& h) { h.spinTime = 2.0f; }), spaceHorseBoxes},
    {"SpaceHorseDying", ThingyType::SpaceHorse, "horsebandit", turnY(-90), as<SpaceHorse>([](SpaceHorse& h) {
         h.state = SpaceHorse::kDying;
         h.stateTime = 100.0f;
     }),
     [](Thingy& t) { return std::vector<PlaneBox>{cubeAbout(t, horsebones::kWaist, 8)}; }, false},
    {"Robot1Idle", ThingyType::Robot1, "enemies/robot1", turnY(0), robotIn(Robot1::kIdle),
     about(-3, 3, 0, 25), true, true},
    {"Robot1ChargingRight", ThingyType::Robot1, "enemies/robot1", turnY(0), robotIn(Robot1::kCharging),
     about(-1, 5, 0, 17), true, true},
    {"Robot1ChargingLeft", ThingyType::Robot1, "enemies/robot1", turnY(180), robotIn(Robot1::kCharging),
     about(-5, 1, 0, 17), true, true},
    {"TurretOnTheFloor", ThingyType::Turret, "enemies/turret", turnZ(0), nullptr, about(-2, 2, 0, 7)},
    {"TurretOnTheCeiling", ThingyType::Turret, "enemies/turret", turnZ(180), nullptr, about(-2, 2, -7, 0)},
    {"TurretOnALeftWall", ThingyType::Turret, "enemies/turret", turnZ(-90), nullptr, about(0, 7, -2, 2)},
    {"TurretOnARightWall", ThingyType::Turret, "enemies/turret", turnZ(90), nullptr, about(-7, 0, -2, 2)},
};

class ContactDamage : public ::testing::TestWithParam<ContactCase> {
  protected:
    ContactDamage() {
        Quorvan::MeshData* mesh = bed.engine.managers->unitManager->getMesh("test/toucher");
        mesh->boxMin = Vec3{-kHalf, -kHalf, -kHalf};
        mesh->boxMax = Vec3{kHalf, kHalf, kHalf};
        toucher = static_cast<Toucher*>(bed.spawn(kToucherType, "test/toucher", Vec3{0, 500, 0}));
    }

    // The enemy at the origin in its stance after one pass, the stand-in far away meanwhile.
    Thingy& spawnEnemy() {
        const ContactCase& c = GetParam();
        Thingy* enemy = bed.spawn(c.type, c.mesh, Vec3{}, c.rotation);
        EXPECT_NE(enemy, nullptr);
        toucher->watched = enemy->serial;
        toucher->unit->position = Vec3{0, 500, 0};
        pass(*enemy);
        return *enemy;
    }
    void pass(Thingy& enemy) {
        if (GetParam().hold) GetParam().hold(enemy);
        bed.step(0.0f);
    }

    testkit::LevelBed bed;
    testkit::ClassOverride touchers_{kToucherType, makeToucher};
    Toucher* toucher = nullptr;
};

TEST_P(ContactDamage, StrikesTheStandInJustInsideEachSideOfEachBoxAndNotJustOutside) {
    const ContactCase& c = GetParam();
    if (c.floor) testkit::fillTileGrid(bed.tiles, {std::string(41, '#')}, -200.0f, -5.0f);
    Thingy* enemy = &spawnEnemy();
    const ThingyRef first = bed.world().ref(enemy);
    const std::vector<PlaneBox> boxes = c.boxes(*enemy);
    ASSERT_FALSE(boxes.empty());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (Side side : testkit::kSides)
            for (float depth : {kDepth, -kDepth}) {
                const Vec3 at = testkit::probeCentre(boxes[i], side, depth, kHalf, kHalf);
                const bool expected = c.strikes && testkit::overlapsAny(boxes, at, kHalf, kHalf);
                toucher->unit->position = at;
                toucher->touches = 0;
                pass(*enemy);
                EXPECT_EQ(toucher->touches > 0, expected)
                    << testkit::probeName(boxes[i], static_cast<int>(i), side, depth);
                if (c.spent && toucher->touches > 0) enemy = &spawnEnemy();
            }
    if (!c.spent) {
        EXPECT_TRUE(bed.world().resolve(first)) << "it lives through the touches";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEnemy, ContactDamage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ContactCase>& info) { return info.param.name; });

// A new class of the enemies' group fails until it has rows here (or is named as pinned in its own
// suite, testkit::kEnemiesInTheirOwnSuites).
TEST(ContactDamageTable, HoldsEveryClassOfTheEnemiesGroup) {
    std::vector<int> types;
    for (const ContactCase& c : kCases) types.push_back(c.type);
    testkit::expectEveryEnemyClassIn(types);
}

}  // namespace
