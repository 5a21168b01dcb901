// Particle effects without a window, at fixed steps of the timer "main": the effect file, spawn
// counts, emitters, affectors, the random draws' order, tile collision, the moment an effect
// finishes and the list frees it, and holding effects across the list's changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TextReader.h"
#include "engine/core/Timer.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleManager.h"
#include "engine/math/Random.h"
#include "engine/render/MaterialManager.h"
#include "engine/sound/SoundManager.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Quorvan;

// Fixture for effects without a window. Members are destroyed in reverse order, so the effects in
// owned go before the engine whose managers they use; keep owned declared after engine.
class Effects : public ::testing::Test {
  protected:
    testkit::HeadlessEngine engine;
    ParticleManager& particles = *engine.managers->particleManager;
    // The tests write this timer's dt and total directly instead of ticking the manager, so each
    // step has an exact length that does not depend on the clock.
    Timer* main = TimerManager::instance()->getTimer("main");
    std::vector<std::unique_ptr<Effect>> owned;

    // The random source is global. Clearing it here keeps a source set by one test from deciding
    // the draws of the next, even when an assertion ends the test early.
    ~Effects() override { setRandomSource(nullptr); }

    // Defines an effect from text, as its file would.
    EffectDef* define(const std::string& name, const std::string& text) {
        // Adding the definition to the manager's own list lets create find it by name with no file
        // on disk. The list holds pointers, so the returned def stays valid when later definitions
        // make the vector grow.
        particles.effectDefs.push_back(std::make_unique<EffectDef>());
        EffectDef* def = particles.effectDefs.back().get();
        def->name = name;
        std::unique_ptr<TextReader> reader(TextReader::fromText(text));
        readEffectDef(*reader, *def);
        return def;
    }
    // The fixture keeps ownership; the returned pointer is good until owned is cleared or the test
    // ends. create takes the quaternion with w first.
    Effect* start(const std::string& name, Vec3 at = {}, Quat turn = {}) {
        owned.push_back(std::make_unique<Effect>());
        owned.back()->create(name, at.x, at.y, at.z, turn.w, turn.x, turn.y, turn.z);
        return owned.back().get();
    }
    // One step of the timer "main", then of the effect.
    void step(Effect* effect, float dt) {
        // Both fields must be set before the update: dt drives movement and affectors, while
        // emitters measure the time since their last spawn against total.
        main->dt = dt;
        main->total += dt;
        effect->update();
    }
    // The particles vector is the whole pool, dead slots included, so its size says nothing about
    // how many are showing; only the alive flags do.
    static int alive(const ParticleSystem& system) {
        int n = 0;
        for (const Particle& p : system.particles) n += p.alive ? 1 : 0;
        return n;
    }
};

// The pool of 200 is larger than any spawn count checked with this text, so the pool never limits
// those results.
const char* const kStream = "Effect { ParticleSet { num_particles 200 Emitter { spawn_rate RATE } } }";

// The search is case sensitive, so it passes over the lower-case "spawn_rate" and finds the
// placeholder, whose four letters are replaced.
std::string withRate(const std::string& rate) {
    std::string text = kStream;
    text.replace(text.find("RATE"), 4, rate);
    return text;
}

TEST_F(Effects, TheFileSetsEveryKeywordOfEveryBlock) {
    testkit::ScopedWorkingDirectory cwd(QV_RUN_DIR);
    const EffectDef* def = particles.getEffectDef("all_keywords");
    // The same pointer on the second call means that all effects of one name share one definition.
    EXPECT_EQ(particles.getEffectDef("all_keywords"), def);  // read once, kept
    ASSERT_EQ(def->sounds.size(), 1u);
    EXPECT_EQ(def->sounds[0], engine.managers->soundManager->getSound("explosion1"));
    ASSERT_EQ(def->particleSets.size(), 1u);
    const ParticleSetDef& set = def->particleSets[0];
    EXPECT_EQ(set.texture, "particle");
    EXPECT_EQ(set.shader, "defaultParticle");
    EXPECT_EQ(set.material, "particle");
    EXPECT_EQ(set.blendMode, 4);
    EXPECT_EQ(set.numParticles, 12);
    // Packing the fields into vectors compares a group in one check and prints all of its values
    // on a failure. The comparison is exact, so it relies on the file's numbers being read to the
    // same floats as the literals here.
    EXPECT_EQ((std::vector<float>{set.sizeMinX, set.sizeMinY, set.sizeMaxX, set.sizeMaxY}),
              (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ((std::vector<float>{set.pivot.x, set.pivot.y, set.pivot.z}),
              (std::vector<float>{0.5f, -0.5f, 0}));
    EXPECT_EQ(std::vector<float>(set.colourMin, set.colourMin + 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(std::vector<float>(set.colourMax, set.colourMax + 3), (std::vector<float>{0.4f, 0.5f, 0.6f}));
    EXPECT_FLOAT_EQ(set.alphaMin, 0.25f);
    EXPECT_FLOAT_EQ(set.alphaMax, 0.75f);
    EXPECT_FALSE(set.speedAligned);
    EXPECT_FLOAT_EQ(set.rotSpeedMin, 90);
    EXPECT_FLOAT_EQ(set.rotSpeedMax, 180);

    ASSERT_EQ(set.emitters.size(), 1u);
    const EmitterDef& e = set.emitters[0];
    EXPECT_FLOAT_EQ(e.spawnRate, 8);
    EXPECT_EQ(e.initSpawn, 3);
    EXPECT_FLOAT_EQ(e.speedMin, 5);
    EXPECT_FLOAT_EQ(e.speedMax, 10);
    EXPECT_EQ((std::vector<float>{e.dir.x, e.dir.y, e.dir.z}), (std::vector<float>{0, 1, 0}));
    EXPECT_FLOAT_EQ(e.spread, 45);
    EXPECT_EQ((std::vector<float>{e.offset.x, e.offset.y, e.offset.z}), (std::vector<float>{1, 2, 3}));
    EXPECT_FLOAT_EQ(e.radius, 0.5f);

    ASSERT_EQ(set.affectors.size(), 6u);
    // Every affector type stores its numbers in the same three params, and those a type does not
    // use stay 0: lin_alpha fills one, lin_size two, and collision none.
    const struct {
        int type;
        std::vector<float> params;
    } expected[] = {{kAffectorLinAlpha, {-1, 0, 0}},           {kAffectorLinSize, {-0.5f, -0.25f, 0}},
                    {kAffectorLinColour, {0.1f, -0.1f, 0.2f}}, {kAffectorLinForce, {0, -9.8f, 0}},
                    {kAffectorLinSpeedChange, {-0.5f, 0, 0}},  {kAffectorCollision, {0, 0, 0}}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(set.affectors[i].type, expected[i].type) << i;
        EXPECT_EQ(std::vector<float>(set.affectors[i].params, set.affectors[i].params + 3),
                  expected[i].params)
            << i;
    }
    EXPECT_FLOAT_EQ(set.affectors[0].startTime, 0.1f);
    EXPECT_FLOAT_EQ(set.affectors[0].endTime, 0.9f);
    // The second affector names no times, so these are the defaults: from age 0, with an end below
    // the start, which means it never ends.
    EXPECT_FLOAT_EQ(set.affectors[1].startTime, 0);
    EXPECT_FLOAT_EQ(set.affectors[1].endTime, -1);
}

TEST_F(Effects, BracesMayStandAloneOrGlueOnAndTheEndOfTheDataClosesEverything) {
    // "}}" ends the emitter only; the set goes on, and "Sound" means nothing inside a set.
    const EffectDef* glued =
        define("glued", "Effect{ ParticleSet{ num_particles 4 Emitter{ init_spawn 2 }} Sound x }");
    ASSERT_EQ(glued->particleSets.size(), 1u);
    EXPECT_EQ(glued->particleSets[0].emitters.at(0).initSpawn, 2);
    EXPECT_EQ(glued->particleSets[0].numParticles, 4);
    EXPECT_TRUE(glued->sounds.empty());
    // An unknown keyword and its value are passed over without disturbing what follows, so
    // num_particles still arrives. The second set has an empty body and is counted all the same.
    const EffectDef* loose = define("loose",
                                    "Effect {\n ParticleSet\n {\n Emitter\n {\n radius 2\n }\n"
                                    " bogus 7 num_particles 5 }\n ParticleSet { } }");
    ASSERT_EQ(loose->particleSets.size(), 2u);
    EXPECT_EQ(loose->particleSets[0].numParticles, 5);
    EXPECT_FLOAT_EQ(loose->particleSets[0].emitters.at(0).radius, 2);
    // The data stops inside three open blocks, and after only one of the two lin_size values. What
    // was read up to that point is kept.
    const EffectDef* cut = define("cut", "Effect { ParticleSet { num_particles 3 Affector { lin_size 1");
    ASSERT_EQ(cut->particleSets.size(), 1u);
    EXPECT_EQ(cut->particleSets[0].affectors.at(0).type, kAffectorLinSize);
    EXPECT_FLOAT_EQ(cut->particleSets[0].affectors.at(0).params[0], 1);
    // Pool sizes a file cannot mean are bounded.
    EXPECT_EQ(
        define("huge", "Effect { ParticleSet { num_particles 2000000000 } }")->particleSets[0].numParticles,
        kMaxParticlesPerSet);
    EXPECT_EQ(define("negative", "Effect { ParticleSet { num_particles -5 } }")->particleSets[0].numParticles,
              0);
}

TEST_F(Effects, AMissingOrEmptyEffectFinishesAtOnce) {
    testkit::TempDir folder;
    // Effect files are found relative to the working directory. This guard is declared after the
    // folder, so it ends before the folder does.
    testkit::ScopedWorkingDirectory cwd(folder.path());
    folder.write("data/effects/empty.effect", "");
    for (const char* name : {"missing", "empty"}) {
        Effect* effect = start(name);
        // create alone settles this, before any update: with no particle systems there is nothing
        // to wait for. Stepping such an effect afterwards must do no harm.
        EXPECT_TRUE(effect->finished) << name;
        EXPECT_EQ(effect->systemCount, 0) << name;
        step(effect, 0.1f);
        EXPECT_TRUE(effect->finished) << name;
    }
    // A missing file leaves an entry just as an empty one does, so both names are in the list.
    EXPECT_EQ(particles.effectDefs.size(), 2u);
}

TEST_F(Effects, ContinuousEmittersSpawnTheTruncatedCountAndDropTheFraction) {
    // Each step lasts 1/32 s, which binary floating point holds exactly, so no rounding blurs the
    // counts. At rate 16 a step is worth 0.5: the first spawns none and leaves the spawn time
    // alone, so the second sees 2/32 s and spawns 1. At rate 80 a step is worth 2.5, gives 2 and
    // drops the half, which makes 64 in a second and not 80.
    const struct {
        const char* rate;
        std::vector<int> perStep;  // new particles in each of the first steps
        int perSecond;
    } cases[] = {
        {"16", {0, 1, 0, 1}, 16},
        {"48", {1, 1, 1, 1}, 32},  // 1.5 a step, cut to 1
        {"80", {2, 2, 2, 2}, 64},
    };
    for (const auto& c : cases) {
        define(std::string("rate") + c.rate, withRate(c.rate));
        Effect* effect = start(std::string("rate") + c.rate);
        ParticleSystem& system = effect->systems[0];
        int before = 0;
        for (size_t i = 0; i < c.perStep.size(); ++i) {
            step(effect, 1.0f / 32);
            EXPECT_EQ(alive(system) - before, c.perStep[i]) << c.rate << " step " << i;
            before = alive(system);
        }
        // Runs the remaining steps so that the total covers exactly one second from the start.
        for (size_t i = c.perStep.size(); i < 32; ++i) step(effect, 1.0f / 32);
        EXPECT_EQ(alive(system), c.perSecond) << c.rate;
        EXPECT_FALSE(effect->finished);
    }
}

TEST_F(Effects, AnEmitterCatchesUpAfterALongStepAsFarAsThePoolAllows) {
    define("catchup", "Effect { ParticleSet { num_particles 10 Emitter { spawn_rate 4 } } }");
    Effect* effect = start("catchup");
    ParticleSystem& system = effect->systems[0];
    // Moving total without an update leaves a gap for the emitter. With the step it is about 1.033
    // s, times 4 gives 4.13, cut to 4 particles.
    main->total += 1.0;  // the level stood still while "main" ran on
    step(effect, 1.0f / 30);
    EXPECT_EQ(alive(system), 4);
    // About 5.03 s at rate 4 asks for 20 more, but only 6 of the 10 slots are free.
    main->total += 5.0;
    step(effect, 1.0f / 30);
    EXPECT_EQ(alive(system), 10);
    EXPECT_EQ(system.emitters[0].lastSpawnTime, main->total);  // the time is used up, pool or not
}

TEST_F(Effects, ABurstFillsThePoolAndAFullPoolStopsTheSpawn) {
    define("burst",
           "Effect { ParticleSet { num_particles 3 Emitter { init_spawn 5 } Emitter { init_spawn 1 } } }");
    Effect* effect = start("burst");
    ParticleSystem& system = effect->systems[0];
    // The first emitter wants 5 and takes all 3 slots, so the second finds none. Both bursts
    // happen inside create, before any step.
    EXPECT_EQ(alive(system), 3);
    // The cursor is -1 when no slot is free. It does not move when a particle dies outside the
    // system's own code; the next update finds the free slot again, as the check for 0 below
    // shows.
    EXPECT_EQ(system.freeCursor, -1);
    EXPECT_FALSE(effect->finished);
    // With no rate and no affector the particles live on; killing them lets the effect finish.
    step(effect, 0.1f);
    EXPECT_FALSE(effect->finished);
    for (Particle& p : system.particles) p.alive = false;
    step(effect, 0.1f);
    EXPECT_EQ(system.freeCursor, 0);
    EXPECT_TRUE(effect->finished);
}

TEST_F(Effects, AnEmptyPoolShowsNothingAndTheOtherSetStillDraws) {
    // The first set gives no num_particles and so has a pool of 0, while its emitter asks for a
    // burst and a stream. Both requests must cope with having no slot at all.
    define("twosets",
           "Effect { ParticleSet { Emitter { init_spawn 4 spawn_rate 100 } } "
           "ParticleSet { num_particles 4 Emitter { init_spawn 4 } } }");
    Effect* effect = start("twosets");
    ASSERT_EQ(effect->systemCount, 2);
    step(effect, 0.1f);
    EXPECT_EQ(effect->systems[0].particleCount, 0);
    EXPECT_TRUE(effect->systems[0].particles.empty());
    EXPECT_EQ(alive(effect->systems[1]), 4);
}

TEST_F(Effects, SetEmittingPausesStopsAndResumesWithoutABacklog) {
    // lin_alpha -10 takes a whole unit of alpha in each 0.1 s step, so particles die soon after
    // they spawn and the pool empties quickly once spawning stops.
    define("trail",
           "Effect { ParticleSet { num_particles 100 Emitter { spawn_rate 10 } "
           "Affector { lin_alpha -10 } } }");
    Effect* effect = start("trail");
    ParticleSystem& system = effect->systems[0];
    for (int i = 0; i < 5; ++i) step(effect, 0.1f);
    EXPECT_GT(alive(system), 0);

    // 0 is a pause: the rate is kept, so the effect counts as unfinished even with no particle
    // left.
    effect->setEmitting(0);
    for (int i = 0; i < 20; ++i) step(effect, 0.1f);
    EXPECT_EQ(alive(system), 0);
    EXPECT_FALSE(effect->finished);  // an emitter with a rate keeps it alive

    // Two seconds at rate 10 would be a backlog of 20 particles. The emitter's spawn time has to
    // keep up during the pause for only one to appear here.
    effect->setEmitting(1);
    step(effect, 0.1f);
    EXPECT_EQ(alive(system), 1);  // one step's worth, not the two seconds it was off

    // -1 stops for good: the rate itself becomes 0, so nothing holds the effect open once its last
    // particles have died.
    effect->setEmitting(-1);
    EXPECT_EQ(system.emitters[0].spawnRate, 0);
    EXPECT_FALSE(system.emitters[0].active);
    step(effect, 0.1f);
    EXPECT_FALSE(effect->finished);  // its last particle was alive when the step began
    for (int i = 0; i < 3; ++i) step(effect, 0.1f);
    EXPECT_TRUE(effect->finished);
}

TEST_F(Effects, SpawnDrawsItsRandomValuesInTheFixedOrder) {
    // Every draw k maps a range 0..2047 onto k itself, so each field shows which draw it took.
    static int next = 0;
    next = 0;
    setRandomSource([] { return next++; });
    define("draws",
           "Effect { ParticleSet { num_particles 2 speed_aligned 0 size 0 0 2047 2047 "
           "color 0 0 0 2047 2047 2047 alpha 0 2047 rot_speed 0 2047 pivot 1 2 3 "
           "Emitter { init_spawn 1 radius 2047 offset 0 0 5 dir 0 0 1 speed 0 2047 } } }");
    // This turn carries +z onto +x, so the offset (0, 0, 5) becomes (5, 0, 0) and the direction
    // (0, 0, 1) becomes (1, 0, 0).
    Effect* effect =
        start("draws", Vec3{100, 0, 0}, Quat{0.70710678f, 0, 0.70710678f, 0});  // a quarter about y
    const Particle& p = effect->systems[0].particles[0];
    EXPECT_EQ((std::vector<float>{p.r, p.g, p.b, p.alpha, p.sizeX, p.sizeY}),
              (std::vector<float>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ((std::vector<float>{p.pivot.x, p.pivot.y, p.pivot.z}), (std::vector<float>{1, 2, 3}));
    // The cube point takes z from draw 6, y from 7 and x from 8; the offset turns with the emitter.
    const auto cube = [](int k) { return (2 * (static_cast<float>(k) / 2047) - 1) * 2047; };
    EXPECT_NEAR(p.position.x, 100 + 5 + cube(8), 1e-2f);
    EXPECT_NEAR(p.position.y, cube(7), 1e-2f);
    EXPECT_NEAR(p.position.z, cube(6), 1e-2f);
    // The start angle is the draw's share of a full turn, while rot_speed is given in degrees a
    // second and stored in radians.
    EXPECT_NEAR(p.rotation, 9.0f / 2047 * 2 * kPi, 1e-6f);
    EXPECT_NEAR(p.rotationSpeed, 10 * kPi / 180, 1e-5f);
    // Draws 11 to 13 pick the axis, 14 the angle (spread 0: none), 15 the speed along the turned dir.
    EXPECT_NEAR(p.velocity.x, 15, 1e-3f);
    EXPECT_NEAR(p.velocity.y, 0, 1e-3f);
    EXPECT_NEAR(p.velocity.z, 0, 1e-3f);
    EXPECT_EQ(p.age, 0);
    // Draws 0 to 15 and no more. An added or dropped draw would shift every later value, so a
    // change to the spawn code that touches the count shows up here.
    EXPECT_EQ(next, 16);

    // Every draw at its highest: each value at the top of its range, the turn at half the spread.
    setRandomSource([] { return 2047; });
    define("highest",
           "Effect { ParticleSet { num_particles 2 speed_aligned 0 size 0 0 2047 2047 "
           "color 0 0 0 2047 2047 2047 alpha 0 2047 rot_speed 0 2047 pivot 1 2 3 "
           "Emitter { init_spawn 1 radius 2047 offset 0 0 5 dir 0 0 1 spread 180 speed 0 2047 } } }");
    // This reference is used again after more effects have started. It stays valid because owned
    // holds pointers: when the vector grows, the effects themselves do not move.
    const Particle& q =
        start("highest", Vec3{100, 0, 0}, Quat{0.70710678f, 0, 0.70710678f, 0})->systems[0].particles[0];
    EXPECT_EQ((std::vector<float>{q.r, q.g, q.b, q.alpha, q.sizeX, q.sizeY}), std::vector<float>(6, 2047));
    // Each channel draws within its own range: at the lowest draws, its own lower end.
    setRandomSource([] { return 0; });
    // The color line lists three lower ends and then three upper ends, so red runs from 0 to 30,
    // green from 10 to 40 and blue from 20 to 50. Distinct numbers expose a channel that borrows
    // another's range.
    define("channels",
           "Effect { ParticleSet { num_particles 1 color 0 10 20 30 40 50 Emitter { init_spawn 1 } } }");
    const Particle& c = start("channels", Vec3{}, Quat{})->systems[0].particles[0];
    EXPECT_EQ((std::vector<float>{c.r, c.g, c.b}), (std::vector<float>{0, 10, 20}));
    setRandomSource([] { return 2047; });  // and at the highest, its own upper end
    const Particle& top = start("channels", Vec3{}, Quat{})->systems[0].particles[0];
    EXPECT_EQ((std::vector<float>{top.r, top.g, top.b}), (std::vector<float>{30, 40, 50}));
    EXPECT_NEAR(q.position.x, 100 + 5 + 2047, 1e-2f);
    EXPECT_NEAR(q.position.y, 2047, 1e-2f);
    EXPECT_NEAR(q.position.z, 2047, 1e-2f);
    EXPECT_NEAR(q.rotation, 2 * kPi, 1e-6f);
    EXPECT_NEAR(q.rotationSpeed, 2047 * kPi / 180, 1e-3f);
    // The cube point (1, 1, 1) gives the axis (-1, 1, 0) / sqrt 2: dir turned by 90 degrees about it is
    // (1, 1, 0) / sqrt 2, which the emitter's quarter turn about y makes (0, 1, -1) / sqrt 2.
    EXPECT_NEAR(q.velocity.x, 0, 1e-2f);
    // The speed is 2047, shared equally between +y and -z: about 1447 each.
    EXPECT_NEAR(q.velocity.y, 2047 / std::sqrt(2.0f), 1e-2f);
    EXPECT_NEAR(q.velocity.z, -2047 / std::sqrt(2.0f), 1e-2f);
}

TEST_F(Effects, AffectorsActInsideTheirWindowsOnTheParticlesAge) {
    struct Case {
        const char* what;
        std::string affector;
        float age, dt;
        Particle before;
        bool (*check)(const Particle&);
    };
    // One living particle is the starting point for all cases; each case copies it, so none sees
    // what another changed.
    Particle base;
    base.alive = true;
    base.alpha = 0.5f;
    base.sizeX = base.sizeY = 1;
    base.r = base.g = base.b = 0.5f;
    base.velocity = Vec3{1, 2, 0};
    // Only the part of a step inside the window counts. For the first case age 0.55 with a step of
    // 0.1 leaves 0.05 s before the end at 0.6, so alpha falls by 2 * 0.05 from 0.5 to 0.4. For
    // lin_size the second value takes sizeY to 1 - 20 * 0.1 = -1, and one negative side is enough
    // to kill.
    const Case cases[] = {
        {"lin_alpha stops at its end time", "lin_alpha -2 end_time 0.6", 0.55f, 0.1f, base,
         [](const Particle& p) { return std::fabs(p.alpha - 0.4f) < 1e-5f && p.alive; }},
        {"lin_alpha kills at zero when falling", "lin_alpha -10", 0.2f, 0.1f, base,
         [](const Particle& p) { return p.alpha == 0 && !p.alive; }},
        {"lin_alpha clamps at one", "lin_alpha 10", 0.2f, 0.1f, base,
         [](const Particle& p) { return p.alpha == 1 && p.alive; }},
        {"lin_size kills below zero", "lin_size 1 -20", 0.2f, 0.1f, base,
         [](const Particle& p) { return std::fabs(p.sizeX - 1.1f) < 1e-5f && !p.alive; }},
        {"lin_color does not clamp", "lin_color 10 -10 0", 0.2f, 0.1f, base,
         [](const Particle& p) { return std::fabs(p.r - 1.5f) < 1e-5f && std::fabs(p.g + 0.5f) < 1e-5f; }},
        {"lin_force adds to the velocity", "lin_force 0 -10 0", 0.2f, 0.1f, base,
         [](const Particle& p) { return std::fabs(p.velocity.y - 1) < 1e-5f; }},
        {"lin_speed_change scales it", "lin_speed_change -5", 0.2f, 0.1f, base,
         [](const Particle& p) { return std::fabs(p.velocity.x - 0.5f) < 1e-5f; }},
        {"no type acts as lin_alpha 0", "", 0.2f, 0.1f, base,
         [](const Particle& p) { return p.alpha == 0.5f && p.alive; }},
        {"age 0 is outside a window from 0", "lin_alpha -1", 0, 0.1f, base,
         [](const Particle& p) { return p.alpha == 0.5f; }},
        {"an end below the start means no end", "lin_color 1 0 0 start_time 0.5 end_time 0.2", 9, 0.1f, base,
         [](const Particle& p) { return std::fabs(p.r - 0.6f) < 1e-5f; }},
        {"before such a start nothing", "lin_color 1 0 0 start_time 0.5 end_time 0.2", 0.4f, 0.1f, base,
         [](const Particle& p) { return p.r == 0.5f; }},
        {"inside a window with an end", "lin_color 1 0 0 start_time 0.2 end_time 0.5", 0.3f, 0.1f, base,
         [](const Particle& p) { return std::fabs(p.r - 0.6f) < 1e-5f; }},
        {"at the end of such a window nothing", "lin_color 1 0 0 start_time 0.2 end_time 0.5", 0.5f, 0.1f,
         base, [](const Particle& p) { return p.r == 0.5f; }},
    };
    for (const Case& c : cases) {
        // The case text makes each name unique; lookup goes by name, so a repeated one could pick
        // up an earlier case's affector.
        const std::string name = std::string("affector ") + c.what;
        define(name, "Effect { ParticleSet { num_particles 1 Affector { " + c.affector + " } } }");
        Effect* effect = start(name);
        ParticleSystem& system = effect->systems[0];
        // Writes straight into the pool slot, bypassing the emitter and its random draws. The age
        // goes in afterwards, since the copy brings its own.
        system.particles[0] = c.before;
        system.particles[0].age = c.age;
        step(effect, c.dt);
        EXPECT_TRUE(c.check(system.particles[0])) << c.what;
        EXPECT_FLOAT_EQ(system.particles[0].age, c.age + c.dt) << c.what;  // it ages whatever happened
    }
}

TEST_F(Effects, ParticlesTurnToTheirVelocityOrSpinAndMove) {
    define("aligned", "Effect { ParticleSet { num_particles 4 } }");
    define("spinning", "Effect { ParticleSet { num_particles 1 speed_aligned 0 } }");
    Effect* aligned = start("aligned");
    // The angle is measured from the +x axis and is negative for a downward velocity. The third
    // velocity has only z and still gives a quarter turn, where an angle taken from x and y alone
    // would come out as 0.
    const Vec3 velocities[] = {{0, -3, 0}, {-2, 0, 0}, {0, 0, 5}, {1, 1, 0}};
    const float rotations[] = {-kPi / 2, kPi, kPi / 2, kPi / 4};
    ParticleSystem& a = aligned->systems[0];
    for (int i = 0; i < 4; ++i) {
        a.particles[i].alive = true;
        a.particles[i].velocity = velocities[i];
    }
    step(aligned, 0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a.particles[i].rotation, rotations[i], 1e-5f) << i;
    // The particle moves by velocity times the step: -3 * 0.5 = -1.5.
    EXPECT_NEAR(a.particles[0].position.y, -1.5f, 1e-6f);

    Effect* spinning = start("spinning");
    Particle& s = spinning->systems[0].particles[0];
    // With speed_aligned 0 the velocity has no say in the angle: it starts at 1 and gains 2 *
    // 0.25.
    s.alive = true;
    s.rotation = 1;
    s.rotationSpeed = 2;
    step(spinning, 0.25f);
    EXPECT_FLOAT_EQ(s.rotation, 1.5f);
}

// A fake level for the collision affector: solid one-cell tiles at the listed cells (10 units a
// cell, a cell's point at its lower left + 5).
std::vector<Vec3> gSolid;
// Matches the manager's tileQuery signature. It answers only when bit 0 of the mask is set,
// ignores z, and fills in the tile only when it returns true. The reported size is in cells, not
// units.
bool solidTileAt(float x, float y, float, int mask, TileProbe& tile) {
    if (!(mask & 1)) return false;
    for (const Vec3& cell : gSolid) {
        // Rounds to the nearest cell centre, so the cell at 0 covers -5 to 5. std::round sends
        // halves away from zero, so a point exactly on a face, such as 5, belongs to the
        // neighbouring cell.
        if (std::round(x / 10) * 10 == cell.x && std::round(y / 10) * 10 == cell.y) {
            tile.position = cell;
            tile.size = Vec3{1, 1, 1};
            return true;
        }
    }
    return false;
}

TEST_F(Effects, CollidingParticlesBounceOntoTheFaceTheyCameThrough) {
    define("bounce", "Effect { ParticleSet { num_particles 1 Affector { collision } } }");
    struct Case {
        const char* what;
        std::vector<Vec3> solid;
        Vec3 position, velocity;
        Vec3 expectedPosition, expectedVelocity;
    };
    // A bounce puts the particle on the face it came through and returns half the speed: falling
    // at -10 from y 2, it ends at y 5 rising at 5. In the second case a solid tile covers that
    // face, so there is no free side to come out on and the particle is left as it was.
    const Case cases[] = {
        {"falling onto a tile", {{0, 0, 0}}, {1, 2, 0}, {0, -10, 0}, {1, 5, 0}, {0, 5, 0}},
        {"falling onto one with a tile above",
         {{0, 0, 0}, {0, 10, 0}},
         {1, 2, 0},
         {0, -10, 0},
         {1, 2, 0},
         {0, -10, 0}},
        {"rising into a tile", {{0, 0, 0}}, {1, -3, 0}, {0, 8, 0}, {1, -5, 0}, {0, -4, 0}},
        {"moving left into a tile", {{0, 0, 0}}, {3, 0, 0}, {-6, 0, 0}, {5, 0, 0}, {3, 0, 0}},
        {"moving right into a tile", {{0, 0, 0}}, {-3, 0, 0}, {6, 0, 0}, {-5, 0, 0}, {-3, 0, 0}},
        {"no tile", {}, {1, 2, 0}, {0, -10, 0}, {1, 2, 0}, {0, -10, 0}},
    };
    particles.tileQuery = solidTileAt;
    for (const Case& c : cases) {
        // The query is a plain function and cannot carry the case's tiles, so they reach it
        // through this global.
        gSolid = c.solid;
        Effect* effect = start("bounce");
        Particle& p = effect->systems[0].particles[0];
        p.alive = true;
        // The affector's window starts at 0 and excludes age 0, so a particle that young would not
        // collide at all.
        p.age = 1;
        p.position = c.position;
        p.velocity = c.velocity;
        // A step of 0 leaves the placement as the affector made it.
        step(effect, 0);
        EXPECT_NEAR(p.position.x, c.expectedPosition.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.position.y, c.expectedPosition.y, 1e-5f) << c.what;
        EXPECT_NEAR(p.velocity.x, c.expectedVelocity.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.velocity.y, c.expectedVelocity.y, 1e-5f) << c.what;
    }
    // With no level the affector does nothing.
    particles.tileQuery = nullptr;
    Effect* effect = start("bounce");
    Particle& p = effect->systems[0].particles[0];
    p.alive = true;
    p.age = 1;
    p.position = Vec3{1, 2, 0};
    p.velocity = Vec3{0, -10, 0};
    step(effect, 0);
    EXPECT_FLOAT_EQ(p.position.y, 2);
}

TEST_F(Effects, ParticleSetsDrawWithAPrivateTransparentMaterial) {
    MaterialManager& materials = *engine.managers->materialManager;
    define("looks",
           "Effect { ParticleSet { blend_mode 1 } ParticleSet { material undefinedlook texture spark "
           "shader glow } }");
    // The first set names only a blend mode and shows the default look; the second names
    // everything else and shows the default blend mode, 3.
    Effect* effect = start("looks");
    Material* plain = effect->systems[0].material;
    Material* named = effect->systems[1].material;
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(named, nullptr);  // a name no file defined gets the plain material of that name
    EXPECT_EQ(plain->name, "particle");
    EXPECT_EQ(plain->shader, engine.renderer->loadShader("defaultParticle"));
    // A set naming neither material nor texture keeps the "particle" material's own texture.
    ASSERT_FALSE(plain->textureUnits.empty());
    EXPECT_EQ(plain->textureUnits[0].textureName, "particle");
    EXPECT_EQ(plain->blendMode, 1);
    EXPECT_EQ(named->name, "undefinedlook");
    EXPECT_EQ(named->shader, engine.renderer->loadShader("glow"));
    EXPECT_EQ(named->textureUnits.at(0).textureName, "spark");
    EXPECT_EQ(named->blendMode, 3);
    for (Material* m : {plain, named}) {
        EXPECT_TRUE(m->blended);
        EXPECT_FALSE(m->opaque);
        // Each set changes the shader, texture and blending of its material. Doing that on the
        // shared one would alter everything else drawn with it.
        EXPECT_NE(m, materials.findMaterial(m->name));  // an instance, not the shared material
    }
    EXPECT_EQ(materials.instances.size(), 2u);
    // Destroying the effects gives their material instances back, so plain and named must not be
    // used after this.
    owned.clear();
    EXPECT_TRUE(materials.instances.empty());
}

TEST_F(Effects, EffectsMoveTurnAndFollowTheirCreator) {
    define("follow", "Effect { ParticleSet { num_particles 10 Emitter { offset 1 0 0 } Emitter { } } }");
    Effect* effect = start("follow");
    effect->setPosition(5, 6, 7);
    // The arguments run w, x, y, z, so this is w = 0 and z = 1.
    effect->setRotation(0, 0, 0, 1);  // half a turn about z
    ParticleSystem& system = effect->systems[0];
    // An emitter's position leaves out its offset, so both emitters hold the same point although
    // only the first has one. The offset is turned and added at spawn time.
    for (EmitterState& e : system.emitters) {
        EXPECT_EQ((std::vector<float>{e.position.x, e.position.y, e.position.z}),
                  (std::vector<float>{5, 6, 7}));
        EXPECT_EQ(e.rotation.z, 1);
    }
    system.spawn(system.emitters[0], 1);
    // Half a turn makes the offset (1, 0, 0) into (-1, 0, 0), and 5 - 1 = 4.
    EXPECT_NEAR(system.particles[0].position.x, 4, 1e-5f);
    // The drawing transform stays put: particles live in world coordinates.
    EXPECT_EQ(system.position.x, 0);
    EXPECT_EQ(system.rotation.w, 1);
}

TEST_F(Effects, TheListFreesFinishedEffectsAndKeepsTheOthersInOrder) {
    define("lasting", withRate("1"));
    define("brief", "Effect { ParticleSet { num_particles 1 } }");
    std::vector<Effect*> list;
    for (const char* name : {"lasting", "brief", "lasting"}) {
        // The list owns these raw pointers: updateEffectList and clearEffectList delete them, and
        // nothing in this test does.
        list.push_back(new Effect());
        list.back()->create(name, 0, 0, 0, 1, 0, 0, 0);
    }
    // The survivors are remembered before the update, since it removes the middle entry and shifts
    // the third one down.
    Effect* first = list[0];
    Effect* third = list[2];
    // "brief" has neither an emitter nor a living particle, so this one update both finishes it
    // and frees it. A rate of 1 keeps the other two going.
    updateEffectList(list);
    EXPECT_EQ(list, (std::vector<Effect*>{first, third}));
    clearEffectList(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(Effects, AHeldEffectOutlivesItsFinishAndItsList) {
    define("lasting", withRate("1"));
    define("brief", "Effect { ParticleSet { num_particles 1 } }");
    std::vector<Effect*> list;
    auto spawn = [&](const char* name) {
        list.push_back(new Effect());
        list.back()->create(name, 0, 0, 0, 1, 0, 0, 0);
        return list.back();
    };

    // Finished while held: it stays in the list, usable, until the holder lets it go.
    EffectHandle held(spawn("brief"));
    updateEffectList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(held->finished);
    held->setPosition(1, 2, 3);
    // Letting go does not free the effect while it is still in the list; the next update does
    // that, so held must not be used from here on.
    held.reset();
    updateEffectList(list);
    EXPECT_TRUE(list.empty());

    // A list cleared while an effect is held hands it over; the last holder frees it.
    EffectHandle exhaust(spawn("lasting"));
    EffectHandle second;
    {
        // A second handle made from the raw pointer joins the first hold on the same effect. The
        // move passes that hold to second, so the end of this scope releases nothing.
        EffectHandle copy(exhaust.get());
        second = std::move(copy);
    }
    // Nobody holds this one, so clearing the list has to free it, while the held effect beside it
    // must survive.
    spawn("lasting");
    clearEffectList(list);
    EXPECT_TRUE(list.empty());
    exhaust->setPosition(4, 5, 6);
    exhaust->setEmitting(-1);
    // One of two holds goes, so the effect lives on through second.
    exhaust.reset();
    EXPECT_TRUE(second);
    second->update();
    second.reset();  // freed here: the sanitizer build sees neither a leak nor a late access
}

TEST_F(Effects, TheSampleEffectsBurstOrRunAsTheirHoldersExpect) {
    testkit::ScopedWorkingDirectory cwd(QV_RUN_DIR);
    const struct {
        const char* name;
        bool continuous;
    } samples[] = {
        {"turret_flash", false},   {"bullet_hit", false},     {"bomb1_explosion", false},
        {"animal_death", false},   {"bandit_death", false},   {"boss1_shells", true},
        {"main_gun_flash", false}, {"medusa_smoke", true},    {"robot1_wheel_dust", true},
        {"rocket", true},          {"trainbombflame", false},
    };
    for (const auto& sample : samples) {
        const EffectDef* def = particles.getEffectDef(sample.name);
        ASSERT_FALSE(def->particleSets.empty()) << sample.name;
        Effect* effect = start(sample.name);
        // Sums the living particles over all steps, so one particle is counted many times. Only
        // whether it is above zero matters: the effect showed something at some moment. The count
        // starts before the first step because bursts already spawn in create.
        int shown = 0;
        for (int i = 0; i < effect->systemCount; ++i) shown += alive(effect->systems[i]);
        // At most 300 steps of 1/30 s, which is ten seconds, so a continuous effect cannot keep
        // the loop running.
        for (int i = 0; i < 30 * 10 && !effect->finished; ++i) {
            step(effect, 1.0f / 30);
            for (int k = 0; k < effect->systemCount; ++k) shown += alive(effect->systems[k]);
        }
        EXPECT_GT(shown, 0) << sample.name;
        // Bursts are gone within ten seconds; continuous effects run until they are stopped.
        EXPECT_EQ(effect->finished, !sample.continuous) << sample.name;
        if (!sample.continuous) continue;
        effect->setEmitting(-1);
        // After the stop, the particles already in the air get the same ten seconds to die, and
        // the effect can finish only when they have.
        for (int i = 0; i < 30 * 10 && !effect->finished; ++i) step(effect, 1.0f / 30);
        EXPECT_TRUE(effect->finished) << sample.name;
    }
}

}  // namespace
