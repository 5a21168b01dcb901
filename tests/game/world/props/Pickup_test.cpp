// Pickups at a fixed step of 1/16 s: kinds by mesh, the pop and the fall onto the tiles, the
// physics factor 0, expiry at 10 s or off screen with one notification, the level keys; and the
// random drop with injected draws, through the enemy's death steps too.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/enemies/EnemyDeath.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/props/Pickup.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 16.0f;

class PickupTest : public ::testing::Test {
  protected:
    Pickup* pickup(const std::string& mesh, Vec3 at) {
        return bed.spawnAs<Pickup>(ThingyType::Pickup, mesh, at);
    }
    // A recording event of the level, whose index a pickup's linkedEvent takes.
    int addEvent() {
        bed.events.addEvent(new testkit::RecordingEvent());
        return static_cast<int>(bed.events.events.size()) - 1;
    }
    int notified(int event) {
        return static_cast<testkit::RecordingEvent*>(bed.events.getEvent(event))->spawnDones;
    }
    // The pickups in the world that are not taken yet.
    std::vector<Pickup*> lying() {
        std::vector<Pickup*> out;
        for (Thingy* t : bed.world().groups[ThingyGroup::Pickups])
            if (t && !t->dead) out.push_back(static_cast<Pickup*>(t));
        return out;
    }

    testkit::LevelBed bed;
};

TEST_F(PickupTest, TheMeshGivesTheKindTheSizeAndTheTurn) {
    const char* const meshes[] = {"pickups/cake1", "pickups/cake2", "spreadgun", "hominggun",
                                  "rocketgun",     "lasergun",      "bouncegun"};
    for (int kind = 0; kind < 7; ++kind) {
        Pickup* p = pickup(meshes[kind], {70, 40, 0});
        EXPECT_EQ(p->kind, kind) << meshes[kind];
        EXPECT_EQ(p->baseScale, kind >= 2 ? 2.0f : 1.0f) << meshes[kind];
        EXPECT_EQ(p->unit->scale.x, 0.01f);
        ASSERT_FALSE(p->unit->submeshes.empty()) << meshes[kind];
        for (const Quorvan::SubMeshInstance& instance : p->unit->submeshes) {
            EXPECT_EQ(instance.material->colour[1], 0.8f);
            EXPECT_EQ(instance.material->colour[2], 0.9f);
        }
        // Guns lie turned: first -36 degrees about y, then -90 about z.
        Vec3 x;
        Quorvan::quatRotateVec3(x, p->baseRotation, Vec3{1, 0, 0});
        const Vec3 expected = kind >= 2 ? Vec3{0, -0.809017f, 0.587785f} : Vec3{1, 0, 0};
        EXPECT_NEAR(x.x, expected.x, 1e-5f);
        EXPECT_NEAR(x.y, expected.y, 1e-5f);
        EXPECT_NEAR(x.z, expected.z, 1e-5f);
    }
    EXPECT_EQ(pickup("pickups/cake3", {70, 40, 0})->kind, 0);
    EXPECT_EQ(pickup("Pickups/cake2", {70, 40, 0})->kind, 0);  // compared with case

    // It grows in over 1/6 s, to twice the size for a gun.
    Pickup* gun = pickup("lasergun", {70, 40, 0});
    bed.step(kStep);
    EXPECT_FLOAT_EQ(gun->unit->scale.x, 2.0f * 6.0f * kStep);
    bed.step(kStep);
    bed.step(kStep);
    EXPECT_FLOAT_EQ(gun->unit->scale.y, 2.0f);
}

TEST_F(PickupTest, APickupPopsUpFallsAndRestsFourAboveTheTile) {
    testkit::fillTileGrid(bed.tiles, {"###########"}, 20.0f,
                          0.0f);  // floor cells centred at y 0: the top at 5
    Pickup* cake = pickup("pickups/cake1", {70, 30, 0});
    EXPECT_EQ(cake->velocity.y, 50.0f);
    EXPECT_EQ(cake->gravity, 200.0f);
    float highest = 0.0f;
    for (int i = 0; i < 48 && cake->falling; ++i) {
        bed.step(kStep);
        highest = std::max(highest, cake->basePosition.y);
    }
    EXPECT_GT(highest, 34.5f);  // it popped up first
    EXPECT_FALSE(cake->falling);
    EXPECT_EQ(cake->basePosition.y, 9.0f);
    EXPECT_EQ(cake->velocity.y, 0.0f);
    bed.step(kStep);
    EXPECT_NEAR(cake->unit->position.y, 9.0f + 2.0f * std::sin(2.0f * bed.now()), 1e-4f);  // the bob
    EXPECT_EQ(cake->unit->position.x, 70.0f);
    const Quat turn = cake->unit->rotation;
    bed.step(kStep);
    EXPECT_NE(cake->unit->rotation.w, turn.w);  // it turns
    {
        // About y at 2 per second, rocking about z by 0.1 at 1.5 per second.
        const float t = bed.now(), yaw = 2.0f * t, rock = 0.1f * std::sin(1.5f * t);
        const Quat y{std::cos(yaw / 2), 0, std::sin(yaw / 2), 0},
            z{std::cos(rock / 2), 0, 0, std::sin(rock / 2)};
        Quat expected;
        Quorvan::quatMultiply(expected, y, z);
        EXPECT_NEAR(cake->unit->rotation.w, expected.w, 1e-4f);
        EXPECT_NEAR(cake->unit->rotation.y, expected.y, 1e-4f);
        EXPECT_NEAR(cake->unit->rotation.z, expected.z, 1e-4f);
    }
    EXPECT_NEAR(
        cake->unit->rotation.w * cake->unit->rotation.w + cake->unit->rotation.y * cake->unit->rotation.y +
            cake->unit->rotation.x * cake->unit->rotation.x + cake->unit->rotation.z * cake->unit->rotation.z,
        1.0f, 1e-5f);

    // From high up it falls at 150 per second at most. (Expiry off: it would leave the view.)
    Pickup* high = pickup("pickups/cake1", {100, 400, 0});
    high->expires = false;
    float fastest = 0.0f;
    for (int i = 0; i < 80; ++i) {
        bed.step(kStep);
        fastest = std::min(fastest, high->velocity.y);
    }
    EXPECT_EQ(fastest, -150.0f);
    EXPECT_EQ(high->basePosition.y, 9.0f);

    // One still rising into a tile is lifted onto it but keeps rising.
    Pickup* low = pickup("pickups/cake1", {40, 4, 0});
    bed.step(kStep);
    EXPECT_TRUE(low->falling);
    EXPECT_EQ(low->basePosition.y, 9.0f);
    EXPECT_GT(low->velocity.y, 0.0f);
}

TEST_F(PickupTest, WithoutGravityItHangsButStillExpires) {
    bed.session().physicsFactor = 0.0f;
    Pickup* p = pickup("hominggun", {70, 40, 0});
    const int event = addEvent();
    p->linkedEvent = event;
    EXPECT_FALSE(p->falling);
    EXPECT_EQ(p->velocity.y, 0.0f);
    EXPECT_EQ(p->gravity, 0.0f);
    for (int i = 0; i < 159; ++i) bed.step(kStep);
    EXPECT_EQ(p->basePosition.y, 40.0f);
    EXPECT_FALSE(p->dead);
    EXPECT_FLOAT_EQ(p->unit->scale.x, 2.0f * kStep);  // shrinking away in its tenth second
    bed.step(kStep);                                  // 10 s exactly, on screen
    EXPECT_TRUE(lying().empty());
    EXPECT_EQ(notified(event), 1);
}

TEST_F(PickupTest, ItIsGoneOffScreenOrWhenTakenAndItsEventHearsItOnce) {
    const int event = addEvent();
    Pickup* off = pickup("pickups/cake1", {70, 24, 0});
    off->linkedEvent = event;
    bed.step(kStep);
    EXPECT_FALSE(off->dead);
    // The view moved away: at a screen distance of 1.49 it stays, beyond 1.5 it is gone.
    const float perUnit = bed.camera->screenDistance(Vec3{100, 0, 0}) / 100;
    off->basePosition = off->unit->position = Vec3{1.49f / perUnit, 24, 0};
    bed.step(kStep);
    ASSERT_EQ(lying().size(), 1u);
    off->basePosition = off->unit->position = Vec3{1.51f / perUnit, 24, 0};
    bed.step(kStep);
    EXPECT_TRUE(lying().empty());
    EXPECT_EQ(notified(event), 1);

    // Taken just before its time runs out: the world deletes it without another update, so it
    // cannot expire and tell its event a second time.
    testkit::fillTileGrid(bed.tiles, {"###########"}, 20.0f, 0.0f);  // a floor to land on, in view
    Pickup* taken = pickup("rocketgun", {70, 24, 0});
    taken->linkedEvent = event;
    for (int i = 0; i < 159; ++i) bed.step(kStep);
    ASSERT_EQ(lying().size(), 1u);
    EXPECT_EQ(taken->getKind(), 4);
    EXPECT_TRUE(taken->dead);
    EXPECT_EQ(notified(event), 2);
    bed.step(kStep);
    bed.step(kStep);
    EXPECT_TRUE(lying().empty());
    EXPECT_EQ(notified(event), 2);
}

TEST_F(PickupTest, LevelKeysSetTheKindOrPlaceItForGood) {
    struct Case {
        float value;
        int kind;
    };
    const Case kinds[] = {
        {3.9f, 3},
        {-0.5f, 0},
        {6.0f, 6},
        {1e20f, std::numeric_limits<int>::max()},
        {-1e20f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
    };
    for (const Case& c : kinds) {
        Pickup* p = pickup("pickups/cake2", {70, 40, 0});
        p->setParam(0, c.value);
        EXPECT_EQ(p->kind, c.kind) << c.value;
        EXPECT_EQ(p->unit->getMeshName(), "pickups/cake2");
        p->dead = true;
    }

    Pickup* kept = pickup("pickups/cake2", {70, 40, 0});
    kept->setParam(1, 1);  // any other value: nothing
    kept->setParam(2, 0);  // any other key: nothing
    EXPECT_TRUE(kept->falling);
    EXPECT_TRUE(kept->expires);
    kept->setParam(1, 0);
    EXPECT_FALSE(kept->falling);
    EXPECT_FALSE(kept->expires);
    EXPECT_EQ(kept->velocity.y, 0.0f);
    for (int i = 0; i < 16 * 12; ++i) bed.step(kStep);
    EXPECT_FALSE(kept->dead);
    EXPECT_EQ(kept->basePosition.y, 40.0f);
    EXPECT_EQ(kept->unit->scale.x, 1.0f);
}

// ---- The random drop ----------------------------------------------------------------------------

std::vector<int> gDraws;
size_t gDrawn = 0;
int queuedDraw() {
    return gDrawn < gDraws.size() ? gDraws[gDrawn++] : 2047;
}

class DropTest : public PickupTest {
  protected:
    void SetUp() override { Quorvan::setRandomSource(queuedDraw); }
    void TearDown() override { Quorvan::setRandomSource(nullptr); }
};

TEST_F(DropTest, CakesByHealthAndGunsByLevelInTheOrderOfTheDraws) {
    struct Case {
        const char* what;
        bool player;
        float health, maxHealth;
        int level;
        std::vector<int> draws;  // values of the generator, (r & 2047) / 2047 each
        const char* drop;        // the mesh dropped, or null
        size_t drawn;
    };
    const Case cases[] = {
        {"no player", false, 4, 4, 5, {0}, nullptr, 0},
        // Full health: a chance of 0.1 / 3, about 0.0333.
        {"full health, under the chance", true, 4, 4, 0, {68}, "pickups/cake1", 1},
        {"full health, over the chance", true, 4, 4, 0, {69}, nullptr, 1},
        // One point of four: (1.1 - 0.25) / 3, about 0.283.
        {"one point, under", true, 1, 4, 0, {579}, "pickups/cake1", 1},
        {"one point, over: no gun in the first level", true, 1, 4, 0, {581, 0, 0}, nullptr, 1},
        {"no maximum counts as full", true, 0, 0, 0, {69}, nullptr, 1},
        {"no health left: only ever the small cake", true, 0, 4, 12, {700}, "pickups/cake1", 1},
        {"level 1: one gun in five", true, 4, 4, 1, {2047, 409, 2047}, "spreadgun", 3},
        {"level 1: the gate", true, 4, 4, 1, {2047, 410, 0}, nullptr, 2},
        // Each band of levels on both sides of its edges, and each band of u on both sides of its own.
        {"level 2: spread even at the top", true, 4, 4, 2, {2047, 0, 2047}, "spreadgun", 3},
        {"level 3: homing above 0.75", true, 4, 4, 3, {2047, 0, 1536}, "hominggun", 3},
        {"level 5: homing above 0.75", true, 4, 4, 5, {2047, 0, 1536}, "hominggun", 3},
        {"level 5: else spread", true, 4, 4, 5, {2047, 0, 1535}, "spreadgun", 3},
        {"level 8: homing above 0.75", true, 4, 4, 8, {2047, 0, 1536}, "hominggun", 3},
        {"level 9: rocket at 0.75", true, 4, 4, 9, {2047, 0, 1536}, "rocketgun", 3},
        {"level 10: homing above 0.8", true, 4, 4, 10, {2047, 0, 1638}, "hominggun", 3},
        {"level 10: rocket up to 0.8", true, 4, 4, 10, {2047, 0, 1637}, "rocketgun", 3},
        {"level 10: rocket above 0.45", true, 4, 4, 10, {2047, 0, 922}, "rocketgun", 3},
        {"level 10: else spread", true, 4, 4, 10, {2047, 0, 921}, "spreadgun", 3},
        {"level 11: rocket at 0.6", true, 4, 4, 11, {2047, 0, 1229}, "rocketgun", 3},
        {"level 12: laser at 0.6", true, 4, 4, 12, {2047, 0, 1229}, "lasergun", 3},
        {"level 12: homing above 0.75", true, 4, 4, 12, {2047, 0, 1536}, "hominggun", 3},
        {"level 12: laser up to 0.75", true, 4, 4, 12, {2047, 0, 1535}, "lasergun", 3},
        {"level 12: laser above 0.5", true, 4, 4, 12, {2047, 0, 1024}, "lasergun", 3},
        {"level 12: rocket up to 0.5", true, 4, 4, 12, {2047, 0, 1023}, "rocketgun", 3},
        {"level 12: rocket above 0.25", true, 4, 4, 12, {2047, 0, 512}, "rocketgun", 3},
        {"level 15: spread", true, 4, 4, 15, {2047, 0, 511}, "spreadgun", 3},
        {"level 15: laser at 0.5", true, 4, 4, 15, {2047, 0, 1024}, "lasergun", 3},
        {"level 16: rocket at 0.5", true, 4, 4, 16, {2047, 0, 1024}, "rocketgun", 3},
        {"level 16: homing above 0.8", true, 4, 4, 16, {2047, 0, 1638}, "hominggun", 3},
        {"level 16: laser up to 0.8", true, 4, 4, 16, {2047, 0, 1637}, "lasergun", 3},
        {"level 16: laser above 0.6", true, 4, 4, 16, {2047, 0, 1229}, "lasergun", 3},
        {"level 16: rocket above 0.4", true, 4, 4, 16, {2047, 0, 1228}, "rocketgun", 3},
        {"level 19: rocket above 0.4", true, 4, 4, 19, {2047, 0, 819}, "rocketgun", 3},
        {"level 19: bounce up to 0.4", true, 4, 4, 19, {2047, 0, 818}, "bouncegun", 3},
        {"level 19: bounce above 0.2", true, 4, 4, 19, {2047, 0, 410}, "bouncegun", 3},
        {"level 19: else spread", true, 4, 4, 19, {2047, 0, 409}, "spreadgun", 3},
    };
    for (const Case& c : cases) {
        testkit::Target* player = c.player ? bed.spawnTarget({500, 0, 0}) : nullptr;
        if (player) {
            player->health = c.health;
            player->maxHealth = c.maxHealth;
        }
        bed.session().levelIndex = c.level;
        gDraws = c.draws;
        gDrawn = 0;
        dropPickup(&bed.session(), Vec3{30, 40, 0});
        EXPECT_EQ(gDrawn, c.drawn) << c.what;
        std::vector<Pickup*> dropped = lying();
        if (!c.drop) {
            EXPECT_TRUE(dropped.empty()) << c.what;
        } else if (dropped.size() != 1) {
            ADD_FAILURE() << c.what << ": " << dropped.size() << " drops";
        } else {
            EXPECT_EQ(dropped[0]->unit->getMeshName(), c.drop) << c.what;
            EXPECT_EQ(dropped[0]->basePosition.x, 30.0f) << c.what;
            EXPECT_EQ(dropped[0]->basePosition.y, 40.0f) << c.what;
        }
        for (Pickup* p : dropped) p->dead = true;
        if (player) player->dead = true;
        bed.step(kStep);
    }
    gDrawn = 0;
    dropPickup(nullptr, Vec3{});  // no session: nothing, no draw
    EXPECT_EQ(gDrawn, 0u);
}

TEST_F(DropTest, ADyingEnemyDropsAtTheBodyPointItGives) {
    bed.spawnTarget({0, 0, 0});  // the player, at full health of none
    Thingy* enemy = bed.spawn(ThingyType::Marker, "props/marker", {60, 10, 0});
    gDraws = {0};
    gDrawn = 0;
    EXPECT_TRUE(killEnemy(*enemy, EnemyDeath{nullptr, false, true, Vec3{61, 18, 0}}, 1));
    ASSERT_EQ(lying().size(), 1u);
    EXPECT_EQ(lying()[0]->basePosition.y, 18.0f);
    EXPECT_FALSE(killEnemy(*enemy, EnemyDeath{nullptr, false, true, Vec3{61, 18, 0}}, 1));  // once only
    EXPECT_EQ(gDrawn, 1u);

    Thingy* other = bed.spawn(ThingyType::Marker, "props/marker", {80, 10, 0});
    gDraws = {0};
    gDrawn = 0;
    killEnemy(*other, EnemyDeath{nullptr, false, true}, 1);  // no point given: its unit position
    ASSERT_EQ(lying().size(), 2u);
    EXPECT_EQ(lying()[1]->basePosition.x, 80.0f);
    Thingy* plain = bed.spawn(ThingyType::Marker, "props/marker", {90, 10, 0});
    killEnemy(*plain, EnemyDeath{"animal_death", true}, 1);  // no drop asked for
    EXPECT_EQ(lying().size(), 2u);
}

}  // namespace
