// A numbered shot that is gone frees a slot only on the weapon that fired it, and only while its
// shooter still holds that weapon: never after a change of guns, never once the shooter is gone,
// never on another shooter's weapon with the same shot numbers; a restart that clears the shots
// and their shooters together touches no weapon that is gone (the sanitizer build checks).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Bullet.h"
#include "game/world/PlayerStandardBullet.h"
#include "game/world/World.h"
#include "game/world/player/PlayerWeapon.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/ShotKit.h"
#include "tests/support/TestTypeIds.h"

namespace {

using Quorvan::Vec3;

// A shooter of group Enemies that holds a weapon of its own, as the clone boss does.
class Gunner : public Thingy, public WeaponHolder {
  public:
    explicit Gunner(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies), weapon(this, nullptr) {
        weapon.targetGroup = ThingyGroup::Players;
    }
    PlayerWeapon* heldWeapon(std::uint64_t serial) const override {
        return weapon.serial == serial ? const_cast<DefaultWeapon*>(&weapon) : nullptr;
    }
    DefaultWeapon weapon;
};
constexpr int kGunnerType = testkit::TestTypeId::ShotGunner;
Thingy* makeGunner(Quorvan::Unit* unit) {
    return new Gunner(unit);
}

class ShotReport : public ::testing::Test {
  protected:
    testkit::ClassOverride gunners_{kGunnerType, makeGunner};

    // A player stand-in with a default gun that has fired its three shots at 1.0 (numbers 3, 4, 5).
    testkit::StandInPlayer* armedPlayer(float y) {
        testkit::StandInPlayer* player = range.spawnPlayer(Vec3{0, y, 0});
        delete player->weapon;  // the one every player is made with
        player->weapon = new DefaultWeapon(player, nullptr);
        fireThree(*player->weapon, y);
        return player;
    }
    static void fireThree(PlayerWeapon& weapon, float y) {
        for (int i = 0; i < 3; ++i) weapon.fire(1.0f, Vec3{0, y + 12, 0}, 1.0f, Vec3{0, 1, 0}, Vec3{});
    }
    // Ends the shot of that number fired from that height; true when there was one.
    bool endShot(float y, int shotId) {
        for (Bullet* bullet : range.bullets()) {
            auto* shot = dynamic_cast<PlayerStandardBullet*>(bullet);
            if (shot && shot->shotId == shotId && bullet->unit->position.y == y + 12) {
                shot->dead = true;
                range.step(1e-4f);
                return true;
            }
        }
        return false;
    }

    testkit::ShotRange range;
};

TEST_F(ShotReport, AShotFreesASlotOnlyOnTheWeaponThatFiredItWhileItsShooterHoldsIt) {
    struct Case {
        const char* what;
        // Runs after the first player fired and before its shot 4 ends; gives the weapon to check.
        std::function<PlayerWeapon*(testkit::StandInPlayer* first)> before;
        bool freed;  // that weapon's slot 1 is free again
    };
    const Case cases[] = {
        {"the weapon still its shooter's", [](testkit::StandInPlayer* first) { return first->weapon; }, true},
        {"after the shooter changed guns",
         [](testkit::StandInPlayer* first) {
             delete first->weapon;
             first->weapon = new DefaultWeapon(first, nullptr);
             fireThree(*first->weapon, 0);  // the same shot numbers as the gun before
             return first->weapon;
         },
         false},
        {"on a second shooter's weapon with the same numbers",
         [this](testkit::StandInPlayer*) { return armedPlayer(20)->weapon; }, false},
        {"on the second shooter's weapon once the first is gone",
         [this](testkit::StandInPlayer* first) {
             PlayerWeapon* other = armedPlayer(20)->weapon;
             first->dead = true;
             range.step(1e-4f);
             return other;
         },
         false},
    };
    for (const Case& c : cases) {
        range.world().clear();
        testkit::StandInPlayer* first = armedPlayer(0);
        PlayerWeapon* checked = c.before(first);
        ASSERT_TRUE(endShot(0, 4)) << c.what;
        EXPECT_EQ(checked->lastFireTime[1], c.freed ? -1.0f : 1.0f) << c.what;
        EXPECT_EQ(checked->lastFireTime[0], 1.0f) << c.what;
        EXPECT_EQ(checked->lastFireTime[2], 1.0f) << c.what;
    }
}

TEST_F(ShotReport, TheSecondShootersOwnShotFreesItsOwnSlot) {
    testkit::StandInPlayer* first = armedPlayer(0);
    testkit::StandInPlayer* second = armedPlayer(20);
    ASSERT_TRUE(endShot(20, 5));
    EXPECT_EQ(second->weapon->lastFireTime[2], -1.0f);
    EXPECT_EQ(first->weapon->lastFireTime[2], 1.0f);
}

TEST_F(ShotReport, ARestartClearsShotsAndShootersTogetherSafely) {
    // The gunner (group Enemies) is deleted before the shots (group Bullets), the player after them.
    auto* gunner =
        static_cast<Gunner*>(range.world().spawnThingy(kGunnerType, "target", Vec3{50, 0, 0}, {}, 0));
    fireThree(gunner->weapon, -20);
    armedPlayer(20);
    // Any holder of weapons hears its own shots.
    ASSERT_TRUE(endShot(-20, 3));
    EXPECT_EQ(gunner->weapon.lastFireTime[0], -1.0f);
    ASSERT_EQ(range.bullets().size(), 5u);
    range.world().clear();
    for (const auto& group : range.world().groups) EXPECT_TRUE(group.empty());
}

}  // namespace
