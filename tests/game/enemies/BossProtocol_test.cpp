// The frame every boss shares, one table row per boss (the later bosses add theirs): the activation
// starts the intro once and only from dormant, holding "game" and "player" once; a boss deleted in
// mid-intro leaves no timer held; the wait by health; every attack begins at step 0, with the wait's
// overrun or at time 0 by the boss; the bar's target follows the health before the bar shows, and
// the bar's rectangle leaves the HUD panel with the boss; the death's notices reach only events
// 0 .. count - 1.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/BionicBoss.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/CloneBoss.h"
#include "game/enemies/MechBoss.h"
#include "game/enemies/TrainBoss.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ShellKit.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// What the table needs of a boss beyond the Thingy interface.
struct BossRow {
    const char* name;
    int typeId;
    const char* mesh;
    float health;
    bool pausesTimers;
    int notices;  // how often its event hears of one death
    std::function<BossFrame&(Thingy&)> frame;
    std::function<float(Thingy&)> nextWait;  // at the boss's current health; none for the clone and the robot
    std::function<bool(Thingy&)> dying;      // its death has begun
    // The killing hit, where a hit over the whole arena is not one (none: that hit).
    std::function<void(Thingy&)> kill;
    // The wait hands its overrun on to the attack it chose; the others begin it at time 0.
    bool attackKeepsWaitTime = false;
};

void PrintTo(const BossRow& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<BossRow>& bossRows() {
    static const std::vector<BossRow> rows = {
        {"BigMacBoss", ThingyType::BigMacBoss, "bosses/bigmac", 80.0f, true, 2,
         [](Thingy& t) -> BossFrame& { return static_cast<BigMacBoss&>(t).frame; },
         [](Thingy& t) { return static_cast<BigMacBoss&>(t).nextWaitTime(); },
         [](Thingy& t) { return static_cast<BigMacBoss&>(t).frame.state == BossState::Death; }, nullptr,
         true},
        {"BionicBoss", ThingyType::BionicBoss, "bosses/bionic", 80.0f, true, 1,
         [](Thingy& t) -> BossFrame& { return static_cast<BionicBoss&>(t).frame; },
         [](Thingy& t) { return static_cast<BionicBoss&>(t).nextWaitTime(); },
         [](Thingy& t) { return static_cast<BionicBoss&>(t).frame.state == BossState::Death; }, nullptr,
         true},
        // The locomotive's armour spends a shot centred in it: the killing hit is a small one on
        // the front of its head. Its wait is drawn (its own test checks the range).
        {"TrainBoss", ThingyType::TrainBoss, "bosses/trainboss", 60.0f, true, 1,
         [](Thingy& t) -> BossFrame& { return static_cast<TrainBoss&>(t).frame; }, nullptr,
         [](Thingy& t) { return static_cast<TrainBoss&>(t).frame.state == BossState::Death; },
         [](Thingy& t) {
             auto& b = static_cast<TrainBoss&>(t);
             const Vec3 at = b.bonePoint(b.headBone) + Vec3{-9, 2, 0};
             b.hit(nullptr, at - Vec3{1, 1, 1}, at + Vec3{1, 1, 1}, b.health + 1.0f, 0, Vec3{1, 0, 0});
         }},
        // The clone keeps its AI mode in the state's place (its move where the others wait) and dies
        // in its hurt state.
        {"CloneBoss", ThingyType::CloneBoss, "player", 30.0f, true, 1,
         [](Thingy& t) -> BossFrame& { return static_cast<CloneBoss&>(t).frame; }, nullptr,
         [](Thingy& t) { return static_cast<CloneBoss&>(t).dying; }, nullptr},
        // The giant robot's wait is drawn (its own test checks the ranges), so it has no wait by health.
        {"MechBoss", ThingyType::MechBoss, "bosses/mech", 17.0f, false, 1,
         [](Thingy& t) -> BossFrame& { return static_cast<MechBoss&>(t).frame; }, nullptr,
         [](Thingy& t) { return static_cast<MechBoss&>(t).frame.state == BossState::Death; }, nullptr},
    };
    return rows;
}

class BossProtocol : public ::testing::TestWithParam<BossRow> {
  protected:
    BossProtocol() {
        for (int i = 0; i < 3; ++i) bed.events.addEvent(new testkit::RecordingEvent());
    }

    // The player (with its own bar) 60 to the boss's right, unless one is there already.
    void spawnPlayer() {
        if (testkit::liveObjects(ThingyGroup::Players).empty())
            bed.spawn(ThingyType::PlayerStandard, "player", Vec3{60, 0, 0});
    }
    Thingy& spawnBoss() {
        spawnPlayer();
        Thingy* boss = bed.spawn(GetParam().typeId, GetParam().mesh, Vec3{0, 0, 0});
        EXPECT_NE(boss, nullptr);
        ref = bed.world().ref(boss);
        return *boss;
    }
    Thingy* boss() { return bed.world().resolve(ref); }
    int state() { return GetParam().frame(*boss()).state; }
    // Steps until the boss is in the state (or gone); false after 20 s.
    bool runUntilState(int wanted) {
        for (int i = 0; i < 1200; ++i) {
            if (!boss() || state() == wanted) return boss() != nullptr;
            bed.step(kStep);
        }
        return false;
    }
    void kill() {
        Thingy& b = *boss();
        if (GetParam().kill) return GetParam().kill(b);
        b.hit(nullptr, Vec3{-1000, -1000, -1}, Vec3{1000, 1000, 1}, b.health + 1.0f, 0, Vec3{1, 0, 0});
    }
    bool held(const char* timer) {
        return Quorvan::TimerManager::instance()->getTimer(timer)->paused != 0.0f;
    }
    size_t hudObjects() { return bed.game.menuStack->hudWorkspace->panel.children.size(); }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    ThingyRef ref;
};

TEST_P(BossProtocol, StartsItsIntroOnceFromDormantHoldingTheTimersOnce) {
    Thingy& b = spawnBoss();
    EXPECT_EQ(b.group, ThingyGroup::Enemies);
    EXPECT_FLOAT_EQ(b.health, GetParam().health);
    EXPECT_FLOAT_EQ(b.maxHealth, GetParam().health);
    EXPECT_EQ(b.unit->timer, bed.bossTimer);
    EXPECT_EQ(state(), BossState::Dormant);
    bed.run(0.5f, kStep);
    EXPECT_EQ(state(), BossState::Dormant) << "dormant until activated";
    EXPECT_FALSE(held("game"));

    b.activate();
    EXPECT_EQ(state(), BossState::Intro);
    EXPECT_EQ(held("game"), GetParam().pausesTimers);
    EXPECT_EQ(held("player"), GetParam().pausesTimers);
    Quorvan::Timer* game = Quorvan::TimerManager::instance()->getTimer("game");
    bed.run(0.1f, kStep);
    b.activate();  // a second activation changes nothing
    EXPECT_EQ(state(), BossState::Intro);
    // The intro's end releases what the first activation held: one hold, one release.
    ASSERT_TRUE(runUntilState(BossState::Wait));
    EXPECT_FALSE(held("game"));
    EXPECT_FALSE(held("player"));
    EXPECT_FALSE(game->held());

    b.activate();  // while fighting: nothing
    EXPECT_EQ(state(), BossState::Wait);
    EXPECT_FALSE(held("game"));
    kill();
    EXPECT_TRUE(GetParam().dying(b));
    const int dyingState = state();
    b.activate();  // after the death began: nothing
    EXPECT_EQ(state(), dyingState);
    EXPECT_FALSE(held("game"));
}

TEST_P(BossProtocol, ABossGoneInMidIntroLeavesNoTimerHeld) {
    // Deleted by the world (a restart clears it, as the end of the session does), with and without
    // another owner's hold on "game", which must stay.
    for (bool pauseMenu : {false, true}) {
        SCOPED_TRACE(pauseMenu ? "under another hold" : "alone");
        Thingy& b = spawnBoss();
        const int other = 0;
        Quorvan::Timer* game = Quorvan::TimerManager::instance()->getTimer("game");
        if (pauseMenu) game->hold(&other);
        b.activate();
        bed.run(0.2f, kStep);
        ASSERT_EQ(state(), BossState::Intro);
        bed.world().clear();
        EXPECT_FALSE(held("player"));
        EXPECT_EQ(held("game"), pauseMenu);
        game->release(&other);
        EXPECT_FALSE(held("game"));
    }
}

TEST_P(BossProtocol, WaitsByHealth) {
    if (!GetParam().nextWait) GTEST_SKIP() << "no wait by health alone";
    struct Case {
        float health;  // of 80
        float wait;
    };
    // Compared in float: 32/80 is 0.4f, not above 40 %; 56/80 is 0.7f, not above 70 %.
    const Case cases[] = {{80, 0.5f},  {57, 0.5f}, {56, 0.2f}, {33, 0.2f},
                          {32, 0.01f}, {1, 0.01f}, {-3, 0.01f}};
    Thingy& b = spawnBoss();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        b.health = c.health * b.maxHealth / 80.0f;
        EXPECT_FLOAT_EQ(GetParam().nextWait(b), c.wait);
    }
    b.maxHealth = 0.0f;  // no maximum: counted as full health
    EXPECT_FLOAT_EQ(GetParam().nextWait(b), 0.5f);
}

TEST_P(BossProtocol, EveryAttackBeginsAtItsFirstStepWithTheTimeItsWaitLeaves) {
    if (GetParam().typeId == ThingyType::CloneBoss)
        GTEST_SKIP() << "the clone moves and shoots by its AI: no attacks";
    Thingy& b = spawnBoss();
    b.activate();
    ASSERT_TRUE(runUntilState(BossState::Wait));
    // Several waits in turn, each ending with the step the last state left behind.
    for (int attack = 0; attack < 5; ++attack) {
        SCOPED_TRACE(attack);
        BossFrame& frame = GetParam().frame(b);
        frame.state = BossState::Wait;
        frame.stateTime = 0.001f;
        frame.step = 3;
        bed.step(kStep);
        EXPECT_GE(frame.state, BossState::FirstAttack);
        EXPECT_LT(frame.state, BossState::Death);
        EXPECT_EQ(frame.step, 0);
        EXPECT_FLOAT_EQ(frame.stateTime, GetParam().attackKeepsWaitTime ? 0.001f - kStep : 0.0f);
    }
}

TEST_P(BossProtocol, TheBarFollowsTheHealthBeforeItShowsAndLeavesTheHudWithTheBoss) {
    spawnPlayer();
    const size_t before = hudObjects();
    Thingy& b = spawnBoss();
    EXPECT_EQ(hudObjects(), before + 1);
    HealthBar* bar = GetParam().frame(b).healthBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->rect, nullptr);
    EXPECT_FALSE(bar->visible);
    EXPECT_FALSE(bar->rect->visible);
    EXPECT_FLOAT_EQ(bar->fullLength, 0.65f);

    b.activate();
    bed.step(kStep);
    b.health = b.maxHealth * 0.5f;
    bed.step(kStep);
    EXPECT_FLOAT_EQ(bar->target, 0.5f);
    EXPECT_FALSE(bar->visible) << "not shown yet";
    EXPECT_FLOAT_EQ(bar->rect->height, 0.0f) << "a hidden bar does not move";

    ASSERT_TRUE(runUntilState(BossState::Wait));
    EXPECT_TRUE(bar->visible);
    EXPECT_TRUE(bar->rect->visible);
    EXPECT_GT(bar->rect->height, 0.0f);

    b.dead = true;
    bed.step(kStep);
    EXPECT_EQ(boss(), nullptr);
    EXPECT_EQ(hudObjects(), before);
}

TEST_P(BossProtocol, TellsOnlyTheEventsOfTheList) {
    struct Case {
        int linkedEvent;
        std::vector<int> told;  // spawn notices per event 0, 1, 2
    };
    const int n = GetParam().notices;
    const Case cases[] = {{-1, {0, 0, 0}}, {0, {n, 0, 0}}, {2, {0, 0, n}}, {3, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkedEvent);
        for (Event* e : bed.events.events) static_cast<testkit::RecordingEvent*>(e)->spawnDones = 0;
        Thingy& b = spawnBoss();
        b.linkedEvent = c.linkedEvent;
        b.activate();
        ASSERT_TRUE(runUntilState(BossState::Wait));
        kill();
        for (int i = 0; i < 600 && boss(); ++i) bed.step(kStep);
        EXPECT_EQ(boss(), nullptr) << "removed at the end of its death";
        std::vector<int> told;
        for (Event* e : bed.events.events)
            told.push_back(static_cast<testkit::RecordingEvent*>(e)->spawnDones);
        EXPECT_EQ(told, c.told);
        bed.world().clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossProtocol, ::testing::ValuesIn(bossRows()),
                         [](const ::testing::TestParamInfo<BossRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
