// BigMacBoss at 1/60 s on its own mesh: the intro's timeline, the attack choice, the bullets' angle
// rule, the fire states' volleys and casings, the jump, the hit boxes and the states that take hits,
// and the death's timeline with its two notices.
#include "game/enemies/BigMacBoss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Unit.h"
#include "game/enemies/BossProtocol.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/StepTiming.h"

using Quorvan::kPi;

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

// Timings below are checked against whole steps of this length, and their tolerances are written
// as multiples of it, because a state can change only when a step runs.
constexpr float kStep = 1.0f / 60.0f;

// GoogleTest builds a fresh fixture for each test, so the level, the recorder and the scripted
// draws never carry over from one test to the next. Within a test they do accumulate, which is why
// looping tests clear the recorder or compare against an earlier count.
class BigMacTest : public ::testing::Test {
  protected:
    // The recording event has to be the first one in the list: boss() links the boss to index 0
    // and told() reads index 0.
    BigMacTest() { bed.events.addEvent(new testkit::RecordingEvent()); }

    void script(std::vector<int> values) { draws.script(std::move(values)); }
    // The cast is unchecked, so it relies on PlayerStandard being spawned as a StandInPlayer.
    testkit::StandInPlayer& player(float x) {
        auto* p = static_cast<testkit::StandInPlayer*>(
            bed.spawn(ThingyType::PlayerStandard, "player", Vec3{x, 0, 0}));
        return *p;
    }
    // Facing +1 unless the spawn rotation is the identity.
    BigMacBoss& boss(bool right = true) {
        // The model's front is +z, and a quarter turn about y carries +z onto +x, hence facing +1.
        // Left at the identity, the boss takes facing -1.
        Quat rotation;
        if (right) Quorvan::quatFromAxisAngle(rotation, kPi / 2, Vec3{0, 1, 0});
        auto* b = bed.spawnAs<BigMacBoss>(ThingyType::BigMacBoss, "bosses/bigmac", Vec3{0, 0, 0}, rotation);
        b->linkedEvent = 0;
        return *b;
    }
    // Activated and through its intro: in its first wait.
    BigMacBoss& fighting(bool right = true) {
        // The intro runs a little under two seconds, about 107 steps, so the limit of 600 is
        // reached only when it is stuck; the test then fails at the check instead of hanging. The
        // check is an EXPECT because ASSERT needs a function that returns void.
        BigMacBoss& b = boss(right);
        b.activate();
        for (int i = 0; i < 600 && b.frame.state != BossState::Wait; ++i) bed.step(kStep);
        EXPECT_EQ(b.frame.state, BossState::Wait);
        return b;
    }
    // Skips bullets already marked dead. Tests mark a case's shots dead themselves, so that the
    // next case counts its own shots alone.
    std::vector<Bullet*> bullets() {
        std::vector<Thingy*> all;
        bed.world().collectGroup(ThingyGroup::Bullets, all);
        std::vector<Bullet*> out;
        for (Thingy* t : all)
            if (!t->dead) out.push_back(static_cast<Bullet*>(t));
        return out;
    }
    // A running total, not a flag: the death test expects 1 after the killing hit and 2 after the
    // removal.
    int told() { return static_cast<testkit::RecordingEvent*>(bed.events.events[0])->spawnDones; }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    testkit::StartRecorder recorder;
    testkit::ScriptedDraws draws;
};

// The unit is lifted 150 above the spawn point while floorY keeps the spawn's own height, which is
// where the intro's drop and later jumps must end.
TEST_F(BigMacTest, HangsDormantAboveItsSpawnPoint) {
    BigMacBoss& b = boss();
    EXPECT_FLOAT_EQ(b.unit->position.y, 150.0f);
    EXPECT_FLOAT_EQ(b.floorY, 0.0f);
    EXPECT_FLOAT_EQ(b.facing, 1.0f);
    BigMacBoss& unturned = boss(false);
    EXPECT_FLOAT_EQ(unturned.facing, -1.0f);
    EXPECT_FLOAT_EQ(b.boxHalfExtents.x, 40.0f);
    EXPECT_FLOAT_EQ(b.boxHalfExtents.y, 200.0f);
    EXPECT_FLOAT_EQ(b.colour[2], 1.0f);
    EXPECT_FLOAT_EQ(b.colour[0], 0.6f);
    ASSERT_NE(b.unit->skeleton, nullptr);
    // The intro pauses the game timer while the boss goes on falling and landing, so its skeleton
    // has to run on the boss timer.
    EXPECT_EQ(b.unit->skeleton->timer, bed.bossTimer);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("fall_loop"));
    // An index of 0 or more means the bone was found. The firing test indexes the bone array with
    // gunBone directly, so a negative value would read out of range.
    EXPECT_GE(b.gunBone, 0);
    EXPECT_GE(b.neckBone, 0);
    EXPECT_GE(b.pompadourBone, 0);
    // Dormant too it turns toward its facing, 7 x dt of the way each step: spawned unturned and
    // facing -x, 90 x 7 / 60 = 10.5 degrees in its first step.
    bed.step(kStep);
    const Quat& q = unturned.unit->rotation;
    // A turn by angle a about y alone has w = cos(a/2) and y = sin(a/2), so twice atan2(y, w)
    // gives the signed angle back: here -10.5 degrees, on the way to -90.
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w) * 180.0f / kPi, -90.0f * 7.0f * kStep, 0.05f);
    bed.run(1.0f, kStep);
    EXPECT_FLOAT_EQ(b.unit->position.y, 150.0f);
    EXPECT_EQ(b.frame.state, BossState::Dormant);
}

// The mesh's gun points along its bone's x axis: at rest the muzzle (20, 2, 0) of the gun's frame
// lies about 20 ahead of the grip in the facing direction, level with it.
TEST_F(BigMacTest, ItsGunBonesXAxisRunsAlongTheBarrel) {
    for (bool right : {true, false}) {
        BigMacBoss& b = boss(right);
        // Half of the 90 degree turn is 45, so w is 0.707 and y is plus or minus 0.707. It is set
        // outright because the boss turns gradually: the one spawned unturned would be only 10.5
        // degrees round after the single step below.
        b.unit->rotation = Quat{std::cos(b.facing * kPi / 4), 0, std::sin(b.facing * kPi / 4), 0};
        bed.step(kStep);
        const Vec3 grip = b.gunPoint(Vec3{});
        const Vec3 muzzle = b.gunPoint(Vec3{20, 2, 0});
        // Multiplying by facing makes "ahead" positive on both sides. The tolerance of 3 leaves
        // room for the gun not being held exactly level in its pose.
        EXPECT_NEAR((muzzle.x - grip.x) * b.facing, 20.0f, 3.0f);
        EXPECT_NEAR(muzzle.y - grip.y, 2.0f, 3.0f);
        // The neck and the pompadour bound the head: its box (5 below the lower, 1 above the higher)
        // reaches the top of the mesh.
        const float top = std::max(b.unit->getBonePosition("root|pelvis|waist|shoulder|neck").y,
                                   b.unit->getBonePosition("pompador1").y) +
                          1.0f;
        EXPECT_NEAR(top, b.unit->localBoxMax.y, 2.0f);
    }
}

TEST_F(BigMacTest, DropsInLandsShowsItsBarAndFightsOnItsTimeline) {
    player(60);
    BigMacBoss& b = boss(false);  // facing -1: it turns to the player as it lands
    b.activate();
    ASSERT_EQ(b.frame.state, BossState::Intro);
    // The first step sets the falling speed but does not apply it; movement begins on the second,
    // at 400 / 60 = 6.67 per step.
    bed.step(kStep);
    EXPECT_FLOAT_EQ(b.unit->position.y, 150.0f) << "no move on the first step";
    EXPECT_FLOAT_EQ(b.velocity.y, -400.0f);
    bed.step(kStep);
    EXPECT_NEAR(b.unit->position.y, 150.0f - 400.0f * kStep, 1e-3f);

    // Starts at 2 because two steps were already taken above.
    int steps = 2;
    while (b.frame.step == 0 && steps < 200) {
        bed.step(kStep);
        ++steps;
    }
    // 150 at 400 a second, after the still first step.
    EXPECT_EQ(steps, 1 + static_cast<int>(std::ceil(150.0f / (400.0f * kStep)) + 0.5f));
    // A step covers 6.67, so 150 takes 22.5 moving steps. The 23rd would end at -3.3, so the
    // landing has to place the boss exactly on its floor.
    EXPECT_FLOAT_EQ(b.unit->position.y, 0.0f);
    EXPECT_FLOAT_EQ(b.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(b.facing, 1.0f);
    EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 1.6f);
    EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 2.0f);
    EXPECT_EQ(recorder.of(Kind::Sound, "boss1land").size(), 1u);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("land"));
    EXPECT_NE(bed.gameTimer->paused, 0.0f);

    // The bar 0.625 s after the landing, the fight 0.75 s after that.
    int toBar = 0;
    while (!b.frame.healthBar->visible && toBar < 200) {
        bed.step(kStep);
        ++toBar;
    }
    // 0.625 s is 37.5 steps, so the wait runs out partway through a step; the helper is given the
    // step length to judge that.
    testkit::expectPassedInStep(toBar, 0.625f, kStep);
    EXPECT_TRUE(b.frame.healthBar->growing);
    int toFight = 0;
    while (b.frame.state == BossState::Intro && toFight < 200) {
        bed.step(kStep);
        ++toFight;
    }
    testkit::expectPassedInStep(toFight, 0.75f, kStep);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 1.0f);
    // Both timers must be running again once the fight starts, or the level would stay frozen
    // after the intro.
    EXPECT_FLOAT_EQ(bed.gameTimer->paused, 0.0f);
    EXPECT_FLOAT_EQ(bed.playerTimer->paused, 0.0f);
    // The first wait: one second.
    int waited = 0;
    while (b.frame.state == BossState::Wait && waited < 200) {
        bed.step(kStep);
        ++waited;
    }
    testkit::expectPassedInStep(waited, 1.0f, kStep);
}

TEST_F(BigMacTest, ChoosesItsAttackByThePreviousOneTheDrawAndTheCounters) {
    // The attacks are the state numbers: 3 is the jump, 4 the upfire, 5 the crouchfire, and a
    // previous attack of 0 means none yet. The jump and fire counts are the values before the
    // choice is made.
    struct Case {
        int previous;
        int draw;  // r = draw & 7
        int jumps, fires;
        int attack;
    };
    // Only the draw's low three bits count: 10 & 7 = 2 picks the same as 2, and 8 + 3 the same as
    // 3. A full counter overrides the draw: with 2 after no attack, two fire attacks in a row
    // still allow a crouchfire, but three force a jump.
    const Case cases[] = {
        // After an upfire, and for the first attack: r >= 3 jumps, else crouchfire up to 3 in a row.
        {0, 3, 0, 0, 3},
        {0, 2, 0, 2, 5},
        {0, 10, 0, 2, 5},
        {0, 2, 0, 3, 3},
        {4, 7, 0, 1, 3},
        {4, 0, 0, 1, 5},
        // After a jump: r >= 4 crouchfire, else jump up to 3 in a row.
        {3, 4, 1, 0, 5},
        {3, 3, 2, 0, 3},
        {3, 3, 3, 0, 5},
        {3, 8 + 3, 3, 0, 5},
        // After a crouchfire: r >= 4 jumps, else upfire up to 4 in a row.
        {5, 4, 0, 1, 3},
        {5, 3, 0, 3, 4},
        {5, 3, 0, 4, 3}};
    // At 60 the player is ahead of a boss facing +1, so the table's draw decides; flipping the
    // facing further down puts the same player behind it.
    player(60);
    BigMacBoss& b = boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " " << c.draw << " " << c.jumps << " " << c.fires);
        b.previousAttack = c.previous;
        b.jumpsInARow = c.jumps;
        b.firesInARow = c.fires;
        script({c.draw});
        EXPECT_EQ(b.chooseAttack(), c.attack);
        EXPECT_EQ(draws.drawn(), 1u);
        // The chosen kind's counter goes up by one and the other returns to 0. Upfire and
        // crouchfire share one counter: after a crouchfire with 3 fires, an upfire makes it 4.
        EXPECT_EQ(b.jumpsInARow, c.attack == 3 ? c.jumps + 1 : 0);
        EXPECT_EQ(b.firesInARow, c.attack == 3 ? 0 : c.fires + 1);
    }
    // A player behind it: always a jump, without a draw.
    b.facing = -1.0f;
    for (int previous : {0, 3, 4, 5}) {
        b.previousAttack = previous;
        script({0});
        EXPECT_EQ(b.chooseAttack(), 3);
        // The scripted 0 must stay unused. After no attack or an upfire, a draw of 0 could have
        // given a crouchfire, so the jump comes from the player's position alone.
        EXPECT_EQ(draws.drawn(), 0u);
    }
}

// The runs are counted here independently of the boss's own counters. The final checks are
// equalities, so the limits must be reached as well as kept. Four fire attacks come from
// crouchfire, upfire, crouchfire, upfire: the third is the last crouchfire allowed and the fourth
// the last upfire.
TEST_F(BigMacTest, DrawsNoMoreThanThreeJumpsNorFourFireAttacksInARow) {
    player(60);
    BigMacBoss& b = boss();
    int jumps = 0, fires = 0, most[2] = {0, 0};
    for (int i = 0; i < 2000; ++i) {
        b.frame.state = b.chooseAttack();
        // This call is what copies the current state into previousAttack. Without it the next
        // choice would still follow the old attack.
        b.nextWaitTime();
        EXPECT_EQ(b.previousAttack, b.frame.state);
        jumps = b.frame.state == BigMacBoss::kJump ? jumps + 1 : 0;
        fires = b.frame.state == BigMacBoss::kJump ? 0 : fires + 1;
        most[0] = std::max(most[0], jumps);
        most[1] = std::max(most[1], fires);
    }
    EXPECT_EQ(most[0], 3);
    EXPECT_EQ(most[1], 4);
}

TEST_F(BigMacTest, FiresAlongItsGunButNeverDownward) {
    struct Case {
        float facing;
        float tilt;   // the gun's pitch above level, radians
        float angle;  // expected direction from +x
    };
    // Tilts below level are expected to fire level: -0.3 facing right gives 0, and facing left
    // gives pi. An upward tilt is mirrored: 0.6 facing left gives pi - 0.6, a velocity of about
    // (-206, 141) at speed 250.
    const Case cases[] = {
        {1, 0.6f, 0.6f},        {1, 0, 0},    {1, -0.3f, 0},    {1, -0.8f, 0},    {1, -1.4f, 0},
        {-1, 0.6f, kPi - 0.6f}, {-1, 0, kPi}, {-1, -0.3f, kPi}, {-1, -0.8f, kPi},
    };
    BigMacBoss& b = boss();
    // One step poses the skeleton first. The loop then writes the gun bone by hand and fires
    // before anything steps again, so the shot reads exactly that pose.
    bed.step(kStep);
    Quorvan::Bone& gun = b.unit->skeleton->bones[static_cast<size_t>(b.gunBone)];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.tilt);
        // Only facing changes between the sides; the unit keeps its spawn rotation and the bone
        // gets the same kind of pose. The bullet's side must therefore come from facing, and the
        // bone supplies just the pitch.
        b.facing = c.facing;
        // The gun's x axis pitched up by the tilt toward the model's +z (its front).
        Quorvan::quatFromAxisAngle(gun.modelRotation, -c.tilt, Vec3{1, 0, 0});
        Quat toFront;
        Quorvan::quatFromAxisAngle(toFront, -kPi / 2, Vec3{0, 1, 0});
        // The quarter turn applies first and brings the x axis to +z, then the tilt raises it. The
        // first operand is copied because the result is written over the same quaternion.
        Quorvan::quatMultiply(gun.modelRotation, Quat(gun.modelRotation), toFront);
        const size_t flashes = recorder.of(Kind::Effect, "turret_flash").size();
        b.fireBullet();
        std::vector<Bullet*> shot = bullets();
        ASSERT_EQ(shot.size(), 1u);
        const Vec3 v = shot[0]->velocity;
        EXPECT_NEAR(Quorvan::vec3Length(v), 250.0f, 1e-2f);
        EXPECT_NEAR(v.x / 250, std::cos(c.angle), 1e-4f);
        EXPECT_NEAR(v.y / 250, std::sin(c.angle), 1e-4f);
        // The small allowance is for rounding: the sine of a float pi is not exactly zero.
        EXPECT_GE(v.y, -1e-3f);
        EXPECT_GT(v.x * c.facing, 0.0f) << "forward";
        const Vec3 muzzle = b.gunPoint(Vec3{20, 2, 0});
        EXPECT_NEAR(shot[0]->unit->position.x, muzzle.x, 1e-3f);
        EXPECT_NEAR(shot[0]->unit->position.y, muzzle.y, 1e-3f);
        EXPECT_EQ(recorder.of(Kind::Effect, "turret_flash").size(), flashes + 1);
        shot[0]->dead = true;
        bed.world().update();
    }
}

TEST_F(BigMacTest, UpfireStreamsBulletsEveryStepBetweenItsCasingsOnAndOff) {
    player(60);
    BigMacBoss& b = fighting();
    // Forces the attack by setting the state together with step 0, where its sequence begins,
    // rather than waiting for the random choice to pick it.
    b.frame.state = BigMacBoss::kUpFire;
    b.frame.step = 0;
    int steps = 0, firing = 0;
    bool shellsSeen = false;
    while (b.frame.state == BigMacBoss::kUpFire && steps < 400) {
        // Read before the step, so the step that ends the burst is counted as part of it.
        const bool wasFiring = b.frame.step == 2;
        bed.step(kStep);
        ++steps;
        if (wasFiring) ++firing;
        if (b.frame.step == 2) {
            ASSERT_TRUE(b.casingEffect);
            shellsSeen = true;
            EXPECT_TRUE(b.casingEffect->systems[0].emitters[0].active);
        }
        if (b.frame.step == 3) {
            EXPECT_FALSE(b.casingEffect->systems[0].emitters[0].active);
        }
    }
    // The checks inside the loop run only if step 2 is reached; without this one, a burst that
    // never began would go unnoticed.
    EXPECT_TRUE(shellsSeen);
    // The sum is about 2.77 s, or 166 steps. Each phase can overrun by part of a step, hence the
    // allowance of three.
    EXPECT_NEAR(steps * kStep, 1.0f / 60 + 10.0f / 12 + 19.0f / 12 + 4.0f / 12, 3 * kStep);
    testkit::expectPassedInStep(firing, 19.0f / 12, kStep);
    EXPECT_EQ(recorder.of(Kind::Sound, "boss1fireup").size(), 1u);
    EXPECT_EQ(recorder.of(Kind::Effect, "boss1_shells").size(), 1u);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_EQ(b.previousAttack, BigMacBoss::kUpFire);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 0.5f);
}

TEST_F(BigMacTest, CrouchfiresOneOrTwoVolleysAboveHalfHealthAndUpToFourBelow) {
    struct Case {
        float health;
        std::vector<int> draws;
        int volleys;
    };
    // Health of 40 is exactly half and still takes one draw, 0 for one volley and 1 for two. At 39
    // a second draw is made and sets the count: 3 gives four volleys, 2 gives three and 0 gives
    // one, whatever the first draw was.
    const Case cases[] = {{80, {0}, 1},    {80, {1}, 2},    {40, {1}, 2},
                          {39, {0, 3}, 4}, {39, {1, 2}, 3}, {10, {0, 0}, 1}};
    player(60);
    BigMacBoss& b = fighting();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.volleys);
        b.health = c.health;
        b.frame.state = BigMacBoss::kCrouchFire;
        b.frame.step = 0;
        script(c.draws);
        // Cleared for each case so that the sounds counted below belong to this case's volleys
        // alone.
        recorder.clear();
        int steps = 0;
        while (b.frame.state == BigMacBoss::kCrouchFire && steps < 1000) {
            bed.step(kStep);
            ++steps;
        }
        draws.stop();
        EXPECT_EQ(b.volleys, c.volleys);
        EXPECT_EQ(b.volleysDone, c.volleys);
        EXPECT_EQ(recorder.of(Kind::Sound, "boss1firedown").size(), static_cast<size_t>(c.volleys));
        // Crouch 0.75, each volley 5/12 with 11/12 between, then 1/6 and the stand-up 7/12.
        const float length =
            1.0f / 60 + 0.75f + c.volleys * 5.0f / 12 + (c.volleys - 1) * 11.0f / 12 + 2.0f / 12 + 7.0f / 12;
        // One volley comes to about 1.93 s and four to 5.93 s, some 356 steps. The allowance grows
        // by two steps a volley because each adds a burst and a pause, and each can overrun.
        EXPECT_NEAR(steps * kStep, length, (2 + 2 * c.volleys) * kStep);
        EXPECT_EQ(b.frame.state, BossState::Wait);
        EXPECT_EQ(b.previousAttack, BigMacBoss::kCrouchFire);
        for (Bullet* bullet : bullets()) bullet->dead = true;
    }
}

TEST_F(BigMacTest, JumpsAtThePlayerHoversAndSlamsOntoItsFloor) {
    player(100);
    BigMacBoss& b = fighting();
    b.frame.state = BigMacBoss::kJump;
    b.frame.step = 0;
    script({0});  // rand() % 3 < 2: at the player
    bed.step(kStep);
    EXPECT_EQ(b.frame.step, 1);
    int crouch = 0;
    while (b.frame.step == 1) {
        bed.step(kStep);
        ++crouch;
    }
    testkit::expectPassedInStep(crouch, 1.0f / 3, kStep);
    EXPECT_FLOAT_EQ(b.jumpTarget.x, 100.0f);
    EXPECT_FLOAT_EQ(b.velocity.y, 200.0f);
    float top = 0;
    while (b.frame.step == 2) {
        // The rise steers by the moved x: 7 x the distance left, at most 150 a second.
        const float moved = b.unit->position.x + b.velocity.x * kStep;
        bed.step(kStep);
        // The step that ends the rise also sets the sideways speed to 0, so the steering rule is
        // checked only while the rise goes on.
        if (b.frame.step == 2) {
            EXPECT_NEAR(b.velocity.x, std::clamp(7 * (100 - moved), -150.f, 150.f), 1e-3f);
        }
        top = std::max(top, b.unit->position.y);
    }
    EXPECT_EQ(b.frame.step, 3);
    EXPECT_GT(top, 20.0f);
    // Up at 200 under 300 until it rises at 20 or less: (200^2 - 20^2) / 600 = 66 high.
    EXPECT_NEAR(top, (200.0f * 200.0f - 20.0f * 20.0f) / 600.0f, 2.5f);
    EXPECT_FLOAT_EQ(b.velocity.x, 0.0f);
    int hover = 0;
    while (b.frame.step == 3) {
        bed.step(kStep);
        ++hover;
    }
    testkit::expectPassedInStep(hover, 0.35f, kStep);
    // The slam uses the same 400 a second as the intro's drop, and the landing below brings the
    // same shake.
    EXPECT_FLOAT_EQ(b.velocity.y, -400.0f);
    while (b.frame.step == 4) bed.step(kStep);
    EXPECT_FLOAT_EQ(b.unit->position.y, 0.0f);
    EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 1.6f);
    // The first of the two sounds is from the intro's landing, which fighting() already ran
    // through.
    EXPECT_EQ(recorder.of(Kind::Sound, "boss1land").size(), 2u);
    int rest = 0;
    while (b.frame.state == BigMacBoss::kJump) {
        bed.step(kStep);
        ++rest;
    }
    testkit::expectPassedInStep(rest, 5.0f / 6, kStep);
    EXPECT_EQ(b.previousAttack, BigMacBoss::kJump);

    // One draw in three (rand() % 3 of 2) jumps between the camera's bounds, 20 inside them, from
    // the lowest draw to the highest; 1 still jumps at the player.
    bed.camera->boundsMin.x = -200;
    bed.camera->boundsMax.x = 300;
    struct Jump {
        std::vector<int> draws;
        float x;
    };
    // With bounds of -200 and 300 the targets run from -180 to 280. Since 2 % 3 and 5 % 3 are both
    // 2, a second draw places the target: 0 at the low end, 2047 at the high one. A first draw of
    // 1 takes the player's x and no second draw.
    const Jump jumps[] = {{{2, 2047}, 280}, {{5, 0}, -180}, {{1}, 100}};
    for (const Jump& j : jumps) {
        b.frame.state = BigMacBoss::kJump;
        b.frame.step = 0;
        script(j.draws);
        while (b.frame.step < 2) bed.step(kStep);
        EXPECT_FLOAT_EQ(b.jumpTarget.x, j.x) << j.draws[0];
        EXPECT_EQ(draws.drawn(), j.draws.size());
    }
}

TEST_F(BigMacTest, TakesHitsOnlyWhileFightingOnItsBodyAndHead) {
    testkit::StandInPlayer& p = player(0);
    BigMacBoss& b = boss();
    const Vec3 hipMin{-1, 1, -1}, hipMax{1, 2, 1};
    EXPECT_EQ(b.hit(nullptr, hipMin, hipMax, 1, 0, Vec3{}), 0) << "dormant";
    b.activate();
    bed.step(kStep);
    EXPECT_EQ(b.hit(nullptr, hipMin, hipMax, 1, 0, Vec3{}), 0) << "in the intro";
    for (int i = 0; i < 600 && b.frame.state != BossState::Wait; ++i) bed.step(kStep);
    ASSERT_EQ(b.frame.state, BossState::Wait);
    EXPECT_FLOAT_EQ(b.health, 80.0f);

    // The body's box starts at the unit's y; its contact box 4 higher.
    EXPECT_EQ(b.hit(nullptr, Vec3{-1, -2, -1}, Vec3{1, 0.5f, 1}, 1, 0, Vec3{1, 0, 0}), 1);
    EXPECT_EQ(b.hit(nullptr, Vec3{-1, -2, -1}, Vec3{1, 0, 1}, 1, 0, Vec3{}), 0) << "strict";
    // The body reaches 10 to either side, as the contact box below shows, so a box starting at 11
    // misses even though boxHalfExtents.x is 40.
    EXPECT_EQ(b.hit(nullptr, Vec3{11, 1, -1}, Vec3{12, 2, 1}, 1, 0, Vec3{}), 0) << "beside the body";
    const Vec3 head = b.unit->getBonePosition("pompador1");
    EXPECT_EQ(b.hit(nullptr, Vec3{-0.5f, head.y, -1}, Vec3{0.5f, head.y + 0.5f, 1}, 1, 0, Vec3{}), 1)
        << "head";
    // From 80, only the two hits that returned 1 cost health; the misses took nothing and made no
    // hit sound.
    EXPECT_FLOAT_EQ(b.health, 78.0f);
    EXPECT_FLOAT_EQ(b.hitFlash, 1.0f);
    EXPECT_EQ(recorder.of(Kind::Sound, "hit").size(), 2u);

    // Drops the contacts recorded during the intro and the wait, so that the first entry is from
    // the single step that follows.
    p.hits.clear();
    bed.step(kStep);
    ASSERT_FALSE(p.hits.empty());
    const auto& body = p.hits[0];
    EXPECT_FLOAT_EQ(body.boxMin.y, 4.0f);
    EXPECT_NEAR(body.boxMax.y, b.unit->getBonePosition("root|pelvis|waist|shoulder|neck").y, 0.1f);
    EXPECT_FLOAT_EQ(body.boxMin.x, -10.0f);
    EXPECT_FLOAT_EQ(body.damage, 1.0f);
    EXPECT_FALSE(body.all);
    EXPECT_EQ(body.attackerType, ThingyType::BigMacBoss);

    // Health exactly 0 starts the death; from then on hits pass.
    b.health = 1.0f;
    EXPECT_EQ(b.hit(nullptr, hipMin, hipMax, 1, 0, Vec3{}), 1);
    EXPECT_EQ(b.frame.state, BossState::Death);
    EXPECT_EQ(b.hit(nullptr, hipMin, hipMax, 1, 0, Vec3{}), 0) << "dying";
    EXPECT_FLOAT_EQ(b.health, 0.0f);
}

TEST_F(BigMacTest, DiesOnItsTimelineTellingItsEventAtTheKillAndAtTheRemoval) {
    player(60);
    BigMacBoss& b = fighting();
    // The removal is watched through this reference, which stops resolving once the boss is gone.
    // The loop below must not touch b, since it may no longer exist by then.
    const ThingyRef ref = bed.world().ref(&b);
    // Killed before its first burst: there is no casing effect to stop.
    ASSERT_FALSE(b.casingEffect);
    // The damage equals the full health of 80, so one hit kills. The hit box spans y 1 to 2, which
    // puts the blood at its middle, 1.5.
    b.hit(nullptr, Vec3{-1, 1, -1}, Vec3{1, 2, 1}, 80, 0, Vec3{-1, 0, 0});
    EXPECT_EQ(b.frame.state, BossState::Death);
    EXPECT_EQ(told(), 1) << "told at the killing hit";
    const auto blood = testkit::liveObjects(ThingyGroup::Props);
    ASSERT_EQ(blood.size(), 1u) << "a blood decal at the hit";
    EXPECT_FLOAT_EQ(blood[0]->unit->position.y, 1.5f);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("die"));
    EXPECT_FALSE(b.unit->skeleton->getAnimation("die")->looping);
    EXPECT_FLOAT_EQ(b.unit->skeleton->getAnimation("die")->speed, 0.6f);

    // The shake is zeroed here and again after the first one is seen, so that any later value
    // above 0 must come from a new shake.
    bed.camera->shakeAmount = 0;
    float shakeAt = -1, blastAt = -1, goneAt = -1;
    for (int i = 1; i < 200 && goneAt < 0; ++i) {
        bed.step(kStep);
        const float t = i * kStep;
        if (shakeAt < 0 && bed.camera->shakeAmount > 0) {
            shakeAt = t;
            EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 2.0f);
            EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 2.0f);
            bed.camera->shakeAmount = 0;
        }
        if (blastAt < 0 && !recorder.of(Kind::Effect, "bandit_death").empty()) {
            blastAt = t;
            EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 2.0f) << "shaken again with the blasts";
        }
        if (!bed.world().resolve(ref)) goneAt = t;
    }
    // In steps these are 25 for the shake, 62.5 for the blasts and about 70.8 for the removal,
    // well within the loop's limit.
    EXPECT_NEAR(shakeAt, 10.0f / 24, kStep);
    EXPECT_NEAR(blastAt, 25.0f / 24, kStep);
    EXPECT_NEAR(goneAt, 85.0f / 72, kStep);
    const auto blasts = recorder.of(Kind::Effect, "bandit_death");
    ASSERT_EQ(blasts.size(), 3u);
    // The boss never left x = 0 and the player stands at 60, so the blasts at -19 and -48 lie on
    // the side away from the player.
    EXPECT_FLOAT_EQ(blasts[0].position.x, -19.0f);
    EXPECT_FLOAT_EQ(blasts[1].position.y, 8.0f);
    EXPECT_FLOAT_EQ(blasts[2].position.x, -48.0f);
    EXPECT_EQ(told(), 2) << "told again at the removal";
}

TEST_F(BigMacTest, KilledInMidJumpItFallsOnToItsFloor) {
    // At 200 away, 7 times the distance is far above the steering limit of 150, so the boss is at
    // full sideways speed when it is killed.
    player(200);
    BigMacBoss& b = fighting();
    b.frame.state = BigMacBoss::kJump;
    b.frame.step = 0;
    script({0});
    while (b.frame.step < 2) bed.step(kStep);
    bed.step(kStep);
    bed.step(kStep);
    ASSERT_EQ(b.frame.step, 2);
    const Vec3 v = b.velocity;
    const float y = b.unit->position.y;
    ASSERT_GT(v.x, 100.0f);
    ASSERT_GT(y, 0.0f);
    // The hit box is built round the unit's present position, because the body has already left
    // the floor and moved sideways.
    b.hit(nullptr, Vec3{b.unit->position.x - 1, y + 1, -1}, Vec3{b.unit->position.x + 1, y + 2, 1}, 80, 0,
          Vec3{});
    ASSERT_EQ(b.frame.state, BossState::Death);
    bed.step(kStep);
    // Dying, it slows sideways by 200 a second squared, 3.33 per step, and falls under 500 where
    // the rise used 300.
    EXPECT_NEAR(b.velocity.x, v.x - 200 * kStep, 1e-3f);
    EXPECT_NEAR(b.velocity.y, v.y - 500 * kStep, 1e-3f);
    float lastX = b.unit->position.x;
    // From at most 150 a second it stops within 0.75 s, or 45 steps. With the step above this
    // makes 63, short of the removal at about 71, so b still exists when it is read.
    for (int i = 0; i < 62; ++i) {
        bed.step(kStep);
        EXPECT_GE(b.unit->position.x, lastX) << "slows, never turns back";
        EXPECT_GE(b.unit->position.y, 0.0f);
        lastX = b.unit->position.x;
    }
    EXPECT_FLOAT_EQ(b.unit->position.y, 0.0f);
    EXPECT_FLOAT_EQ(b.velocity.x, 0.0f);
}

}  // namespace
