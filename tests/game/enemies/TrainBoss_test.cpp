// The locomotive boss at 1/60 s on its own mesh: dormant with its wheels turning and its pistons
// and head masks set up; the intro's timeline; the drive between 30 and 60 with the arena's framing;
// the attack choice; the belly fire's bomb at the idle seam; the punch's boxes and combo; the
// armour that spends a shot before the head behind it; the killing hit and the death's timeline;
// and a unit without a skeleton that fights and dies all the same.
#include "game/enemies/TrainBoss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/FireBallCannonShot.h"
#include "game/enemies/TrainBomb.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/SceneKit.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/StepTiming.h"

using Quorvan::kPi;

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;
const Vec3 kOrigin{100, 5, 0};

Quat turnOf(const Quorvan::Bone& bone) {
    return bone.modelRotation;
}

class TrainBossTest : public ::testing::Test {
  protected:
    TrainBossTest() { bed.events.addEvent(new testkit::RecordingEvent()); }

    // The draws from now on, until unscript().
    void script(std::vector<int> draws) {
        if (!draws_) draws_.emplace();
        draws_->script(std::move(draws));
    }
    void unscript() { draws_.reset(); }
    size_t drawn() const { return draws_ ? draws_->drawn() : 0; }
    TrainBoss& boss(Vec3 at = kOrigin, const char* mesh = "bosses/trainboss") {
        auto* b = bed.spawnAs<TrainBoss>(ThingyType::TrainBoss, mesh, at);
        b->linkedEvent = 0;
        return *b;
    }
    // In the drive, its first wait long enough for the test, its pose the bind pose.
    TrainBoss& fighting(Vec3 at = kOrigin) {
        TrainBoss& b = boss(at);
        b.frame.state = BossState::Wait;
        b.frame.stateTime = 100.0f;
        return b;
    }
    testkit::StandInPlayer& player(float x, float y = 5) {
        return *static_cast<testkit::StandInPlayer*>(
            bed.spawn(ThingyType::PlayerStandard, "player", Vec3{x, y, 0}));
    }
    int told() { return static_cast<testkit::RecordingEvent*>(bed.events.events[0])->spawnDones; }
    // The hit of a small shot centred on the point.
    int shoot(TrainBoss& b, Vec3 at) {
        return b.hit(nullptr, at - Vec3{1, 1, 1}, at + Vec3{1, 1, 1}, 1.0f, 0, Vec3{1, 0, 0});
    }
    // A point on the head's exposed front: inside its box, left of the armour.
    Vec3 headFront(const TrainBoss& b) {
        const Vec3 head = b.bonePoint(b.headBone), body = b.bonePoint(b.bodyBone);
        const Vec3 p = head + Vec3{-9, 2, 0};
        EXPECT_LT(p.x - body.x, -10.0f) << "the mesh's head lies in front of its armour";
        return p;
    }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    testkit::StartRecorder recorder;
    std::optional<testkit::ScriptedDraws> draws_;
};

TEST_F(TrainBossTest, WaitsDormantWithItsPistonsWheelsAndHeadMasksSetUp) {
    TrainBoss& b = boss();
    EXPECT_FLOAT_EQ(b.health, 60.0f);
    EXPECT_FLOAT_EQ(b.maxHealth, 60.0f);
    EXPECT_FLOAT_EQ(b.colour[0], 0.82f);
    EXPECT_FLOAT_EQ(b.partColour[1], 0.85f);
    EXPECT_FLOAT_EQ(b.boxOffset.y, 80.0f);
    EXPECT_FLOAT_EQ(b.boxHalfExtents.y, 200.0f);
    EXPECT_FALSE(b.frame.healthBar->visible);
    Quorvan::Skeleton* skeleton = b.unit->skeleton;
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->timer, bed.bossTimer);
    EXPECT_TRUE(skeleton->activeAnimations.empty()) << "it starts no animation";
    EXPECT_EQ(b.bodyBone, 0);
    EXPECT_EQ(b.unit->findBone("root"), 0);
    for (int i = 0; i < TrainBoss::kWheels; ++i) EXPECT_GE(b.wheelBones[i], 0) << i;
    EXPECT_GE(b.headBone, 0);
    EXPECT_GE(b.handBone, 0);
    EXPECT_GE(b.forearmBone, 0);

    // Sixteen constraints, each piston's halves aiming at each other, the first pair the left hip's.
    ASSERT_EQ(skeleton->constraints.size(), 16u);
    EXPECT_EQ(skeleton->constraints[0].bone, skeleton->findBone("root|l_hip|l_knee|l_knee_w|l_hip_leg_low"));
    EXPECT_EQ(skeleton->constraints[0].target, skeleton->findBone("root|l_hip|l_hip_w|l_hip_leg_up"));
    for (size_t i = 0; i < 16; i += 2) {
        EXPECT_GE(skeleton->constraints[i].bone, 0);
        EXPECT_GE(skeleton->constraints[i].target, 0);
        EXPECT_EQ(skeleton->constraints[i].bone, skeleton->constraints[i + 1].target);
        EXPECT_EQ(skeleton->constraints[i].target, skeleton->constraints[i + 1].bone);
    }
    // The head's animations: layer 1, masked everywhere but the neck and what hangs from it.
    for (const char* name : {"mouth_fire", "to_mouth_fire"}) {
        Quorvan::Animation* head = skeleton->getAnimation(name);
        ASSERT_NE(head, nullptr) << name;
        EXPECT_EQ(head->layer, 1);
        EXPECT_NE(head->trackMask[0], 0);
        EXPECT_NE(head->trackMask[static_cast<size_t>(b.wheelBones[0])], 0);
        for (const char* free : {"root|neck", "root|neck|head", "root|neck|head|jaw"})
            EXPECT_EQ(head->trackMask[static_cast<size_t>(skeleton->findBone(free))], 0) << free;
    }

    // Dormant: the wheels turn and reach the posed skeleton; each piston half, hanging from a wheel
    // that turns, still points its x axis at its partner. No hit counts, no contact hurts.
    testkit::StandInPlayer& p = player(kOrigin.x);
    bed.step(kStep);
    for (const Quorvan::BoneConstraint& c : skeleton->constraints) {
        const Quorvan::Bone& half = skeleton->bones[static_cast<size_t>(c.bone)];
        const Quorvan::Bone& partner = skeleton->bones[static_cast<size_t>(c.target)];
        Vec3 toPartner = partner.modelPosition - half.modelPosition, axis;
        toPartner.z = 0;
        Quorvan::vec3Normalize(toPartner);
        Quorvan::quatAxisX(axis, half.modelRotation);
        EXPECT_NEAR(Quorvan::vec3Dot(axis, toPartner), 1.0f, 1e-3f) << skeleton->data->boneNames[c.bone];
    }
    // Wheel i starts at i pi / 2 and turns toward 3 pi, wrapping past 2 pi.
    EXPECT_NEAR(b.wheelAngles[0], 15.0f * kStep, 1e-5f);
    EXPECT_NEAR(b.wheelAngles[2], kPi + 15.0f * kStep, 1e-5f);
    EXPECT_NEAR(b.wheelAngles[4], 15.0f * kStep, 1e-4f);
    for (int i : {0, 2, 4, 7}) {
        Quat turn;
        Quorvan::quatFromAxisAngle(turn, b.wheelAngles[i], Vec3{0, 0, 1});
        const Quat posed = turnOf(skeleton->bones[static_cast<size_t>(b.wheelBones[i])]);
        EXPECT_NEAR(std::fabs(Quorvan::detail::quatDot(posed, turn)), 1.0f, 1e-4f) << i;
    }
    EXPECT_EQ(shoot(b, headFront(b)), 0);
    EXPECT_FLOAT_EQ(b.health, 60.0f);
    EXPECT_TRUE(p.hits.empty());
}

TEST_F(TrainBossTest, TheWheelsFollowTheDriveAndTheClampKeepsTheSpeed) {
    struct Case {
        float vx;
        float legStep, armStep;  // per second
    };
    for (const Case& c : {Case{0, 15, 20}, Case{-60, 12, 17}, Case{60, 18, 23}}) {
        SCOPED_TRACE(c.vx);
        TrainBoss& b = boss();
        b.velocity.x = c.vx;
        // From the second update on every wheel lies in 0..2 pi and turns forward.
        bed.step(kStep);
        const float leg = b.wheelAngles[1], arm = b.wheelAngles[9];
        bed.step(kStep);
        EXPECT_NEAR(std::fmod(b.wheelAngles[1] - leg + 2 * kPi, 2 * kPi), c.legStep * kStep, 1e-4f);
        EXPECT_NEAR(std::fmod(b.wheelAngles[9] - arm + 2 * kPi, 2 * kPi), c.armStep * kStep, 1e-4f);
        // Dormant, at its left limit: it stays there and keeps its speed.
        EXPECT_GE(b.unit->position.x, kOrigin.x);
        EXPECT_LE(b.unit->position.x, kOrigin.x + 100.0f);
        EXPECT_FLOAT_EQ(b.velocity.x, c.vx);
        b.dead = true;
        bed.step(kStep);
    }
}

TEST_F(TrainBossTest, TheIntroRollsInTransformsShowsTheBarAndLastsAbout7_35s) {
    TrainBoss& b = boss();
    b.activate();
    ASSERT_EQ(b.frame.state, BossState::Intro);
    EXPECT_NE(bed.gameTimer->paused, 0.0f);
    EXPECT_NE(bed.playerTimer->paused, 0.0f);
    b.activate();
    EXPECT_EQ(b.frame.state, BossState::Intro) << "a second activation changes nothing";
    script({0});  // every draw 0: the first wait is the shortest at full health, 1.1 s
    int steps = 0, toTransform = -1, toBar = -1;
    while (b.frame.state == BossState::Intro && steps < 1000) {
        bed.step(kStep);
        ++steps;
        if (toTransform < 0 && b.unit->skeleton->isPlaying("transform")) toTransform = steps;
        if (toBar < 0 && b.frame.healthBar->visible) toBar = steps;
        if (b.frame.state == BossState::Intro) {
            EXPECT_NE(bed.gameTimer->paused, 0.0f);
        }
    }
    EXPECT_NEAR(toTransform * kStep, 0.5f, 2 * kStep);
    EXPECT_NEAR(toBar * kStep, 0.5f + 4.85f + 0.2f, 3 * kStep);
    EXPECT_NEAR(steps * kStep, 7.35f, 3 * kStep);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_TRUE(b.frame.healthBar->visible);
    EXPECT_FLOAT_EQ(bed.gameTimer->paused, 0.0f);
    EXPECT_FLOAT_EQ(bed.playerTimer->paused, 0.0f);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("pose_to_idle"));
    EXPECT_FLOAT_EQ(b.unit->position.x, kOrigin.x + 40.0f) << "it rolled 40 right";
    // The first wait is drawn at full health, and the update that ended the intro counts in it.
    EXPECT_NEAR(b.frame.stateTime, 1.1f + kStep, 1e-5f);
    // The camera's pan ended near its last goal, at the intro's speed.
    EXPECT_NEAR(bed.camera->panTarget.x, kOrigin.x + 30.0f, 0.5f);
    EXPECT_NEAR(bed.camera->panTarget.z, kOrigin.z + 320.0f, 1.0f);
    EXPECT_FLOAT_EQ(bed.camera->panSpeed, 1.0f);
}

TEST_F(TrainBossTest, DrivesBetween30And60AndHoldsTheCameraOnTheArena) {
    const Vec3 origin{100, 5, 10};
    TrainBoss& b = fighting(origin);
    b.unit->position.x = origin.x + 45.0f;
    float lowest = 1e9f, highest = -1e9f, fastest = 0.0f;
    int turns = 0, fullRate = 0;
    float lastVx = 0.0f;
    for (int i = 0; i < 600; ++i) {
        bed.step(kStep);
        EXPECT_LE(std::fabs(b.velocity.x), 60.0f + 1e-3f);
        EXPECT_LE(std::fabs(b.velocity.x - lastVx), 90.0f * kStep + 1e-3f);
        fastest = std::max(fastest, std::fabs(b.velocity.x));
        if (std::fabs(std::fabs(b.velocity.x - lastVx) - 90.0f * kStep) < 1e-3f) ++fullRate;
        if ((b.velocity.x > 0) != (lastVx > 0) && i > 0) ++turns;
        lastVx = b.velocity.x;
        if (i > 120) {
            lowest = std::min(lowest, b.unit->position.x);
            highest = std::max(highest, b.unit->position.x);
        }
    }
    EXPECT_GE(turns, 3);
    // It reaches its 60, and changes speed at 90 a second.
    EXPECT_FLOAT_EQ(fastest, 60.0f);
    EXPECT_GT(fullRate, 0);
    // It turns once it has passed 30 or 60, braking at 90 a second: 20 beyond at the most.
    EXPECT_LT(lowest, origin.x + 30.0f);
    EXPECT_GT(lowest, origin.x + 30.0f - 21.0f);
    EXPECT_GT(highest, origin.x + 60.0f);
    EXPECT_LT(highest, origin.x + 60.0f + 21.0f);
    // One screen centred 60 above the origin, at the distance origin z + 300.
    const float halfHeight = std::tan(30.0f * kPi / 360.0f) * (origin.z + 300.0f);
    const float halfWidth = halfHeight * 16.0f / 9.0f;
    EXPECT_NEAR(bed.camera->boundsMin.x, origin.x - halfWidth, 1e-2f);
    EXPECT_NEAR(bed.camera->boundsMax.x, origin.x + halfWidth, 1e-2f);
    EXPECT_NEAR(bed.camera->boundsMin.y, origin.y + 60.0f - halfHeight, 1e-2f);
    EXPECT_NEAR(bed.camera->boundsMax.y, origin.y + 60.0f + halfHeight, 1e-2f);
    EXPECT_NEAR(bed.camera->panTarget.y, origin.y + 60.0f, 1.0f);
    EXPECT_NEAR(bed.camera->panTarget.z, origin.z + 300.0f, 1.0f);
    EXPECT_FLOAT_EQ(bed.camera->panSpeed, 2.0f);
}

TEST_F(TrainBossTest, ChoosesItsAttackByTheCountersAfterTheMouthFireDraw) {
    struct Case {
        int punches, bellyFires, sinceMouth;
        std::vector<int> draws;
        int attack;
        size_t drawn;
    };
    const Case cases[] = {
        {0, 0, 0, {4}, 5, 1},     // even: a punch; no mouth-fire draw before three attacks
        {0, 0, 2, {3}, 3, 1},     // odd: a belly fire
        {3, 0, 1, {4}, 3, 1},     // three punches in a row: a belly fire
        {0, 3, 1, {3}, 5, 1},     // three belly fires in a row: a punch
        {3, 3, 1, {4}, 5, 1},     // both: the belly fires' rule comes last
        {1, 0, 3, {3}, 4, 1},     // three attacks since the last mouth fire and a draw of 0 mod 3
        {1, 0, 3, {1, 3}, 3, 2},  // the mouth-fire draw lost: the choice draws again
        {0, 2, 5, {2, 4}, 5, 2},
    };
    TrainBoss& b = boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.punches << " " << c.bellyFires << " " << c.sinceMouth);
        b.punchesInARow = c.punches;
        b.bellyFiresInARow = c.bellyFires;
        b.attacksSinceMouthFire = c.sinceMouth;
        script(c.draws);
        EXPECT_EQ(b.chooseAttack(), c.attack);
        EXPECT_EQ(drawn(), c.drawn);
        if (c.attack == 4) {
            EXPECT_EQ(b.punchesInARow + b.bellyFiresInARow + b.attacksSinceMouthFire, 0);
        } else {
            EXPECT_EQ(b.attacksSinceMouthFire, c.sinceMouth + 1);
            EXPECT_EQ(b.punchesInARow, c.attack == 5 ? c.punches + 1 : 0);
            EXPECT_EQ(b.bellyFiresInARow, c.attack == 3 ? c.bellyFires + 1 : 0);
        }
    }
    // Left to the generator: never more than three of a kind in a row.
    unscript();
    int run = 0, most = 0, last = 0;
    for (int i = 0; i < 3000; ++i) {
        const int attack = b.chooseAttack();
        run = attack == last && attack != 4 ? run + 1 : 1;
        most = std::max(most, run);
        last = attack;
    }
    EXPECT_EQ(most, 3);
}

TEST_F(TrainBossTest, WaitsByHealth) {
    TrainBoss& b = boss();
    struct Case {
        float health;
        int draw;
        float wait;  // f + 0.1 .. 4 f + 0.6, f the health fraction
    };
    const Case cases[] = {{60, 0, 1.1f}, {60, 2047, 4.6f}, {15, 0, 0.35f}, {15, 2047, 1.6f}};
    for (const Case& c : cases) {
        b.health = c.health;
        script({c.draw});
        EXPECT_NEAR(b.nextWaitTime(), c.wait, 1e-5f) << c.health << ", draw " << c.draw;
        EXPECT_EQ(drawn(), 1u);
    }
    unscript();
}

TEST_F(TrainBossTest, TheBellyFireWaitsForTheIdleSeamAndDropsABombFromTheHatch) {
    TrainBoss& b = fighting();
    Quorvan::Animation* idle = b.unit->skeleton->playAnimation("idle", 0.0f);
    ASSERT_NE(idle, nullptr);
    bed.step(kStep);
    b.frame.state = TrainBoss::kBellyFire;
    b.frame.stateTime = 0.0f;
    b.frame.step = 0;
    b.velocity.x = 60.0f;
    // Neither faded, nor near its start, end or middle: the attack holds in its first step.
    idle->setTime(0.3f);
    idle->speed = 0.0f;
    bed.step(kStep);
    EXPECT_EQ(b.frame.step, 0);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 0.0f);
    EXPECT_NEAR(b.velocity.x, 60.0f - 450.0f * kStep, 1e-3f) << "it brakes while it waits";
    idle->setTime(idle->length / 2.0f + 0.15f);
    bed.step(kStep);
    EXPECT_EQ(b.frame.step, 1);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("to_belly_fire"));

    std::vector<Thingy*> bombs;
    int steps = 0;
    while (bombs.empty() && steps < 60) {
        bed.step(kStep);
        ++steps;
        bed.world().collectGroup(ThingyGroup::Enemies, bombs);
        std::erase_if(bombs, [](Thingy* t) { return !t || t->typeId != ThingyType::TrainBomb; });
    }
    testkit::expectPassedInStep(steps, 0.3f, kStep);
    ASSERT_EQ(bombs.size(), 1u);
    const TrainBomb& bomb = *static_cast<TrainBomb*>(bombs[0]);
    EXPECT_FLOAT_EQ(bomb.unit->position.z, 0.0f);
    // 150 along its direction, whose height drew up to 0.1 more or less; the bomb has had its first
    // update of gravity in the same pass.
    EXPECT_NEAR(Quorvan::vec3Length(bomb.velocity), 150.0f, 20.0f);
    EXPECT_LT(bomb.velocity.x, 0.0f) << "thrown forward, to the player's side";
    EXPECT_GT(bomb.velocity.y, 100.0f);
    EXPECT_FLOAT_EQ(b.velocity.x, 0.0f);
    const auto flashes = recorder.of(Kind::Effect, "bomb1_explosion");
    ASSERT_EQ(flashes.size(), 1u);
    const Vec3 hatch = b.bonePoint("root|hatch1");
    EXPECT_NEAR(flashes[0].position.x, hatch.x, 6.0f) << "at the hatch, 5 ahead in the body's frame";
    EXPECT_NEAR(flashes[0].position.y, hatch.y, 6.0f);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("belly_fire"));
    int toEnd = 0;
    while (b.frame.state == TrainBoss::kBellyFire && toEnd < 120) {
        bed.step(kStep);
        ++toEnd;
    }
    testkit::expectPassedInStep(toEnd, 0.7f, kStep);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_GE(b.frame.stateTime, 1.1f - 1e-4f);
}

TEST_F(TrainBossTest, TheMouthFireJetsOneFireballAStepFrom0_4To2_0sThenWaitsHalfAsLong) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        recorder.clear();
        TrainBoss& b = fighting();
        b.frame.state = TrainBoss::kMouthFire;
        b.frame.stateTime = 0.0f;
        b.frame.step = 0;
        // The jet leaves the camera as it was: only the wait holds it on the arena.
        bed.camera->setBounds(Vec3{-5, -6, 0}, Vec3{7, 8, 0}, true, nullptr);
        bed.camera->setPanTarget(1, 2, 3, 0.5f);
        bed.step(dt);
        ASSERT_EQ(b.frame.step, 1);
        EXPECT_FLOAT_EQ(b.fireTimer, 0.4f);
        std::uint64_t newest = 0;
        int steps = 0, firstFire = -1, lastFire = -1, fired = 0;
        while (b.frame.state == TrainBoss::kMouthFire && steps < 600) {
            bed.step(dt);
            ++steps;
            int now = 0;
            for (Thingy* t : testkit::liveObjects(ThingyGroup::Bullets))
                if (t->typeId == ThingyType::FireBallCannonShot && t->serial > newest) {
                    newest = t->serial;
                    ++now;
                }
            EXPECT_LE(now, 1) << "step " << steps;
            if (now == 0) continue;
            if (firstFire < 0) firstFire = steps;
            EXPECT_EQ(steps, lastFire < 0 ? firstFire : lastFire + 1) << "one every step once it has begun";
            lastFire = steps;
            fired += now;
        }
        testkit::expectPassedInStep(firstFire, 0.4f, dt);
        EXPECT_EQ(lastFire, steps) << "up to the step that ends the jet";
        testkit::expectPassedInStep(steps, 2.0f, dt);
        EXPECT_EQ(fired, lastFire - firstFire + 1);
        EXPECT_EQ(bed.camera->boundsMin.x, -5.0f);
        EXPECT_EQ(bed.camera->boundsMax.y, 8.0f);
        EXPECT_EQ(bed.camera->panTarget.z, 3.0f);
        EXPECT_EQ(bed.camera->panSpeed, 0.5f);
        ASSERT_EQ(recorder.of(Kind::Sound, "boss2fire").size(), 1u);
        // Then a wait of half the usual length; the head's jet fades out.
        EXPECT_EQ(b.frame.state, BossState::Wait);
        EXPECT_GE(b.frame.stateTime, 0.55f - 1e-4f);
        EXPECT_LE(b.frame.stateTime, 2.3f + 1e-4f);
        const Quorvan::Animation* jet = b.unit->skeleton->getAnimation("mouth_fire");
        EXPECT_FLOAT_EQ(jet->weightRate, -3.0f);
        EXPECT_TRUE(jet->fadingOut);
        for (Thingy* t : testkit::liveObjects(ThingyGroup::Bullets)) t->dead = true;
        b.dead = true;
        bed.step(dt);
    }
}

// One fireball as it leaves, before its first update: at the jaw, at depth 0, 150 along the head's
// y axis lifted forward, size 7 and nine tenths of the game's pace.
TEST_F(TrainBossTest, AFireballLeavesTheJawLargerAndSlower) {
    TrainBoss& b = fighting(Vec3{100, 5, 30});
    Quorvan::Animation* jet = b.unit->skeleton->playAnimation("mouth_fire", 0.0f);
    ASSERT_NE(jet, nullptr);
    jet->setTime(1.2f);
    jet->speed = 0.0f;
    bed.step(kStep);
    script({1024});  // the height's draw in the middle: no change
    b.fireFromJaw();
    unscript();
    std::vector<Thingy*> shots = testkit::liveObjects(ThingyGroup::Bullets);
    ASSERT_EQ(shots.size(), 1u);
    ASSERT_EQ(shots[0]->typeId, ThingyType::FireBallCannonShot);
    const auto& ball = *static_cast<FireBallCannonShot*>(shots[0]);
    EXPECT_FLOAT_EQ(ball.fullSize, 7.0f);
    EXPECT_FLOAT_EQ(ball.timeScale, 0.9f);
    EXPECT_FLOAT_EQ(ball.unit->position.z, 0.0f) << "whatever the boss's depth";
    EXPECT_NEAR(Quorvan::vec3Length(ball.velocity), 150.0f, 1.0f);
    EXPECT_FLOAT_EQ(ball.velocity.z, 0.0f);
    // The jet pose tips the head forward: the fireballs fly toward the player's side, rising.
    EXPECT_LT(ball.velocity.x, -50.0f);
    EXPECT_GT(ball.velocity.y, 30.0f);
    EXPECT_LT(ball.unit->position.x, b.bonePoint(b.headBone).x) << "ahead of the head";
    // The height's draw adds -0.1 (the lowest) to 0.1 (the highest) to the aim's y, after its norming.
    const float middle = 0.2f * 1024 / 2047 - 0.1f;
    for (const auto& [draw, add] : {std::pair{0, -0.1f}, std::pair{2047, 0.1f}}) {
        script({draw});
        b.fireFromJaw();
        unscript();
        const auto& other =
            *static_cast<FireBallCannonShot*>(testkit::liveObjects(ThingyGroup::Bullets).back());
        EXPECT_NEAR(other.velocity.x, ball.velocity.x, 1e-4f) << draw;
        EXPECT_NEAR(other.velocity.y, ball.velocity.y + 150.0f * (add - middle), 1e-3f) << draw;
    }
}

TEST_F(TrainBossTest, ThePunchHurtsAlongTheForearmAndAStrikeEndsTheCombo) {
    for (bool struck : {false, true}) {
        SCOPED_TRACE(struck);
        recorder.clear();
        TrainBoss& b = fighting();
        b.unit->position.x = kOrigin.x + 50.0f;
        testkit::StandInPlayer* p = nullptr;
        if (struck) {
            // A player every query reaches.
            p = &player(kOrigin.x - 100.0f);
            p->boxHalfExtents = Vec3{1000, 1000, 0};
        }
        b.frame.state = TrainBoss::kPunch;
        b.frame.stateTime = 0.0f;
        b.frame.step = 0;
        script({2});  // two more punches after the first
        bed.step(kStep);
        ASSERT_EQ(b.frame.step, 1);
        EXPECT_EQ(b.punchRepeats, 2);
        unscript();
        int steps = 0, charging = 0;
        bool checked = false;
        while (b.frame.state == TrainBoss::kPunch && steps < 600) {
            const Vec3 hand = b.bonePoint(b.handBone), forearm = b.bonePoint(b.forearmBone);
            const bool punching = b.frame.step == 2;
            const float vx = b.velocity.x;
            if (p) p->hits.clear();
            bed.step(kStep);
            ++steps;
            if (std::fabs(b.velocity.x - (vx - 250.0f * kStep)) < 1e-3f) ++charging;
            EXPECT_LE(b.unit->position.x, kOrigin.x + 50.0f);
            if (!p || !punching || checked) continue;
            // The contact box, then six boxes of half size (3, 3, 20): the hand, then from the forearm
            // out to the hand in fifths.
            std::vector<Vec3> centres;
            for (const auto& hit : p->hits)
                if (std::fabs(hit.boxMax.x - hit.boxMin.x - 6.0f) < 1e-3f &&
                    std::fabs(hit.boxMax.z - hit.boxMin.z - 40.0f) < 1e-3f)
                    centres.push_back((hit.boxMin + hit.boxMax) * 0.5f);
            ASSERT_EQ(centres.size(), 6u);
            for (int i = 0; i < 6; ++i) {
                const float s = i == 0 ? 1.0f : 0.2f * static_cast<float>(i);
                const Vec3 expected = forearm * (1.0f - s) + hand * s;
                EXPECT_NEAR(centres[static_cast<size_t>(i)].x, expected.x, 1e-3f) << i;
                EXPECT_NEAR(centres[static_cast<size_t>(i)].y, expected.y, 1e-3f) << i;
            }
            EXPECT_EQ(b.punchRepeats, 0) << "a strike ends the combo";
            checked = true;
        }
        EXPECT_EQ(b.frame.state, BossState::Wait);
        EXPECT_EQ(checked, struck);
        // Three punches, or one when the first strikes; the load sound before the first and before
        // each repeat, at 0.8 s of the punch before it.
        const size_t punches = struck ? 1 : 3;
        EXPECT_EQ(recorder.of(Kind::Sound, "boss2punch").size(), punches);
        EXPECT_EQ(recorder.of(Kind::Sound, "boss2punchload").size(), punches);
        EXPECT_NEAR(steps * kStep, 0.5f + 0.98f * static_cast<float>(punches), 0.1f);
        // It charged left, speeding up at 250 a second, to 25 right of its origin and braked to a stop
        // just past it.
        EXPECT_GT(charging, 0);
        EXPECT_LE(b.unit->position.x, kOrigin.x + 25.0f);
        EXPECT_GT(b.unit->position.x, kOrigin.x + 15.0f);
        EXPECT_TRUE(b.unit->skeleton->isPlaying("idle"));
        b.dead = true;
        if (p) p->dead = true;
        bed.step(kStep);
    }
}

TEST_F(TrainBossTest, AShotInTheArmourIsSpentBeforeTheHeadBehindIt) {
    TrainBoss& b = fighting();
    bed.step(kStep);
    auto* behind = static_cast<testkit::StandInEnemy*>(bed.spawn(testkit::kStandInEnemyType, "", kOrigin));
    const Vec3 body = b.bonePoint(b.bodyBone), head = headFront(b);
    // Centred in the armour, wide enough to cover the head and the enemy too.
    const Vec3 armour = body + Vec3{10, 10, 0};
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, armour - Vec3{60, 60, 1},
                                 armour + Vec3{60, 60, 1}, 1, 0, Vec3{1, 0, 0}, true),
              -1);
    EXPECT_FLOAT_EQ(b.health, 60.0f);
    EXPECT_FLOAT_EQ(behind->hitFlash, -1.0f) << "nothing behind the armour is asked";
    EXPECT_TRUE(recorder.of(Kind::Sound, "hit").empty());
    // Centred on the head's front: struck.
    EXPECT_EQ(shoot(b, head), 1);
    EXPECT_FLOAT_EQ(b.health, 59.0f);
    EXPECT_FLOAT_EQ(b.hitFlash, 1.0f);
    EXPECT_EQ(recorder.of(Kind::Sound, "hit").size(), 1u);
    // Above both: missed.
    EXPECT_EQ(shoot(b, body + Vec3{0, 80, 0}), 0);
    // Hits count only in the fighting states.
    for (int state : {0, 1, 100}) {
        b.frame.state = state;
        EXPECT_EQ(shoot(b, head), 0) << state;
        EXPECT_EQ(shoot(b, body + Vec3{10, 10, 0}), 0) << state;
    }
    EXPECT_FLOAT_EQ(b.health, 59.0f);
}

TEST_F(TrainBossTest, TheKillingHitFreezesThePoseAndTheDeathEndsWithOneNotice) {
    TrainBoss& b = fighting();
    bed.step(kStep);
    const ThingyRef ref = bed.world().ref(&b);
    b.health = 1.0f;
    b.velocity.x = 40.0f;
    EXPECT_EQ(shoot(b, headFront(b)), 1);
    EXPECT_EQ(b.frame.state, BossState::Death);
    EXPECT_FLOAT_EQ(b.velocity.x, 0.0f);
    EXPECT_EQ(b.unit->timer, bed.gameTimer);
    EXPECT_EQ(b.unit->skeleton->timer, Quorvan::TimerManager::instance()->getTimer("paused"));
    EXPECT_EQ(shoot(b, headFront(b)), 0) << "a second killing hit finds the death begun";
    // The death runs on the game's time: a paused boss timer does not hold it.
    bed.bossTimer->paused = 1.0f;
    recorder.clear();
    const Vec3 at = b.unit->position;
    // The first blast at the lowest draws (depth, height, x), every later one at the highest (the
    // blasts' own particles draw too).
    std::vector<int> ends(100000, 2047);
    ends[0] = ends[1] = ends[2] = 0;
    script(ends);
    std::vector<int> explosionSteps;
    int steps = 0;
    size_t seen = 0;
    while (bed.world().resolve(ref) && steps < 300) {
        bed.step(kStep);
        ++steps;
        const auto blasts = recorder.of(Kind::Effect, "bomb1_explosion");
        for (; seen < blasts.size(); ++seen) {
            explosionSteps.push_back(steps);
            const Vec3& e = blasts[seen].position;
            EXPECT_GE(e.x, at.x - 30.0f - 1e-3f);
            EXPECT_LE(e.x, at.x + 20.0f + 1e-3f);
            EXPECT_GE(e.y, 10.0f - 1e-3f);
            EXPECT_LE(e.y, at.y + 110.0f + 1e-3f);
            EXPECT_GE(e.z, 0.0f);
            EXPECT_LE(e.z, 20.0f);
        }
    }
    bed.bossTimer->paused = 0.0f;
    unscript();
    testkit::expectPassedInStep(steps, 2.0f, kStep);
    ASSERT_GE(explosionSteps.size(), 5u);
    const auto blasts = recorder.of(Kind::Effect, "bomb1_explosion");
    const Vec3 lowest{at.x - 30.0f, 10.0f, 0.0f}, highest{at.x + 20.0f, at.y + 110.0f, 20.0f};
    for (int k : {0, 1}) {
        const Vec3 want = k == 0 ? lowest : highest;
        EXPECT_NEAR(blasts[k].position.x, want.x, 1e-3f) << k;
        EXPECT_NEAR(blasts[k].position.y, want.y, 1e-3f) << k;
        EXPECT_NEAR(blasts[k].position.z, want.z, 1e-3f) << k;
    }
    // One every 0.2 s (in the step that passes it; the timer stood at 0), then four more in the last
    // update.
    const size_t regular = explosionSteps.size() - 4;
    testkit::expectPassedInStep(explosionSteps[0], 0.2f, kStep);
    for (size_t i = 1; i < regular; ++i)
        testkit::expectPassedInStep(explosionSteps[i] - explosionSteps[i - 1], 0.2f, kStep);
    EXPECT_LT(explosionSteps[regular - 1], steps);
    for (size_t i = regular; i < explosionSteps.size(); ++i) EXPECT_EQ(explosionSteps[i], steps);
    EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 3.0f);
    EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 3.0f);
    EXPECT_EQ(told(), 1);
}

// A skeleton with a root and a hatch only, and the head's two animations but no "idle": the masks
// cover every bone there is (no neck to free), the missing wheels and bones are left alone, and
// every moment is the idle seam.
TEST_F(TrainBossTest, OnASkeletonWithoutItsNeckWheelsOrIdleItMasksWhatThereIsAndAttacksAtOnce) {
    Quorvan::SkeletonData data =
        testkit::makeSkeleton({{"root", -1, {0, 12, 0}}, {"root|hatch1", 0, {8, 8, 0}}});
    for (const char* name : {"mouth_fire", "to_mouth_fire"})
        data.animations.push_back(
            testkit::makeAnimation(name, 1.4f, 2, {testkit::key(0), testkit::key(1.4f)}));
    bed.engine.managers->unitManager->getMesh("test/trainWithoutNeck")->skeleton = &data;
    TrainBoss& b = boss(kOrigin, "test/trainWithoutNeck");
    Quorvan::Skeleton* skeleton = b.unit->skeleton;
    ASSERT_NE(skeleton, nullptr);
    for (const char* name : {"mouth_fire", "to_mouth_fire"}) {
        const Quorvan::Animation* head = skeleton->getAnimation(name);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->layer, 1);
        for (std::uint8_t masked : head->trackMask) EXPECT_NE(masked, 0) << name;
    }
    EXPECT_EQ(b.headBone, -1);
    EXPECT_EQ(b.wheelBones[6], -1);
    EXPECT_EQ(b.bodyBone, 0);
    b.frame.state = TrainBoss::kBellyFire;
    b.frame.stateTime = 0.0f;
    b.frame.step = 0;
    bed.step(kStep);
    EXPECT_EQ(b.frame.step, 1) << "no idle to wait for";
    for (int i = 0; i < 120 && b.frame.state == TrainBoss::kBellyFire; ++i) bed.step(kStep);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    b.dead = true;
    bed.step(kStep);
    bed.engine.managers->unitManager->getMesh("test/trainWithoutNeck")->skeleton = nullptr;
}

TEST_F(TrainBossTest, WithoutASkeletonItStillFightsAndDies) {
    TrainBoss& b = boss(kOrigin, "nothing/here");
    ASSERT_EQ(b.unit->skeleton, nullptr);
    const ThingyRef ref = bed.world().ref(&b);
    b.activate();
    bed.run(8.0f, kStep);
    ASSERT_EQ(b.frame.state, BossState::Wait);
    // Every attack runs through: without "idle" every moment is the seam.
    for (int attack : {TrainBoss::kBellyFire, TrainBoss::kPunch, TrainBoss::kMouthFire}) {
        SCOPED_TRACE(attack);
        b.frame.state = attack;
        b.frame.stateTime = 0.0f;
        b.frame.step = 0;
        int steps = 0;
        while (b.frame.state == attack && steps < 600) {
            bed.step(kStep);
            ++steps;
        }
        EXPECT_EQ(b.frame.state, BossState::Wait);
    }
    // With every bone on the unit's position the head shows only below the armour.
    b.frame.stateTime = 100.0f;
    EXPECT_EQ(shoot(b, b.unit->position + Vec3{0, 5, 0}), -1);
    EXPECT_EQ(b.hit(nullptr, b.unit->position + Vec3{-1, -11.5f, -1}, b.unit->position + Vec3{1, -10.5f, 1},
                    100, 0, Vec3{}),
              1);
    for (int i = 0; i < 300 && bed.world().resolve(ref); ++i) bed.step(kStep);
    EXPECT_EQ(bed.world().resolve(ref), nullptr);
    EXPECT_EQ(told(), 1);
}

}  // namespace
