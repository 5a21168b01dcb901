// BionicBoss at 1/60 s on its own meshes: the dormant boss with its claw on the wrist, the intro's
// timeline, the attack choice as a rule table, the body's contact boxes along the tilt and the
// claw's box, the hit boxes with their nested contact, the rope, the death's timeline, and the claw
// attacks: the arm punch's aim table, the swing's turns and let-go, the landing and the climb; the
// shoot's two shots ahead on its timeline.
#include "game/enemies/BionicBoss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/enemies/BossProtocol.h"
#include "game/shell/Game.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/ScreenBox.h"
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

Vec3 centreOf(const testkit::StandInPlayer::Hit& hit) {
    return (hit.boxMin + hit.boxMax) * 0.5f;
}
Vec3 halfOf(const testkit::StandInPlayer::Hit& hit) {
    return (hit.boxMax - hit.boxMin) * 0.5f;
}

class BionicTest : public ::testing::Test {
  protected:
    BionicTest() {
        bed.events.addEvent(new testkit::RecordingEvent());
        bed.camera->boundsMin = Vec3{-1000, -1000, -1000};
        bed.camera->boundsMax = Vec3{1000, 1000, 1000};
    }

    void script(std::vector<int> values) { draws.script(std::move(values)); }
    testkit::StandInPlayer& player(float x, float y = 0) {
        return *static_cast<testkit::StandInPlayer*>(
            bed.spawn(ThingyType::PlayerStandard, "player", Vec3{x, y, 0}));
    }
    // A player that every query box reaches, wherever it is.
    testkit::StandInPlayer& everywherePlayer(float x) {
        testkit::StandInPlayer& p = player(x);
        p.boxHalfExtents = Vec3{5000, 5000, 0};
        return p;
    }
    // Spawned at the origin, facing +1 unless told otherwise.
    BionicBoss& boss(bool right = true) {
        Quat rotation{0, 0, 1, 0};
        if (right) Quorvan::quatFromAxisAngle(rotation, kPi / 2, Vec3{0, 1, 0});
        auto* b = bed.spawnAs<BionicBoss>(ThingyType::BionicBoss, "bosses/bionic", Vec3{0, 0, 0}, rotation);
        b->linkedEvent = 0;
        return *b;
    }
    // Activated and through its intro: in its first wait.
    BionicBoss& fighting(bool right = true) {
        BionicBoss& b = boss(right);
        b.activate();
        for (int i = 0; i < 600 && b.frame.state != BossState::Wait; ++i) bed.step(kStep);
        EXPECT_EQ(b.frame.state, BossState::Wait);
        return b;
    }
    // Steps until the condition holds; the steps taken (-1 after 20 s).
    template <class Pred>
    int stepsUntil(Pred done) {
        for (int i = 0; i < 1200; ++i) {
            if (done()) return i;
            bed.step(kStep);
        }
        return -1;
    }
    std::vector<Bullet*> bullets() {
        std::vector<Bullet*> out;
        for (Thingy* t : testkit::liveObjects(ThingyGroup::Bullets)) out.push_back(static_cast<Bullet*>(t));
        return out;
    }
    int told() { return static_cast<testkit::RecordingEvent*>(bed.events.events[0])->spawnDones; }
    size_t sounds(const char* name) { return recorder.of(Kind::Sound, name).size(); }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    testkit::StartRecorder recorder;
    testkit::ScriptedDraws draws;
};

TEST_F(BionicTest, HangsDormantWithItsClawOnTheWristHurtsByContactButTakesNoHits) {
    testkit::StandInPlayer& p = everywherePlayer(200);
    BionicBoss& b = boss();
    EXPECT_FLOAT_EQ(b.unit->position.x, -80.0f);
    EXPECT_FLOAT_EQ(b.unit->position.y, 50.0f);
    EXPECT_FLOAT_EQ(b.hangPoint.y, 70.0f);
    EXPECT_FLOAT_EQ(b.floorY, 0.0f);
    EXPECT_FLOAT_EQ(b.facing, 1.0f);
    BionicBoss& left = boss(false);
    EXPECT_FLOAT_EQ(left.facing, -1.0f);
    EXPECT_FLOAT_EQ(left.unit->position.x, 80.0f);
    left.dead = true;
    EXPECT_FLOAT_EQ(b.yaw, 90.0f);
    EXPECT_FLOAT_EQ(b.colour[0], 0.6f);
    ASSERT_NE(b.unit->skeleton, nullptr);
    EXPECT_EQ(b.unit->skeleton->timer, bed.bossTimer);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("fall"));
    EXPECT_GE(b.gunBone, 0);
    EXPECT_GE(b.wristBone, 0);
    // The body boxes reach 15 each way along the body from the skeleton's root: from the feet to the
    // top of the head.
    bed.step(kStep);
    const float root = b.rootPosition().y - b.unit->position.y;
    EXPECT_LE(root - 15, b.unit->localBoxMin.y + 1);
    EXPECT_GE(root + 15, b.unit->localBoxMax.y - 1);

    // The mixes: two children each, as long as the shorter; played by name like any animation.
    for (Quorvan::AnimationMixState* mix : {b.hangIdleMix, b.hangFireMix}) {
        ASSERT_NE(mix, nullptr);
        EXPECT_EQ(mix->childCount, 2);
        EXPECT_FLOAT_EQ(mix->length, std::min(mix->children[0]->length, mix->children[1]->length));
    }
    EXPECT_EQ(b.unit->skeleton->getAnimation("hang_idle"), b.hangIdleMix);
    EXPECT_EQ(b.unit->skeleton->getAnimation("hang_idle1"), b.hangIdleMix->children[0]);
    EXPECT_EQ(b.hangFireMix->followUp.name, "hang_idle");
    EXPECT_EQ(b.unit->skeleton->getAnimation("armpunch")->followUp.name, "armpunch_shoot");
    EXPECT_EQ(b.unit->skeleton->getAnimation("hang_up")->followUp.name, "hang_idle");

    // The claw rides the wrist (its mesh starts at its origin and reaches out along +x); the rope,
    // 10 long along +y, waits hidden in the level scene.
    ASSERT_NE(b.claw, nullptr);
    ASSERT_NE(b.rope, nullptr);
    EXPECT_TRUE(b.clawAttached);
    EXPECT_TRUE(std::any_of(
        b.unit->attachments.begin(), b.unit->attachments.end(),
        [&](const Quorvan::Attachment& a) { return a.child == b.claw && a.bone == b.wristBone; }));
    EXPECT_NEAR(b.claw->localBoxMin.x, 0.0f, 0.05f);
    EXPECT_GT(b.claw->localBoxMax.x, 3.0f);
    EXPECT_NEAR(b.rope->localBoxMin.y, 0.0f, 0.05f);
    EXPECT_NEAR(b.rope->localBoxMax.y, 10.0f, 0.05f);
    EXPECT_FALSE(b.rope->visible);
    EXPECT_NE(std::find(bed.scene.units.begin(), bed.scene.units.end(), b.rope), bed.scene.units.end());
    bed.step(kStep);
    const Vec3 wrist = b.wristPosition();
    EXPECT_NEAR(b.claw->position.x, wrist.x, 1e-3f);
    EXPECT_NEAR(b.claw->position.y, wrist.y, 1e-3f);
    EXPECT_NEAR(b.claw->position.z, wrist.z, 1e-3f);

    // Its body hurts from the start; nothing hurts it.
    EXPECT_GE(p.hits.size(), 5u);
    EXPECT_EQ(p.hits[0].attackerType, ThingyType::BionicBoss);
    EXPECT_FLOAT_EQ(p.hits[0].damage, 1.0f);
    EXPECT_FALSE(p.hits[0].all);
    EXPECT_EQ(b.hit(nullptr, Vec3{-1000, -1000, -1}, Vec3{1000, 1000, 1}, 5, 0, Vec3{}), 0);
    EXPECT_FLOAT_EQ(b.health, 80.0f);
    bed.run(1.0f, kStep);
    EXPECT_EQ(b.frame.state, BossState::Dormant);
    EXPECT_FLOAT_EQ(b.unit->position.y, 50.0f);
}

TEST_F(BionicTest, LeapsInShowsItsClawAndBarAndReleasesTheGameOnItsTimeline) {
    player(200);
    BionicBoss& b = boss();
    b.activate();
    ASSERT_EQ(b.frame.state, BossState::Intro);
    EXPECT_FLOAT_EQ(b.velocity.x, 80.0f);
    EXPECT_FLOAT_EQ(b.velocity.y, 70.0f);
    EXPECT_FLOAT_EQ(bed.camera->panSpeed, 3.6f);
    EXPECT_FLOAT_EQ(bed.camera->panTarget.x, 20.0f);
    EXPECT_FLOAT_EQ(bed.camera->panTarget.y, 25.0f);
    EXPECT_FLOAT_EQ(bed.camera->panTarget.z, 125.0f);
    EXPECT_NE(bed.gameTimer->paused, 0.0f);
    EXPECT_NE(bed.playerTimer->paused, 0.0f);

    const int leap = stepsUntil([&] { return b.frame.step == 1; });
    // 50 up at 70 a second under 300: (70 + sqrt(70^2 + 2 x 300 x 50)) / 300 s, 80 a second forward.
    EXPECT_NEAR(leap * kStep, 0.856f, 1.5f * kStep);
    EXPECT_NEAR(b.unit->position.x, -80.0f + 68.5f, 1.5f);
    EXPECT_FLOAT_EQ(b.unit->position.y, 0.0f);
    EXPECT_EQ(sounds("land1"), 1u);
    EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 0.6f);
    EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 2.0f);
    EXPECT_TRUE(b.unit->skeleton->isPlaying("land"));

    // The claw flies 65 up and forward; the bar shows 0.3 s after it leaves, 1.38 s after the landing.
    float reach = 0.0f;
    int toBar = 0;
    while (!b.frame.healthBar->visible && toBar < 300) {
        bed.step(kStep);
        ++toBar;
        if (!b.clawAttached) {
            EXPECT_TRUE(b.rope->visible);
            reach = std::max(reach, Quorvan::vec3Length(b.claw->position - b.clawStart));
        }
    }
    EXPECT_NEAR(toBar * kStep, 19.0f / 24 + 7.0f / 24 + 0.3f, 3 * kStep);
    EXPECT_NEAR(reach, 65.0f, 1e-3f);
    EXPECT_EQ(sounds("boss3rope"), 1u);
    EXPECT_TRUE(b.frame.healthBar->growing);
    const Quorvan::Animation* arm = b.unit->skeleton->getAnimation("armshoot");
    EXPECT_FALSE(arm->looping) << "held at its last pose";

    int home = toBar;
    while (!b.clawAttached && home < 400) {
        bed.step(kStep);
        ++home;
    }
    EXPECT_NEAR(home * kStep, 2.333f, 4 * kStep);
    EXPECT_EQ(sounds("boss3linkclaw"), 1u);
    EXPECT_LT(b.unit->skeleton->getAnimation("armshoot")->speed, 0.0f) << "played backwards";
    EXPECT_NE(bed.gameTimer->paused, 0.0f);

    int released = home;
    while (b.frame.state == BossState::Intro && released < 400) {
        bed.step(kStep);
        ++released;
    }
    EXPECT_NEAR(released * kStep, 2.533f, 5 * kStep);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 1.0f);
    EXPECT_FLOAT_EQ(bed.gameTimer->paused, 0.0f);
    EXPECT_FLOAT_EQ(bed.playerTimer->paused, 0.0f);
    EXPECT_FLOAT_EQ(bed.camera->panSpeed, -2.0f);
    EXPECT_FLOAT_EQ(bed.camera->panTarget.x, 20.0f) << "the pan lets go where it stands";
}

// An arena a little wider than the view (the camera bounds' width beyond what the following shows
// at its distance, and no more than 30% beyond, as level014's arena is on a 5:4 display) is held whole
// while the boss fights: at the intro's end the pan, instead of letting go, eases from the intro's
// shot onto the view that is exactly as wide as the bounds, inside them, its corners moving at
// 140 a second at most (2.33 a step) and at that speed while it is far off; the killing hit lets it
// go as the intro's end would have. An arena the view holds, and bounds wider than the cap allows,
// are followed as usual.
TEST_F(BionicTest, AnArenaALittleWiderThanTheViewIsHeldWholeUntilTheKillingHit) {
    const GameCamera& camera = *bed.camera;
    const float followed = 2.0f * camera.halfViewAt(GameCamera::kFollowDistance).width;
    struct Case {
        float width;
        bool held;
    };
    for (const Case& c :
         {Case{followed - 1.0f, false}, Case{followed + 1.0f, true}, Case{followed + 14.0f, true},
          Case{followed * 1.29f, true}, Case{followed * 1.31f, false}, Case{2000.0f, false}}) {
        SCOPED_TRACE(c.width);
        player(30);
        bed.camera->boundsMin = Vec3{-100, -20, -1000};
        bed.camera->boundsMax = Vec3{-100 + c.width, 170, 1000};
        BionicBoss& b = boss();
        b.activate();
        const Vec3 shot = bed.camera->panTarget;
        stepsUntil([&] { return b.frame.state == BossState::Wait; });
        if (!c.held) {
            EXPECT_FLOAT_EQ(bed.camera->panSpeed, -2.0f) << "let go at the intro's end";
            bed.world().clear();
            continue;
        }
        EXPECT_FLOAT_EQ(bed.camera->panSpeed, 2.0f);
        EXPECT_LT(Quorvan::vec3Length(bed.camera->panTarget - shot), 5.0f)
            << "eased on from the intro's shot";
        b.frame.stateTime = 100.0f;  // it waits while the camera settles
        // The farthest corner of the view the pan holds, step by step from the shot.
        Vec3 last = shot;
        float fastest = 0.0f, first = 0.0f;
        for (int i = 0; i < 300; ++i) {
            const Vec3 d = bed.camera->panTarget - last;
            const HalfView zoom = camera.halfViewAt(std::fabs(d.z));
            const float move = std::hypot(std::fabs(d.x) + zoom.width, std::fabs(d.y) + zoom.height);
            if (i == 0) first = move;
            fastest = std::max(fastest, move);
            last = bed.camera->panTarget;
            bed.step(kStep);
        }
        EXPECT_LE(fastest, 140.0f * kStep + 1e-3f);
        if (Quorvan::vec3Length(bed.camera->panTarget - shot) > 50.0f) {
            EXPECT_NEAR(first, 140.0f * kStep, 1e-3f) << "a far view is eased to at the top speed";
        }
        const Vec3 at = bed.camera->panTarget;
        const HalfView half = camera.halfViewAt(at.z);
        const float hw = half.width, hh = half.height;
        EXPECT_GT(at.z, GameCamera::kFollowDistance);
        EXPECT_NEAR(at.x - hw, bed.camera->boundsMin.x, 0.05f);
        EXPECT_NEAR(at.x + hw, bed.camera->boundsMax.x, 0.05f);
        EXPECT_GE(at.y - hh, bed.camera->boundsMin.y - 0.01f);
        EXPECT_LE(at.y + hh, bed.camera->boundsMax.y + 0.01f);
        EXPECT_EQ(b.hit(nullptr, Vec3{-1000, -1000, -1}, Vec3{1000, 1000, 1}, 80, 0, Vec3{}), 1);
        EXPECT_FLOAT_EQ(bed.camera->panSpeed, -2.0f) << "let go at the killing hit";
        bed.world().clear();
    }
}

TEST_F(BionicTest, ChoosesItsAttackByTheRuleTable) {
    struct Case {
        const char* rule;
        float playerX;  // the boss stands at 0 facing +1
        int previous, swings, others;
        std::vector<int> draws;
        int attack;
        size_t drawn;
    };
    const Case cases[] = {
        {"the first draw: punch", 50, 1, 0, 0, {0}, 3, 1},
        {"the first draw: swing", 50, 1, 0, 0, {1}, 4, 1},
        {"the first draw: shoot", 50, 1, 0, 0, {2}, 6, 1},
        {"the first draw: climb", 50, 1, 0, 0, {7}, 7, 1},
        {"a far player after another attack", 100, 3, 0, 1, {2}, 4, 1},
        {"a far player right after a swing", 100, 3, 1, 0, {2}, 6, 1},
        {"a player 81 away is far", 81, 3, 0, 1, {2}, 4, 1},
        {"a player 79 away is not", 79, 3, 0, 1, {2}, 6, 1},
        {"a far player behind: the far rule comes first", -100, 3, 0, 1, {0}, 4, 1},
        {"a player behind: climb", -50, 3, 0, 1, {0, 1}, 7, 2},
        {"a player behind: swing", -50, 3, 0, 1, {0, 2}, 4, 2},
        {"after a climb: punch", 50, 7, 0, 0, {3, 0}, 3, 2},
        {"after a climb: shoot", 50, 7, 0, 0, {3, 1}, 6, 2},
        {"after a climb: swing", 50, 7, 0, 0, {3, 2}, 4, 2},
        {"after a shoot: climb", 50, 6, 0, 0, {0, 1}, 7, 2},
        {"three swings: no swing", 50, 3, 3, 0, {1, 0}, 3, 2},
        {"after a climb and three swings", 50, 7, 3, 0, {0, 2, 2}, 7, 3},
        {"three others: a swing, no draw", 50, 3, 0, 3, {0}, 4, 1},
        {"two others, a low draw: swing", 50, 3, 0, 2, {0, 0}, 4, 2},
        {"two others, a high draw: no swing", 50, 3, 0, 2, {0, 2047}, 3, 2},
        {"two others, a draw just under a half: swing", 50, 3, 0, 2, {0, 1023}, 4, 2},
        {"two others, a draw just over a half: no swing", 50, 3, 0, 2, {0, 1024}, 3, 2},
        {"one other: no second draw", 50, 3, 0, 1, {0}, 3, 1},
    };
    testkit::StandInPlayer& p = player(50);
    BionicBoss& b = boss();
    b.unit->position = Vec3{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        p.moveTo(Vec3{c.playerX, 0, 0});
        b.previousAttack = c.previous;
        b.swingsInARow = c.swings;
        b.otherAttacksInARow = c.others;
        script(c.draws);
        EXPECT_EQ(b.chooseAttack(), c.attack);
        EXPECT_EQ(draws.drawn(), c.drawn);
        const bool countsAsSwing = c.attack == 4 || c.playerX < 0;
        EXPECT_EQ(b.swingsInARow, countsAsSwing ? c.swings + 1 : 0);
        EXPECT_EQ(b.otherAttacksInARow, countsAsSwing ? 0 : c.others + 1);
    }
    // Without a player the draws alone decide.
    p.dead = true;
    bed.step(kStep);
    b.previousAttack = 3;
    b.otherAttacksInARow = 1;
    script({2});
    EXPECT_EQ(b.chooseAttack(), 6);
    EXPECT_EQ(draws.drawn(), 1u);
}

TEST_F(BionicTest, ItsContactBoxesRunUpTheTiltedBodyAndTheReleasedClawHurtsToo) {
    struct Case {
        float roll;
        bool swinging;
        float first, last;  // the end centres along the body axis
    };
    const Case cases[] = {{0, false, -12, 12}, {30, false, -12, 12}, {-50, true, -12.7f, 5.7f}};
    testkit::StandInPlayer& p = everywherePlayer(300);
    BionicBoss& b = boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        b.roll = c.roll;
        b.frame.state = c.swinging ? BionicBoss::kSwing : 0;
        b.frame.step = 1;  // in the swing: the reach before the claw goes, which moves nothing
        b.frame.stateTime = 0;
        const Vec3 root = b.rootPosition();
        p.hits.clear();
        bed.step(kStep);
        ASSERT_EQ(p.hits.size(), 5u);
        const float a = c.roll * kPi / 180;
        const Vec3 u{-std::sin(a), std::cos(a), 0};
        const float length = c.swinging ? 23.0f : 30.0f;
        for (size_t i = 0; i < 5; ++i) {
            const float s = c.first + (c.last - c.first) * static_cast<float>(i) / 4;
            const Vec3 at = root + s * u;
            EXPECT_NEAR(centreOf(p.hits[i]).x, at.x, 1e-3f) << i;
            EXPECT_NEAR(centreOf(p.hits[i]).y, at.y, 1e-3f) << i;
            EXPECT_NEAR(halfOf(p.hits[i]).x, 4.0f - 0.4f * static_cast<float>(i), 1e-4f) << i;
            EXPECT_NEAR(halfOf(p.hits[i]).y, length / 10, 1e-4f) << i;
            EXPECT_NEAR(halfOf(p.hits[i]).z, 10.0f, 1e-4f) << i;
        }
    }

    b.frame.state = BossState::Dormant;
    b.roll = 0;
    b.releaseClaw();
    b.claw->position = Vec3{30, 40, 0};
    p.hits.clear();
    bed.step(kStep);
    ASSERT_EQ(p.hits.size(), 6u);
    Vec3 ahead;
    Quorvan::quatAxisX(ahead, b.claw->rotation);
    const Vec3 tip = Vec3{30, 40, 0} + 2.0f * ahead;
    EXPECT_NEAR(centreOf(p.hits[5]).x, tip.x, 1e-3f);
    EXPECT_NEAR(centreOf(p.hits[5]).y, tip.y, 1e-3f);
    EXPECT_NEAR(halfOf(p.hits[5]).x, 1.0f, 1e-4f);
    EXPECT_NEAR(halfOf(p.hits[5]).y, 1.0f, 1e-4f);
    b.attachClaw();
    p.hits.clear();
    bed.step(kStep);
    EXPECT_EQ(p.hits.size(), 5u) << "an attached claw has no box";
}

TEST_F(BionicTest, AHitTestsTheBodyBoxesInOrderDealingEachToThePlayersFirst) {
    BionicBoss& b = fighting();
    testkit::StandInPlayer& p = everywherePlayer(300);
    const Vec3 c = b.rootPosition();
    // Box i is centred (i + 0.5) x 6.4 - 15 up the body, 3.2 high each way: box 2 holds c.y + 1.
    const auto query = [&](float dx, float dy, float dz = 0) {
        p.hits.clear();
        return b.hit(nullptr, Vec3{c.x + dx - 0.1f, c.y + dy - 0.1f, dz - 1},
                     Vec3{c.x + dx + 0.1f, c.y + dy + 0.1f, dz + 1}, 1, 0, Vec3{1, 0, 0});
    };
    EXPECT_EQ(query(0, 1), 1);
    ASSERT_EQ(p.hits.size(), 3u) << "boxes 0 to 2 tested, each dealt to the players first";
    for (const auto& h : p.hits) {
        EXPECT_NEAR(halfOf(h).x, 4.0f, 1e-4f);
        EXPECT_NEAR(halfOf(h).y, 3.2f, 1e-4f);
        EXPECT_EQ(h.attackerType, ThingyType::BionicBoss);
    }
    EXPECT_NEAR(centreOf(p.hits[2]).y, c.y + 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b.health, 79.0f);
    EXPECT_FLOAT_EQ(b.hitFlash, 1.0f);
    EXPECT_EQ(sounds("hit"), 1u);
    EXPECT_EQ(testkit::liveObjects(ThingyGroup::Props).size(), 1u) << "a blood decal";

    EXPECT_EQ(query(0, -11.8f), 1);
    EXPECT_EQ(p.hits.size(), 1u) << "the first box struck ends the test";
    EXPECT_EQ(query(0, 1, 60), 1) << "depth is never compared";
    EXPECT_EQ(query(10, 1), 0);
    EXPECT_EQ(p.hits.size(), 5u) << "a miss tests all five";
    p.hits.clear();
    EXPECT_EQ(b.hit(nullptr, Vec3{c.x - 5, c.y, 0}, Vec3{c.x - 4.0f, c.y + 2, 0}, 1, 0, Vec3{}), 0)
        << "strict at the edge";
    EXPECT_EQ(query(0, 17.2f), 0) << "above the top box";
    EXPECT_FLOAT_EQ(b.health, 77.0f);

    // Health exactly 0 starts the death; then hits pass.
    b.health = 1;
    EXPECT_EQ(query(0, 1), 1);
    EXPECT_EQ(b.frame.state, BossState::Death);
    EXPECT_FLOAT_EQ(b.health, 0.0f);
    EXPECT_EQ(query(0, 1), 0);
    EXPECT_TRUE(p.hits.empty()) << "no contact from a dying boss's hit test";
}

TEST_F(BionicTest, TheRopeStretchesFromTheWristToTheClawAndStaysFiniteAtZeroLength) {
    BionicBoss& b = boss();
    bed.step(kStep);
    b.releaseClaw();
    EXPECT_FALSE(b.clawAttached);
    const Vec3 wrist = b.wristPosition();
    EXPECT_NEAR(b.clawStart.x, wrist.x, 1e-4f);
    b.claw->position = wrist + Vec3{30, 40, 0};
    bed.step(kStep);
    EXPECT_TRUE(b.rope->visible);
    EXPECT_NEAR(b.rope->position.x, wrist.x, 1e-3f);
    EXPECT_NEAR(b.rope->position.y, wrist.y, 1e-3f);
    EXPECT_NEAR(b.rope->scale.y, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b.rope->scale.x, 1.0f);
    Vec3 along;
    Quorvan::quatAxisY(along, b.rope->rotation);
    EXPECT_NEAR(along.x, 0.6f, 1e-3f);
    EXPECT_NEAR(along.y, 0.8f, 1e-3f);

    b.claw->position = b.wristPosition();
    bed.step(kStep);
    EXPECT_NEAR(b.rope->scale.y, 0.0f, 1e-3f);
    const Quat& r = b.rope->rotation;
    for (float v : {r.w, r.x, r.y, r.z}) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z, 1.0f, 1e-4f);

    b.attachClaw();
    bed.step(kStep);
    EXPECT_FALSE(b.rope->visible);
}

// Killed in its intro (hits count from state 1) while its claw is out: the claw comes home in the
// next update, and the body falls where it stands, not from where it hung.
TEST_F(BionicTest, AKillWithTheClawOutBringsItHomeOnTheNextUpdate) {
    player(100);
    BionicBoss& b = boss();
    b.activate();
    ASSERT_GT(stepsUntil([&] { return b.frame.step == 4; }), 0);
    ASSERT_FALSE(b.clawAttached);
    const Vec3 stood = b.unit->position;
    EXPECT_EQ(b.hit(nullptr, Vec3{-1000, -1000, -1}, Vec3{1000, 1000, 1}, 80, 0, Vec3{}), 1);
    ASSERT_EQ(b.frame.state, BossState::Death);
    EXPECT_FLOAT_EQ(b.clawReturn, 1.0f);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 85.0f / 96);
    const Quorvan::Animation* die = b.unit->skeleton->getAnimation("die");
    EXPECT_FLOAT_EQ(die->speed, 0.8f);
    EXPECT_FALSE(die->looping);
    recorder.clear();
    bed.step(kStep);
    EXPECT_TRUE(b.clawAttached);
    EXPECT_EQ(sounds("boss3linkclaw"), 1u);
    EXPECT_FALSE(b.rope->visible);
    for (int i = 0; i < 10; ++i) bed.step(kStep);
    EXPECT_NEAR(b.unit->position.x, stood.x, 1e-3f);
    EXPECT_NEAR(b.unit->position.y, stood.y, 1e-3f);
}

TEST_F(BionicTest, DiesInExplosionsThreeOrFourByTheStepLengthThenFourWithOneNotice) {
    struct Case {
        float dt;
        size_t singles;
        int draw;  // every draw (the blasts' particles draw too): the lowest, then the highest
    };
    for (const Case& c : {Case{kStep, 4, 0}, Case{0.06f, 3, 2047}}) {
        SCOPED_TRACE(c.dt);
        recorder.clear();
        static_cast<testkit::RecordingEvent*>(bed.events.events[0])->spawnDones = 0;
        player(100);
        BionicBoss& b = fighting();
        const ThingyRef ref = bed.world().ref(&b);
        b.hit(nullptr, Vec3{-1000, -1000, -1}, Vec3{1000, 1000, 1}, 80, 0, Vec3{});
        ASSERT_EQ(b.frame.state, BossState::Death);
        const Vec3 at = b.unit->position;
        const float facing = b.facing;
        bed.camera->shakeAmount = 0;
        script(std::vector<int>(100000, c.draw));
        float t = 0;
        size_t before = 0;
        while (bed.world().resolve(ref) && t < 3) {
            before = recorder.of(Kind::Effect, "bomb1_explosion").size();
            bed.step(c.dt);
            t += c.dt;
        }
        EXPECT_EQ(bed.world().resolve(ref), nullptr);
        EXPECT_NEAR(t, 85.0f / 96, c.dt + 1e-4f);
        const auto blasts = recorder.of(Kind::Effect, "bomb1_explosion");
        EXPECT_EQ(before, c.singles);
        ASSERT_EQ(blasts.size(), c.singles + 4);
        draws.stop();
        for (size_t i = 0; i < blasts.size(); ++i) {
            const Vec3 d = blasts[i].position - at;
            const bool last = i >= c.singles, high = c.draw != 0;
            // From (-4, 0) to (4, 30) while it dies; the last four from (8 f - 12, 0) to (8 f + 12, 10).
            const float x = last ? 8 * facing + (high ? 12.0f : -12.0f) : (high ? 4.0f : -4.0f);
            EXPECT_NEAR(d.x, x, 1e-3f) << i;
            EXPECT_NEAR(d.y, high ? (last ? 10.0f : 30.0f) : 0.0f, 1e-3f) << i;
            EXPECT_FLOAT_EQ(d.z, 1.0f) << i;
        }
        EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 3.0f);
        EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 3.0f);
        EXPECT_EQ(told(), 1);
        bed.world().clear();
    }
}

// ---- The claw attacks -----------------------------------------------------------------------------

TEST_F(BionicTest, ThePunchAimsBeyondThePlayerWithinItsReachAndTheClawComesBackToItsStart) {
    enum Limit { Beyond, Far, Short };
    struct Case {
        const char* player;
        float dx, y;  // the player from the boss, and its height
        Limit limit;  // in x: 15 beyond the player, or 150 or 40 from the claw's start
        float aimY;   // above the boss's origin: the player's height + 4 within 5..25
    };
    const Case cases[] = {
        {"near, on the floor", 60, 0, Beyond, 5},
        {"far", 250, 0, Far, 5},
        {"behind", -50, 0, Short, 5},
        {"raised", 60, 30, Beyond, 25},
        {"a little up", 60, 15, Beyond, 19},
    };
    testkit::StandInPlayer& p = player(100);
    BionicBoss& b = fighting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        b.frame.state = BionicBoss::kArmPunch;
        b.frame.step = 0;
        const Vec3 at{b.unit->position.x + c.dx, c.y, 0};
        p.moveTo(at);
        const int windUp = stepsUntil([&] { return b.frame.step == 2; });
        testkit::expectPassedInStep(windUp - 1, 0.5f, kStep);
        EXPECT_EQ(sounds("boss3punch"), static_cast<size_t>(&c - cases + 1));
        const float aimX = c.limit == Beyond ? at.x + 15 : b.clawStart.x + (c.limit == Far ? 150.0f : 40.0f);
        EXPECT_NEAR(b.clawTarget.x, aimX, 1e-3f);
        EXPECT_NEAR(b.clawTarget.y - b.unit->position.y, c.aimY, 1e-3f);
        // The flight, handler by handler: out along a sine and back at the start after T.
        const float t = Quorvan::vec3Length(b.clawTarget - b.clawStart) / 70;
        if (c.limit == Far) {
            EXPECT_NEAR(t, 2.15f, 0.03f);
        }
        int flight = 0;
        float farthest = 0;
        while (b.frame.step == 2 && flight < 1000) {
            b.updateArmPunch(kStep);
            ++flight;
            if (b.frame.step == 2)
                farthest = std::max(farthest, Quorvan::vec3Length(b.claw->position - b.clawStart));
        }
        testkit::expectPassedInStep(flight, t, kStep);
        EXPECT_NEAR(farthest, t * 70, 0.2f);
        EXPECT_NEAR(Quorvan::vec3Length(b.claw->position - b.clawStart), 0.0f, 1e-3f);
        EXPECT_TRUE(b.clawAttached);
        EXPECT_EQ(sounds("boss3linkclaw"), static_cast<size_t>(&c - cases + 2)) << "one in the intro";
        const int caught = stepsUntil([&] { return b.frame.state == BossState::Wait; });
        testkit::expectPassedInStep(caught, 0.625f, kStep);
        EXPECT_FLOAT_EQ(b.frame.stateTime, 0.5f);
        EXPECT_EQ(b.previousAttack, BionicBoss::kArmPunch);
    }

    p.dead = true;
    bed.step(kStep);
    b.frame.state = BionicBoss::kArmPunch;
    b.frame.step = 0;
    stepsUntil([&] { return b.frame.step == 2; });
    EXPECT_NEAR(b.clawTarget.x - b.clawStart.x, 70.0f, 1e-3f) << "no player: 70 ahead";
    EXPECT_NEAR(b.clawTarget.y, b.clawStart.y, 1e-3f);
}

TEST_F(BionicTest, TheSwingStartsAtItsAngleTurnsAsOftenAsDrawnAndLetsGoAtAFarEnd) {
    struct Case {
        bool right;
        int turns;
        int passes;  // times it passes under the grapple point
    };
    const Case cases[] = {{true, 0, 1}, {true, 2, 3}, {false, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << " " << c.turns);
        recorder.clear();
        player(c.right ? 300 : -300);
        BionicBoss& b = fighting(c.right);
        recorder.clear();
        const float startFacing = b.facing;
        b.frame.state = BionicBoss::kSwing;
        b.frame.step = 0;
        script({c.turns});
        bed.step(kStep);
        draws.stop();
        EXPECT_EQ(b.turnsLeft, c.turns);
        stepsUntil([&] { return b.frame.step == 3; });
        EXPECT_EQ(sounds("boss3rope"), 1u);
        EXPECT_EQ(sounds("boss3grapple"), 1u);
        EXPECT_NEAR(Quorvan::vec3Length(b.clawTarget - b.clawStart), 65.0f, 1e-3f);
        EXPECT_NEAR((b.clawTarget.x - b.clawStart.x) * startFacing, 65.0f / std::sqrt(2.0f), 1e-3f);
        bed.step(kStep);
        EXPECT_NEAR(b.swingAngle, -46.3f * startFacing, 0.2f);
        // It takes hold over a quarter of a second and climbs the rope at 120 a second.
        EXPECT_NEAR(b.swingBlend, 4.0f * kStep, 1e-5f);
        EXPECT_NEAR(b.ropeLength, 65.0f - 120.0f * kStep, 1e-3f);

        int passes = 0, turns = 0, fullSwing = 0;
        float lastAngle = b.swingAngle, lastFacing = b.facing;
        while (b.frame.state == BionicBoss::kSwing) {
            const float phase = b.swingPhase;
            const bool held = b.swingBlend >= 1.0f;
            bed.step(kStep);
            // At full hold the pendulum's phase runs at 0.85 a second.
            if (held && b.frame.state == BionicBoss::kSwing) {
                EXPECT_NEAR(b.swingPhase - phase, 0.85f * kStep, 1e-5f);
                ++fullSwing;
            }
            if ((b.swingAngle > 0) != (lastAngle > 0)) ++passes;
            if (b.facing != lastFacing) ++turns;
            lastAngle = b.swingAngle;
            lastFacing = b.facing;
            ASSERT_LT(passes, 10);
        }
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(turns, c.turns);
        EXPECT_GT(fullSwing, 0);
        EXPECT_GT(std::fabs(b.swingAngle), 40.0f);
        EXPECT_EQ(b.frame.state, BionicBoss::kLand);
        EXPECT_FLOAT_EQ(b.velocity.x, 80.0f * b.facing);
        EXPECT_EQ(sounds("boss3grapple"), 1u);
        bed.world().clear();
    }
}

TEST_F(BionicTest, TheSwingNeverLetsGoWithin60OfTheBoundItFaces) {
    player(300);
    BionicBoss& b = fighting();
    // The first far end lies within 60 of the right bound: the boss turns there though no turn is
    // left, and lets go at the other end. The left bound is nearer still, so the swing starts the
    // way it faces.
    bed.camera->boundsMax.x = b.unit->position.x + 100;
    bed.camera->boundsMin.x = b.unit->position.x - 90;
    b.frame.state = BionicBoss::kSwing;
    b.frame.step = 0;
    script({0});
    bed.step(kStep);
    draws.stop();
    int turns = 0;
    float lastFacing = b.facing;
    for (int i = 0; i < 1200 && b.frame.state == BionicBoss::kSwing; ++i) {
        bed.step(kStep);
        if (b.facing != lastFacing) ++turns;
        lastFacing = b.facing;
    }
    ASSERT_EQ(b.frame.state, BionicBoss::kLand);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(b.turnsLeft, -1);
    EXPECT_FLOAT_EQ(b.facing, -1.0f);
    EXPECT_GE(b.hangPoint.x, bed.camera->boundsMin.x + 60);
}

// The x span of the boss's drawn body as its skeleton poses it now.
void drawnSpan(Quorvan::Unit& unit, float& lo, float& hi) {
    unit.update(Quorvan::gManagers->renderer->updateCounter);
    testkit::forEachDrawnCorner(unit, [&](Vec3 at) {
        lo = std::min(lo, at.x);
        hi = std::max(hi, at.x);
    });
}

// A swing goes across the arena: when the bound it faces lies within the swing's reach (120) and
// nearer than the one behind, the boss turns before it grapples; otherwise it swings the way it
// faces. From an arena's end, or with room ahead, the drawn body then stays between the bounds
// through the pendulum, the let-go and the fall (facing the near end, its far end lay some 80 past
// it).
TEST_F(BionicTest, ASwingThatWouldPassTheBoundAheadIsTakenTheOtherWay) {
    struct Case {
        float ahead, behind;  // from the boss to the bound it faces, and to the one behind
        bool turns;
        bool staysInside;  // false where neither way has room for the swing
    };
    const Case cases[] = {
        {40, 300, true, true}, {130, 300, false, true}, {90, 100, true, false}, {100, 90, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ahead << " ahead, " << c.behind << " behind");
        player(300);
        BionicBoss& b = fighting();
        const float x = b.unit->position.x;
        bed.camera->boundsMax.x = x + c.ahead;
        bed.camera->boundsMin.x = x - c.behind;
        b.frame.state = BionicBoss::kSwing;
        b.frame.step = 0;
        script({0});
        bed.step(kStep);
        draws.stop();
        const float way = c.turns ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(b.facing, way);
        EXPECT_FLOAT_EQ(b.targetYaw, way * 90.0f);
        float lo = 1e9f, hi = -1e9f, yawBeforeGrapple = 0.0f;
        int steps = 0;
        while (b.frame.state != BossState::Wait && steps++ < 1200) {
            if (b.frame.state == BionicBoss::kSwing && b.frame.step == 2) yawBeforeGrapple = b.yaw;
            bed.step(kStep);
            drawnSpan(*b.unit, lo, hi);
            if (b.frame.state == BionicBoss::kSwing && b.frame.step == 3 && b.swingBlend < 4.5f * kStep) {
                EXPECT_NEAR((b.clawTarget.x - b.clawStart.x) * way, 65.0f / std::sqrt(2.0f), 1e-3f)
                    << "the grapple up and ahead of the way it swings";
            }
        }
        // The body has all but turned by the grapple, which sets its yaw to the facing.
        EXPECT_NEAR(yawBeforeGrapple, way * 90.0f, 8.0f);
        EXPECT_EQ(b.frame.state, BossState::Wait);
        if (c.staysInside) {
            EXPECT_GE(lo, bed.camera->boundsMin.x);
            EXPECT_LE(hi, bed.camera->boundsMax.x);
        }
        bed.world().clear();
    }
}

TEST_F(BionicTest, ItLandsOnlyOnceItsTiltIsGoneAndWaitsHalfASecondLater) {
    player(300);
    BionicBoss& b = fighting();
    b.frame.state = BionicBoss::kSwing;
    b.frame.step = 0;
    script({0});
    bed.step(kStep);
    draws.stop();
    stepsUntil([&] { return b.frame.state == BionicBoss::kLand; });
    recorder.clear();
    int clawHome = -1, landed = -1, onFloor = -1, waiting = -1;
    for (int i = 1; i < 600 && waiting < 0; ++i) {
        bed.step(kStep);
        if (clawHome < 0 && b.clawAttached) clawHome = i;
        if (onFloor < 0 && b.hangPoint.y <= b.floorY + 20) onFloor = i;
        if (landed < 0 && sounds("land1") > 0) {
            landed = i;
            EXPECT_FLOAT_EQ(b.swingBlend, 0.0f);
            EXPECT_FLOAT_EQ(b.roll, 0.0f);
            EXPECT_FLOAT_EQ(b.unit->position.y, b.floorY);
            EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 0.6f);
            EXPECT_TRUE(b.unit->skeleton->isPlaying("land"));
        }
        if (b.frame.state == BossState::Wait) waiting = i;
    }
    testkit::expectPassedInStep(clawHome, 1 / 3.5f, kStep);
    EXPECT_EQ(sounds("boss3linkclaw"), 1u);
    ASSERT_GT(landed, 0);
    EXPECT_GE(landed, onFloor);
    EXPECT_EQ(sounds("land1"), 1u);
    // Half a second counted from the touch-down, whose update counts its own step; the tilt is gone
    // by then.
    testkit::expectPassedInStep(waiting - onFloor + 1, 0.5f, kStep);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 0.5f);
    EXPECT_FLOAT_EQ(b.facing, 1.0f) << "turned to the player as it landed";
}

TEST_F(BionicTest, TheShootFiresAheadTwoThirdsOfASecondInAndAgain23SixtiethsLaterThenWaits) {
    player(100);
    BionicBoss& b = fighting();
    recorder.clear();
    b.frame.state = BionicBoss::kShoot;
    b.frame.step = 0;
    bed.step(kStep);  // the attack begins: "shoot" plays
    const auto& active = b.unit->skeleton->activeAnimations;
    EXPECT_NE(std::find(active.begin(), active.end(), b.unit->skeleton->getAnimation("shoot")), active.end());
    std::vector<int> shots;
    int steps = 0;
    while (b.frame.state == BionicBoss::kShoot && steps < 300) {
        const size_t before = sounds("shot1");
        bed.step(kStep);
        ++steps;
        if (sounds("shot1") == before) continue;
        shots.push_back(steps);
        const std::vector<Bullet*> shot = bullets();
        ASSERT_FALSE(shot.empty());
        EXPECT_NEAR(shot.back()->velocity.x, 85.0f * b.facing, 1e-3f);
        EXPECT_NEAR(shot.back()->velocity.y, 0.0f, 1e-4f);
        EXPECT_EQ(recorder.of(Kind::Effect, "turret_flash").size(), shots.size());
    }
    ASSERT_EQ(shots.size(), 2u);
    testkit::expectPassedInStep(shots[0], 2.0f / 3.0f, kStep);
    testkit::expectPassedInStep(shots[1] - shots[0], 23.0f / 60.0f, kStep);
    testkit::expectPassedInStep(steps - shots[1], 0.625f, kStep);
    EXPECT_EQ(b.frame.state, BossState::Wait);
    EXPECT_FLOAT_EQ(b.frame.stateTime, 0.5f) << "the wait at full health";
    EXPECT_EQ(b.previousAttack, BionicBoss::kShoot);
}

TEST_F(BionicTest, TheClimbRisesFiresOneToFourShotsAimedAtThePlayerAndDrops) {
    struct Case {
        const char* player;
        float dx, dy;  // from the boss
        int draw;
        float aim;  // degrees from straight down
        float weight;
    };
    // The aim is held between 30 and 80 degrees; a player 55 degrees from straight down of the hands
    // (20 above the hanging boss, 34 up the rope, against 7 above the player's feet) lies inside.
    const Case cases[] = {
        {"below", 0, -40, 1, 30, 0},
        {"level with its hands", 120, 47, 3, 80, 1},
        {"55 degrees from straight down", 87.0f * std::tan(55.0f * kPi / 180), -40, 0, 55, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        recorder.clear();
        testkit::StandInPlayer& p = player(100);
        BionicBoss& b = fighting();
        recorder.clear();
        const Vec3 start = b.unit->position;
        p.moveTo(start + Vec3{c.dx + 0.01f, c.dy, 0});
        b.frame.state = BionicBoss::kClimb;
        b.frame.step = 0;
        script({c.draw});
        stepsUntil([&] { return b.frame.step == 3; });
        draws.stop();
        EXPECT_EQ(b.shotsLeft, (c.draw & 3) + 1);
        EXPECT_EQ(sounds("boss3rope"), 1u);
        EXPECT_EQ(sounds("boss3grapple"), 1u);
        EXPECT_NEAR(b.clawTarget.y - b.clawStart.y, 38.0f, 1e-3f);
        // From 30 degrees the aim follows the player at 2 radians a second.
        bed.step(kStep);
        EXPECT_NEAR(b.aimAngle, kPi / 6 + (c.aim > 30 ? 2.0f * kStep : 0.0f), 1e-4f);

        const int rise = stepsUntil([&] { return b.unit->position.y >= start.y + 34 - 1e-3f; });
        EXPECT_NEAR(rise * kStep, 34.0f / 80, 2 * kStep);
        EXPECT_NEAR(b.unit->position.y, start.y + 34, 1e-3f);

        std::vector<float> shotTimes;
        float t = 0;
        while (b.frame.state == BionicBoss::kClimb && t < 10) {
            const size_t shots = sounds("shot1");
            bed.step(kStep);
            t += kStep;
            if (sounds("shot1") > shots) {
                shotTimes.push_back(t);
                const std::vector<Bullet*> shot = bullets();
                ASSERT_FALSE(shot.empty());
                const Vec3 v = shot.back()->velocity;
                const float a = c.aim * kPi / 180;
                EXPECT_NEAR(v.x / 85, b.facing * std::sin(a), 1e-3f);
                EXPECT_NEAR(v.y / 85, -std::cos(a), 1e-3f);
                EXPECT_NEAR(b.hangIdleMix->childWeights[0], 1 - c.weight, 1e-3f);
                EXPECT_NEAR(b.hangIdleMix->childWeights[1], c.weight, 1e-3f);
                EXPECT_NEAR(b.hangFireMix->childWeights[1], c.weight, 1e-3f);
            }
        }
        ASSERT_EQ(shotTimes.size(), static_cast<size_t>((c.draw & 3) + 1));
        for (size_t i = 1; i < shotTimes.size(); ++i)
            EXPECT_NEAR(shotTimes[i] - shotTimes[i - 1], 1.0f, kStep + 1e-4f);
        EXPECT_NEAR(t - shotTimes.back(), 0.5f, kStep + 1e-4f) << "the drop";
        EXPECT_EQ(b.frame.state, BionicBoss::kLand);
        stepsUntil([&] { return b.frame.state == BossState::Wait; });
        EXPECT_FLOAT_EQ(b.unit->position.y, b.floorY);
        EXPECT_TRUE(b.clawAttached);
        for (Bullet* bullet : bullets()) bullet->dead = true;
        bed.world().clear();
    }
}

}  // namespace

// ---- In a running session ---------------------------------------------------------------------

const std::vector<std::string> kArenaFloor = {std::string(40, '.'), std::string(40, '#')};
const char* const kArenaEvents =
    "{\nCameraBounds{ min -1000 -1000 max 1000 1000 instant 1 }\n"
    "SpawnPlayer{ pos -100 5 0 rot 1 0 0 0 mesh player }\n"
    "Thingy{ pos 0 5 0 rot 0 0 1 0 mesh bosses/bionic type 52 }\n"
    "StartupTriggers 2 0 1\n}\n";

BionicBoss* sessionBoss() {
    for (Thingy* t : testkit::liveObjects(ThingyGroup::Enemies))
        if (t->typeId == ThingyType::BionicBoss) return static_cast<BionicBoss*>(t);
    return nullptr;
}

bool timerHeld(const char* name) {
    return Quorvan::TimerManager::instance()->getTimer(name)->held();
}

// The dormant boss hangs out of the player's reach and the leaping one flies past it: the player is
// put into the boss's body with one health left, and the boss's contact kills it. The death screen
// restarts the level while the boss is still dormant or in its intro; the restart deletes that boss
// and spawns a dormant one, and leaves neither "game" nor "player" held.
TEST(BionicBossInASession, APlayerKilledByADormantOrIntroBossRestartsWithNoHoldLeft) {
    for (bool intro : {false, true}) {
        SCOPED_TRACE(intro ? "in the intro" : "dormant");
        testkit::PlayerLevel level(kArenaFloor, -200, 0, kArenaEvents,
                                   {"bosses/bionic", "bionicclaw", "bionicrope"});
        level.steps(5);
        BionicBoss* boss = sessionBoss();
        PlayerStandard* player = level.onlyPlayer();
        ASSERT_NE(boss, nullptr);
        ASSERT_NE(player, nullptr);
        const std::uint64_t firstBoss = boss->serial, firstPlayer = player->serial;
        if (intro) {
            boss->activate();
            level.steps(10);
            ASSERT_EQ(boss->frame.state, BossState::Intro);
        }
        player->health = 1;
        player->teleport(boss->unit->position.x, boss->unit->position.y, 0);
        level.step();
        ASSERT_TRUE(player->dying) << "killed by the boss's contact";
        EXPECT_EQ(timerHeld("game"), intro);
        EXPECT_EQ(timerHeld("player"), intro);
        for (int i = 0; i < 300 && level.onlyPlayer() && level.onlyPlayer()->serial == firstPlayer; ++i) {
            level.step();
            if (intro && level.onlyPlayer() && level.onlyPlayer()->serial == firstPlayer) {
                ASSERT_EQ(sessionBoss()->frame.state, BossState::Intro)
                    << "still in its intro up to the restart";
            }
        }
        ASSERT_NE(level.onlyPlayer(), nullptr);
        ASSERT_NE(level.onlyPlayer()->serial, firstPlayer) << "restarted";
        EXPECT_FALSE(timerHeld("game"));
        EXPECT_FALSE(timerHeld("player"));
        EXPECT_FLOAT_EQ(Quorvan::TimerManager::instance()->getTimer("game")->paused, 0.0f);
        BionicBoss* again = sessionBoss();
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->serial, firstBoss);
        EXPECT_EQ(again->frame.state, BossState::Dormant);
        EXPECT_TRUE(again->clawAttached);
    }
}

// Run under AddressSanitizer in CI: the session goes while the boss is alive with its claw and rope
// free in the level scene; the boss's destructor destroys both there before the scene goes. Then the
// game goes with a boss of the new session in the same state.
TEST(BionicBossInASession, ASessionDeletedWithTheClawOutFreesClawAndRopeOnce) {
    testkit::PlayerLevel level(kArenaFloor, -200, 0, kArenaEvents,
                               {"bosses/bionic", "bionicclaw", "bionicrope"});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        level.steps(2);
        BionicBoss* boss = sessionBoss();
        ASSERT_NE(boss, nullptr);
        boss->activate();
        for (int i = 0; i < 400 && boss->clawAttached; ++i) level.step();
        ASSERT_FALSE(boss->clawAttached);
        ASSERT_TRUE(boss->rope->visible);
        Quorvan::Scene* scene = level.game().world->levelScene;
        ASSERT_NE(std::find(scene->units.begin(), scene->units.end(), boss->claw), scene->units.end());
        if (round == 1) break;  // the game itself goes with this one
        const std::uint64_t serial = boss->serial;
        level.game().startSession();
        EXPECT_FALSE(timerHeld("game"));
        EXPECT_FALSE(timerHeld("player"));
        ASSERT_NE(sessionBoss(), nullptr);
        EXPECT_NE(sessionBoss()->serial, serial);
        EXPECT_EQ(sessionBoss()->frame.state, BossState::Dormant);
    }
}
