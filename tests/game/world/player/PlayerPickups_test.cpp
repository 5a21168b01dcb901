// The player taking pickups, called directly on the stand-in player: the cakes, a gun, a gun it
// already holds, a kind without effect, the touch square against the body box in its gravity frame,
// crouched and as the rocket, and nothing once the player has no health.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerWeapon.h"
#include "game/world/props/Pickup.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StartRecorder.h"

namespace {

using Quorvan::Vec3;
using Kind = testkit::StartRecorder::Kind;

// The feet stand at y 20, so the pickup offsets in both tests are measured from this point, not
// from the body's centre.
const Vec3 kFeet{50, 20, 0};

// The members are built in the order they are declared: bed, standIns and starts all exist before
// the constructor spawns the player. With player declared above bed, the spawn would run on a bed
// not yet built.
class PlayerPickups : public ::testing::Test {
  protected:
    PlayerPickups()
        : player(bed.spawnAs<testkit::StandInPlayer>(ThingyType::PlayerStandard, "player", kFeet)) {}

    Pickup* pickup(const std::string& mesh, Vec3 at) {
        return bed.spawnAs<Pickup>(ThingyType::Pickup, mesh, at);
    }
    // The pickups still lying in the level.
    int lying() {
        int count = 0;
        // A slot of the group can be null, and a pickup taken in this update is still listed but
        // dead; neither counts as lying.
        for (Thingy* t : bed.world().groups[ThingyGroup::Pickups]) count += t && !t->dead;
        return count;
    }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    testkit::StartRecorder starts;
    testkit::StandInPlayer* player;
};

// One player goes through all the rows, and his gun carries over from row to row: the first
// hominggun row arms him with 2, which makes the next row the gun he already holds. Reordering the
// rows changes what they check.
TEST_F(PlayerPickups, CakesHealAndGunsArmTheTakenPickupsTellTheirEvent) {
    ASSERT_EQ(player->maxHealth, 4.0f);
    bed.events.addEvent(new testkit::RecordingEvent());
    // The event is the first one added, so it has index 0, the number each pickup is linked to
    // below.
    auto& event = *static_cast<testkit::RecordingEvent*>(bed.events.getEvent(0));

    struct Case {
        const char* what;
        const char* mesh;
        float healthBefore, healthAfter;
        int weaponAfter;
    };
    const Case cases[] = {
        {"a small cake heals a point", "pickups/cake1", 2, 3, 0},
        {"never beyond the maximum", "pickups/cake1", 4, 4, 0},
        {"the whole cake heals all", "pickups/cake2", 1, 4, 0},
        {"a gun becomes the weapon", "hominggun", 4, 4, 2},
        {"the gun it already holds", "hominggun", 4, 4, 2},
        {"another gun replaces it", "bouncegun", 3, 3, 5},
    };
    int taken = 0;
    for (const Case& c : cases) {
        player->health = c.healthBefore;
        const PlayerWeapon* before = player->weapon;
        // The id is copied before the pickup is taken, so the comparison further down does not
        // read it through the old weapon pointer.
        const int weaponBefore = before->weaponId;
        Pickup* p = pickup(c.mesh, kFeet + Vec3{2, 8, 0});
        p->linkedEvent = 0;
        starts.clear();
        player->collectPickups();
        // The event's count is not reset between rows, so it is compared with a running total.
        ++taken;
        EXPECT_TRUE(p->dead) << c.what;
        EXPECT_EQ(event.spawnDones, taken) << c.what;
        EXPECT_EQ(player->health, c.healthAfter) << c.what;
        EXPECT_EQ(player->weapon->weaponId, c.weaponAfter) << c.what;
        // This covers the cake rows as well as the gun he already holds: the same id must also
        // mean the same weapon object, not a fresh one.
        if (c.weaponAfter == weaponBefore) {
            EXPECT_EQ(player->weapon, before) << c.what;  // left as it was
        }
        const auto sounds = starts.of(Kind::Sound, "pickup");
        ASSERT_EQ(sounds.size(), 1u) << c.what;
        EXPECT_EQ(sounds[0].position.x, kFeet.x) << c.what;  // played at the player
        bed.step(1.0f / 60.0f);
        EXPECT_EQ(lying(), 0) << c.what;
    }

    // A kind that is no pickup's is taken without effect; two touching pickups are both taken.
    player->health = 2;
    Pickup* odd = pickup("pickups/cake1", kFeet + Vec3{0, 5, 0});
    // The mesh is a small cake's, but parameter 0 is set to 9 afterwards. Health then goes from 2
    // to 3 and not to 4, so only the second cake healed.
    odd->setParam(0, 9);
    pickup("pickups/cake1", kFeet + Vec3{-3, 15, 0});
    player->collectPickups();
    EXPECT_EQ(lying(), 0);
    EXPECT_EQ(player->health, 3);
    EXPECT_EQ(player->weapon->weaponId, 5);
}

// The rows sit a tenth inside a limit or right on it: upright 7 to the side and 21 over the feet,
// crouched 13.5 over them, and 13 to the side for the rocket. Touching exactly at the limit takes
// nothing.
TEST_F(PlayerPickups, APickupIsTakenWhenItsSquareOverlapsTheBoxStrictly) {
    struct Case {
        const char* what;
        Vec3 offset;  // of the pickup from the feet
        bool crouching;
        bool upsideDown;
        bool rocket;
        bool taken;
    };
    const Case cases[] = {
        {"beside the body", {6.9f, 9, 0}, false, false, false, true},
        {"edge to edge at the side", {7, 9, 0}, false, false, false, false},
        {"edge to edge on the left", {-7, 9, 0}, false, false, false, false},
        {"over the head", {0, 20.9f, 0}, false, false, false, true},
        {"edge to edge over the head", {0, 21, 0}, false, false, false, false},
        {"under the feet", {0, -2.9f, 0}, false, false, false, true},
        {"over the crouched head", {0, 13.5f, 0}, true, false, false, false},
        {"at the crouched head", {0, 13.4f, 0}, true, false, false, true},
        {"upside down: above the feet is beyond the ceiling", {0, 5, 0}, false, true, false, false},
        {"upside down: below the feet is the body", {0, -15, 0}, false, true, false, true},
        {"the rocket's wider box", {12.9f, -14.9f, 0}, false, false, true, true},
        {"beyond the rocket's box", {13, 0, 0}, false, false, true, false},
    };
    for (const Case& c : cases) {
        player->crouching = c.crouching;
        player->kind = c.rocket ? 1 : 0;
        player->gravityUp = Vec3{0, c.upsideDown ? -1.0f : 1.0f, 0};
        // The centre lies 10 from the feet along the up direction, so gravityUp has to be set
        // first: y is 30 upright and 10 upside down.
        player->centre = kFeet + player->gravityUp * 10.0f;
        Pickup* p = pickup("pickups/cake1", kFeet + c.offset);
        player->collectPickups();
        EXPECT_EQ(p->dead, c.taken) << c.what;
        // A pickup that was not taken is killed here, or it would still lie there for the next
        // row. Health needs no reset, as a cake is taken even at full health.
        p->dead = true;
        bed.step(1.0f / 60.0f);
    }

    // A player with no health left takes nothing.
    player->gravityUp = Vec3{0, 1, 0};
    player->centre = kFeet + Vec3{0, 10, 0};
    player->kind = 0;
    player->crouching = false;
    player->health = 0;
    starts.clear();
    // This spot is well inside the upright box, so the missing health alone keeps the cake from
    // being taken.
    Pickup* p = pickup("pickups/cake2", kFeet + Vec3{0, 9, 0});
    player->collectPickups();
    EXPECT_FALSE(p->dead);
    EXPECT_EQ(player->health, 0.0f);
    EXPECT_TRUE(starts.of(Kind::Sound, "pickup").empty());
}

}  // namespace
