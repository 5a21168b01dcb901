// The space scene on a fixture level (a floor from x 0, the player spawned at 150, the lift's
// anchor at (350, 5, -80)): the letters, the damsel and the lift hidden as the lift passes 30, 40
// and 45 above the anchor, the saucer 0.4 s later, the hero stopped in the lift's stage only, the
// rocket 1 s after the exhaust and the stage clear 1.6 s after it, close ignored; without the
// rocket's bone the exhaust at the rocket itself, without a player the scene on its clocks alone;
// and a death during the scene, after which the restarted level holds none of its props.
#include "game/menus/SpaceCutscene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Timer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/CutsceneKit.h"
#include "tests/support/StartRecorder.h"

namespace {

using Quorvan::Vec3;
using Kind = testkit::StartRecorder::Kind;

const char* const kEvents =
    "{\nCameraBounds{ min -10 -20 max 600 170 instant 1 }\n"
    "SpawnPlayer{ pos 150 6 0 rot 0 0 1 0 mesh player }\nStartupTriggers 2 0 1\n}\n";

struct SpaceLevel : testkit::CutsceneLevel {
    explicit SpaceLevel(bool withProps = true) : CutsceneLevel(kEvents, 0.0f, 60, withProps) {
        level.steps(10);
    }
    SpaceCutscene& open() {
        auto* scene = new SpaceCutscene();
        level.game().menuStack->pushMenu(scene);
        return *scene;
    }
    bool stageClear() { return menu(kMenuStageClear) != nullptr; }
    // Where the exhaust's emitters are.
    static Vec3 exhaustAt(const SpaceCutscene& s) { return s.exhaust->systems[0].emitters[0].position; }
};

TEST(SpaceScene, TheLiftTheSaucerTheRocketAndTheStageClearInTheirOrder) {
    SpaceLevel f;
    testkit::StartRecorder starts;
    SpaceCutscene& s = f.open();
    const Vec3 a = s.liftAnchor;
    const Vec3 ufoStart = s.ufo->position;
    int step = 0, stage1 = -1, liftMoves = -1, stage2 = -1, ufoMoves = -1, stage3 = -1, walks = -1,
        exhaustStep = -1, rocketMoves = -1, clear = -1;
    bool stoppedInStage1 = false, ufoChecked = false;
    float rocketX = s.rocket->position.x;
    Vec3 rocketBefore = s.rocket->position;
    while (step < 1500 && !f.stageClear()) {
        const int before = s.stage;
        const Vec3 eye = s.cameraPoint;
        f.level.step();
        ++step;
        if (before == 2 && s.stage == 2) {
            // The view eases toward 60 over the lift and 190 out, at 2 a second.
            const Vec3 goal = a + Vec3{0, 60, 190};
            const float k = 2.0f / 60.0f;
            EXPECT_NEAR(s.cameraPoint.x, eye.x * (1.0f - k) + goal.x * k, 1e-3f) << step;
            EXPECT_NEAR(s.cameraPoint.y, eye.y * (1.0f - k) + goal.y * k, 1e-3f) << step;
            EXPECT_NEAR(s.cameraPoint.z, eye.z * (1.0f - k) + goal.z * k, 1e-3f) << step;
        }
        PlayerStandard& hero = *f.player();
        const float lift = s.lift->position.y;
        if (before == 0 && s.stage == 1) stage1 = step;
        if (liftMoves < 0 && lift != a.y) liftMoves = step;
        if (s.stage == 1 && liftMoves > 0 && step > liftMoves) {
            EXPECT_NEAR(lift, a.y + 20.0f * static_cast<float>(step - liftMoves + 1) / 60.0f, 1e-3f)
                << "the lift rises 20 a second";
        }
        if (s.stage == 1) {
            EXPECT_EQ(s.helpLetters.letters[0]->visible, lift <= a.y + 30.0f) << step;
            EXPECT_EQ(s.damsel->visible, lift <= a.y + 40.0f) << step;
            EXPECT_FLOAT_EQ(s.damsel->position.y, lift + 2.0f);
            EXPECT_FLOAT_EQ(s.helpLetters.letters[0]->x, s.damsel->position.x - 19.0f)
                << "HELP from 19 left of her";
            // Placed before the lift's step of 1/3 carries her up.
            EXPECT_NEAR(s.helpLetters.letters[0]->y - s.damsel->position.y, 20.0f, 1.0f + 1.0f / 3.0f + 1e-4f)
                << "20 over her, bobbing by 1";
            EXPECT_TRUE(s.lift->visible);
            if (hero.input->overrideStick.x == 0.0f) stoppedInStage1 = true;
        }
        if (before == 1 && s.stage == 2) {
            stage2 = step;
            EXPECT_GT(lift, a.y + 45.0f);
            EXPECT_FALSE(s.lift->visible);
            EXPECT_FALSE(s.damsel->visible);
            EXPECT_FALSE(s.helpLetters.letters[3]->visible);
            s.close();  // nothing
        }
        if (ufoMoves < 0 && s.ufo->position.y != ufoStart.y) ufoMoves = step;
        if (s.stage == 2 && !ufoChecked && s.stageClock > 2.0f) {
            // It rises at 15 a second, swaying by 3, and 0.8 s in speeds off to the right.
            const float u = s.stageClock - 0.4f, v = u - 0.8f;
            EXPECT_NEAR(s.ufo->position.x, a.x + 200.0f * v * v, 1e-2f);
            EXPECT_NEAR(s.ufo->position.y, a.y + 50.0f + 15.0f * u + 3.0f * std::sin(2.0f * u), 1e-2f);
            ufoChecked = true;
        }
        if (before == 2 && s.stage == 3) stage3 = step;
        if (s.stage == 3 && walks < 0 && hero.input->overrideStick.x == 1.0f) walks = step;
        if (before == 3 && s.stage == 4) {
            exhaustStep = step;
            EXPECT_LT(s.rocket->position.x, hero.unit->position.x + 1.0f);
            rocketX = s.rocket->position.x;
        }
        if (s.stage >= 4 && step > exhaustStep) {
            EXPECT_FALSE(hero.unit->visible);
            EXPECT_NEAR(hero.unit->position.x, s.rocket->position.x, 1e-3f);
            if (rocketMoves < 0 && s.rocket->position.x != rocketX) rocketMoves = step;
            if (rocketMoves > 0) {
                EXPECT_NEAR(s.rocket->position.x - rocketBefore.x, 200.0f / 60.0f, 1e-3f) << "200 a second";
                EXPECT_NEAR(s.rocket->position.y - rocketBefore.y, 40.0f / 60.0f, 1e-3f) << "up at 40";
            }
        }
        rocketBefore = s.rocket->position;
    }
    clear = step;
    ASSERT_TRUE(f.stageClear());
    EXPECT_TRUE(stoppedInStage1);
    EXPECT_NEAR(liftMoves - stage1, 37, 1) << "the lift goes 0.6 s into its stage";
    EXPECT_NEAR(ufoMoves - stage2, 25, 1) << "0.4 s after the lift went";
    EXPECT_TRUE(ufoChecked);
    EXPECT_NEAR(stage3 - stage2, 181, 1) << "the saucer's stage lasts 3 s";
    EXPECT_NEAR(walks - stage3, 91, 1) << "he walks 1.5 s into his stage";
    EXPECT_NEAR(rocketMoves - exhaustStep, 61, 1) << "1 s after the exhaust";
    EXPECT_NEAR(clear - exhaustStep, 97, 1) << "1.6 s after the exhaust";
    EXPECT_EQ(starts.of(Kind::Effect, "rocket").size(), 1u);
    EXPECT_EQ(starts.of(Kind::Sound, "boss2fire").size(), 1u);
    EXPECT_GT(SpaceLevel::exhaustAt(s).x, rocketX + 10.0f) << "the exhaust went with the rocket";

    // It stays under the stage clear, on nothing but its clocks.
    f.level.steps(30);
    EXPECT_EQ(s.stage, 5);
    EXPECT_NE(f.menu(kMenuSpaceCutscene), nullptr);
}

TEST(SpaceScene, WithoutTheRocketsBoneTheExhaustSitsAtTheRocketAndWithoutAPlayerTheClocksRunTheScene) {
    SpaceLevel f(false);
    f.level.engine.write("data/effects/rocket.effect",
                         testkit::readFile(std::string(QV_SOURCE_DIR) + "/data/effects/rocket.effect"));
    f.level.world().clear();
    SpaceCutscene& s = f.open();
    for (int i = 0; i < 1500 && s.stage < 4; ++i) f.level.step();
    ASSERT_EQ(s.stage, 4);
    f.level.steps(70);
    ASSERT_TRUE(s.exhaust);
    const Quorvan::EmitterState& emitter = s.exhaust->systems[0].emitters[0];
    EXPECT_FLOAT_EQ(emitter.position.x, s.rocket->position.x);
    EXPECT_FLOAT_EQ(emitter.position.y, s.rocket->position.y);
    EXPECT_FLOAT_EQ(emitter.rotation.y, s.rocket->rotation.y);
    for (int i = 0; i < 60 && !f.stageClear(); ++i) f.level.step();
    EXPECT_TRUE(f.stageClear());
}

// The death screen removes the scene before the restart: its props and letters go with it, and the
// scene played again makes one set.
TEST(SpaceScene, ADeathDuringTheSceneLeavesNoneOfItsPropsInTheRestartedLevel) {
    SpaceLevel f;
    const size_t units = f.sceneUnits();
    const size_t sprites = f.level.world().trailWorkspace->panel.children.size();
    f.open();
    EXPECT_EQ(f.sceneUnits(), units + 4);
    f.level.steps(30);
    f.player()->die(false);
    for (int i = 0; i < 300 && f.menu(kMenuDeath); ++i) f.level.step();
    EXPECT_EQ(f.menu(kMenuSpaceCutscene), nullptr);
    EXPECT_EQ(f.sceneUnits(), units);
    EXPECT_EQ(f.level.world().trailWorkspace->panel.children.size(), sprites);
    f.open();
    EXPECT_EQ(f.sceneUnits(), units + 4);
}

}  // namespace
