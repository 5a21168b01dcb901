// The common enemy protocol on a test enemy and a test blocker: the first facing from an axis, the
// hit order (box, health, "hit", death, flash, 1), a box beside the body inside the grown bounds, a
// blocker that stays as it was, contact damage on the players, and the dead rule: a second hit in
// the same step answers 0 and nothing is notified twice.
#include "game/enemies/EnemyProtocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TestTypeIds.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using Recorded = testkit::StartRecorder::Kind;

constexpr int kEnemyType = testkit::TestTypeId::ProtocolEnemy;
constexpr int kBlockerType = testkit::TestTypeId::ProtocolBlocker;

// A damageable enemy as the protocol describes one: a body box 6 wide and 20 high on its feet, bounds
// grown by 10 either way, "animal_death", blood and a drop.
class TestEnemy : public Thingy {
  public:
    explicit TestEnemy(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies) {
        health = 3.0f;
        boxHalfExtents = Vec3{10, 10, 0};
        facing = facingFromAxis(unit->rotation);
    }
    int hit(Thingy*, Vec3 boxMin, Vec3 boxMax, float damage, int, Vec3 direction) override {
        return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(unit->position, 3, 0, 20),
                           EnemyDeath{"animal_death", true, true}, direction);
    }
    int facing = 0;
};

// A blocker with a box of 4 either way about its unit.
class TestBlocker : public Thingy {
  public:
    explicit TestBlocker(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies) {
        boxHalfExtents = Vec3{10, 10, 0};
    }
    int hit(Thingy*, Vec3 boxMin, Vec3 boxMax, float, int, Vec3) override {
        return blockerHit(bodyBoxAt(unit->position, 4, -4, 4), boxMin, boxMax);
    }
};

Quat turnAboutY(float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    return Quat{std::cos(a / 2), 0, std::sin(a / 2), 0};
}

class EnemyProtocolTest : public ::testing::Test {
  protected:
    EnemyProtocolTest() {
        // The enemy's mesh gives only its bounds: x -3..3, y 0..20.
        Quorvan::MeshData* mesh = bed.engine.managers->unitManager->getMesh("test/protocol_enemy");
        mesh->boxMin = Vec3{-3, 0, -1};
        mesh->boxMax = Vec3{3, 20, 1};
        bed.events.addEvent(new testkit::RecordingEvent());
    }
    ~EnemyProtocolTest() override { bed.world().clear(); }
    testkit::ClassOverride enemies_{kEnemyType, [](Quorvan::Unit* u) -> Thingy* { return new TestEnemy(u); }};
    testkit::ClassOverride blockers_{kBlockerType,
                                     [](Quorvan::Unit* u) -> Thingy* { return new TestBlocker(u); }};

    TestEnemy* enemy(Vec3 at, Quat rotation = {}) {
        auto* e = bed.spawnAs<TestEnemy>(kEnemyType, "test/protocol_enemy", at, rotation);
        e->linkedEvent = 0;
        return e;
    }
    int notified() { return static_cast<testkit::RecordingEvent*>(bed.events.getEvent(0))->spawnDones; }
    // A bullet's query on the enemies.
    int shoot(Vec3 boxMin, Vec3 boxMax, float damage = 1.0f, Vec3 direction = {1, 0, 0}) {
        return bed.world().hitBox(ThingyGroup::Enemies, nullptr, boxMin, boxMax, damage, 0, direction, false);
    }

    testkit::LevelBed bed;
    testkit::StartRecorder recorder;
};

TEST_F(EnemyProtocolTest, FacingComesFromTheAxisOfTheSpawnRotation) {
    struct Case {
        float degrees;
        Vec3 axis;
        int facing;
    } const cases[] = {
        {90, kFacingAxisZ, 1},                             // z turned onto +x
        {-90, kFacingAxisZ, -1},                           // z turned onto -x
        {0, kFacingAxisZ, -1},                             // z stays along z: x is exactly 0
        {0, kFacingAxisX, 1},                              // the goomba's axis unturned
        {180, kFacingAxisX, -1}, {120, kFacingAxisX, -1},  // x turned past -z
        {60, kFacingAxisX, 1},   {-60, kFacingAxisX, 1},  {-120, kFacingAxisX, -1},  // either way short of z
    };
    for (const Case& c : cases)
        EXPECT_EQ(facingFromAxis(turnAboutY(c.degrees), c.axis), c.facing) << c.degrees;
    EXPECT_EQ(enemy({0, 0, 0}, turnAboutY(90))->facing, 1);
    EXPECT_EQ(enemy({0, 0, 0})->facing, -1);
}

// The blood sprays away from where the hit came from: toward -x for a shot flying toward +x, up and
// to the right too, and for a hit with no side (a blast, a shot straight up); toward +x otherwise.
TEST(BloodSide, IsTheSideTheHitCameFromAndAHitWithNoSideCountsAsFromTheLeft) {
    const struct {
        Vec3 direction;
        int side;
    } cases[] = {
        {{1, 0, 0}, -1}, {{0.6f, 0.8f, 0}, -1}, {{0.01f, -1, 0}, -1},  {{0, 0, 0}, -1},
        {{0, 1, 0}, -1}, {{-0.01f, 1, 0}, 1},   {{-0.6f, 0.8f, 0}, 1}, {{-1, 0, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bloodSide(c.direction), c.side) << c.direction.x << " " << c.direction.y;
}

TEST_F(EnemyProtocolTest, AHitDamagesSoundsKillsFlashesAndAnswersInThatOrder) {
    TestEnemy* e = enemy({50, 10, 0});
    // Damage 2 of 3: it lives, flashing.
    EXPECT_EQ(shoot({48, 15, -1}, {52, 17, 1}, 2.0f), 1);
    EXPECT_FLOAT_EQ(e->health, 1.0f);
    EXPECT_EQ(e->hitFlash, 1.0f);
    EXPECT_FALSE(e->dead);
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"sound hit"}));
    EXPECT_EQ(notified(), 0);

    // The next hit kills it: "hit" first, then its death effect, blood at the hit and the drop.
    recorder.clear();
    e->hitFlash = 0.0f;
    EXPECT_EQ(shoot({48, 15, -1}, {52, 17, 1}, 2.0f, {-1, 0, 0}), 1);
    EXPECT_TRUE(e->dead);
    EXPECT_EQ(e->hitFlash, 1.0f);
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"sound hit", "effect animal_death"}));
    EXPECT_FLOAT_EQ(recorder.starts[0].position.x, 50.0f);
    EXPECT_FLOAT_EQ(recorder.starts[1].position.y, 10.0f);
    std::vector<Thingy*> blood;
    bed.world().collectGroup(ThingyGroup::Props, blood);
    ASSERT_EQ(blood.size(), 1u);
    EXPECT_FLOAT_EQ(blood[0]->unit->position.y, 16.0f);    // the centre of the killing query
    EXPECT_NEAR(blood[0]->unit->rotation.w, 1.0f, 1e-6f);  // from the -x side: unturned
    EXPECT_EQ(notified(), 1);
}

// The strike alone, as the classes with a body test of their own (a round rock, many boxes) call
// it: the health falls, "hit" sounds, the class's every-strike step runs, then its death once the
// health is at or below 0, and the flash comes last; a body out of health or dead is refused.
TEST_F(EnemyProtocolTest, TheStrikeRunsTheClassStepsBetweenTheSoundAndTheFlash) {
    TestEnemy* e = enemy({50, 10, 0});
    std::vector<std::string> seen;
    const auto note = [&](const char* what) {
        seen.push_back(std::string(what) + " health " + std::to_string(static_cast<int>(e->health)) +
                       " sounds " + std::to_string(recorder.names().size()) + " flash " +
                       std::to_string(static_cast<int>(e->hitFlash)));
    };
    const auto die = [&] { note("die"); };
    const auto struck = [&] { note("struck"); };
    e->hitFlash = 0.0f;
    EXPECT_EQ(strikeBody(*e, 2.0f, die, struck), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"struck health 1 sounds 1 flash 0"}));
    EXPECT_EQ(e->hitFlash, 1.0f);
    e->hitFlash = 0.0f;
    seen.clear();
    EXPECT_EQ(strikeBody(*e, 1.0f, die, struck), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"struck health 0 sounds 2 flash 0",
                                              "die health 0 sounds 2 flash 0"}));
    EXPECT_EQ(e->hitFlash, 1.0f);
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"sound hit", "sound hit"}));
    EXPECT_FALSE(e->dead);  // the death is the class's own: this one ran none

    // Out of health, and then dead with health to spare: refused, and nothing of the strike runs.
    seen.clear();
    e->hitFlash = 0.0f;
    EXPECT_EQ(strikeBody(*e, 1.0f, die, struck), 0);
    e->health = 2.0f;
    e->dead = true;
    EXPECT_EQ(strikeBody(*e, 1.0f, die, struck), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_FLOAT_EQ(e->health, 2.0f);
    EXPECT_EQ(e->hitFlash, 0.0f);
    EXPECT_EQ(recorder.names().size(), 2u);
}

TEST_F(EnemyProtocolTest, ABoxBesideTheBodyInsideTheGrownBoundsMisses) {
    TestEnemy* e = enemy({50, 10, 0});
    const struct {
        Vec3 min, max;
        int answer;
    } cases[] = {
        {{54, 12, 0}, {58, 14, 0}, 0},        // right of the body, inside the bounds grown to 63
        {{40, 12, 0}, {47, 14, 0}, 0},        // left: ends exactly on the body's left edge
        {{48, 31, 0}, {52, 35, 0}, 0},        // above the head, inside the bounds grown to 40
        {{48, 0, 0}, {52, 10, 0}, 0},         // below the feet, ending on them
        {{52.9f, 29.9f, 0}, {60, 40, 0}, 1},  // just over the top right corner
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shoot(c.min, c.max, 0.5f), c.answer) << c.min.x << " " << c.min.y;
    }
    EXPECT_FLOAT_EQ(e->health, 2.5f);
    EXPECT_EQ(recorder.of(Recorded::Sound, "hit").size(), 1u);
}

TEST_F(EnemyProtocolTest, ABlockerStopsTheBulletAndStaysAsItWas) {
    auto* blocker = bed.spawnAs<TestBlocker>(kBlockerType, "test/protocol_enemy", {20, 10, 0});
    blocker->hitFlash = 0.0f;
    EXPECT_EQ(shoot({22, 12, 0}, {26, 13, 0}, 5.0f), 1);
    EXPECT_EQ(shoot({24.5f, 12, 0}, {26, 13, 0}, 5.0f), 0);  // beside its box, inside its bounds
    EXPECT_EQ(blocker->health, 0.0f);
    EXPECT_EQ(blocker->hitFlash, 0.0f);
    EXPECT_FALSE(blocker->dead);
    EXPECT_TRUE(recorder.starts.empty());
}

TEST_F(EnemyProtocolTest, ASecondHitInTheSameStepAnswersZeroAndNothingRunsTwice) {
    TestEnemy* e = enemy({50, 10, 0});
    e->health = 1.0f;
    EXPECT_EQ(shoot({48, 12, 0}, {52, 14, 0}), 1);
    ASSERT_TRUE(e->dead);
    // The second bullet of the step: the world passes the dead enemy by, and its own answer is 0 too.
    EXPECT_EQ(shoot({48, 12, 0}, {52, 14, 0}), 0);
    EXPECT_EQ(e->hit(nullptr, {48, 12, 0}, {52, 14, 0}, 1.0f, 0, {1, 0, 0}), 0);
    EXPECT_EQ(recorder.of(Recorded::Effect, "animal_death").size(), 1u);
    EXPECT_EQ(recorder.of(Recorded::Sound, "hit").size(), 1u);
    EXPECT_EQ(notified(), 1);
    // The world deletes it in its next pass without another update.
    bed.step(1.0f / 60.0f);
    EXPECT_TRUE(bed.world().groups[ThingyGroup::Enemies].empty() ||
                bed.world().groups[ThingyGroup::Enemies][0] == nullptr);
    EXPECT_EQ(notified(), 1);
}

TEST_F(EnemyProtocolTest, ContactDamageStrikesTheFirstPlayerInItsBoxWithDamageOne) {
    TestEnemy* e = enemy({0, 0, 0});
    testkit::Target* near = bed.spawnTarget({2, 0, 0});
    testkit::Target* far = bed.spawnTarget({30, 0, 0});
    EXPECT_EQ(contactDamage(*e, {-3, 0, -4}, {3, 20, 4}), 1);
    EXPECT_EQ(near->hits, 1);
    EXPECT_FLOAT_EQ(near->damageTaken, 1.0f);
    EXPECT_EQ(far->hits, 0);
    EXPECT_EQ(contactDamage(*e, {100, 0, -4}, {106, 20, 4}), 0);
}

}  // namespace
