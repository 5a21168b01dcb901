// The horse-riding bandits on their own mesh at 1/60 s: the galloping horse's leap (queued within
// 70 in x, taking off 0.33 s after "jump" plays, its apex and its landing with one hoof beat), its
// death after a kill in mid-leap (land, "die", the effects once, removal 0.699074 s later, two
// notices even when it leaves the screen in its last update), shots that pass once it is killed,
// the off-screen thresholds and the rider drawn small from the first frame; the space horse's
// tumble and its flight off when killed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/enemies/EnemyHorseBandit.h"
#include "game/enemies/SpaceHorse.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/StepTiming.h"

using Quorvan::kPi;

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// A quarter turn about y carries the mesh's z axis onto +x, and the horse reads its facing from
// that axis.
Quat facingRight() {
    Quat q;
    return Quorvan::quatFromAxisAngle(q, kPi / 2, Vec3{0, 1, 0});
}

// The fixture's helpers share two pieces of state: the event at index 0, which counts notices over
// a whole test and isn't reset between horses, and `ref`, which follows the horse last spawned
// through horse(). Both gone() and told() depend on that order of calls.
class HorseTest : public ::testing::Test {
  protected:
    // Added first so that it sits at index 0, the number horse() writes into linkedEvent and the
    // slot told() reads.
    HorseTest() { bed.events.addEvent(new testkit::RecordingEvent()); }

    EnemyHorseBandit& horse(Vec3 at, bool right = true) {
        auto* h = bed.spawnAs<EnemyHorseBandit>(ThingyType::EnemyHorseBandit, "horsebandit", at,
                                                right ? facingRight() : Quat{});
        h->linkedEvent = 0;
        // A second call moves `ref` on to the new horse, so gone() then says nothing about the
        // earlier one.
        ref = bed.world().ref(h);
        return *h;
    }
    void player(float x, float y = 0) { bed.spawn(ThingyType::PlayerStandard, "player", Vec3{x, y, 0}); }
    // Asks the world through the reference, not through the horse itself, because the horse must
    // not be read once it has been removed. Loops that run up to a removal therefore test gone()
    // before they touch the horse's fields.
    bool gone() { return bed.world().resolve(ref) == nullptr; }
    int told() { return static_cast<testkit::RecordingEvent*>(bed.events.events[0])->spawnDones; }
    float riderScale(Quorvan::Unit* unit) {
        const int bone = unit->findBone("pelvis1");
        // A mesh without the bone gives 0, which fails the comparisons with 0.75, where index -1
        // would read outside the bones.
        return bone < 0 ? 0.0f : unit->skeleton->bones[static_cast<size_t>(bone)].localScale.x;
    }
    // The killing shot on the horse's body, coming from its left.
    void kill(Thingy& h) {
        // The 5 damage equals the health the horse bandit starts with, so one call kills an unhurt
        // one. The box is 2 wide and 1 high and is placed from the horse's current position, so it
        // also meets the body in mid-leap.
        const Vec3 u = h.unit->position;
        h.hit(nullptr, u + Vec3{-1, 5, -1}, u + Vec3{1, 6, 1}, 5, 0, Vec3{1, 0, 0});
    }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    testkit::StartRecorder recorder;
    ThingyRef ref;
};

TEST_F(HorseTest, GallopsAlongItsFacingWithTheRiderDrawnSmallFromTheFirstFrame) {
    // This first horse stays alive through the test, so the sound counts further down cover two
    // horses.
    EnemyHorseBandit& left = horse(Vec3{0, 20, 0}, false);
    EXPECT_EQ(left.facing, -1) << "the identity's z axis has no +x part";
    EXPECT_FLOAT_EQ(left.velocity.x, -80.0f);
    EnemyHorseBandit& h = horse(Vec3{0, 20, 0});
    EXPECT_EQ(h.facing, 1);
    EXPECT_FLOAT_EQ(h.velocity.x, 80.0f);
    EXPECT_FLOAT_EQ(h.health, 5.0f);
    EXPECT_FLOAT_EQ(h.groundY, 20.0f);
    EXPECT_FLOAT_EQ(h.unit->scale.x, 1.33f);
    EXPECT_FLOAT_EQ(h.boxOffset.y, 20.0f);
    EXPECT_FLOAT_EQ(h.boxHalfExtents.y, 5.0f);
    EXPECT_FLOAT_EQ(riderScale(h.unit), 0.75f) << "before its first update";
    // The mesh's rider is a chain of its own: its scale shrinks the rider alone.
    const int rider = h.unit->findBone("pelvis1");
    ASSERT_GE(rider, 0);
    EXPECT_EQ(h.unit->skeleton->bones[static_cast<size_t>(rider)].parentIndex, -1);
    EXPECT_FLOAT_EQ(
        h.unit->skeleton->bones[static_cast<size_t>(h.unit->findBone("root|pelvis"))].localScale.x, 1.0f);
    EXPECT_EQ(h.unit->skeleton->getAnimation("jump")->followUp.name, "run");
    EXPECT_FLOAT_EQ(h.unit->skeleton->getAnimation("jump")->followUpStartTime, 0.25f);
    bed.step(kStep);
    EXPECT_FLOAT_EQ(riderScale(h.unit), 0.75f);
    EXPECT_NEAR(h.unit->position.x, 80 * kStep, 1e-4f);
    EXPECT_FLOAT_EQ(h.unit->position.y, 20.0f) << "held at its ground";
    // Hoof beats every 0.54 s on the ground, the first at once.
    EXPECT_EQ(recorder.of(Kind::Sound, "horse").size(), 2u);
    // With the step already taken this makes about 1.017 s. Each of the two horses beats at the
    // start and at 0.54 s, and the third beat would be due at 1.08 s, hence two more sounds than
    // before.
    bed.run(1.0f, kStep);
    EXPECT_EQ(recorder.of(Kind::Sound, "horse").size(), 2u + 2u);
    EXPECT_EQ(h.state, EnemyHorseBandit::kGalloping) << "no player: no leap";
}

TEST_F(HorseTest, QueuesItsLeapForAPlayerWithin70InX) {
    for (float gap : {69.0f, 71.0f}) {
        SCOPED_TRACE(gap);
        // The player stands behind a horse that runs right, so the distance counts whichever way
        // it faces. One step's gallop of 1.33 would widen 69 to 70.33, so the near case also
        // expects the gap to be measured before the move.
        player(-gap);
        EnemyHorseBandit& h = horse(Vec3{0, 0, 0});
        bed.step(kStep);
        EXPECT_EQ(h.state, gap < 70 ? EnemyHorseBandit::kWaitingToLeap : EnemyHorseBandit::kGalloping);
        // Takes the player at 69 out of the world, who would otherwise still be within reach when
        // the case of 71 runs.
        bed.world().clear();
    }
}

TEST_F(HorseTest, LeapsOnItsTimelineAndLandsWithOneHoofBeat) {
    testkit::AnimationRecorder animations;
    player(30);
    EnemyHorseBandit& h = horse(Vec3{0, 0, 0});
    bed.step(kStep);
    ASSERT_EQ(h.state, EnemyHorseBandit::kWaitingToLeap);
    // How long a queued leap waits for "jump" to play is not pinned, only bounded: 100 steps are
    // about 1.67 s. The take-off is timed from the play, not from the queueing.
    int steps = 0;
    while (!h.unit->skeleton->isPlaying("jump") && steps < 100) {
        bed.step(kStep);
        ++steps;
    }
    ASSERT_LT(steps, 100);
    int toTakeOff = 0;
    while (h.state == EnemyHorseBandit::kWaitingToLeap) {
        bed.step(kStep);
        ++toTakeOff;
    }
    testkit::expectPassedInStep(toTakeOff, 0.33f, kStep);
    EXPECT_FLOAT_EQ(h.unit->skeleton->getAnimation("jump")->speed, 0.75f);
    // Drops the hoof beats of the run-up, so that the single beat counted after the flight also
    // proves that none sounded in the air.
    recorder.clear();
    float apex = 0.0f;
    int flight = 0;
    // The body runs before the height is tested, because at take-off the horse can still stand at
    // 0 and a plain while loop would end at once.
    do {
        bed.step(kStep);
        ++flight;
        apex = std::max(apex, h.unit->position.y);
    } while (h.unit->position.y > 0.0f && flight < 200);
    // 93.75 up under 300: 14.65 high (less the half step the gravity comes first by), 0.625 s long.
    EXPECT_NEAR(apex, 93.75f * 93.75f / 600.0f - 0.5f * 93.75f * kStep, 0.05f);
    // Up and down again takes 2 * 93.75 / 300 = 0.625 s, or 37.5 steps. The tolerance of one and a
    // half steps admits landings from the 36th to the 39th.
    EXPECT_NEAR(flight * kStep, 0.625f, 1.5f * kStep);
    EXPECT_EQ(recorder.of(Kind::Sound, "horse").size(), 1u) << "one beat at the landing";
    // The landing pushed the next beat 0.54 s on.
    int toBeat = 0;
    while (recorder.of(Kind::Sound, "horse").size() < 2 && toBeat < 100) {
        bed.step(kStep);
        ++toBeat;
    }
    testkit::expectPassedInStep(toBeat, 0.54f, kStep);
    // kAirborne outlasts the flight: the state holds for 2 s from the take-off, of which only some
    // 0.625 s are spent above ground, and hoof beats go on meanwhile. Both counts are added
    // because the 2 s run from the take-off, not from the landing.
    int air = flight + toBeat;
    while (h.state == EnemyHorseBandit::kAirborne) {
        bed.step(kStep);
        ++air;
    }
    testkit::expectPassedInStep(air, 2.0f, kStep);
    // By now it has run more than 160 at 80 a second, beyond the 30 + 70 at which the player would
    // still be in reach, so it does not queue another leap at once.
    EXPECT_EQ(h.state, EnemyHorseBandit::kGalloping) << "ready to leap again 2 s after take-off";
    // The leap ran at 1, at 0.75 from the take-off and at 1 again past its flight: the speeds its
    // record states, at its start and later.
    std::set<float> leap;
    for (const testkit::AnimationRecorder::Rate& rate : animations.rates)
        if (rate.name == "jump") leap.insert(rate.speed);
    const AnimationPlay& jump = EnemyHorseBandit::Plays::kJump;
    std::set<float> stated(jump.laterSpeeds.begin(), jump.laterSpeeds.end());
    stated.insert(jump.speed);
    EXPECT_EQ(leap, (std::set<float>{0.75f, 1.0f}));
    EXPECT_EQ(leap, stated);
    EXPECT_EQ(h.unit->skeleton->getAnimation("jump")->speed, 1.0f);
}

TEST_F(HorseTest, KilledInMidLeapItLandsThenDiesAndIsRemoved) {
    player(30);
    EnemyHorseBandit& h = horse(Vec3{0, 0, 0});
    while (h.state != EnemyHorseBandit::kAirborne) bed.step(kStep);
    // Ten steps are about 0.17 s, before the apex at 0.31 s: the horse is some 11 high and still
    // rising, so the kill comes well clear of the ground.
    for (int i = 0; i < 10; ++i) bed.step(kStep);
    ASSERT_GT(h.unit->position.y, 5.0f);
    kill(h);
    EXPECT_EQ(h.state, EnemyHorseBandit::kKilled);
    EXPECT_EQ(told(), 1) << "told at the killing hit";
    EXPECT_EQ(testkit::liveObjects(ThingyGroup::Props).size(), 1u) << "the blood";
    const Vec3 u = h.unit->position;
    EXPECT_EQ(h.hit(nullptr, u + Vec3{-1, 5, -1}, u + Vec3{1, 6, 1}, 1, 0, Vec3{}), 0) << "shots fly on";

    while (h.state == EnemyHorseBandit::kKilled) {
        // Checked before the step, since the step that lands it leaves kKilled and begins the
        // slide.
        EXPECT_FLOAT_EQ(h.velocity.x, 80.0f) << "it keeps its speed in the air";
        bed.step(kStep);
    }
    EXPECT_FLOAT_EQ(h.unit->position.y, 0.0f) << "landed first";
    EXPECT_TRUE(h.unit->skeleton->isPlaying("die"));
    EXPECT_FLOAT_EQ(h.hitFlash, 1.0f - 3 * kStep) << "held red (the update's fade comes after)";
    const Vec3 d = h.unit->position;
    EXPECT_EQ(h.hit(nullptr, d + Vec3{-1, 5, -1}, d + Vec3{1, 6, 1}, 1, 0, Vec3{}), 0) << "shots fly on";
    int dying = 0;
    // The slide loses 60 a second, so 1 in each step. Over 0.699 s that is about 42 of the 80, and
    // the horse is still moving when it is removed.
    float speed = h.velocity.x;
    while (!gone() && dying < 100) {
        bed.step(kStep);
        ++dying;
        if (gone()) break;
        EXPECT_NEAR(h.velocity.x, std::max(0.0f, speed - 60 * kStep), 1e-3f) << "slides to a halt";
        EXPECT_FLOAT_EQ(h.hitFlash, 1.0f - 3 * kStep) << "held red to its end";
        speed = h.velocity.x;
        // stateTime counts down from 0.699074, so the two effects are expected about 0.62 s into
        // the dying and must not be there earlier.
        EXPECT_EQ(recorder.of(Kind::Effect, "bandit_death").size(), h.stateTime < 0.08f ? 2u : 0u);
    }
    testkit::expectPassedInStep(dying, 0.699074f, kStep);
    EXPECT_EQ(recorder.of(Kind::Effect, "bandit_death").size(), 2u) << "once";
    EXPECT_EQ(told(), 2) << "and again at its removal";
}

TEST_F(HorseTest, DyingOutOfTheScreenItsEventHearsOfItTwiceOnly) {
    EnemyHorseBandit& h = horse(Vec3{0, 0, 0});
    bed.step(kStep);
    kill(h);
    while (h.state != EnemyHorseBandit::kDying) bed.step(kStep);
    while (h.stateTime >= kStep) bed.step(kStep);
    // Its last update ends the dying sequence far right of the screen, still sliding right.
    h.unit->position.x = 2000;
    ASSERT_GT(h.velocity.x, 0.0f);
    bed.step(kStep);
    EXPECT_TRUE(gone());
    EXPECT_EQ(told(), 2);
}

TEST_F(HorseTest, LeavesBeyondOneScreenOffEachSide) {
    // Projected coordinates run from 0 to 1 across the screen, with y growing downward, so 2 and
    // -1 lie one whole screen beyond its edges.
    const Quorvan::Camera& camera = *bed.camera->camera;
    struct Case {
        const char* what;
        Vec3 at;
        bool right;
        float fallSpeed;  // set before each step
        bool offX;        // removed by x (else by y)
    };
    const Case cases[] = {
        {"running right", {500, 0, 0}, true, 0, true},
        {"running left", {-500, 0, 0}, false, 0, true},
        {"falling fast", {0, -300, 0}, true, -150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyHorseBandit& h = horse(c.at, c.right);
        // A horse is held at the height it was spawned at, so without a far lower ground the
        // falling case could not descend.
        h.groundY = -10000;
        Vec3 last = h.unit->position;
        int steps = 0;
        while (!gone() && steps < 600) {
            // Set anew before each step so that falling speed cannot build up: the two runners
            // stay slow in y and leave by x, while the third keeps falling at about 150.
            h.velocity.y = c.fallSpeed;
            // Kept from before the update, because the horse's own position can't be read after
            // the update that removes it.
            last = h.unit->position;
            bed.step(kStep);
            ++steps;
        }
        ASSERT_TRUE(gone());
        // Removed in the first update that took it past the threshold.
        const Vec3 before = camera.project(last);
        if (c.offX) {
            EXPECT_TRUE(c.right ? before.x <= 2.0f : before.x >= -1.0f) << before.x;
            EXPECT_GT(steps, 1);
        } else {
            EXPECT_LE(before.y, 2.0f);
        }
        // The count carries over from case to case. Nobody is killed here, so each removal adds
        // one notice: 1, 2 and 3 after the cases with index 0, 1 and 2.
        EXPECT_EQ(told(), 1 + static_cast<int>(&c - cases));
    }
    // Moving slowly downward, far below, is not off screen.
    EnemyHorseBandit& h = horse(Vec3{0, -600, 0});
    bed.step(kStep);
    EXPECT_FALSE(gone());
    // Confirms that the horse really is past the threshold, so that it survived for its slow fall
    // and not for its place.
    EXPECT_GT(camera.project(h.unit->position).y, 2.0f);
}

TEST_F(HorseTest, IsStruckOnItsBodyRiderAndHeadBoxes) {
    EnemyHorseBandit& h = horse(Vec3{0, 0, 0});
    bed.step(kStep);
    const Vec3 u = h.unit->position;
    // The body box reaches 11 to the side and 23 up, so this shot overlaps its corner by 0.5 in x
    // and 1 in y.
    EXPECT_EQ(h.hit(nullptr, u + Vec3{10.5f, 22, -1}, u + Vec3{12, 30, 1}, 1, 0, Vec3{}), 1) << "body corner";
    EXPECT_EQ(h.hit(nullptr, u + Vec3{11, 0, -1}, u + Vec3{12, 1, 1}, 1, 0, Vec3{}), 0) << "strict at x + 11";
    EXPECT_EQ(h.hit(nullptr, u + Vec3{-1, -2, 50}, u + Vec3{1, 0.5f, 60}, 1, 0, Vec3{}), 1)
        << "z is not compared";
    const int head = h.unit->findBone("root|pelvis|waist|shoulder|neck|head");
    Vec3 p;
    // The bone's position is in the model's space: it is turned by the unit's rotation, scaled by
    // the unit's 1.33 and moved to its position before a shot can be aimed at it.
    Quorvan::quatRotateVec3(p, h.unit->rotation,
                            h.unit->skeleton->bones[static_cast<size_t>(head)].modelPosition);
    p = u + p * 1.33f;
    EXPECT_EQ(h.hit(nullptr, p + Vec3{2.5f, 2.5f, 0}, p + Vec3{4, 4, 0}, 1, 0, Vec3{}), 1) << "head";
    // Three hits of 1 from a health of 5; the shot that only touched the side cost nothing.
    EXPECT_FLOAT_EQ(h.health, 2.0f);
    EXPECT_EQ(recorder.of(Kind::Sound, "hit").size(), 3u);
}

// ---- The space horse ----------------------------------------------------------------------------

TEST_F(HorseTest, SpaceHorseTumblesAboutItsCentreWhileItDrifts) {
    auto& s = *bed.spawnAs<SpaceHorse>(ThingyType::SpaceHorse, "horsebandit", Vec3{0, 100, 0});
    EXPECT_EQ(s.facing, -1);
    EXPECT_FLOAT_EQ(riderScale(s.unit), 0.75f);
    // The anchor is the centre of the tumble, 20 above the spawn point, and the unit circles it at
    // 25. That gives 120 - 25 = 95 upright and 120 + 25 = 145 head down, while boxOffset points
    // back from the unit to the centre in both poses.
    EXPECT_FLOAT_EQ(s.anchor.y, 120.0f);
    bed.step(kStep);
    EXPECT_NEAR(s.unit->position.y, 95.0f, 0.01f) << "upright, 5 below its spawn point";
    EXPECT_NEAR(s.anchor.x, -10 * kStep, 1e-5f);
    EXPECT_NEAR(s.boxOffset.y, 25.0f, 0.01f);
    // Half a turn later it hangs head down, 25 above the centre.
    bed.run(kPi - kStep, kStep);
    EXPECT_NEAR(s.unit->position.y, 145.0f, 0.2f);
    EXPECT_NEAR(s.boxOffset.y, -25.0f, 0.2f);
    // A whole turn in 2 pi seconds.
    bed.run(kPi, kStep);
    EXPECT_NEAR(s.unit->position.y, 95.0f, 0.2f);
    // Compared with the horse's own clock, since a run covers whole steps and does not end exactly
    // at 2 pi.
    EXPECT_NEAR(s.anchor.x, -10 * s.spinTime, 1e-2f);
    // Squared because a quaternion and its negative are the same rotation: w is the cosine of half
    // the angle, so a full turn brings it to -1, not back to 1.
    EXPECT_NEAR(s.unit->rotation.w * s.unit->rotation.w, 1.0f, 1e-2f);
}

TEST_F(HorseTest, SpaceHorseKilledFliesOffAndGoesAQuarterSecondLater) {
    auto& s = *bed.spawnAs<SpaceHorse>(ThingyType::SpaceHorse, "horsebandit", Vec3{0, 100, 0}, facingRight());
    // Spawned without horse(), so the event and the reference that told() and gone() use are set
    // by hand.
    s.linkedEvent = 0;
    ref = bed.world().ref(&s);
    bed.step(kStep);
    // The box is large enough to cover the horse in whatever pose the tumble has given it. The
    // shot travels left, yet the horse flies off to the right, the way it faces.
    EXPECT_EQ(s.hit(nullptr, Vec3{-100, -100, -1}, Vec3{100, 200, 1}, 5, 0, Vec3{-1, 0, 0}), 1);
    EXPECT_EQ(s.state, SpaceHorse::kDying);
    EXPECT_FLOAT_EQ(s.velocity.x, 50.0f);
    EXPECT_FLOAT_EQ(s.velocity.y, 20.0f);
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(s.hit(nullptr, Vec3{-100, -100, -1}, Vec3{100, 200, 1}, 5, 0, Vec3{}), 0);
    int steps = 0, effectsAt = -1;
    float lastY = s.anchor.y;
    while (!gone() && steps < 100) {
        bed.step(kStep);
        ++steps;
        // Notes only the first step at which the effects are there; the recorder can still be
        // asked after the horse has gone.
        if (effectsAt < 0 && !recorder.of(Kind::Effect, "bandit_death").empty()) effectsAt = steps;
        if (!gone()) {
            EXPECT_GT(s.anchor.y, lastY) << "up, no gravity";
            lastY = s.anchor.y;
        }
    }
    testkit::expectPassedInStep(effectsAt, 0.17f, kStep);
    testkit::expectPassedInStep(steps, 0.25f, kStep);
    EXPECT_EQ(recorder.of(Kind::Effect, "bandit_death").size(), 2u);
    EXPECT_EQ(told(), 2);
}

}  // namespace
