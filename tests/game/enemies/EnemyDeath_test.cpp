// The death steps every enemy shares: the dead flag, the death effect at the unit, blood, and the
// one notification of the spawning event; a second killing hit repeats none of them.
#include "game/enemies/EnemyDeath.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Timer.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/level/EventManager.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/ShellKit.h"

namespace {

using Quorvan::Vec3;

// A blood decal stand-in (type id 100), so the blood shows as an object of group Props.
Thingy* makeDecal(Quorvan::Unit* unit) {
    return new Thingy(unit, ThingyGroup::Props);
}

class EnemyDeathTest : public ::testing::Test {
  protected:
    testkit::ShellEngine engine;
    testkit::StandIns standIns;
    Game* game = nullptr;

    // Event 0 spawns an enemy on demand and fires event 1, a probe that counts its hits.
    void SetUp() override {
        engine.write("data/effects/animal_death.effect",
                     "Effect { ParticleSet { num_particles 1 Emitter { } } }\n");
        engine.write("data/levels/level007.event",
                     "{\nSpawnThingy{ pos 30 5 0 rot 0 0 1 0 mesh enemy type 213\ntriggers 1 1\n}\n"
                     "Delay{ pos 0 0 0 time 1000 }\n}\n");
        game = &engine.game();
        game->currentLevel = 7;
        game->startSession();
    }
    testkit::ClassOverride decals_{ThingyType::BloodSplatter, makeDecal};

    Session& session() { return *game->session; }
    int notified() { return session().eventManager->getEvent(1)->hits; }
    Thingy& spawnedEnemy() {
        session().eventManager->fire(0);
        return *testkit::liveObjects(ThingyGroup::Enemies).back();
    }
};

TEST_F(EnemyDeathTest, DiesOnceWithItsEffectItsBloodAndOneNotification) {
    Thingy& enemy = spawnedEnemy();
    ASSERT_EQ(enemy.linkedEvent, 0);
    const size_t effectsBefore = session().scene->effects.size();

    EXPECT_TRUE(killEnemy(enemy, EnemyDeath{"animal_death", true}, -1));
    EXPECT_TRUE(enemy.dead);
    ASSERT_EQ(session().scene->effects.size(), effectsBefore + 1);
    const Quorvan::Effect& effect = *session().scene->effects.back();
    ASSERT_EQ(effect.systemCount, 1);
    ASSERT_EQ(effect.systems[0].emitters.size(), 1u);
    EXPECT_FLOAT_EQ(effect.systems[0].emitters[0].position.x, 30.0f);
    EXPECT_FLOAT_EQ(effect.systems[0].emitters[0].position.y, 5.0f);
    auto blood = testkit::liveObjects(ThingyGroup::Props);
    ASSERT_EQ(blood.size(), 1u);
    EXPECT_EQ(blood[0]->unit->getMeshName().rfind("blood", 0), 0u);
    EXPECT_FLOAT_EQ(blood[0]->unit->position.x, 30.0f);
    EXPECT_EQ(notified(), 1);

    // A second killing hit before the world deletes it: nothing more.
    EXPECT_FALSE(killEnemy(enemy, EnemyDeath{"animal_death", true}, -1));
    EXPECT_EQ(session().scene->effects.size(), effectsBefore + 1);
    EXPECT_EQ(testkit::liveObjects(ThingyGroup::Props).size(), 1u);
    EXPECT_EQ(notified(), 1);
}

TEST_F(EnemyDeathTest, WithoutEffectBloodOrSpawningEventOnlyTheFlagIsSet) {
    Thingy* loose = game->world->spawnThingy(testkit::kStandInEnemyType, "enemy", Vec3{}, Quorvan::Quat{}, 0);
    const size_t effectsBefore = session().scene->effects.size();
    EXPECT_TRUE(killEnemy(*loose, EnemyDeath{}, 1));
    EXPECT_TRUE(loose->dead);
    EXPECT_EQ(session().scene->effects.size(), effectsBefore);
    EXPECT_TRUE(testkit::liveObjects(ThingyGroup::Props).empty());
    EXPECT_EQ(notified(), 0);

    // An enemy that notifies at its killing hit and dies later is heard once.
    Thingy& enemy = spawnedEnemy();
    tellSpawningEventAndForget(enemy);
    tellSpawningEventAndForget(enemy);
    EXPECT_TRUE(killEnemy(enemy, EnemyDeath{}, 1));
    EXPECT_EQ(notified(), 1);
}

}  // namespace
