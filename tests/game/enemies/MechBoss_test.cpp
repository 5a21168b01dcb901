// MechBoss and its fist platforms at 1/60 s on the boss's own mesh: the head's gate for hits and
// contact, the attack choice, the punch's reach, platform and rests, the clap's window, the mouth
// fire's stream, the demolition's scan, the intro's steering of the player, the death's sinking and
// its one notice.
#include "game/enemies/MechBoss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/enemies/BossHackPlatform.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/FireBallCannonShot.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"
#include "game/world/player/PlayerInput.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/StepTiming.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// Scripted draws: the values in order, then 0.
std::vector<int> gDraws;
size_t gDrawn = 0;
int scripted() {
    return gDrawn < gDraws.size() ? gDraws[gDrawn++] : (++gDrawn, 0);
}
// The raw draw that randomRange(min, max) turns into value (to 1/2047 of the range).
int drawFor(float value, float min, float max) {
    return static_cast<int>(std::lround((value - min) / (max - min) * 2047.0f));
}

// The fireball, held where it was made: a test counts the stream and reads each ball as it left.
class StillFireBall : public FireBallCannonShot {
  public:
    explicit StillFireBall(Quorvan::Unit* unit) : FireBallCannonShot(unit) {}
    void update(float, float) override {}
};

class MechTest : public ::testing::Test {
  protected:
    MechTest() { bed.events.addEvent(new testkit::RecordingEvent()); }
    ~MechTest() override { Quorvan::setRandomSource(nullptr); }

    void script(std::vector<int> draws) {
        gDraws = std::move(draws);
        gDrawn = 0;
        Quorvan::setRandomSource(scripted);
    }
    testkit::StandInPlayer& player(float x) {
        return *static_cast<testkit::StandInPlayer*>(
            bed.spawn(ThingyType::PlayerStandard, "player", Vec3{x, 5, 0}));
    }
    MechBoss& boss(Vec3 at = {0, 5, 0}) {
        auto* b = bed.spawnAs<MechBoss>(ThingyType::MechBoss, "bosses/mech", at);
        b->linkedEvent = 0;
        return *b;
    }
    // In its first wait: the intro skipped.
    MechBoss& fighting(Vec3 at = {0, 5, 0}) {
        MechBoss& b = boss(at);
        b.frame.state = BossState::Wait;
        b.frame.stateTime = 1.0f;
        return b;
    }
    // Runs the boss's state until it leaves it (at most 10 s); the steps it took.
    int runState(MechBoss& b, int state, float dt = kStep) {
        int steps = 0;
        while (b.frame.state == state && steps < static_cast<int>(10.0f / dt)) {
            bed.step(dt);
            ++steps;
        }
        return steps;
    }
    // Moves the boss along z until its head point lies exactly at z.
    void putHeadAt(MechBoss& b, float z) {
        b.unit->position.z += z - b.headPoint().z;
        for (int i = 0; i < 8 && b.headPoint().z != z; ++i)
            b.unit->position.z = std::nextafter(b.unit->position.z, b.headPoint().z < z ? 1e9f : -1e9f);
        ASSERT_EQ(b.headPoint().z, z);
    }
    std::vector<Thingy*> fireBalls() { return testkit::liveObjects(ThingyGroup::Bullets); }
    int told() { return static_cast<testkit::RecordingEvent*>(bed.events.events[0])->spawnDones; }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    testkit::StartRecorder recorder;
    testkit::ClassOverride fireBalls_{ThingyType::FireBallCannonShot,
                                      [](Quorvan::Unit* u) -> Thingy* { return new StillFireBall(u); }};
};

TEST_F(MechTest, StandsDormantWithItsPlatformsParkedAndItsMixesMade) {
    MechBoss& b = boss(Vec3{40, 5, -30});
    EXPECT_FLOAT_EQ(b.health, 17.0f);
    EXPECT_FLOAT_EQ(b.unit->scale.x, 1.1f);
    EXPECT_FLOAT_EQ(b.boxHalfExtents.x, 4.0f);
    EXPECT_FLOAT_EQ(b.colour[0], 0.82f);
    EXPECT_EQ(b.unit->skeleton->timer, bed.bossTimer);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("start"));
    EXPECT_GE(b.neckBone, 0);
    for (bool left : {true, false}) {
        BossHackPlatform* p = b.platform(left);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->group, ThingyGroup::Platforms);
        EXPECT_FALSE(p->unit->visible);
        EXPECT_FLOAT_EQ(p->unit->position.x, 40.0f);
        EXPECT_FLOAT_EQ(p->unit->position.y, -95.0f);
        EXPECT_FLOAT_EQ(p->boxSize.x, 20.0f);
        EXPECT_FLOAT_EQ(p->boxSize.y, 5.0f);
        EXPECT_FLOAT_EQ(p->boxAnchor.x, 5.0f);
    }
    EXPECT_NE(b.platform(true), b.platform(false));
    // Eight mixes of a near and a far child, each as long as its shorter child.
    ASSERT_EQ(b.punchMixes.size(), 8u);
    for (Quorvan::AnimationMixState* mix : b.punchMixes) {
        SCOPED_TRACE(mix->name());
        ASSERT_EQ(mix->childCount, 2);
        EXPECT_FLOAT_EQ(mix->length, std::min(mix->children[0]->length, mix->children[1]->length));
    }
    EXPECT_EQ(b.punchMixes[0]->children[0]->name(), "punch_l1_charge");
    EXPECT_EQ(b.punchMixes[7]->children[1]->name(), "punch_r2_exit");
    bed.run(3.0f, kStep);
    EXPECT_EQ(b.frame.state, BossState::Dormant);
    EXPECT_FLOAT_EQ(b.demolishTimer, 0.0f) << "no demolition while dormant";
}

TEST_F(MechTest, TheHeadTakesHitsAndHurtsOnlyNearThePlayPlane) {
    struct Case {
        float headZ;
        bool contact, hits;
    };
    const Case cases[] = {{-7.99f, true, true}, {-8.0f, false, true}, {-8.01f, false, false}};
    testkit::StandInPlayer& p = player(0);
    MechBoss& b = fighting();
    b.frame.stateTime = 100.0f;  // a long wait: nothing but the head's work
    bed.step(kStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headZ);
        putHeadAt(b, c.headZ);
        const Vec3 h = b.headPoint();
        // The player inside the contact box above the head point.
        p.moveTo(Vec3{h.x, h.y + 10, h.z});
        p.hits.clear();
        bed.step(kStep);
        putHeadAt(b, c.headZ);
        EXPECT_EQ(!p.hits.empty(), c.contact);
        if (!p.hits.empty()) {
            EXPECT_FLOAT_EQ(p.hits[0].boxMin.x, h.x - 7);
            EXPECT_FLOAT_EQ(p.hits[0].boxMin.y, h.y + 3);
            EXPECT_FLOAT_EQ(p.hits[0].boxMax.y, h.y + 50);
            EXPECT_FALSE(p.hits[0].all);
        }
        const float before = b.health;
        const Vec3 at = b.headPoint();
        EXPECT_EQ(b.hit(nullptr, Vec3{at.x - 1, at.y + 1, 0}, Vec3{at.x + 1, at.y + 2, 0}, 1, 0, Vec3{}),
                  c.hits ? 1 : 0);
        EXPECT_FLOAT_EQ(b.health, c.hits ? before - 1 : before);
    }
    // The head box: x within 10 of H, y from H up to H + 50, strict.
    putHeadAt(b, 0.0f);
    const Vec3 h = b.headPoint();
    EXPECT_EQ(b.hit(nullptr, Vec3{h.x + 10, h.y + 1, 0}, Vec3{h.x + 11, h.y + 2, 0}, 1, 0, Vec3{}), 0);
    EXPECT_EQ(b.hit(nullptr, Vec3{h.x - 1, h.y - 2, 0}, Vec3{h.x + 1, h.y, 0}, 1, 0, Vec3{}), 0);
    EXPECT_EQ(b.hit(nullptr, Vec3{h.x - 1, h.y + 49, 0}, Vec3{h.x + 1, h.y + 51, 0}, 1, 0, Vec3{}), 1);
    EXPECT_FLOAT_EQ(b.hitFlash, 1.0f);
    EXPECT_TRUE(testkit::liveObjects(ThingyGroup::Props).empty()) << "no blood";
    // Outside the fighting states nothing counts.
    for (int state : {0, 1}) {
        b.frame.state = state;
        EXPECT_EQ(b.hit(nullptr, Vec3{h.x - 1, h.y + 1, 0}, Vec3{h.x + 1, h.y + 2, 0}, 1, 0, Vec3{}), 0);
    }
}

TEST_F(MechTest, ItsHeadIsBackAtRestAndReachesThePlayPlaneWhileAFistRestsAndWhileItFires) {
    // The level stands it 30 behind the play plane.
    MechBoss& b = fighting(Vec3{0, 5, -30});
    struct Case {
        const char* animation;
        bool forward;
    };
    const Case cases[] = {
        {"idle", false}, {"lpunch_idle", true}, {"rpunch_idle", true}, {"mouthfire", true}, {"clap", false}};
    b.frame.stateTime = 100.0f;
    for (Quorvan::AnimationMixState* mix : b.punchMixes) {
        mix->childWeights[0] = 0.5f;
        mix->childWeights[1] = 0.5f;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        b.unit->skeleton->playAnimation(c.animation, 0.0f);
        // Sampled through the whole of a cycle of each.
        for (int i = 0; i < 100; ++i) {
            bed.step(kStep);
            EXPECT_EQ(b.headPoint().z >= -8.0f, c.forward) << b.headPoint().z << " at step " << i;
        }
    }
}

// World::hitBox asks the robot's hit only where a shot meets its bounds: shots just inside each
// corner of the head box reach it through the world in every step of its fight, at rest and leaning
// in, through punches near and far, claps and mouth fires from either side. At the play plane's depth
// the head takes hits in every pose.
TEST_F(MechTest, ShotsInsideItsHeadBoxReachItThroughTheWorldInEveryPoseOfItsFight) {
    // The fight's choices come from the generator: its sequence starts afresh here, so the same
    // attacks come however many numbers the tests before this one drew.
    Quorvan::setRandomState(1);
    testkit::StandInPlayer& p = player(0);
    MechBoss& b = fighting(Vec3{0, 5, 0});
    std::set<int> attacks;
    std::set<bool> fireFromTheRight;
    int probes = 0, refused = 0;
    std::string firstRefused;
    // The player stands far to either side (far punches and claps), then close in (the mouth fire).
    for (const float x : {-90.0f, 90.0f, -40.0f, 40.0f, -10.0f, 10.0f}) {
        p.moveTo(Vec3{x, 5, 0});
        for (int i = 0; i < 20 * 60; ++i) {
            p.hits.clear();
            for (Thingy* ball : fireBalls()) ball->dead = true;
            bed.step(kStep);
            if (!b.frame.fighting()) continue;
            attacks.insert(b.frame.state);
            if (b.frame.state == MechBoss::kMouthFire) fireFromTheRight.insert(x > 0);
            const Vec3 h = b.headPoint();
            for (const float cx : {h.x - 9.8f, h.x + 9.8f})
                for (const float cy : {h.y + 0.2f, h.y + 49.8f}) {
                    const Vec3 at{cx, cy, 0};
                    const Vec3 half{0.1f, 0.1f, 0.1f};
                    ++probes;
                    if (bed.world().hitBox(ThingyGroup::Enemies, nullptr, at - half, at + half, 0.0f, 0,
                                           Vec3{}, false) == 1)
                        continue;
                    if (refused++ == 0)
                        firstRefused = "state " + std::to_string(b.frame.state) + ", head point " +
                                       std::to_string(h.x) + " " + std::to_string(h.y) + ", shot at " +
                                       std::to_string(cx) + " " + std::to_string(cy);
                }
        }
    }
    EXPECT_EQ(attacks,
              (std::set<int>{BossState::Wait, MechBoss::kPunch, MechBoss::kClap, MechBoss::kMouthFire}));
    EXPECT_EQ(fireFromTheRight, (std::set<bool>{false, true}));
    EXPECT_EQ(refused, 0) << "of " << probes << " shots; the first: " << firstRefused;
    EXPECT_FLOAT_EQ(b.health, 17.0f) << "shots of no damage";
}

TEST_F(MechTest, ChoosesOneToThreePunchAttacksThenAClapOrAMouthFire) {
    struct Case {
        const char* name;
        int punchAttacks;  // before the choice
        float playerDx;    // none: no player
        std::vector<int> draws;
        int attack;
        size_t drawn;
    };
    const int punchAgain = drawFor(0.6f, 0, 1), stop = punchAgain + 1;
    const int atThreshold = drawFor(0.3f, 0, 1), above = atThreshold + 1;
    const Case cases[] = {
        {"the first", -1, 0, {}, MechBoss::kPunch, 0},
        {"a second", 1, 0, {punchAgain}, MechBoss::kPunch, 1},
        {"a third", 2, 0, {punchAgain}, MechBoss::kPunch, 1},
        {"never a fourth", 3, 0, {0, 2047}, MechBoss::kMouthFire, 2},
        {"stopped, player 25 aside", 1, 25, {stop, 0}, MechBoss::kClap, 2},
        {"stopped, player 25 to the left", 1, -25, {stop, 0}, MechBoss::kClap, 2},
        {"stopped, player close, second draw above 0.3", 1, 24, {stop, 0, above}, MechBoss::kMouthFire, 3},
        {"stopped, player close, second draw 0.3", 1, -24, {stop, 0, atThreshold}, MechBoss::kClap, 3},
        {"no player: the drawn offset", 3, NAN, {drawFor(30, -99, 99)}, MechBoss::kClap, 1},
        {"no player, a close draw", 3, NAN, {drawFor(0, -99, 99), 2047}, MechBoss::kMouthFire, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bed.world().clear();
        MechBoss& b = boss();
        if (!std::isnan(c.playerDx)) player(c.playerDx);
        b.punchAttacks = c.punchAttacks;
        script(c.draws);
        EXPECT_EQ(b.chooseAttack(), c.attack);
        EXPECT_EQ(gDrawn, c.drawn);
        EXPECT_EQ(b.punchAttacks, c.attack == MechBoss::kPunch ? std::max(c.punchAttacks, 0) + 1 : -1);
    }
    // The generator's own draws: never four punch attacks in a row, and after the punches one other.
    Quorvan::setRandomSource(nullptr);
    bed.world().clear();
    MechBoss& b = boss();
    int run = 0, most = 0;
    for (int i = 0; i < 3000; ++i) {
        const int attack = b.chooseAttack();
        run = attack == MechBoss::kPunch ? run + 1 : 0;
        most = std::max(most, run);
        EXPECT_GE(attack, MechBoss::kPunch);
        EXPECT_LE(attack, MechBoss::kMouthFire);
    }
    EXPECT_EQ(most, 3);
}

TEST_F(MechTest, WaitsByItsHealthWithinItsDrawnRanges) {
    MechBoss& b = boss();
    struct Case {
        float health;
        float low, high;
    };
    const Case cases[] = {{17, 0.4f, 1.4f}, {0.001f, 0.1f, 0.6f}};
    for (const Case& c : cases) {
        b.health = c.health;
        for (int draw : {0, 2047}) {
            script({draw});
            EXPECT_NEAR(b.nextWaitTime(), draw ? c.high : c.low, 1e-3f) << c.health;
        }
    }
}

TEST_F(MechTest, PunchesLandWhereTheReachPutsThemOnAPlatformThatRestsAndIsParkedAgain) {
    struct Case {
        float dx;
        bool left;
        float impactX;  // from the boss
        float reach;    // the near variant's weight
    };
    const Case cases[] = {{0, false, 0, 1},   {50, true, 50, 49.0f / 99},    {99, true, 99, 0},
                          {200, true, 99, 0}, {-50, false, -50, 49.0f / 99}, {-200, false, -99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        bed.world().clear();
        recorder.clear();
        testkit::StandInPlayer& p = player(100 + c.dx);
        MechBoss& b = fighting(Vec3{100, 5, 0});
        b.frame.state = MechBoss::kPunch;
        b.frame.step = 0;
        script({0, 0, 0});  // the offset draw, then punchesLeft = 0: one blow
        bed.step(kStep);
        Quorvan::setRandomSource(nullptr);
        EXPECT_EQ(b.punchLeft, c.left);
        EXPECT_EQ(b.punchesLeft, 0);
        EXPECT_EQ(recorder.of(Kind::Sound, "boss2punchload").size(), 1u);
        EXPECT_TRUE(b.unit->skeleton->isPlaying(c.left ? "lpunch_charge" : "rpunch_charge"));
        EXPECT_FLOAT_EQ(b.leftFistTarget[1], 0.5f);
        // The charge, then the blow 1/6 s after it.
        int charge = 0;
        while (b.frame.step == 1) {
            bed.step(kStep);
            ++charge;
        }
        testkit::expectPassedInStep(charge, 0.95f, kStep);
        EXPECT_TRUE(b.unit->skeleton->isPlaying(c.left ? "lpunch" : "rpunch"));
        p.hits.clear();
        int blow = 0;
        while (b.frame.step == 2) {
            bed.step(kStep);
            ++blow;
        }
        testkit::expectPassedInStep(blow, 1.0f / 6, kStep);
        EXPECT_NEAR(b.reachWeight, c.reach, 1e-4f);
        for (Quorvan::AnimationMixState* mix : b.punchMixes) {
            EXPECT_FLOAT_EQ(mix->childWeights[0], b.reachWeight);
            EXPECT_FLOAT_EQ(mix->childWeights[1], 1 - b.reachWeight);
        }
        const float ix = 100 + c.impactX;
        BossHackPlatform* fist = b.platform(c.left);
        ASSERT_NE(fist, nullptr);
        EXPECT_NEAR(fist->unit->position.x, ix - 9, 1e-3f);
        EXPECT_FLOAT_EQ(fist->unit->position.y, 5.0f);
        EXPECT_FLOAT_EQ(fist->boxSize.x, 18.0f);
        EXPECT_FLOAT_EQ(fist->boxSize.y, 26.0f);
        EXPECT_FLOAT_EQ(fist->boxSize.z, 10.0f);
        EXPECT_TRUE(fist->containsPoint(ix + 8.9f, 30.9f, 0)) << "up to 26 above the impact";
        EXPECT_EQ(b.platform(!c.left)->unit->position.y, -95.0f) << "the other fist stays parked";
        // Struck from above when within the fist's box.
        const bool struck = std::fabs(100 + c.dx - ix) < 7.5f + 4.5f;
        ASSERT_EQ(p.hits.size(), struck ? 1u : 0u);
        if (struck) {
            EXPECT_TRUE(p.hits[0].all);
            EXPECT_FLOAT_EQ(p.hits[0].direction.y, -1.0f);
            EXPECT_NEAR(p.hits[0].boxMin.x, ix - 7.5f, 1e-3f);
            EXPECT_FLOAT_EQ(p.hits[0].boxMax.y, 45.0f);
        }
        EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 3.0f);
        EXPECT_EQ(recorder.of(Kind::Sound, "boss1land").size(), 1u);
        EXPECT_FLOAT_EQ((c.left ? b.leftFistTarget : b.rightFistTarget)[1], 1.0f) << "the last blow: white";
        // The last blow rests 2.5 s, then a fixed second's wait.
        int rest = 0;
        while (b.frame.state == MechBoss::kPunch) {
            bed.step(kStep);
            ++rest;
        }
        testkit::expectPassedInStep(rest, 2.5f, kStep);
        EXPECT_EQ(b.frame.state, BossState::Wait);
        EXPECT_FLOAT_EQ(b.frame.stateTime, 1.0f);
        EXPECT_FLOAT_EQ(fist->unit->position.y, -95.0f);
        EXPECT_FLOAT_EQ(fist->boxSize.x, 1.0f);
        EXPECT_FALSE(fist->containsPoint(ix, 20, 0));
        EXPECT_FLOAT_EQ(b.leftFistTarget[1], 0.85f) << "back to the body's colour";
    }
}

TEST_F(MechTest, ThreeBlowsRestAFifteenthOfASecondBetweenThemAndTheWaitIsFixedAtAnyHealth) {
    testkit::StandInPlayer& p = player(60);
    MechBoss& b = fighting();
    b.health = 2.0f;
    b.frame.state = MechBoss::kPunch;
    b.frame.step = 0;
    script({0, 2});  // punchesLeft = 2 % 3
    bed.step(kStep);
    Quorvan::setRandomSource(nullptr);
    ASSERT_EQ(b.punchesLeft, 2);
    std::vector<int> rests;
    int resting = 0, following = 0;
    while (b.frame.state == MechBoss::kPunch) {
        // Once the first fist is up the player steps in front of the boss: the next charge's reach
        // follows it at 2 a second, from 60 aside (0.39) toward 1.
        if (b.frame.step == 4) p.moveTo(Vec3{0, 5, 0});
        const float reach = b.reachWeight;
        bed.step(kStep);
        if (b.frame.step == 1) {
            EXPECT_LE(b.reachWeight - reach, 2.0f * kStep + 1e-5f);
            if (std::fabs(b.reachWeight - reach - 2.0f * kStep) < 1e-5f) ++following;
        }
        if (b.frame.step == 3) {
            ++resting;
        } else if (resting) {
            rests.push_back(resting);
            resting = 0;
        }
    }
    if (resting) rests.push_back(resting);
    ASSERT_EQ(rests.size(), 3u);
    testkit::expectPassedInStep(rests[0], 0.15f, kStep);
    testkit::expectPassedInStep(rests[1], 0.15f, kStep);
    // The last rest counts the step that raised the fist too.
    testkit::expectPassedInStep(rests[2] - 1, 2.5f, kStep);
    EXPECT_EQ(recorder.of(Kind::Sound, "boss1land").size(), 3u);
    EXPECT_EQ(recorder.of(Kind::Sound, "boss2punchload").size(), 3u);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 1.0f);
    EXPECT_GT(following, 0);
}

TEST_F(MechTest, ClapsWithBothHandsOnlyInsideItsWindow) {
    // A wide target feels both hands wherever they are; the player stands where they meet.
    testkit::Target* wide = bed.spawnTarget(Vec3{0, 5, 0}, Vec3{-200, 0, -1}, Vec3{200, 20, 1});
    testkit::StandInPlayer& p = player(0);
    MechBoss& b = fighting();
    b.frame.state = MechBoss::kClap;
    b.frame.step = 0;
    script(std::vector<int>(100000, 2047));
    bed.step(kStep);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("clap"));
    EXPECT_EQ(recorder.of(Kind::Sound, "boss2punchload").size(), 1u);
    float first = -1, last = -1, landAt = -1;
    bool bothAtOnce = false;
    int steps = 0;
    while (b.frame.state == MechBoss::kClap) {
        const int before = wide->hits;
        p.hits.clear();
        bed.step(kStep);
        ++steps;
        const float t = steps * kStep;
        const int struck = wide->hits - before;
        if (struck) {
            if (first < 0) first = t;
            last = t;
            EXPECT_EQ(struck, 2) << "one box per hand, at " << t;
            EXPECT_FLOAT_EQ(b.rightFistTarget[1], 0.5f);
        }
        if (p.hits.size() == 2) {
            bothAtOnce = true;
            EXPECT_TRUE(p.hits[0].all);
            EXPECT_FLOAT_EQ(p.hits[0].direction.x, 1.0f) << "the right hand pushes toward +x";
            EXPECT_FLOAT_EQ(p.hits[1].direction.x, -1.0f);
            EXPECT_FLOAT_EQ(p.hits[0].boxMin.y, 5.0f);
            EXPECT_FLOAT_EQ(p.hits[0].boxMax.y, 30.0f);
            for (const auto& h : p.hits)
                EXPECT_FLOAT_EQ(h.boxMax.x - h.boxMin.x, 10.0f) << "5 about each finger";
        }
        if (landAt < 0 && !recorder.of(Kind::Sound, "boss1land").empty()) landAt = t;
    }
    EXPECT_TRUE(bothAtOnce) << "the hands meet on the player";
    EXPECT_NEAR(first, 0.5f + kStep, 1.5f * kStep);
    EXPECT_NEAR(last, 1.125f - kStep, 1.5f * kStep);
    EXPECT_NEAR(landAt, 25.0f / 24 + kStep / 2, kStep);
    EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 3.0f);
    EXPECT_EQ(recorder.of(Kind::Sound, "boss2punch").size(), 1u);
    testkit::expectPassedInStep(steps, 1.8f, kStep);
    // The wait after a clap is drawn by the health: at full health and the highest draw, 1.4 s.
    EXPECT_NEAR(b.frame.stateTime, 1.4f, 1e-3f);
    EXPECT_FLOAT_EQ(b.rightFistTarget[1], 0.85f);
}

TEST_F(MechTest, SpraysOneFireBallAtMostPerStepFromTheSideOfThePlayer) {
    struct Case {
        float dt;
        float playerDx;
        float startTime;
    };
    const Case cases[] = {{1.0f / 60, 40, 1.1f}, {1.0f / 30, -40, 4.0f / 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        bed.world().clear();
        recorder.clear();
        player(c.playerDx);
        MechBoss& b = fighting();
        b.frame.state = MechBoss::kMouthFire;
        b.frame.step = 0;
        bed.step(c.dt);
        Quorvan::Animation* fire = b.unit->skeleton->getAnimation("mouthfire");
        ASSERT_NE(fire, nullptr);
        EXPECT_FLOAT_EQ(fire->speed, 0.5f);
        EXPECT_NEAR(fire->time, c.startTime, 0.5f * c.dt + 1e-4f);
        int steps = 0, fired = 0;
        float firstAt = -1;
        while (b.frame.state == MechBoss::kMouthFire) {
            const size_t before = fireBalls().size();
            const Vec3 mouth = b.mouthPoint();
            Vec3 sweep;
            Quorvan::quatAxisZ(sweep, b.unit->getBoneRotation(b.neckBone));
            bed.step(c.dt);
            ++steps;
            const size_t made = fireBalls().size() - before;
            ASSERT_LE(made, 1u);
            if (!made) continue;
            ++fired;
            if (firstAt < 0) firstAt = steps * c.dt;
            // Along the neck's sweep, always downward, at 150, from the mouth.
            Thingy* ball = fireBalls().back();
            EXPECT_FLOAT_EQ(static_cast<FireBallCannonShot*>(ball)->fullSize, 6.0f);
            EXPECT_NEAR(Quorvan::vec3Length(ball->velocity), 150.0f, 1e-2f);
            EXPECT_LT(ball->velocity.y, 0.0f);
            EXPECT_NEAR(ball->velocity.x / -ball->velocity.y, sweep.x, 1e-4f);
            EXPECT_NEAR(ball->unit->position.x, mouth.x, 1e-3f);
            EXPECT_NEAR(ball->unit->position.y, mouth.y, 1e-3f);
        }
        // Past 0.3 s, each step in which more than 0.05 s has gathered, until 3 s.
        EXPECT_GE(firstAt, 0.3f + 0.05f - c.dt - 1e-4f);
        // 15 to 20 a second at these rates, by how the steps add up to 0.05 s.
        EXPECT_GE(fired, 2.7f * 15 - 2);
        EXPECT_LE(fired, 2.7f * 20 + 2);
        EXPECT_EQ(recorder.of(Kind::Sound, "boss2fire").size(), 1u);
        testkit::expectPassedInStep(steps, 3.0f, c.dt);
        EXPECT_TRUE(b.unit->skeleton->isPlaying("idle"));
    }
    // The sweep fans out: the balls' sideways speeds differ from one end to the other.
    std::vector<Thingy*> balls = fireBalls();
    ASSERT_GT(balls.size(), 10u);
    EXPECT_GT(std::fabs(balls.front()->velocity.x - balls[balls.size() / 2]->velocity.x), 20.0f);
}

TEST_F(MechTest, ItsFireBallsFallOnAPlayerBelowTheHead) {
    testkit::ClassOverride realFireBalls(ThingyType::FireBallCannonShot, nullptr);
    testkit::StandInPlayer& p = player(0);
    MechBoss& b = fighting(Vec3{0, 5, -30});
    b.frame.state = MechBoss::kMouthFire;
    b.frame.step = 0;
    runState(b, MechBoss::kMouthFire);
    int burnt = 0;
    for (const auto& hit : p.hits) burnt += hit.attackerType == ThingyType::FireBallCannonShot;
    EXPECT_GT(burnt, 0);
    EXPECT_FALSE(recorder.of(Kind::Effect, "bullet_hit").empty());
}

TEST_F(MechTest, FireBallsTheFactoryDoesNotMakeAreSkipped) {
    testkit::ClassOverride noFireBalls(ThingyType::FireBallCannonShot,
                                       [](Quorvan::Unit*) -> Thingy* { return nullptr; });
    player(60);
    MechBoss& b = fighting();
    b.frame.state = MechBoss::kMouthFire;
    b.frame.step = 0;
    runState(b, MechBoss::kMouthFire);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_TRUE(fireBalls().empty());
}

// The arena: a floor two rows deep at y 0 and -10 under the boss at (0, 5), and cells outside the
// box (x 210, y 110); the tiles the box may take are placed as level tiles, with their units.
const std::vector<std::string> kArena = {
    "..........#..............................#",  // y 110: above the box
    ".........................................#",  // y 100
    ".........................................#",  // y 90
    ".........................................#",  // y 80
    ".........................................#",  // y 70
    ".........................................#",  // y 60
    ".........................................#",  // y 50
    ".........................................#",  // y 40
    ".........................................#",  // y 30
    ".........................................#",  // y 20
    ".........................................#",  // y 10
    "##########################################",  // y 0: the floor, the box's bottom row
    "##########################################",  // y -10
};

TEST_F(MechTest, DemolishesOneTilePerFifthOfASecondInScanOrderInsideItsBoxOnly) {
    testkit::fillTileGrid(bed.tiles, kArena, -200, -10);
    for (Vec3 at : {Vec3{-190, 10, 0}, Vec3{0, 80, 0}, Vec3{-200, 100, 0}})
        bed.tiles.placeByName("tiles/area1/ground", at);
    // A door's cell between them never breaks: it is passed over.
    bed.tiles.addTileAt(100, 50, 0);
    // No player: the intro waits in its walk-in, and only the demolition shakes the camera.
    MechBoss& b = boss();
    // The ray from 30 below meets the floor's lowest row from below: the box starts 19 above that
    // face and is 100 high.
    EXPECT_NEAR(b.demolishMin.y, -15.0f + 19, 0.15f);
    EXPECT_NEAR(b.demolishMax.y, b.demolishMin.y + 100, 1e-3f);
    EXPECT_FLOAT_EQ(b.demolishMin.x, -200.0f);
    EXPECT_FLOAT_EQ(b.demolishMax.x, 200.0f);
    EXPECT_FLOAT_EQ(b.demolishCursor.y, b.demolishMax.y);

    b.activate();
    std::vector<int> fallSteps;
    for (int i = 1; i <= 300; ++i) {
        const std::vector<std::string> before = testkit::drawTileGrid(bed.tiles);
        bed.step(kStep);
        if (testkit::drawTileGrid(bed.tiles) != before) fallSteps.push_back(i);
    }
    const std::vector<std::string> after = testkit::drawTileGrid(bed.tiles);
    std::vector<std::string> expected = kArena;
    expected[6][30] = '#';  // the door's cell
    EXPECT_EQ(after, expected) << "the three level tiles gone; the floor, x 210, y 110 and the door kept";
    // In scan order, top row first, each row left to right.
    const auto blasts = recorder.of(Kind::Effect, "bomb1_explosion");
    ASSERT_EQ(blasts.size(), 3u);
    EXPECT_FLOAT_EQ(blasts[0].position.x, -200.0f);
    EXPECT_FLOAT_EQ(blasts[1].position.x, 0.0f);
    EXPECT_FLOAT_EQ(blasts[2].position.x, -190.0f);
    // One in the step that passes 0.2 s of gathered time; the next such step moves on from the
    // cleared cell to the next tile.
    ASSERT_EQ(fallSteps.size(), 3u);
    testkit::expectPassedInStep(fallSteps[0], 0.2f, kStep);
    EXPECT_EQ(fallSteps[1], 2 * fallSteps[0]);
    EXPECT_EQ(fallSteps[2], 3 * fallSteps[0]);
    EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 1.0f);
    EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 2.0f);
    EXPECT_LE(b.demolishCursor.y, b.demolishMin.y) << "over for good";
}

TEST_F(MechTest, TheRayMeetingNoTileKeepsTheBoxOnTheBoss) {
    MechBoss& b = boss(Vec3{30, 50, 0});
    EXPECT_FLOAT_EQ(b.demolishMin.y, 50.0f);
    EXPECT_FLOAT_EQ(b.demolishMax.y, 150.0f);
    EXPECT_FLOAT_EQ(b.demolishCursor.x, -170.0f);
}

TEST_F(MechTest, TheIntroTakesOverThePlayerWalksItInAndHandsItBack) {
    testkit::StandInPlayer& p = player(80);
    MechBoss& b = boss();
    b.activate();
    EXPECT_EQ(b.frame.state, BossState::Intro);
    EXPECT_EQ(bed.gameTimer->paused, 0.0f) << "nothing paused";
    EXPECT_EQ(bed.playerTimer->paused, 0.0f);
    int steps = 0;
    while (!p.input->overrideActive && steps < 400) {
        bed.step(kStep);
        ++steps;
    }
    testkit::expectPassedInStep(steps, 2.0f + kStep, kStep);
    // Walked leftward to within 8 of the boss, then stopped.
    while (b.frame.step < 2 && steps < 1200) {
        const bool walking = b.frame.step == 1;
        bed.step(kStep);
        ++steps;
        if (walking && b.frame.step == 1) {
            EXPECT_FLOAT_EQ(p.input->overrideStick.x, -1.0f);
        }
    }
    ASSERT_EQ(b.frame.step, 2);
    EXPECT_LE(p.unit->position.x, 8.0f);
    EXPECT_GT(p.unit->position.x, 7.0f);
    EXPECT_FLOAT_EQ(p.input->overrideStick.x, 0.0f);
    Quorvan::Animation* intro = b.unit->skeleton->getAnimation("intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_FLOAT_EQ(intro->speed, 0.8f);
    // Two shakes, the bar at 2 s, the fight 0.7 s later.
    std::vector<float> shakes;
    int show = 0;
    bed.camera->shakeAmount = 0;
    while (!b.frame.healthBar->visible) {
        bed.step(kStep);
        ++show;
        if (bed.camera->shakeAmount == 1.3f) {
            shakes.push_back(show * kStep);
            bed.camera->shakeAmount = 0;
        }
        EXPECT_TRUE(p.input->overrideActive);
    }
    ASSERT_EQ(shakes.size(), 2u);
    EXPECT_NEAR(shakes[0], 95.0f / 96 + kStep, kStep);
    EXPECT_NEAR(shakes[1], 55.0f / 48 + kStep, kStep);
    testkit::expectPassedInStep(show, 2.0f, kStep);
    int fight = 0;
    while (b.frame.state == BossState::Intro) {
        bed.step(kStep);
        ++fight;
    }
    testkit::expectPassedInStep(fight, 0.7f, kStep);
    EXPECT_FALSE(p.input->overrideActive) << "handed back";
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 1.0f);
    // A player left of the boss walks right.
    bed.world().clear();
    testkit::StandInPlayer& q = player(-50);
    MechBoss& c = boss();
    c.activate();
    while (c.frame.step < 1) bed.step(kStep);
    bed.step(kStep);
    EXPECT_FLOAT_EQ(q.input->overrideStick.x, 1.0f);
}

TEST_F(MechTest, WithNoPlayerTheIntroWaitsInItsWalkIn) {
    MechBoss& b = boss();
    b.activate();
    bed.run(20.0f, kStep);
    EXPECT_EQ(b.frame.state, BossState::Intro);
    EXPECT_EQ(b.frame.step, 1);
}

TEST_F(MechTest, GoneInMidIntroItHandsThePlayersInputBack) {
    testkit::StandInPlayer& p = player(300);
    const ThingyRef steered = bed.world().ref(&p);
    MechBoss& b = boss();
    const ThingyRef mech = bed.world().ref(&b);
    b.activate();
    bed.run(2.5f, kStep);
    ASSERT_TRUE(p.input->overrideActive);
    ASSERT_EQ(b.steeredPlayer, steered);
    // Its own removal (a restart) while the player lives on.
    b.dead = true;
    bed.step(kStep);
    ASSERT_EQ(bed.world().resolve(mech), nullptr);
    EXPECT_FALSE(p.input->overrideActive);
    EXPECT_FLOAT_EQ(p.input->overrideStick.x, 0.0f);
}

TEST_F(MechTest, TheKillingHitParksTheFistsAndTheWreckSinksToItsOneNotice) {
    player(60);
    MechBoss& b = fighting(Vec3{0, 5, 0});
    const ThingyRef ref = bed.world().ref(&b);
    b.frame.state = MechBoss::kPunch;
    b.frame.step = 0;
    for (int i = 0; i < 80 && b.frame.step != 3; ++i) bed.step(kStep);
    ASSERT_EQ(b.frame.step, 3);
    ASSERT_GT(b.platform(b.punchLeft)->boxSize.x, 10.0f);
    const Vec3 h = b.headPoint();
    ASSERT_GE(h.z, -8.0f);
    b.health = 1.0f;
    EXPECT_EQ(b.hit(nullptr, Vec3{h.x - 1, h.y + 1, 0}, Vec3{h.x + 1, h.y + 2, 0}, 1, 0, Vec3{}), 1);
    EXPECT_EQ(b.frame.state, BossState::Death);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("dead"));
    for (bool left : {true, false}) {
        EXPECT_FLOAT_EQ(b.platform(left)->unit->position.y, -95.0f);
        EXPECT_FLOAT_EQ(b.platform(left)->boxSize.x, 1.0f);
    }
    EXPECT_EQ(told(), 0);
    // The first blast at the lowest draws (x, height, depth), every later one at the highest (the
    // blasts' own particles draw too).
    std::vector<int> ends(100000, 2047);
    ends[0] = ends[1] = ends[2] = 0;
    script(ends);
    std::vector<Vec3> blastFrom;  // the wreck's position as each blast's step began
    int steps = 0;
    while (bed.world().resolve(ref) && steps < 1000) {
        const Vec3 at = b.unit->position;
        const size_t made = recorder.of(Kind::Effect, "bomb1_explosion").size();
        bed.step(kStep);
        ++steps;
        if (recorder.of(Kind::Effect, "bomb1_explosion").size() > made) blastFrom.push_back(at);
        if (bed.world().resolve(ref)) {
            EXPECT_NEAR(b.unit->position.y, at.y - 30 * kStep, 1e-3f);
        }
    }
    Quorvan::setRandomSource(nullptr);
    // From 5 down past -150 at 30 a second.
    testkit::expectPassedInStep(steps, 155.0f / 30, kStep);
    EXPECT_EQ(told(), 1);
    const auto blasts = recorder.of(Kind::Effect, "bomb1_explosion");
    // One every 0.15 s.
    EXPECT_GE(static_cast<float>(blasts.size()), steps / 10.0f - 1);
    EXPECT_LE(static_cast<float>(blasts.size()), steps / 9.0f + 1);
    // Within 30 of the boss's x and 20 behind the plane; in the first 1.5 s (the wreck above y -40)
    // from the absolute height 10 up to 80 above the wreck.
    ASSERT_GE(blastFrom.size(), 2u);
    const Vec3 lowest{blastFrom[0].x - 30, 10, -20}, highest{blastFrom[1].x + 30, blastFrom[1].y + 80, 0};
    for (int k : {0, 1}) {
        const Vec3 want = k == 0 ? lowest : highest;
        EXPECT_NEAR(blasts[k].position.x, want.x, 1e-3f) << k;
        EXPECT_NEAR(blasts[k].position.y, want.y, 1e-3f) << k;
        EXPECT_NEAR(blasts[k].position.z, want.z, 1e-3f) << k;
    }
    for (size_t i = 0; i < blasts.size(); ++i) {
        const auto& blast = blasts[i];
        if (i < 10) {
            EXPECT_GE(blast.position.y, 10.0f);
            EXPECT_LE(blast.position.y, 85.0f);
        }
        EXPECT_GE(blast.position.x, -30.0f);
        EXPECT_LE(blast.position.x, 30.0f);
        EXPECT_GE(blast.position.z, -20.0f);
        EXPECT_LE(blast.position.z, 0.0f);
    }
}

TEST_F(MechTest, PlatformsTheFactoryDidNotMakeAreSkipped) {
    player(60);
    MechBoss* made = nullptr;
    {  // the factory makes no platform while the boss is made
        testkit::ClassOverride noPlatforms(ThingyType::BossHackPlatform,
                                           [](Quorvan::Unit*) -> Thingy* { return nullptr; });
        made = &fighting();
    }
    MechBoss& b = *made;
    EXPECT_TRUE(b.leftPlatform.empty());
    EXPECT_EQ(b.platform(true), nullptr);
    // A whole punch attack, then the killing hit that parks the fists.
    b.frame.state = MechBoss::kPunch;
    b.frame.step = 0;
    runState(b, MechBoss::kPunch);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    b.frame.state = MechBoss::kPunch;
    b.frame.step = 0;
    for (int i = 0; i < 80 && b.frame.step != 3; ++i) bed.step(kStep);
    const Vec3 h = b.headPoint();
    EXPECT_EQ(b.hit(nullptr, Vec3{h.x - 1, h.y + 1, 0}, Vec3{h.x + 1, h.y + 2, 0}, 17, 0, Vec3{}), 1);
    EXPECT_EQ(b.frame.state, BossState::Death);
    EXPECT_TRUE(testkit::liveObjects(ThingyGroup::Platforms).empty());
}

TEST_F(MechTest, ItsColoursFollowTheirPartsAndTheHitTint) {
    MechBoss& b = fighting();
    b.frame.stateTime = 100.0f;
    bed.run(2.0f, kStep);
    ASSERT_GE(b.unit->submeshes.size(), 4u);
    const auto colour = [&](size_t i) { return b.unit->submeshes[i].material->colour; };
    EXPECT_NEAR(colour(1)[2], 0.3f, 0.01f) << "the accent toward (1, 1, 0.3)";
    EXPECT_NEAR(colour(0)[2], 0.85f, 1e-4f);
    b.rightFistTarget[1] = 0.0f;
    bed.run(2.0f, kStep);
    EXPECT_NEAR(colour(2)[1], 0.0f, 0.01f) << "the right fist is the third submesh";
    EXPECT_NEAR(colour(3)[1], 0.85f, 1e-4f);
    // A hit: f = 0.3 x flash mixes (0.5 f, 0, 0, f) in.
    b.hitFlash = 1.0f;
    b.updateHitFlash(0.0f, 0.0f);
    EXPECT_NEAR(colour(0)[0], 0.82f * 0.7f + 0.15f, 1e-4f);
    EXPECT_NEAR(colour(0)[1], 0.85f * 0.7f, 1e-4f);
    EXPECT_NEAR(colour(0)[3], 1.0f, 1e-4f);
    // The largest step a timer takes (0.3 s) eases a fist by more than the whole way: it stops at
    // its target instead of passing it.
    b.leftFistTarget[1] = 0.0f;
    b.updateHitFlash(0.0f, 0.3f);
    EXPECT_FLOAT_EQ(b.leftFistColour[1], 0.0f);
}

}  // namespace
