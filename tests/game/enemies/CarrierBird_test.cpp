// The carrier bird and the bat at a fixed step: the bird's facing and its removal past the far
// screen edge, its rider carried and "fly2" taking over once at the wing beat "fly" had reached;
// the bat waking at 79.9 and not 80, coasting within 15 and at 15 but steering at 15.1, coming up to
// 50 in its chase, dodging into depth behind walls (away from the camera, so that over the floor it
// shows above it) by each of its five looks for a wall, and swooping at a player on the floor
// without its drawn body dipping into the floor's top; woken about the running player over every
// kind of floor he stands on or is below, each striking him, never drawn sunk into his floor and
// never long out of his reach; the hit they share, which a box 3.5 to the side misses inside the
// bat's widened bounds; a hanging bandit and its bird, either of which may go first.
#include "game/enemies/CarrierBird.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/EnemyBat.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileDef.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/RailThingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/PlayerCartState.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/RowNames.h"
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
    view.position = Vec3{20, 30, GameCamera::kFollowDistance};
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

// What he stands on or under: tiles, or a carrier of his own.
enum class Under { kTiles, kPlatform, kLift, kCircling, kPlank, kLog, kCart };
struct FloorCase {
    const char* name;
    std::vector<std::string> rows;
    Under under;
    Vec3 feet;   // where he stands (on a platform, its top where it starts)
    float move;  // how far he walks (or his platform or cart goes) to each side; 0 he stands
    float over;  // under a top, how far above his feet that top lies: the bats start over it
};

// A failing row names its floor, not the record's bytes.
void PrintTo(const FloorCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<FloorCase> floorCases() {
    // 40 columns from x 0 (cells 10 wide about x = 10 i) over the ground row, whose top is y 5; a fill
    // puts a character over columns x0..x1 and rows y0..y1 counted up from the ground's.
    struct Fill {
        char c;
        int x0, x1, y0, y1;
    };
    auto layout = [](std::initializer_list<Fill> fills) {
        std::vector<std::string> rows(10, std::string(40, '.'));
        rows.back() = std::string(40, '#');
        for (const Fill& f : fills)
            for (int y = f.y0; y <= f.y1; ++y)
                for (int x = f.x0; x <= f.x1; ++x)
                    rows[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)] = f.c;
        return rows;
    };
    const Fill ledge{'#', 20, 30, 5, 5};
    const Fill wayLedge{'T', 20, 30, 5, 5};
    const Fill roof{'#', 10, 30, 4, 5};
    const Fill step{'#', 20, 39, 1, 2};
    const Fill pitLeft{'#', 0, 17, 1, 3}, pitRight{'#', 23, 39, 1, 3};
    const Fill ladder{'H', 20, 20, 1, 3}, ladderTop{'T', 20, 20, 4, 4};
    // clang-format off
    return {
        {"on the ground", layout({}), Under::kTiles, {200, 5, 0}, 25, 0},
        {"on the ground, still", layout({}), Under::kTiles, {200, 5, 0}, 0, 0},
        {"on a ledge", layout({ledge}), Under::kTiles, {250, 55, 0}, 25, 0},
        {"under a ledge", layout({ledge}), Under::kTiles, {250, 5, 0}, 25, 50},
        {"on a roof", layout({roof}), Under::kTiles, {200, 55, 0}, 25, 0},
        {"under a roof", layout({roof}), Under::kTiles, {200, 5, 0}, 25, 50},
        {"up a step", layout({step}), Under::kTiles, {250, 25, 0}, 25, 0},
        {"down a step", layout({step}), Under::kTiles, {170, 5, 0}, 15, 0},
        {"in a pit", layout({pitLeft, pitRight}), Under::kTiles, {200, 5, 0}, 12, 0},
        {"beside a pit", layout({pitLeft, pitRight}), Under::kTiles, {150, 35, 0}, 20, 0},
        {"on a one-way ledge", layout({wayLedge}), Under::kTiles, {250, 55, 0}, 25, 0},
        {"on a one-way ledge, still", layout({wayLedge}), Under::kTiles, {250, 55, 0}, 0, 0},
        {"under a one-way ledge", layout({wayLedge}), Under::kTiles, {250, 5, 0}, 25, 50},
        {"on a low one-way ledge", layout({{'T', 20, 30, 2, 2}}), Under::kTiles, {250, 25, 0}, 25, 0},
        {"on planks over a gap", layout({{'T', 18, 22, 0, 0}}), Under::kTiles, {200, 5, 0}, 25, 0},
        {"on planks over a gap, still", layout({{'T', 18, 22, 0, 0}}), Under::kTiles, {200, 5, 0}, 0, 0},
        {"on a ladder's top", layout({ladder, ladderTop}), Under::kTiles, {200, 45, 0}, 0, 0},
        {"at the foot of a ladder", layout({ladder, ladderTop}), Under::kTiles, {200, 5, 0}, 0, 40},
        {"on a platform", layout({}), Under::kPlatform, {200, 35, 0}, 0, 0},
        {"on a moving platform", layout({}), Under::kPlatform, {200, 35, 0}, 40, 0},
        {"under a platform", layout({}), Under::kPlatform, {200, 5, 0}, 0, 30},
        {"on a lift", layout({}), Under::kLift, {200, 40, 0}, 25, 0},
        {"on a circling platform", layout({}), Under::kCircling, {200, 100, 0}, 0, 0},
        {"on a swinging plank", layout({}), Under::kPlank, {200, 40, 0}, 0, 0},
        {"on a log", layout({}), Under::kLog, {200, 35, 0}, 0, 0},
        {"in a cart", layout({}), Under::kCart, {200, 10, 0}, 0, 0},
        {"in a rolling cart", layout({}), Under::kCart, {200, 10, 0}, 25, 0},
    };
    // clang-format on
}

// The running player as the bats find him, who keeps the strikes that reach his body in each step:
// those his own hit takes, though he refuses them all while his flash lasts.
class StruckPlayer : public PlayerStandard {
  public:
    using PlayerStandard::PlayerStandard;
    int hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 direction) override {
        Vec3 lo, hi;
        bodyBox(lo, hi);
        if (bodyBoxStruck(BodyBox{lo, hi}, boxMin, boxMax)) strikers.push_back(attacker);
        return PlayerStandard::hit(attacker, boxMin, boxMax, damage, kind, direction);
    }
    std::vector<const Thingy*> strikers;
};

class BatOverThePlayersFloor : public ::testing::TestWithParam<FloorCase> {
  protected:
    testkit::ClassOverride players_{ThingyType::PlayerStandard,
                                    [](Quorvan::Unit* u) -> Thingy* { return new StruckPlayer(u); }};
};

// A flock of bats woken about the running player over every kind of floor he may stand on (solid
// ground, ledges and roofs, steps and pits; one-way ledges and planks, a ladder's top; platforms
// still, moving, circling, swinging and rolling, a lift; a cart) at heights from 5 to 100, and under a
// ledge, a roof, a one-way ledge, a ladder's top and a platform, standing still or walking to and fro
// (his platform or his cart moving), each floor a row: each bat strikes him (its contact reaches his
// body, not merely comes near it), in the last ten seconds too (not one that struck him as it woke
// and then came to rest beside him on his floor), none is drawn sunk into the floor he stands on
// once it has been clear above it, and over the last ten seconds of fifteen none stays out of reach
// of its target (15 of the point 10 above his feet, where it stops steering) for more than five: a
// bat held on a top out of his reach, or one that reached him once and then rested, would.
TEST_P(BatOverThePlayersFloor, EveryAwakeBatStrikesHimStaysWithinReachAndNeverSinksIntoHisFloor) {
    const FloorCase& c = GetParam();
    constexpr float kDt = 1.0f / 60.0f;
    constexpr int kSteps = 15 * 60;
    constexpr int kWatched = 10 * 60;     // the last ten seconds
    constexpr int kLongestAway = 5 * 60;  // out of reach of its target
    testkit::PlayerLevel level(
        c.rows, 0.0f, 0.0f, testkit::kWideBoundsEvents,
        {"enemies/bat", "platforms/platform", "tiles/cave/rotplatform", "platforms/log", "minecart"});
    World& world = level.world();
    Thingy* carrier = nullptr;
    Vec3 feet = c.feet;
    if (c.under == Under::kPlatform || c.under == Under::kLift) {
        // Its top 5 above its unit, at the middle of its path (20 a second) when it moves.
        Quat turn;
        if (c.under == Under::kLift) Quorvan::quatFromAxisAngle(turn, 1.5707963f, Vec3{0, 0, 1});
        const Vec3 path = c.under == Under::kLift ? Vec3{0, c.move, 0} : Vec3{c.move, 0, 0};
        const Vec3 at = c.feet + Vec3{-5, c.over - 5, 0} - path;
        carrier = world.spawnThingy(ThingyType::MovingPlatform, "platforms/platform", at, turn);
        carrier->setParam(0, 2.0f * c.move);
        if (c.move > 0.0f) carrier->setParam(4, 20.0f);
        carrier->setParam(2, 0.5f);
    } else if (c.under == Under::kCircling) {
        // Circles of 35 about a centre 40 under his feet (its top 5 over the circle), one in 12 s.
        carrier = world.spawnThingy(ThingyType::CircleingPlatform, "platforms/platform",
                                    c.feet - Vec3{0, 40, 0}, Quat{});
        carrier->setParam(1, 12.0f);
    } else if (c.under == Under::kPlank) {
        // A plank 50 long and 20 thick about its pivot, swinging under his weight.
        carrier = world.spawnThingy(ThingyType::RotatingPlatform, "tiles/cave/rotplatform",
                                    c.feet - Vec3{0, 10, 0}, Quat{});
    } else if (c.under == Under::kLog) {
        carrier =
            world.spawnThingy(ThingyType::CylinderPlatform, "platforms/log", c.feet - Vec3{0, 15, 0}, Quat{});
    } else if (c.under == Under::kCart) {
        auto* rail = static_cast<RailThingy*>(world.spawnThingy(ThingyType::RailThingy, "", Vec3{}, Quat{}));
        rail->addPoint(0, c.feet.y - 5, 0);
        rail->addPoint(400, c.feet.y - 5, 0);
        carrier = world.spawnThingy(ThingyType::Minecart, "minecart", c.feet, Quat{});
        feet += Vec3{0, 9, 0};  // dropped into its seat
    }
    auto* struckPlayer = dynamic_cast<StruckPlayer*>(&level.spawn(feet));
    ASSERT_NE(struckPlayer, nullptr);
    StruckPlayer& player = *struckPlayer;
    level.hold(Vec3{});
    level.steps(30, kDt);  // landed and standing, or seated
    ASSERT_EQ(player.stateIndex,
              c.under == Under::kCart ? PlayerStandard::kInCart : PlayerStandard::kOnGround);
    const bool onCarrier = c.under != Under::kTiles && c.under != Under::kCart && c.over == 0.0f;
    ASSERT_EQ(player.standingPlatform() != nullptr, onCarrier);
    // Bats every 20 over the open cells above him (above the top he is under) within 80 of his
    // feet, so that each wakes in the first step.
    const Vec3 start = player.unit->position;
    std::vector<EnemyBat*> bats;
    for (float dy = c.over + 10.0f; dy < 80.0f; dy += 20.0f)
        for (float dx = -60.0f; dx <= 60.0f; dx += 20.0f) {
            const Vec3 at = start + Vec3{dx, dy, 0};
            if (Quorvan::vec3Length(at - start) >= 79.0f ||
                level.tiles().getTileAt(at.x, at.y, 0.0f, kTileAny))
                continue;
            bats.push_back(
                static_cast<EnemyBat*>(world.spawnThingy(ThingyType::EnemyBat, "enemies/bat", at, Quat{})));
        }
    ASSERT_GE(bats.size(), 5u);
    float stick = 1.0f;
    // Per bat: how deep its drawn body came into his floor once it had been clear above it, whether
    // it is over that floor now and was clear above it since it came over it, and the step it was
    // last within reach of its target, and the steps it struck him in.
    std::vector<float> deepest(bats.size(), 0.0f);
    std::vector<bool> overFloor(bats.size(), false);
    std::vector<int> lastReached(bats.size(), kSteps - kWatched), longestAway(bats.size(), 0);
    std::vector<int> strikes(bats.size(), 0), lateStrikes(bats.size(), 0);
    for (int i = 0; i < kSteps; ++i) {
        player.hitFlash = 1.0f;  // never hurt, so he stays where he stands
        player.strikers.clear();
        const float x = c.under == Under::kCart ? carrier->unit->position.x : player.unit->position.x;
        if (x > start.x + c.move) stick = -1.0f;
        if (x < start.x - c.move) stick = 1.0f;
        if (c.under == Under::kTiles && c.move > 0.0f) level.hold(Vec3{stick, 0, 0});
        if (c.under == Under::kCart) {
            // Held to a crawl (the cart drives itself toward 100 a second by 100 a second squared).
            auto& cart = *static_cast<PlayerCartState*>(player.states[PlayerStandard::kInCart]);
            cart.cartVelocity.x = (c.move > 0.0f ? 15.0f * stick : 0.0f) - 100.0f * kDt;
        }
        level.step(kDt);
        const int counter = Quorvan::gManagers->renderer->updateCounter;
        const testkit::PlayersFloor floor = testkit::playersFloor(player, level.tiles());
        ASSERT_NE(floor.kind, testkit::PlayersFloor::kNone) << "step " << i << ": he left his floor";
        const Vec3 target = player.unit->position + Vec3{0, 10, 0};
        for (std::size_t k = 0; k < bats.size(); ++k) {
            EnemyBat& b = *bats[k];
            ASSERT_FALSE(b.sleeping) << "woken in the first step";
            const Vec3 at = b.unit->position;
            const int struck =
                static_cast<int>(std::count(player.strikers.begin(), player.strikers.end(), &b));
            strikes[k] += struck;
            if (i >= kSteps - kWatched) lateStrikes[k] += struck;
            // In the play plane: it strikes through whatever depth it flies at.
            if (i >= kSteps - kWatched) {
                if (std::hypot(at.x - target.x, at.y - target.y) <= 15.0f) lastReached[k] = i;
                longestAway[k] = std::max(longestAway[k], i - lastReached[k]);
            }
            float depth = 0.0f;
            if (!testkit::batOverPlayersFloor(b, floor, level.tiles(), counter, depth)) {
                overFloor[k] = false;
                continue;
            }
            // A bat that came to it from the side or from below was never clear above it.
            overFloor[k] = overFloor[k] || at.y - floor.top >= 2.5f;
            if (overFloor[k]) deepest[k] = std::max(deepest[k], depth);
        }
    }
    for (std::size_t k = 0; k < bats.size(); ++k) {
        const Vec3 from = bats[k]->unit->position - player.unit->position;
        SCOPED_TRACE(testing::Message()
                     << "bat " << k << ", now (" << from.x << ", " << from.y << ") from his feet");
        EXPECT_LE(deepest[k], 0.05f) << "drawn sunk into the floor he stands on";
        EXPECT_LE(longestAway[k], kLongestAway)
            << "out of reach of its target for " << longestAway[k] << " steps";
        EXPECT_GT(strikes[k], 0) << "it never struck him";
        EXPECT_GT(lateStrikes[k], 0) << "it struck him only in the first five seconds";
    }
}

INSTANTIATE_TEST_SUITE_P(FloorKinds, BatOverThePlayersFloor, ::testing::ValuesIn(floorCases()),
                         [](const auto& info) { return testkit::rowName(info.param.name); });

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
