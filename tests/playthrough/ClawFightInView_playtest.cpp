// level014's claw boss fought at random at every window shape, several seeds each: the player runs
// into the arena and then left, right, jumps and crouches in rows of random length with fire tapped,
// on through deaths (each restart wakes a new boss). In every step of a fight the boss's drawn body
// lies whole between the screen's sides, through every swing, whichever way the boss faced and
// wherever it stood, and once the boss holds the camera on its arena the arena lies whole on the
// screen too; no bounds flight takes the camera off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/enemies/BionicBoss.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/ScreenBox.h"
#include "tests/support/TestEngine.h"
#include "tests/support/WindowShapes.h"
#include "tools/playthrough/Playthrough.h"

namespace {

constexpr int kSteps = 3600;
constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The walk into the arena, then rows of 10 to 59 steps each holding one move, fire tapped every
// fourth step all the way.
std::string randomFight(unsigned seed) {
    const char* const moves[] = {"", "left", "right", "jump", "down", "left jump", "right jump"};
    return "level level014\nweapon 0\nlimit " + std::to_string(kSteps) + "\ndeaths 99\n0 right\n" +
           testkit::randomRows(seed, moves, {.from = 200, .until = kSteps, .shortest = 20, .spread = 100});
}

class ClawFightInView : public ::testing::TestWithParam<testkit::WindowShape> {};

TEST_P(ClawFightInView, RandomFightsOfLevel014KeepTheWholeBossOnScreen) {
    const testkit::WindowShape shape = GetParam();
    int allSwings = 0, allTurned = 0;
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Playthrough::Script script;
        std::string error;
        ASSERT_TRUE(Playthrough::parseScript(randomFight(seed), script, error)) << error;
        testkit::HeadlessEngine engine{testkit::Workdir::Run, shape.width, shape.height};
        Playthrough::Run run(script);
        int fight = 0, swings = 0, turned = 0, held = 0, bossCut = 0, arenaCut = 0;
        int lastState = -1;
        float swingFacing = 0.0f;
        int flights = 0;
        bool flying = false;
        bool swingTurnSeen = true;
        std::string firstBoss, firstArena;
        for (bool more = true; more;) {
            more = run.step();
            Game& game = run.game();
            if (!game.session || !game.session->gameCamera || !game.session->gameCamera->camera) continue;
            const GameCamera& camera = *game.session->gameCamera;
            std::vector<Thingy*> enemies;
            game.world->collectGroup(ThingyGroup::Enemies, enemies);
            // The arena's bounds are flown to once, on the way in: a player box that fired again in
            // the fight would fly the camera off the arena's view and hold the game meanwhile.
            const bool fighting = std::any_of(enemies.begin(), enemies.end(), [](const Thingy* t) {
                return t->typeId == ThingyType::BionicBoss &&
                       static_cast<const BionicBoss*>(t)->frame.fighting();
            });
            if (fighting && camera.boundsMoving && !flying) ++flights;
            flying = camera.boundsMoving;
            if (camera.boundsMoving || (game.menuStack && !game.menuStack->menus.empty())) continue;
            for (Thingy* t : enemies) {
                if (t->typeId != ThingyType::BionicBoss || !t->unit) continue;
                const auto& boss = static_cast<const BionicBoss&>(*t);
                if (!boss.frame.fighting() || boss.health <= 0.0f) continue;
                // A swing whose first step turned the boss: taken across the arena from its end.
                if (boss.frame.state == BionicBoss::kSwing && lastState != BionicBoss::kSwing) {
                    ++swings;
                    swingFacing = boss.facing;
                    swingTurnSeen = false;
                }
                if (boss.frame.state == BionicBoss::kSwing && boss.frame.step >= 1 && !swingTurnSeen) {
                    swingTurnSeen = true;
                    if (boss.facing != swingFacing) ++turned;
                }
                lastState = boss.frame.state;
                const Quorvan::Camera& view = *camera.camera;
                const float width = 2.0f * camera.halfViewAt(view.position.z).width;
                // Half a unit, and the shake's amplitude, as a share of the screen's width.
                const float margin = (0.5f + camera.shakeAmount) / width;
                const testkit::ScreenBox body = testkit::drawnBox(*t->unit, view);
                if (body.empty()) continue;
                ++fight;
                const std::string where = "step " + std::to_string(run.result().steps) + ", state " +
                                          std::to_string(boss.frame.state) + ", the body at x " +
                                          std::to_string(boss.unit->position.x) + ", on screen " +
                                          body.describe();
                if (std::max(-body.left, body.right - 1.0f) > margin && bossCut++ == 0) firstBoss = where;
                // The arena once the view has widened onto it: its bounds' corners on the screen.
                if (!boss.framingArena || width < camera.boundsMax.x - camera.boundsMin.x - 0.1f) continue;
                ++held;
                testkit::ScreenBox arena;
                arena.take(view.project(camera.boundsMin));
                arena.take(view.project(Quorvan::Vec3{camera.boundsMax.x, camera.boundsMin.y, 0.0f}));
                if (std::max(-arena.left, arena.right - 1.0f) > margin && arenaCut++ == 0) firstArena = where;
            }
        }
        std::printf(
            "%s seed %u: %s, %d fight steps, %d swings (%d turned first), %d with the arena held; the "
            "boss cut in %d, the arena in %d\n",
            shape.name, seed, run.result().describe().c_str(), fight, swings, turned, held, bossCut,
            arenaCut);
        allSwings += swings;
        allTurned += turned;
        EXPECT_GT(fight, 600);
        EXPECT_EQ(bossCut, 0) << "the first: " << firstBoss;
        EXPECT_EQ(arenaCut, 0) << "the first: " << firstArena;
        EXPECT_EQ(flights, 0) << "bounds flown to in the fight";
    }
    // Enough swings, some of them begun at an arena's end facing its bound.
    EXPECT_GE(allSwings, 12);
    EXPECT_GE(allTurned, 2);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClawFightInView, ::testing::ValuesIn(testkit::kWindowShapes),
                         [](const ::testing::TestParamInfo<testkit::WindowShape>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
