// Object references: a ref resolves through the world to its object while that object lives, and to
// null once it is gone, however it went, even when a newer object sits in its slot. Run in a level
// session, so that the restarts and the next level are the real ones.
#include "game/world/ThingyRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "tests/support/ShellKit.h"

namespace {

using Quorvan::Vec3;

class ThingyRefs : public ::testing::Test {
  public:
    testkit::ShellEngine engine;
    testkit::StandIns standIns;
    Game* game = nullptr;

    void SetUp() override {
        engine.write("data/levels/level007.event", "{\n}\n");
        game = &engine.game();
        game->currentLevel = 7;
        game->startSession();
    }
    World& world() { return *game->world; }
    Thingy* spawn(Vec3 at = {}) {
        return world().spawnThingy(testkit::kStandInEnemyType, "enemy", at, Quorvan::Quat{}, 0);
    }
    void step() {
        Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
        timers->step = 1.0f / 60.0f;
        timers->substeps = 1;
        timers->updateTimers();
        game->session->update(timers->getTimer("game")->dt);
    }
};

TEST_F(ThingyRefs, ARefResolvesWhileItsObjectLivesAndToNullOnceItIsGone) {
    struct Case {
        const char* what;
        std::function<void(ThingyRefs&, Thingy&)> takeAway;
    };
    const Case cases[] = {
        {"a death in the world's pass",
         [](ThingyRefs& t, Thingy& object) {
             object.dead = true;
             t.step();
         }},
        {"an off-screen removal",
         [](ThingyRefs& t, Thingy& object) {
             object.removeWhenOffScreen = true;
             object.unit->position = Vec3{5000, 0, 0};
             t.step();
         }},
        {"the world's clear", [](ThingyRefs& t, Thingy&) { t.world().clear(); }},
        {"a session restart", [](ThingyRefs& t, Thingy&) { t.game->session->restart(); }},
        {"the next level's session", [](ThingyRefs& t, Thingy&) { t.game->startSession(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world().clear();
        // Objects before and after it, so its slot is not the first.
        spawn();
        Thingy* object = spawn();
        spawn();
        ASSERT_NE(object, nullptr);
        const ThingyRef ref = world().ref(object);
        EXPECT_FALSE(ref.empty());
        EXPECT_EQ(world().resolve(ref), object);
        step();  // alive through a pass
        EXPECT_EQ(world().resolve(ref), object);

        c.takeAway(*this, *object);
        EXPECT_EQ(world().resolve(ref), nullptr);
        // Whatever fills the group again, the old ref stays gone.
        for (int i = 0; i < 4; ++i) spawn();
        EXPECT_EQ(world().resolve(ref), nullptr);
    }
}

// The world reuses an emptied slot (the front of two or more free ones): the new object sits exactly
// where the old one was, and only the new ref finds it.
TEST_F(ThingyRefs, ASlotReusedByANewObjectDoesNotAnswerTheOldRef) {
    Thingy* a = spawn();
    Thingy* b = spawn();
    spawn();
    const ThingyRef refA = world().ref(a);
    const ThingyRef refB = world().ref(b);
    a->dead = b->dead = true;
    step();
    Thingy* reuse = spawn();
    ASSERT_EQ(reuse->slot, refA.slot);
    ASSERT_EQ(reuse->group, refA.group);
    EXPECT_EQ(world().resolve(refA), nullptr);
    EXPECT_EQ(world().resolve(refB), nullptr);
    const ThingyRef refReuse = world().ref(reuse);
    EXPECT_NE(refReuse, refA);
    EXPECT_EQ(world().resolve(refReuse), reuse);
}

// Serials never repeat in a run, a clear between them included; an empty ref, an object the world
// did not spawn and a ref into a group or slot the world does not have all resolve to nothing.
TEST_F(ThingyRefs, SerialsNeverRepeatAndForeignRefsResolveToNothing) {
    std::vector<std::uint64_t> serials;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) serials.push_back(spawn()->serial);
        world().clear();
    }
    for (size_t i = 1; i < serials.size(); ++i) EXPECT_GT(serials[i], serials[i - 1]);

    Thingy* object = spawn();
    const ThingyRef good = world().ref(object);
    testkit::StandInEnemy outside(object->unit);  // made without the world
    EXPECT_TRUE(world().ref(&outside).empty());
    EXPECT_TRUE(world().ref(nullptr).empty());
    EXPECT_EQ(world().resolve(ThingyRef{}), nullptr);
    const ThingyRef wrong[] = {
        {-1, good.slot, good.serial},
        {World::kGroupCount, good.slot, good.serial},
        {good.group, -1, good.serial},
        {good.group, 99, good.serial},
        {good.group, static_cast<int>(world().groups[good.group].size()), good.serial},  // just past the end
        {good.group, good.slot, good.serial + 1},
        {good.group, good.slot, 0},
    };
    for (const ThingyRef& ref : wrong)
        EXPECT_EQ(world().resolve(ref), nullptr) << ref.group << " " << ref.slot;
    EXPECT_EQ(world().resolve(good), object);
}

}  // namespace
