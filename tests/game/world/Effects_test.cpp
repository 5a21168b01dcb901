// Effects spawned into the level scene: appended to its list at the given place, owned by it, and
// safe to keep in a handle across the scene's updates, its clearing on a restart and its end; and
// the kit's recorder of what starts by name, which the game-object tests read.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Timer.h"
#include "engine/effects/ParticleManager.h"
#include "engine/scene/Scene.h"
#include "engine/sound/SoundManager.h"
#include "game/world/Effects.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Quorvan;

class SpawnedEffects : public ::testing::Test {
  protected:
    SpawnedEffects() {
        ParticleManager& particles = *engine.managers->particleManager;
        for (const char* name : {"trail", "burst"}) {
            particles.effectDefs.push_back(std::make_unique<EffectDef>());
            EffectDef& def = *particles.effectDefs.back();
            def.name = name;
            def.particleSets.emplace_back();
            def.particleSets[0].numParticles = 4;
            def.particleSets[0].emitters.emplace_back();
            def.particleSets[0].emitters[0].spawnRate = std::string(name) == "trail" ? 10.0f : 0.0f;
            def.particleSets[0].emitters[0].initSpawn = 1;
            def.particleSets[0].affectors.emplace_back();
            def.particleSets[0].affectors[0].type = kAffectorLinAlpha;
            def.particleSets[0].affectors[0].params[0] = -100;
        }
    }
    void step() {
        Timer* main = TimerManager::instance()->getTimer("main");
        main->dt = 0.1f;
        main->total += main->dt;
        scene->updateEffects();
    }
    EffectDef& particlesDef(const std::string& name) {
        return *engine.managers->particleManager->getEffectDef(name);
    }
    testkit::HeadlessEngine engine;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(SpawnedEffects, AnEffectJoinsTheEndOfTheListAtItsPlaceAndLeavesWhenFinished) {
    Effect* trail = spawnEffect(scene.get(), "trail", Vec3{1, 2, 3}, Quat{});
    Effect* burst = spawnEffect(scene.get(), "burst", Vec3{4, 5, 6}, Quat{});
    EXPECT_EQ(scene->effects, (std::vector<Effect*>{trail, burst}));
    EXPECT_FLOAT_EQ(burst->systems[0].emitters[0].position.y, 5);
    EXPECT_FLOAT_EQ(burst->systems[0].particles[0].position.z, 6);
    // Its only particle ages past 0, fades out in the next step, and the step after that finds
    // nothing left.
    step();
    step();
    EXPECT_EQ(scene->effects.size(), 2u);
    step();
    EXPECT_EQ(scene->effects, (std::vector<Effect*>{trail}));
}

TEST_F(SpawnedEffects, AHandleKeepsAnEffectAcrossARestartAndTheEndOfTheScene) {
    EffectHandle exhaust(spawnEffect(scene.get(), "trail", Vec3{}, Quat{}));
    EffectHandle casing(spawnEffect(scene.get(), "burst", Vec3{}, Quat{}));
    for (int i = 0; i < 5; ++i) step();
    // The burst finished, but its holder still has it.
    ASSERT_EQ(scene->effects.size(), 2u);
    EXPECT_TRUE(casing->finished);
    casing.reset();
    step();
    EXPECT_EQ(scene->effects.size(), 1u);

    scene->clearEffects();  // a level restart
    EXPECT_TRUE(scene->effects.empty());
    exhaust->setPosition(7, 8, 9);
    EffectHandle other(spawnEffect(scene.get(), "trail", Vec3{}, Quat{}));
    scene.reset();  // the level ends while both are held
    exhaust->setEmitting(-1);
    other->setRotation(1, 0, 0, 0);
    // The last release frees each; the sanitizer build sees no leak and no late access.
}

TEST_F(SpawnedEffects, TheRecorderHearsEffectsAndSoundsByNameInOrderWithTheirPoints) {
    using Kind = testkit::StartRecorder::Kind;
    SoundManager& sounds = *engine.managers->soundManager;
    // The burst plays its own sound as it starts, after the recorder has heard the effect.
    particlesDef("burst").sounds.push_back(sounds.getSound("pop"));
    testkit::StartRecorder recorder;

    spawnEffect(scene.get(), "trail", Vec3{1, 2, 3}, Quat{});
    sounds.playSoundAt("shot1", Vec3{4, 5, 6}, 1.0f);
    spawnEffect(scene.get(), "burst", Vec3{7, 8, 9}, Quat{});
    sounds.playSound("pickup", 1.0f);
    sounds.playSoundIndexAt(-1, 0, 0, 0, 1.0f);  // no such sound: nothing was asked to play

    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"effect trail", "sound shot1", "effect burst",
                                                          "sound pop", "sound pickup"}));
    const auto& starts = recorder.starts;
    ASSERT_EQ(starts.size(), 5u);
    EXPECT_FLOAT_EQ(starts[0].position.z, 3);
    EXPECT_FLOAT_EQ(starts[1].position.y, 5);
    EXPECT_TRUE(starts[1].placed);
    EXPECT_FLOAT_EQ(starts[3].position.x, 7);  // the effect's sound plays where the effect starts
    EXPECT_FALSE(starts[4].placed);
    ASSERT_EQ(recorder.of(Kind::Effect, "burst").size(), 1u);
    EXPECT_FLOAT_EQ(recorder.of(Kind::Effect, "burst")[0].position.y, 8);
    EXPECT_TRUE(recorder.of(Kind::Sound, "trail").empty());
}

TEST_F(SpawnedEffects, WithoutARecorderTheHooksStayUnset) {
    { testkit::StartRecorder recorder; }
    EXPECT_FALSE(engine.managers->particleManager->effectStarted);
    EXPECT_FALSE(engine.managers->soundManager->soundPlayed);
    spawnEffect(scene.get(), "burst", Vec3{}, Quat{});
    EXPECT_EQ(engine.managers->soundManager->playSound("pickup", 1.0f), -1);  // no device: nothing sounds
}

}  // namespace
