// The six guns fired by a player stand-in at set times: their shot slots and numbers, the bullets
// each spawns with their speeds and directions, the aim in the four gravity frames and the muzzle
// flash.
#include "game/world/player/PlayerWeapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/world/Bullet.h"
#include "game/world/HomingBullet.h"
#include "game/world/PlayerStandardBullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/ShotKit.h"
#include "tests/support/StartRecorder.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using Kind = testkit::StartRecorder::Kind;

class Weapons : public ::testing::Test {
  protected:
    Weapons() { player = range.spawnPlayer(Vec3{0, 0, 0}); }
    ~Weapons() override { Quorvan::setRandomSource(nullptr); }

    // Gives the player the gun of the id and returns it.
    PlayerWeapon& arm(int id) {
        // The player holds its gun by raw pointer, so the old gun is deleted before the pointer is
        // overwritten. On a player without a gun the delete does nothing.
        delete player->weapon;
        player->weapon = makeWeapon(id, player, nullptr);
        return *player->weapon;
    }
    // The shot number of a numbered bullet.
    static int shotOf(Bullet* bullet) {
        // The number sits in two unrelated bullet classes, so each is tried by cast. Any other
        // bullet gives -1, which is also the default of Call::shot, so rows for unnumbered guns
        // compare equal without naming a number.
        if (auto* standard = dynamic_cast<PlayerStandardBullet*>(bullet)) return standard->shotId;
        if (auto* homing = dynamic_cast<HomingBullet*>(bullet)) return homing->shotId;
        return -1;
    }

    testkit::ShotRange range;
    testkit::StartRecorder recorder;
    testkit::StandInPlayer* player = nullptr;
};

TEST_F(Weapons, TheFactoryMakesEachGunAndTheDefaultGunForAnyOtherId) {
    struct Case {
        int id;
        int weaponId;
        const char* mesh;
    };
    // The ids 6 and -1 lie just outside the table's 0 to 5 on either side, and both must give
    // weapon 0 with its mesh.
    const Case cases[] = {{0, 0, "maingun"},  {1, 1, "spreadgun"}, {2, 2, "hominggun"}, {3, 3, "rocketgun"},
                          {4, 4, "lasergun"}, {5, 5, "bouncegun"}, {6, 0, "maingun"},   {-1, 0, "maingun"}};
    for (const Case& c : cases) {
        std::unique_ptr<PlayerWeapon> weapon(makeWeapon(c.id, player, nullptr));
        EXPECT_EQ(weapon->weaponId, c.weaponId) << c.id;
        EXPECT_EQ(weapon->owner, player) << c.id;
        EXPECT_EQ(weapon->targetGroup, ThingyGroup::Enemies) << c.id;
        EXPECT_STREQ(weaponMeshName(c.id), c.mesh) << c.id;
        // A start value of -10 leaves every slot free from time 0 on: at 0 the last shot counts as
        // 10 seconds old, well past the longest wait in the table of slots below.
        for (float t : weapon->lastFireTime) EXPECT_EQ(t, -10.0f) << c.id;
    }
    // Both guns are alive at once and made from the same id, so the serial must tell the objects
    // apart, not the kinds.
    std::unique_ptr<PlayerWeapon> a(makeWeapon(0, player, nullptr)), b(makeWeapon(0, player, nullptr));
    EXPECT_NE(a->serial, b->serial);
}

// One table of calls at set times: whether each fires, how many bullets of which type it leaves
// and the shot number of a numbered one; a `gone` row reports a shot number instead of firing.
TEST_F(Weapons, ShotSlotsAtWork) {
    // A row with gone set uses nothing but that number; its time and fires values are ignored.
    struct Call {
        float time;
        bool fires;
        int shot = -1;  // the new bullet's shot number, -1 for unnumbered guns
        int gone = -1;  // >= 0: bulletGone(gone) instead of a shot
    };
    struct Case {
        const char* what;
        int weapon;
        int bulletType;
        int bulletsPerShot;
        std::vector<Call> calls;
    };
    // A slot's number rises by three each time it fires, so the number modulo three names the
    // slot. Slots 0, 1 and 2 first give 3, 4 and 5; slot 0 then gives 6, slot 1 gives 7 and slot 2
    // gives 8. Reporting 6 while slot 0 still holds 3 therefore frees nothing. The wait must be
    // exceeded, not just met: after a shot at 1.0 the default gun refuses 1.9 and fires at 1.91.
    // The laser's row shows that a gone report does not shorten the wait of an unnumbered gun.
    const Case cases[] = {
        {"a fresh default gun fires at 0", 0, ThingyType::PlayerStandardBullet, 1, {{0.0f, true, 3}}},
        {"three slots, then refused; slot 0 again above 1.9",
         0,
         ThingyType::PlayerStandardBullet,
         1,
         {{1.0f, true, 3}, {1.0f, true, 4}, {1.0f, true, 5}, {1.0f, false}, {1.9f, false}, {1.91f, true, 6}}},
        {"a gone shot frees its slot at once",
         0,
         ThingyType::PlayerStandardBullet,
         1,
         {{1.0f, true, 3},
          {1.0f, true, 4},
          {1.0f, true, 5},
          {1.5f, false},
          {0, false, -1, 4},
          {1.5f, true, 7},
          {1.5f, false}}},
        {"a number no slot holds frees nothing",
         0,
         ThingyType::PlayerStandardBullet,
         1,
         {{1.0f, true, 3}, {1.0f, true, 4}, {1.0f, true, 5}, {0, false, -1, 6}, {1.5f, false}}},
        {"the homing gun's numbered slots of 0.7 s",
         2,
         ThingyType::HomingBullet,
         1,
         {{1.0f, true, 3},
          {1.0f, true, 4},
          {1.0f, true, 5},
          {1.5f, false},
          {0, false, -1, 5},
          {1.5f, true, 8},
          {1.71f, true, 6}}},
        {"the spread gun's two slots of 0.7 s, three bullets each",
         1,
         ThingyType::Bullet,
         3,
         {{1.0f, true}, {1.0f, true}, {1.0f, false}, {1.7f, false}, {1.71f, true}}},
        {"the rocket gun's one slot of 0.5 s",
         3,
         ThingyType::RocketBullet,
         1,
         {{0.2f, true}, {0.7f, false}, {0.71f, true}}},
        {"the laser's three slots of 0.2 s",
         4,
         ThingyType::LaserBullet,
         1,
         {{1.0f, true},
          {1.0f, true},
          {1.0f, true},
          {1.0f, false},
          {0, false, -1, 0},
          {1.2f, false},
          {1.21f, true}}},
        {"the bounce gun fires at every call", 5, ThingyType::BounceBullet, 1,
         std::vector<Call>(10, Call{1.0f, true})},
    };
    for (const Case& c : cases) {
        // World, player, recorder and gun are all renewed for each case, so the slots start free,
        // the numbering starts again at 3 and the counts below start from zero.
        range.world().clear();
        player = range.spawnPlayer(Vec3{0, 0, 0});
        recorder.clear();
        PlayerWeapon& weapon = arm(c.weapon);
        // Both are running totals. No world update runs between the calls, so bullets of earlier
        // calls are still there and each successful call adds to the count.
        size_t bullets = 0, flashes = 0;
        for (size_t i = 0; i < c.calls.size(); ++i) {
            const Call& call = c.calls[i];
            const std::string where = std::string(c.what) + ", call " + std::to_string(i);
            // A gone report must not change the bullet or flash count, so it skips the checks; its
            // effect shows in whether the next shot fires.
            if (call.gone >= 0) {
                weapon.bulletGone(call.gone);
                continue;
            }
            EXPECT_EQ(weapon.fire(call.time, Vec3{0, 12, 0}, 1.0f, Vec3{0, 1, 0}, Vec3{}), call.fires)
                << where;
            if (call.fires) {
                bullets += c.bulletsPerShot;
                ++flashes;
            }
            std::vector<Bullet*> live = range.bullets();
            // This must be an assertion that ends the test: the loop below starts at size minus
            // bulletsPerShot, which would wrap around as an unsigned number if too few bullets
            // were there.
            ASSERT_EQ(live.size(), bullets) << where;
            // The flash is counted per shot and not per bullet, so the spread gun's three bullets
            // add one flash. A refused call adds none.
            EXPECT_EQ(recorder.of(Kind::Effect, "main_gun_flash").size(), flashes) << where;
            if (!call.fires) continue;
            // New bullets stand at the end of the list, so the last bulletsPerShot entries belong
            // to this call.
            for (size_t k = live.size() - c.bulletsPerShot; k < live.size(); ++k) {
                EXPECT_EQ(live[k]->typeId, c.bulletType) << where;
                EXPECT_EQ(live[k]->targetGroup, ThingyGroup::Enemies) << where;
                EXPECT_EQ(shotOf(live[k]), call.shot) << where;
            }
        }
    }
}

TEST_F(Weapons, EachGunGivesItsBulletsTheirSpeedPlusTheShootersVelocity) {
    const Vec3 shooter{10, -4, 0};
    struct Case {
        int weapon;
        std::vector<float> angles;  // from +x, facing right in normal gravity
        float speed;
    };
    // The spread gun's outer bullets turn 0.08 pi, or 14.4 degrees, to either side. At speed 130
    // that gives about 125.9 along x and 32.3 down or up. The angles are listed in the order the
    // bullets are spawned, lowest first.
    const Case cases[] = {
        {0, {0.0f}, 110.0f},
        {1, {-0.08f * kPi, 0.0f, 0.08f * kPi}, 130.0f},
        {3, {0.0f}, 40.0f},
        {4, {0.0f}, 150.0f},
    };
    for (const Case& c : cases) {
        range.world().clear();
        player = range.spawnPlayer(Vec3{0, 0, 0});
        ASSERT_TRUE(arm(c.weapon).fire(1.0f, Vec3{0, 12, 0}, 1.0f, Vec3{0, 1, 0}, shooter));
        std::vector<Bullet*> live = range.bullets();
        ASSERT_EQ(live.size(), c.angles.size()) << c.weapon;
        for (size_t k = 0; k < live.size(); ++k) {
            // Taking the shooter's velocity off leaves the part the gun itself gives, which must
            // have the full speed whatever the shooter does.
            Vec3 own = live[k]->velocity - shooter;
            EXPECT_NEAR(own.x, c.speed * std::cos(c.angles[k]), 1e-3f) << c.weapon << " bullet " << k;
            EXPECT_NEAR(own.y, c.speed * std::sin(c.angles[k]), 1e-3f) << c.weapon << " bullet " << k;
            EXPECT_NEAR(own.z, 0.0f, 1e-3f) << c.weapon << " bullet " << k;
            EXPECT_FLOAT_EQ(live[k]->unit->position.y, 12.0f);
        }
    }
    // The bounce shot is thrown 60 along its heading and 60 up.
    range.world().clear();
    player = range.spawnPlayer(Vec3{0, 0, 0});
    ASSERT_TRUE(arm(5).fire(1.0f, Vec3{}, 1.0f, Vec3{0, 1, 0}, shooter));
    // The shooter falls at 4 here, so the bullet's raw upward speed is 56; the gun's own 60
    // appears after the subtraction.
    Vec3 own = range.bullets().at(0)->velocity - shooter;
    EXPECT_NEAR(own.x, 60.0f, 1e-3f);
    EXPECT_NEAR(own.y, 60.0f, 1e-3f);
}

TEST_F(Weapons, TheHomingGunTurnsItsShotByARandomDrawWithinAFifthOfPi) {
    struct Case {
        int draw;     // the generator's number; its low 11 bits choose the turn
        float angle;  // the bullet's heading from +x
    };
    // The low 11 bits run from 0 to 2047 and are spread evenly over -0.2 pi to 0.2 pi, so the two
    // ends give exactly 36 degrees down and up. For 4096 + 1023 the higher bits are dropped and
    // 1023 remains, a heading just below zero.
    const Case cases[] = {
        {0, -0.2f * kPi}, {2047, 0.2f * kPi}, {4096 + 1023, (1023.0f / 2047.0f * 0.4f - 0.2f) * kPi}};
    for (const Case& c : cases) {
        range.world().clear();
        player = range.spawnPlayer(Vec3{0, 0, 0});
        // The variable is static so that the lambda can read it without a capture. It is assigned
        // on a line of its own because a static initialiser would run for the first case and never
        // again.
        static int draw;
        draw = c.draw;
        Quorvan::setRandomSource([] { return draw; });
        ASSERT_TRUE(arm(2).fire(1.0f, Vec3{}, 1.0f, Vec3{0, 1, 0}, Vec3{}));
        Vec3 v = range.bullets().at(0)->velocity;
        EXPECT_NEAR(v.x, 70.0f * std::cos(c.angle), 1e-3f) << c.draw;
        EXPECT_NEAR(v.y, 70.0f * std::sin(c.angle), 1e-3f) << c.draw;
    }
}

TEST_F(Weapons, TheAimRunsAlongFacingTimesTheFramesRightAxisInAllFourGravityFrames) {
    struct Frame {
        Vec3 up, right;
    };
    // The gravity field's four frames: normal, upside down, on either side wall.
    const Frame frames[] = {
        {{0, 1, 0}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}}};
    for (const Frame& frame : frames) {
        for (float facing : {1.0f, -1.0f}) {
            range.world().clear();
            player = range.spawnPlayer(Vec3{0, 0, 0});
            ASSERT_TRUE(arm(0).fire(1.0f, Vec3{}, facing, frame.up, Vec3{}));
            Vec3 v = range.bullets().at(0)->velocity;
            const std::string what = "up (" + std::to_string(frame.up.x) + ", " + std::to_string(frame.up.y) +
                                     ") facing " + std::to_string(facing);
            EXPECT_NEAR(v.x, 110.0f * facing * frame.right.x, 1e-3f) << what;
            EXPECT_NEAR(v.y, 110.0f * facing * frame.right.y, 1e-3f) << what;
            EXPECT_NEAR(v.z, 0.0f, 1e-3f) << what;
        }
    }
    // Upside down and facing right: half a turn about z after half a turn about y.
    Quat aim = weaponAimRotation(1.0f, Vec3{0, -1, 0});
    Quat halfY{0, 0, -1, 0}, halfZ{0, 0, 0, 1}, expected;
    Quorvan::quatMultiply(expected, halfZ, halfY);
    EXPECT_NEAR(aim.w, expected.w, 1e-6f);
    EXPECT_NEAR(aim.x, expected.x, 1e-6f);
    EXPECT_NEAR(aim.y, expected.y, 1e-6f);
    EXPECT_NEAR(aim.z, expected.z, 1e-6f);
}

TEST_F(Weapons, TheFlashLeadsTheMuzzleByTwiceTheFacingPlusATenthOfTheShootersSpeed) {
    struct Case {
        int weapon;
        float facing, shooterSpeed;
        float ahead;
    };
    // The lead is 2 * facing + speed / 10. Speed 45 gives 2 + 4.5 = 6.5 facing right and -2 + 4.5
    // = 2.5 facing left, so a player moving right while facing left has the flash in front of the
    // muzzle on the right.
    const Case cases[] = {
        {0, 1.0f, 45.0f, 6.5f}, {0, -1.0f, 45.0f, 2.5f}, {3, -1.0f, -45.0f, -6.5f}, {5, 1.0f, 0.0f, 2.0f}};
    for (const Case& c : cases) {
        range.world().clear();
        player = range.spawnPlayer(Vec3{0, 0, 0});
        recorder.clear();
        // The speed for the flash is read from the player itself. The velocity handed to fire() is
        // zero in this test, so the lead cannot come from that argument.
        player->velocity.x = c.shooterSpeed;
        ASSERT_TRUE(arm(c.weapon).fire(1.0f, Vec3{10, 20, 3}, c.facing, Vec3{0, 1, 0}, Vec3{}));
        auto flashes = recorder.of(Kind::Effect, "main_gun_flash");
        // The size is asserted first because the lines below index the first flash.
        ASSERT_EQ(flashes.size(), 1u) << c.weapon;
        EXPECT_FLOAT_EQ(flashes[0].position.x, 10.0f + c.ahead) << c.weapon;
        EXPECT_FLOAT_EQ(flashes[0].position.y, 20.0f) << c.weapon;
        EXPECT_FLOAT_EQ(flashes[0].position.z, 3.0f) << c.weapon;
    }
}

TEST_F(Weapons, WithoutALevelAGunStillTakesItsSlotButSpawnsNothing) {
    // The scene is taken away before the gun is made, so both making and firing it run without a
    // level.
    range.world().levelScene = nullptr;
    PlayerWeapon& weapon = arm(0);
    // fire() reports whether a slot was taken, not whether a bullet appeared, so it answers true
    // here and the slot is stamped with the time 1.0.
    EXPECT_TRUE(weapon.fire(1.0f, Vec3{}, 1.0f, Vec3{0, 1, 0}, Vec3{}));
    EXPECT_EQ(weapon.lastFireTime[0], 1.0f);
    EXPECT_TRUE(range.bullets().empty());
    EXPECT_TRUE(recorder.starts.empty());
    // The world gets its scene back before the fixture is torn down. The checks above are EXPECTs,
    // which go on after a failure, so this line is reached even then.
    range.world().levelScene = range.scene.get();
}

}  // namespace
