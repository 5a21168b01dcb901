// The carrier bird and the bat at a fixed step: the bird's facing and its removal past the far
// screen edge, its rider carried and "fly2" taking over once at the wing beat "fly" had reached;
// the bat waking at 79.9 and not 80, coasting within 15 and at 15 but steering at 15.1, coming up to
// 50 in its chase, dodging into depth behind walls (away from the camera, so that over the floor it
// shows above it) by each of its five looks for a wall, and swooping at a player on the floor
// without its drawn body dipping into the floor's top, over floors of every shape reaching its
// target whether it stands on the floor or below it; the hit they share, which a box 3.5 to the
// side misses inside the bat's widened bounds; a hanging bandit and its bird, either of which may go
// first.
#include "game/enemies/CarrierBird.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/EnemyBat.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TestTypeIds.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 30.0f;
constexpr int kRiderType = testkit::TestTypeId::CarrierRider;

// Something hanging under a bird that does nothing of its own.
class StandInRider : public Thingy {
  public:
    explicit StandInRider(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies) {}
};

Quat facingRight() {
    Quat q;
    Quorvan::quatFromAxisAngle(q, 1.5707963f, Vec3{0, 1, 0});
    return q;
}

class CarrierBirdTest : public ::testing::Test {
  protected:
    ~CarrierBirdTest() override { bed.world().clear(); }
    testkit::ClassOverride riders_{kRiderType,
                                   [](Quorvan::Unit* u) -> Thingy* { return new StandInRider(u); }};

    CarrierBird& bird(Vec3 at, Quat rotation = {}) {
        return *bed.spawnAs<CarrierBird>(ThingyType::CarrierBird, "carrierbird", at, rotation);
    }
    EnemyBat& bat(Vec3 at) { return *bed.spawnAs<EnemyBat>(ThingyType::EnemyBat, "enemies/bat", at); }
    float screenX(Vec3 p) const { return bed.camera->camera->project(p).x; }
    // Compares pointers only: the object may be gone.
    bool alive(const Thingy* t) {
        for (const Thingy* o : bed.world().groups[ThingyGroup::Enemies])
            if (o == t) return true;
        return false;
    }

    testkit::LevelBed bed;
};

TEST_F(CarrierBirdTest, FliesAt40AlongItsFacingAndIsGoneOnlyPastTheFarEdge) {
    struct Case {
        Quat rotation;
        float x;
        float facing;
        float edge;
    } const cases[] = {
        {Quat{}, -300.0f, -1.0f, -0.4f},      // its z axis along z: x exactly 0 faces -x
        {facingRight(), 300.0f, 1.0f, 1.4f},  // turned onto +x
    };
    int index = 0;
    for (const Case& c : cases) {
        bed.events.addEvent(new testkit::RecordingEvent());
        CarrierBird& b = bird({c.x, 20, 0}, c.rotation);
        b.linkedEvent = index;
        EXPECT_EQ(b.facing, c.facing);
        float last = b.unit->position.x;
        int guard = 0;
        while (alive(&b) && ++guard < 300) {
            const float x = b.unit->position.x;
            last = x;
            bed.step(kStep);
            if (!alive(&b)) break;
            EXPECT_NEAR(b.unit->position.x - x, 40.0f * kStep * c.facing, 1e-3f);
            EXPECT_FALSE(b.dead);
            // Still on this side of its edge.
            EXPECT_TRUE(c.facing > 0 ? screenX(b.unit->position) <= c.edge
                                     : screenX(b.unit->position) >= c.edge);
        }
        ASSERT_FALSE(alive(&b));
        const float gone = last + 40.0f * kStep * c.facing;
        EXPECT_TRUE(c.facing > 0 ? screenX({gone, 20, 0}) > c.edge : screenX({gone, 20, 0}) < c.edge);
        EXPECT_EQ(static_cast<testkit::RecordingEvent*>(bed.events.getEvent(index++))->spawnDones, 1);
    }
}

TEST_F(CarrierBirdTest, CarriesItsRiderBelowAndBehindThenTakesUpFly2OnceWhenItIsGone) {
    CarrierBird& b = bird({0, 60, 0}, facingRight());
    Thingy* rider = bed.spawn(kRiderType, "", {0, 0, 0});
    b.rider = bed.world().ref(rider);
    Quorvan::Skeleton* skeleton = b.unit->skeleton;
    ASSERT_NE(skeleton, nullptr);
    const Quorvan::Animation* fly = skeleton->getAnimation("fly");
    ASSERT_NE(fly, nullptr);
    EXPECT_FLOAT_EQ(fly->speed, 2.4f);
    for (int i = 0; i < 10; ++i) {
        bed.step(kStep);
        EXPECT_FLOAT_EQ(rider->unit->position.x, b.unit->position.x - 4.0f);
        EXPECT_FLOAT_EQ(rider->unit->position.y, 35.0f);
        EXPECT_FALSE(skeleton->isPlaying("fly2"));
    }
    // The rider shot: the wing beat goes on from where "fly" stood.
    rider->dead = true;
    bed.step(kStep);  // the world deletes the rider before the bird's update (a later slot)
    const float beat = fly->time;
    ASSERT_TRUE(b.fly2Pending);
    bed.step(kStep);
    EXPECT_FALSE(b.fly2Pending);
    EXPECT_TRUE(b.rider.empty());
    const Quorvan::Animation* fly2 = skeleton->getAnimation("fly2");
    ASSERT_NE(fly2, nullptr);
    EXPECT_TRUE(skeleton->isPlaying("fly2"));
    EXPECT_NEAR(fly2->time, std::fmod(beat + kStep, fly2->length), 1e-4f) << "taken over at the same time";
    // Once only: it never starts it again.
    const float later = fly2->time;
    bed.step(kStep);
    EXPECT_NEAR(fly2->time, std::fmod(later + kStep, fly2->length), 1e-4f);
    EXPECT_TRUE(alive(&b)) << "flying on alone";
}

TEST_F(CarrierBirdTest, AHangingBanditAndItsBirdLinkBothWaysAndEitherMayGoFirst) {
    enum End { kBirdRemoved, kBanditRemoved, kBanditShot };
    for (const End end : {kBirdRemoved, kBanditRemoved, kBanditShot}) {
        SCOPED_TRACE(end);
        auto* bandit = bed.spawnAs<Bandit1>(ThingyType::Bandit1, "enemies/bandit", {0, 60, 0}, facingRight());
        bandit->setParam(0, Bandit1::kHang);
        auto* b = dynamic_cast<CarrierBird*>(bandit->carrierBird());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(bed.world().resolve(b->rider), bandit);
        bed.step(kStep);
        EXPECT_FLOAT_EQ(bandit->unit->position.x, b->unit->position.x - 4.0f * b->facing);
        EXPECT_FLOAT_EQ(bandit->unit->position.y, b->unit->position.y - 25.0f);
        const ThingyRef birdRef = bed.world().ref(b);
        const ThingyRef banditRef = bed.world().ref(bandit);

        if (end == kBirdRemoved) {
            b->dead = true;
            bed.step(kStep);
            bed.step(kStep);
            EXPECT_EQ(bed.world().resolve(birdRef), nullptr);
            EXPECT_EQ(bandit->mode, Bandit1::kFall) << "the bandit falls";
            EXPECT_TRUE(bandit->carrier.empty());
            const float y = bandit->unit->position.y;
            bed.run(0.2f, kStep);
            EXPECT_LT(bandit->unit->position.y, y);
        } else {
            if (end == kBanditRemoved) {
                bandit->dead = true;  // as its event removes it
            } else {
                const Vec3 p = bandit->unit->position;
                EXPECT_EQ(bandit->hit(nullptr, p + Vec3{-1, 10, -1}, p + Vec3{1, 12, 1}, 5, 0, {}), 1);
                EXPECT_EQ(bandit->mode, Bandit1::kDying);
                EXPECT_TRUE(bandit->carrier.empty());
                EXPECT_TRUE(b->rider.empty()) << "the dying bandit lets go at once";
            }
            bed.step(kStep);
            const float x = b->unit->position.x;
            bed.step(kStep);
            EXPECT_TRUE(b->rider.empty());
            EXPECT_FALSE(b->fly2Pending);
            EXPECT_TRUE(b->unit->skeleton->isPlaying("fly2"));
            EXPECT_NEAR(b->unit->position.x - x, 40.0f * kStep * b->facing, 1e-3f) << "flying on alone";
            if (Thingy* left = bed.world().resolve(banditRef)) {
                EXPECT_NE(left->unit->position.x, b->unit->position.x - 4.0f * b->facing)
                    << "no longer carried";
            }
        }
        bed.world().clear();
    }
}

TEST_F(CarrierBirdTest, ABirdAloneSwitchesToFly2InItsFirstUpdate) {
    CarrierBird& b = bird({0, 60, 0});
    bed.step(kStep);
    EXPECT_FALSE(b.fly2Pending);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("fly2"));
}

TEST_F(CarrierBirdTest, ABatWakesWithinButNotAt80AndDropsAt50) {
    for (const float distance : {79.9f, 80.0f}) {
        EnemyBat& b = bat({0, 100, 0});
        ASSERT_GE(b.unit->submeshes.size(), 2u);
        EXPECT_TRUE(b.unit->submeshes[1].visible) << "hanging";
        EXPECT_FALSE(b.unit->submeshes[0].visible);
        testkit::Target* player = bed.spawnTarget({0, 100 - distance, 0});
        bed.step(kStep);
        const bool awake = distance < 80.0f;
        EXPECT_EQ(b.sleeping, !awake) << distance;
        EXPECT_FLOAT_EQ(b.unit->position.y, 100.0f) << "it does not move in the step it wakes";
        if (awake) {
            EXPECT_FLOAT_EQ(b.velocity.y, -50.0f);
            EXPECT_TRUE(b.unit->skeleton->isPlaying("fly"));
            EXPECT_TRUE(b.unit->submeshes[0].visible);
            EXPECT_FALSE(b.unit->submeshes[1].visible);
            // Straight down at about 50, bending toward 10 above the player.
            bed.step(kStep);
            EXPECT_NEAR(b.unit->position.y, 100.0f - 50.0f * kStep, 0.1f);
        }
        b.dead = true;
        player->dead = true;
        bed.step(kStep);
    }
}

TEST_F(CarrierBirdTest, AnAwakeBatCoastsWithin15OfItsTargetAndStillLeansTowardIt) {
    EnemyBat& b = bat({0, 100, 0});
    bed.spawnTarget({5, 85, 0});  // its target 10 above: (5, 95), 7 away
    bed.step(kStep);
    ASSERT_FALSE(b.sleeping);
    b.velocity = Vec3{3, -2, 0};
    b.unit->rotation = Quat{};
    bed.step(kStep);
    EXPECT_FLOAT_EQ(b.velocity.x, 3.0f);
    EXPECT_FLOAT_EQ(b.velocity.y, -2.0f);
    // Toward -15 degrees about y: exactly dt of the way there.
    EXPECT_LT(b.unit->rotation.y, 0.0f);
    EXPECT_NEAR(b.unit->rotation.y, std::sin(-kStep * 3.14159265f / 24.0f), 1e-6f);

    // Toward +15 degrees with its target on its left: exactly dt of the way there.
    EnemyBat& left = bat({300, 100, 0});
    bed.spawnTarget({295, 85, 0});
    bed.step(kStep);
    ASSERT_FALSE(left.sleeping);
    left.velocity = Vec3{-3, -2, 0};
    left.unit->rotation = Quat{};
    bed.step(kStep);
    EXPECT_NEAR(left.unit->rotation.y, std::sin(kStep * 3.14159265f / 24.0f), 1e-6f);

    // The band's edge: at 15 it still coasts; at 15.1 one step of the steering turns the velocity
    // toward 50 along d at the rate of 1 a second.
    struct Edge {
        Vec3 d;  // from the bat to its target
        bool coasts;
    };
    EnemyBat& edgeBat = bat({600, 100, 0});
    edgeBat.sleeping = false;
    for (const Edge e : {Edge{{9, -12, 0}, true}, Edge{{0, -15.1f, 0}, false}}) {
        SCOPED_TRACE(testing::Message() << "target " << Quorvan::vec3Length(e.d) << " away");
        edgeBat.unit->position = Vec3{600, 100, 0};
        testkit::Target* edge = bed.spawnTarget(Vec3{600, 90, 0} + e.d);  // its target 10 above its feet
        edgeBat.velocity = Vec3{3, -2, 0};
        bed.step(kStep);
        const Vec3 steered =
            Vec3{3, -2, 0} * (1.0f - kStep) + e.d * (50.0f * kStep / Quorvan::vec3Length(e.d));
        const Vec3 expected = e.coasts ? Vec3{3, -2, 0} : steered;
        EXPECT_NEAR(edgeBat.velocity.x, expected.x, 1e-5f);
        EXPECT_NEAR(edgeBat.velocity.y, expected.y, 1e-5f);
        edge->dead = true;
        bed.step(0.0f);
    }
}

// Chasing from rest a target far off, the bat comes up to 50 units a second and no faster.
TEST_F(CarrierBirdTest, AChasingBatComesUpTo50AndNoFaster) {
    EnemyBat& b = bat({0, 100, 0});
    b.sleeping = false;
    b.velocity = Vec3{};
    bed.spawnTarget({1000, 90, 0});
    float fastest = 0.0f;
    for (int i = 0; i < 6 * 30; ++i) {
        bed.step(kStep);
        fastest = std::max(fastest, Quorvan::vec3Length(b.velocity));
    }
    // 50 * (1 - (1 - dt)^180) after six seconds.
    EXPECT_NEAR(Quorvan::vec3Length(b.velocity), 50.0f * (1.0f - std::pow(1.0f - kStep, 180.0f)), 1e-2f);
    EXPECT_LE(fastest, 50.0f);
}

TEST_F(CarrierBirdTest, ABatDodgesIntoDepthBehindWallsAndComesBackInTheOpen) {
    // A wall across x 0 to 40, y 0 to 40.
    testkit::fillTileGrid(bed.tiles, {"#####", "#####", "#####", "#####", "#####"});
    EnemyBat& b = bat({20, 20, 0});
    b.sleeping = false;
    b.velocity = Vec3{};
    bed.step(kStep);
    // Away from the camera, which looks at the play plane from +z.
    ASSERT_GT(bed.camera->camera->position.z, 0.0f);
    EXPECT_NEAR(b.unit->position.z, -50.0f * 2.0f * kStep, 1e-4f) << "a fifteenth of the way";
    bed.run(3.0f, kStep);
    EXPECT_LT(b.unit->position.z, -49.0f);
    // In the open it returns toward the play plane.
    b.unit->position = Vec3{300, 300, -40};
    bed.step(kStep);
    EXPECT_NEAR(b.unit->position.z, -40.0f * (1.0f - 2.0f * kStep), 1e-4f);

    // Each of the five points it looks at finds a wall of one cell alone: its centre and the four
    // corners 10 off, each put just inside the cell's near corner and just inside its far one, so
    // that a point looked at nearer or further than 10 misses the cell.
    struct Probe {
        const char* name;
        float ox, oy;
    };
    const Probe probes[] = {
        {"centre", 0, 0},         {"lower left", -10, -10}, {"upper left", -10, 10},
        {"lower right", 10, -10}, {"upper right", 10, 10},
    };
    testkit::fillTileGrid(bed.tiles, {".....", ".....", "..#..", ".....", "....."});  // x and y 15 to 25
    const Vec3 cell{20, 20, 0};
    for (const Probe& probe : probes)
        for (const float reach : {-4.9f, 4.9f}) {  // toward the bat's side of the cell, then away
            SCOPED_TRACE(testing::Message() << probe.name << (reach < 0 ? ", near corner" : ", far corner"));
            const float sx = probe.ox < 0 ? -1.0f : 1.0f, sy = probe.oy < 0 ? -1.0f : 1.0f;
            const Vec3 point = cell + Vec3{reach * sx, reach * sy, 0};
            b.unit->position = point - Vec3{probe.ox, probe.oy, 0};
            b.velocity = Vec3{};
            bed.step(kStep);
            EXPECT_NEAR(b.unit->position.z, -50.0f * 2.0f * kStep, 1e-4f) << "it dodged";
        }
}

// Seen from above, as the game camera sees the player's floor, a bat flying low over the floor shows
// over it: a dodge toward the camera would draw it large and sunk into the floor.
TEST_F(CarrierBirdTest, ABatFlyingLowOverTheFloorShowsAboveTheFloorsTop) {
    // A floor row from x 0 to 40, its top at y 5.
    testkit::fillTileGrid(bed.tiles, {"#####"});
    Quorvan::Camera& view = *bed.camera->camera;
    view.position = Vec3{20, 30, 180};
    // No player: an awake bat keeps its velocity (none) and only dodges.
    EnemyBat& b = bat({20, 12, 0});
    b.sleeping = false;
    b.velocity = Vec3{};
    bed.run(3.0f, kStep);
    ASSERT_NEAR(b.unit->position.y, 12.0f, 1e-4f);
    ASSERT_NE(b.unit->position.z, 0.0f) << "it dodged";
    // Screen y grows downward: every corner of the bat's box shows higher than the floor's top.
    const Quorvan::Bounds box = b.unit->updateWorldBounds();
    float lowest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 c{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                     corner & 4 ? box.max.z : box.min.z};
        lowest = std::max(lowest, view.project(c).y);
    }
    EXPECT_LT(lowest, view.project(Vec3{20, 5, 0}).y);
}

// Only a dive from the open air stops on a top: a bat whose underside is in the tile already (it
// came in from the side) flies on through, behind it.
TEST_F(CarrierBirdTest, ABatAlreadyInsideATilesTopFliesOnThrough) {
    testkit::fillTileGrid(bed.tiles, {"#####"});  // its top at y 5
    for (const float underside : {4.0f, 6.0f}) {  // inside the top, then over it
        SCOPED_TRACE(underside);
        EnemyBat& b = bat({20, underside + 2.5f, 0});
        b.sleeping = false;
        b.velocity = Vec3{0, -60, 0};  // no player: it keeps this
        bed.step(kStep);
        if (underside < 5.0f) {
            EXPECT_NEAR(b.unit->position.y, underside + 2.5f - 60 * kStep, 1e-4f);
            EXPECT_EQ(b.velocity.y, -60.0f);
        } else {
            EXPECT_NEAR(b.unit->position.y, 7.5f, 1e-4f) << "stopped on the top";
            EXPECT_EQ(b.velocity.y, 0.0f);
        }
        b.dead = true;
        bed.step(kStep);
    }
}

// Woken over a player standing on the floor, the bat swoops past its target 10 above his feet; the
// floor stops the swoop, so its body shows over the floor instead of sunk in it to the ears.
TEST_F(CarrierBirdTest, ABatSwoopingAtAPlayerOnTheFloorNeverDipsIntoTheFloor) {
    // A floor row from x 0 to 190, its top at y 5.
    testkit::fillTileGrid(bed.tiles, {std::string(20, '#')});
    bed.spawnTarget({100, 5, 0});
    EnemyBat& b = bat({100, 45, 0});
    float lowestOrigin = 1e9f;
    for (int i = 0; i < 4 * 60; ++i) {
        bed.step(1.0f / 60.0f);
        ASSERT_FALSE(b.sleeping);
        b.unit->update(bed.engine.renderer->updateCounter);
        lowestOrigin = std::min(lowestOrigin, b.unit->position.y);
        ASSERT_GE(testkit::lowestDrawnY(*b.unit), 5.0f - 0.05f)
            << "step " << i << ", at y " << b.unit->position.y;
    }
    EXPECT_LT(lowestOrigin, 10.0f) << "it came down to the floor";
}

// Over every shape of floor, with its target standing still or walking to and fro on its own floor
// (under a ledge or a roof, on it, down or up a step, in a pit or beside it), each woken bat chases
// on until it reaches its target, and none shows sunk into the floor its target stands on: the
// floor's top stops only a dive at a target standing on that floor, not one at a target below it.
TEST_F(CarrierBirdTest, EveryWokenBatReachesItsTargetOverEveryFloorWithoutSinkingIntoTheTargetsFloor) {
    // Floors of 40 cells (x -5 to 395), the ground's top at y 5: a ledge over x 195 to 305 with its
    // top at 55; a roof two cells thick over x 95 to 305, its top at 55 and its underside at 35; a step
    // over x 195 on, its top at 25; high ground with its top at 35 and a pit over x 175 to 225 down to
    // the ground.
    // clang-format off
    const std::vector<std::string> flat = {
        "########################################",
    };
    const std::vector<std::string> ledge = {
        "....................###########.........",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "########################################",
    };
    const std::vector<std::string> roof = {
        "..........#####################.........",
        "..........#####################.........",
        "........................................",
        "........................................",
        "........................................",
        "########################################",
    };
    const std::vector<std::string> step = {
        "....................####################",
        "....................####################",
        "########################################",
    };
    const std::vector<std::string> pit = {
        "##################.....#################",
        "##################.....#################",
        "##################.....#################",
        "########################################",
    };
    // clang-format on
    struct Case {
        const char* name;
        const std::vector<std::string>& rows;
        Vec3 target;  // on its floor's top
        float walk;   // how far it walks to each side
        std::vector<Vec3> bats;
    };
    // Each bat within 80 of its target, so that it wakes in the first step.
    // clang-format off
    const Case cases[] = {
        {"on the flat floor", flat, {200, 5, 0}, 25,
         {{200, 45, 0}, {215, 60, 0}, {170, 50, 0}, {240, 30, 0}, {140, 40, 0}, {250, 60, 0}}},
        {"under a ledge, bats over it", ledge, {255, 5, 0}, 25,
         {{255, 70, 0}, {270, 75, 0}, {240, 65, 0}, {290, 60, 0}, {220, 62, 0}, {300, 62, 0}}},
        {"on a ledge", ledge, {250, 55, 0}, 25,
         {{250, 100, 0}, {280, 110, 0}, {220, 90, 0}, {180, 80, 0}, {320, 70, 0}, {250, 125, 0}}},
        {"under a roof, bats over it", roof, {200, 5, 0}, 25,
         {{200, 70, 0}, {215, 75, 0}, {185, 65, 0}, {230, 62, 0}, {170, 70, 0}, {240, 70, 0}}},
        {"on a roof", roof, {200, 55, 0}, 25,
         {{200, 95, 0}, {230, 100, 0}, {170, 90, 0}, {140, 70, 0}, {250, 105, 0}, {200, 130, 0}}},
        {"down a step, bats over it", step, {170, 5, 0}, 20,
         {{200, 40, 0}, {220, 50, 0}, {240, 35, 0}, {210, 70, 0}, {225, 50, 0}, {190, 30, 0}}},
        {"up a step, bats over the low floor", step, {250, 25, 0}, 25,
         {{180, 40, 0}, {190, 60, 0}, {190, 15, 0}, {185, 50, 0}, {220, 70, 0}, {260, 80, 0}}},
        {"in a pit, bats over its sides", pit, {200, 5, 0}, 15,
         {{160, 50, 0}, {240, 50, 0}, {150, 60, 0}, {250, 45, 0}, {200, 60, 0}, {170, 70, 0}}},
        {"beside a pit, bats over it", pit, {150, 35, 0}, 20,
         {{200, 40, 0}, {190, 60, 0}, {210, 30, 0}, {180, 20, 0}, {200, 80, 0}, {215, 50, 0}}},
    };
    // clang-format on
    constexpr float kDt = 1.0f / 60.0f;
    constexpr int kSteps = 15 * 60;
    for (const Case& c : cases) {
        testkit::fillTileGrid(bed.tiles, c.rows);
        for (const bool walking : {false, true}) {
            for (const Vec3& start : c.bats) {
                SCOPED_TRACE(testing::Message() << c.name << (walking ? ", walking" : ", still")
                                                << ", bat from (" << start.x << ", " << start.y << ")");
                // Its feet 0.01 inside the top, where the running player's rest.
                testkit::Target* target = bed.spawnTarget(c.target - Vec3{0, 0.01f, 0});
                EnemyBat& b = bat(start);
                // Once it is clear above its target's floor (its origin at least the 2.5 its wing tips
                // reach below it), how deep its drawn body comes down into the floor's top until it
                // leaves that floor. A bat that went behind the floor from its side and comes up out of
                // it behind the wall was never clear above it.
                float deepest = 0.0f;
                bool overFloor = false;
                bool reached = false;
                for (int i = 0; i < kSteps; ++i) {
                    if (walking)
                        target->unit->position.x =
                            c.target.x + c.walk * std::sin(1.2f * static_cast<float>(i) * kDt);
                    bed.step(kDt);
                    ASSERT_FALSE(b.sleeping) << "woken in the first step";
                    reached = reached || target->hits > 0;
                    float top = 0.0f, depth = 0.0f;
                    if (!testkit::batOverFloorTop(b, bed.tiles, bed.engine.renderer->updateCounter, top,
                                                  depth) ||
                        std::fabs(top - c.target.y) > 0.01f) {
                        overFloor = false;
                        continue;
                    }
                    overFloor = overFloor || b.unit->position.y - top >= 2.5f;
                    if (overFloor) deepest = std::max(deepest, depth);
                }
                EXPECT_TRUE(reached) << "it never came within reach of its target";
                EXPECT_LE(deepest, 0.05f) << "drawn sunk into its target's floor";
                b.dead = true;
                target->dead = true;
                bed.step(kDt);
            }
        }
    }
}

TEST_F(CarrierBirdTest, TheSharedHitKillsAtOnceAndABox3Point5AsideMissesInsideTheWidenedBounds) {
    bed.events.addEvent(new testkit::RecordingEvent());
    EnemyBat& b = bat({0, 50, 0});
    b.linkedEvent = 0;
    testkit::StartRecorder recorder;
    // The bat's bounds reach 10 further on each side, so the query asks it; its body is 3 across.
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, {3.5f, 49, -1}, {6, 51, 1}, 1, 0, {}, false),
              0);
    EXPECT_EQ(
        bed.world().hitBox(ThingyGroup::Enemies, nullptr, {-6, 49, -1}, {-3.5f, 51, 1}, 1, 0, {}, false), 0);
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, {-1, 54, -1}, {1, 56, 1}, 1, 0, {}, false),
              0);
    EXPECT_TRUE(recorder.starts.empty());
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, {2.9f, 49, -1}, {6, 51, 1}, 1, 0, {}, false),
              1);
    EXPECT_TRUE(b.dead);
    EXPECT_EQ(recorder.names()[0], "sound hit");
    ASSERT_EQ(recorder.of(Kind::Effect, "animal_death").size(), 1u);
    EXPECT_FLOAT_EQ(recorder.of(Kind::Effect, "animal_death")[0].position.y, 50.0f);
    EXPECT_EQ(b.hit(nullptr, {-1, 49, -1}, {1, 51, 1}, 1, 0, {}), 0) << "dead already";
    EXPECT_EQ(static_cast<testkit::RecordingEvent*>(bed.events.getEvent(0))->spawnDones, 1);
    std::vector<Thingy*> dropped;
    bed.world().collectGroup(ThingyGroup::Props, dropped);
    bed.world().collectGroup(ThingyGroup::Pickups, dropped);
    EXPECT_TRUE(dropped.empty()) << "no blood, no pickup";

    CarrierBird& bird2 = bird({100, 50, 0});
    EXPECT_EQ(bird2.hit(nullptr, {102.9f, 53.9f, 0}, {110, 60, 0}, 1, 0, {}), 1);
    EXPECT_TRUE(bird2.dead);
}

}  // namespace
