// The octo battery: a floor octo's whole cycle under a ceiling at a fixed step (the wind-up a third of
// a second before the take-off at 2 s, the flight at 40, the mid-air turn, the landing 9 below the
// ray's hit point, the rest and the way back with the "…2" names); the side and contact box from the
// spawn rotation; its body box with the 2-unit margin; the travel ends of rays that meet nothing; and
// its death with one notification.
#include "game/enemies/OctoBattery.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

Quat turnAboutZ(float degrees) {
    Quat q;
    Quorvan::quatFromAxisAngle(q, degrees * kPi / 180.0f, Vec3{0, 0, 1});
    return q;
}

// The animations the octo starts itself (their successors follow on their own), each noted with the
// time of the step that started it and the successor it was given.
class AnimationWatch {
  public:
    explicit AnimationWatch(Quorvan::Unit& unit) : unit_(unit) {}

    struct Start {
        std::string name;
        std::string next;
        float time;
    };

    void look(float time) {
        for (const char* name : {"jump1", "airturn1", "land1", "jump2", "airturn2", "land2"}) {
            Quorvan::Animation* a = unit_.skeleton->getAnimation(name);
            ASSERT_NE(a, nullptr) << name;
            const bool on = unit_.skeleton->isPlaying(name) && !a->fadingOut;
            Seen& seen = seen_[name];
            if (on && (!seen.on || a->time < seen.time)) starts.push_back({name, a->nextName, time});
            seen.on = on;
            seen.time = a->time;
        }
    }

    std::vector<Start> starts;

  private:
    struct Seen {
        bool on = false;
        float time = 0;
    };
    Quorvan::Unit& unit_;
    std::map<std::string, Seen> seen_;
};

class OctoTest : public ::testing::Test {
  protected:
    OctoBattery& octo(Vec3 at, Quat rotation = {}) {
        return *bed.spawnAs<OctoBattery>(ThingyType::OctoBattery, "enemies/octo", at, rotation);
    }

    testkit::LevelBed bed;
};

TEST_F(OctoTest, AFloorOctoLeapsToTheCeilingAndBack) {
    // Floor top at 5, the ceiling's underside 60 above the feet at 65.
    testkit::fillTileGrid(bed.tiles, {"###", "...", "...", "...", "...", "...", "...", "###"}, -10, 0);
    OctoBattery& o = octo({0, 5, 0});
    ASSERT_NE(o.unit->skeleton, nullptr);
    EXPECT_EQ(o.side, OctoBattery::kFloor);
    EXPECT_FLOAT_EQ(o.unit->scale.y, 0.6f);
    const float ceilingHit = bed.tiles.raycast({0, 6, 0}, {0, 305, 0}).point.y;
    EXPECT_NEAR(ceilingHit, 65.0f, 0.2f);
    EXPECT_FLOAT_EQ(o.travelMax, ceilingHit - 9.0f);
    EXPECT_NEAR(o.travelMin, 5.0f, 0.2f);
    EXPECT_FLOAT_EQ(o.nextJumpTime, 2.0f);
    EXPECT_TRUE(o.unit->skeleton->isPlaying("idle1"));

    AnimationWatch watch(*o.unit);
    std::vector<float> takeOffs, landings, flightSpeeds;
    for (int i = 0; i < 450; ++i) {
        const float y = o.unit->position.y;
        const bool clinging = Quorvan::vec3Length(o.jumpVelocity) == 0.0f;
        bed.step(kStep);
        watch.look(bed.now());
        const bool flying = Quorvan::vec3Length(o.jumpVelocity) > 0.0f;
        if (clinging && flying) takeOffs.push_back(bed.now());
        if (!clinging && !flying) landings.push_back(bed.now());
        if (!clinging && flying) flightSpeeds.push_back((o.unit->position.y - y) / kStep);
        // The contact box is the start side's wherever it clings.
        EXPECT_FLOAT_EQ(o.boxMin.y, 2.0f);
        EXPECT_FLOAT_EQ(o.boxMax.y, 7.0f);
    }
    ASSERT_EQ(takeOffs.size(), 2u);
    ASSERT_EQ(landings.size(), 2u);
    const float takeOff = takeOffs[0], landing = landings[0], takeOffBack = takeOffs[1], home = landings[1];
    EXPECT_NEAR(takeOff, 2.0f, kStep + 1e-4f);
    EXPECT_NEAR(landing - takeOff, (o.travelMax - o.travelMin) / 40.0f, kStep + 1e-4f);
    EXPECT_NEAR(takeOffBack - landing, 2.0f, kStep + 1e-4f);
    EXPECT_NEAR(home - takeOffBack, (o.travelMax - o.travelMin) / 40.0f, kStep + 1e-4f);
    for (float v : flightSpeeds) EXPECT_NEAR(std::abs(v), 40.0f, 0.05f);
    EXPECT_EQ(o.side, OctoBattery::kFloor);
    EXPECT_FLOAT_EQ(o.unit->position.y, o.travelMin);
    EXPECT_TRUE(Quorvan::quatIsIdentity(o.unit->rotation));  // the turns are the animations'

    struct Want {
        const char* name;
        const char* next;
        float time;  // when it starts, to within a step
    };
    const float middleUp = takeOff + ((o.travelMin + o.travelMax) / 2 - o.travelMin) / 40.0f;
    const float middleDown = takeOffBack + (o.travelMax - (o.travelMin + o.travelMax) / 2) / 40.0f;
    const Want wants[] = {
        {"jump1", "air11", 2.0f - 1.0f / 3.0f},
        {"airturn1", "air21", middleUp},
        {"land1", "idle2", landing},
        {"jump2", "air12", takeOffBack - 1.0f / 3.0f},
        {"airturn2", "air22", middleDown},
        {"land2", "idle1", home},
    };
    ASSERT_EQ(watch.starts.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(wants[i].name);
        EXPECT_EQ(watch.starts[i].name, wants[i].name);
        EXPECT_EQ(watch.starts[i].next, wants[i].next);
        EXPECT_NEAR(watch.starts[i].time, wants[i].time, 2 * kStep);
    }
}

TEST_F(OctoTest, ItsSideAndContactBoxFollowItsSpawnRotation) {
    testkit::fillTileGrid(bed.tiles, {"#.........#"}, -50, 0);
    struct Case {
        const char* what;
        float degrees;  // the spawn rotation about z
        int side;
        Vec3 boxMin, boxMax;
        float travelMin, travelMax;  // for the walls of this grid: faces at -45 and 45
    };
    const Case cases[] = {
        {"on the left wall", -90, OctoBattery::kWallLeft, {2, -3, -14}, {7, 3, 14}, -45.1f, 45.1f - 9},
        {"on the right wall", 90, OctoBattery::kWallRight, {-11, -3, -14}, {-2, 3, 14}, -45.1f + 9, 45.1f},
        {"on a ceiling", 180, OctoBattery::kCeiling, {-3, -7, -14}, {3, -2, 14}, 0, 0},
        {"turned toward the viewer", 0, OctoBattery::kFloor, {-3, 2, -14}, {3, 7, 14}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OctoBattery& o = octo({0, 0, 0}, turnAboutZ(c.degrees));
        EXPECT_EQ(o.side, c.side);
        EXPECT_EQ(o.startSide, c.side);
        for (int a = 0; a < 3; ++a) {
            const float* got[2] = {&o.boxMin.x, &o.boxMax.x};
            const float* want[2] = {&c.boxMin.x, &c.boxMax.x};
            EXPECT_FLOAT_EQ(got[0][a], want[0][a]) << a;
            EXPECT_FLOAT_EQ(got[1][a], want[1][a]) << a;
        }
        if (c.side == OctoBattery::kWallLeft || c.side == OctoBattery::kWallRight) {
            EXPECT_NEAR(o.travelMin, c.travelMin, 1e-3f);
            EXPECT_NEAR(o.travelMax, c.travelMax, 1e-3f);
        }
        o.dead = true;
        bed.step(kStep);
    }
    // Placed facing the viewer (its up axis along z) it takes the left wall's side.
    Quat towardViewer;
    Quorvan::quatFromAxisAngle(towardViewer, kPi / 2, Vec3{1, 0, 0});
    EXPECT_EQ(octo({0, 0, 0}, towardViewer).side, OctoBattery::kWallLeft);
}

TEST_F(OctoTest, WithNothingWithin300ItStopsAtTheRaysEnd) {
    // A wall octo far beyond x 1000 and a floor octo below 0: each flies 300 at most, not to 0 or 1000.
    struct Case {
        Vec3 at;
        float degrees;
        float travelMin, travelMax;
    };
    const Case cases[] = {
        {{1500, 20, 0}, -90, 1200, 1800 - 9},
        {{1500, 20, 0}, 90, 1200 + 9, 1800},
        {{0, -400, 0}, 0, -700, -100 - 9},
    };
    for (const Case& c : cases) {
        OctoBattery& o = octo(c.at, turnAboutZ(c.degrees));
        EXPECT_FLOAT_EQ(o.travelMin, c.travelMin);
        EXPECT_FLOAT_EQ(o.travelMax, c.travelMax);
        const Vec3 start = o.unit->position;
        bed.run(2.1f, kStep);
        EXPECT_LT(Quorvan::vec3Length(o.unit->position - start), 40.0f * 0.1f + 0.1f);  // a step's flight
        bed.run(8.0f, kStep);
        EXPECT_NEAR(Quorvan::vec3Length(o.unit->position - start), 291.0f, 1e-2f);
        EXPECT_EQ(Quorvan::vec3Length(o.jumpVelocity), 0.0f);
        o.dead = true;
        bed.step(kStep);
    }
}

TEST_F(OctoTest, TakesFiveHitsInItsBodyBoxAndItsMarginThenExplodes) {
    testkit::StartRecorder recorder;
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    OctoBattery& o = octo({100, 100, 0});
    o.linkedEvent = 0;
    const ThingyRef ref = bed.world().ref(&o);
    const Vec3 p = o.unit->position;
    struct Case {
        const char* what;
        Vec3 min, max;
        int answer;
    };
    // The contact box spans x -3..3 and y 2..7 about it; the body reaches 2 further.
    const Case cases[] = {
        {"in the margin on the right", {4.9f, 4, 0}, {6, 5, 0}, 1},
        {"beyond the margin", {5.0f, 4, 0}, {6, 5, 0}, 0},
        {"in the margin below", {-1, -1, 0}, {1, 0.1f, 0}, 1},
        {"below the margin", {-1, -1, 0}, {1, 0, 0}, 0},
        {"in the middle", {-1, 4, -90}, {1, 5, -80}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(o.hit(nullptr, p + c.min, p + c.max, 1, 0, {}), c.answer) << c.what;
    EXPECT_FLOAT_EQ(o.health, 2.0f);
    EXPECT_FLOAT_EQ(o.hitFlash, 1.0f);
    EXPECT_TRUE(recorder.of(Kind::Effect, "bomb1_explosion").empty());
    EXPECT_EQ(o.hit(nullptr, p, p + Vec3{1, 5, 0}, 2, 0, {}), 1);
    EXPECT_TRUE(o.dead);
    ASSERT_EQ(recorder.of(Kind::Effect, "bomb1_explosion").size(), 1u);
    EXPECT_EQ(event->spawnDones, 1);
    // A second shot in the same step finds it dead: no second death.
    EXPECT_EQ(o.hit(nullptr, p, p + Vec3{1, 5, 0}, 2, 0, {}), 0);
    EXPECT_EQ(recorder.of(Kind::Effect, "bomb1_explosion").size(), 1u);
    EXPECT_EQ(event->spawnDones, 1);
    EXPECT_EQ(recorder.of(Kind::Sound, "hit").size(), 4u);
    bed.step(kStep);
    EXPECT_EQ(bed.world().resolve(ref), nullptr);
}

TEST_F(OctoTest, HurtsAPlayerInItsContactBox) {
    testkit::Target* player = bed.spawnTarget({100, 103, 0}, {-1, 0, -1}, {1, 1, 1});
    octo({100, 100, 0});
    bed.step(kStep);
    EXPECT_EQ(player->hits, 1);
    EXPECT_FLOAT_EQ(player->damageTaken, 1.0f);
}

}  // namespace
