// level014's claw boss fought at random at every window shape, several seeds each: the player runs
// into the arena and then left, right, jumps and crouches in rows of random length with fire tapped,
// on through deaths (each restart wakes a new boss). In every step of a fight the boss's drawn body
// lies whole between the screen's sides, through every swing, whichever way the boss faced and
// wherever it stood, and once the boss holds the camera on its arena the arena lies whole on the
// screen too; no bounds flight takes the camera off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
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
#include "tests/support/RowNames.h"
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

// What one random fight showed: its steps with the boss's body on the screen (and the first that cut
// it), its swings and how many of them turned the boss in their first step, its steps with the arena
// held (and the first that cut it), and the bounds flights in the fight.
struct Fight {
    int fight = 0, swings = 0, turned = 0, held = 0, bossCut = 0, arenaCut = 0, flights = 0;
    std::string firstBoss, firstArena;
};

// The fight of a seed at a shape; with `onScreen` false only its swings are counted, and the fight
// stops once `enough` holds of them.
void fightAt(const testkit::WindowShape& shape, unsigned seed, bool onScreen, Fight& seen,
             const std::function<bool(const Fight&)>& enough = nullptr) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::parseScript(randomFight(seed), script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run, shape.width, shape.height};
    Playthrough::Run run(script);
    int lastState = -1;
    float swingFacing = 0.0f;
    bool flying = false;
    bool swingTurnSeen = true;
    for (bool more = true; more && !(enough && enough(seen));) {
        more = run.step();
        Game& game = run.game();
        if (!game.session || !game.session->gameCamera || !game.session->gameCamera->camera) continue;
        const GameCamera& camera = *game.session->gameCamera;
        std::vector<Thingy*> enemies;
        game.world->collectGroup(ThingyGroup::Enemies, enemies);
        // The arena's bounds are flown to once, on the way in: a player box that fired again in
        // the fight would fly the camera off the arena's view and hold the game meanwhile.
        const bool fighting = std::any_of(enemies.begin(), enemies.end(), [](const Thingy* t) {
            return t->typeId == ThingyType::BionicBoss && static_cast<const BionicBoss*>(t)->frame.fighting();
        });
        if (fighting && camera.boundsMoving && !flying) ++seen.flights;
        flying = camera.boundsMoving;
        if (camera.boundsMoving || (game.menuStack && !game.menuStack->menus.empty())) continue;
        for (Thingy* t : enemies) {
            if (t->typeId != ThingyType::BionicBoss || !t->unit) continue;
            const auto& boss = static_cast<const BionicBoss&>(*t);
            if (!boss.frame.fighting() || boss.health <= 0.0f) continue;
            // A swing whose first step turned the boss: taken across the arena from its end.
            if (boss.frame.state == BionicBoss::kSwing && lastState != BionicBoss::kSwing) {
                ++seen.swings;
                swingFacing = boss.facing;
                swingTurnSeen = false;
            }
            if (boss.frame.state == BionicBoss::kSwing && boss.frame.step >= 1 && !swingTurnSeen) {
                swingTurnSeen = true;
                if (boss.facing != swingFacing) ++seen.turned;
            }
            lastState = boss.frame.state;
            if (!onScreen) continue;
            const Quorvan::Camera& view = *camera.camera;
            const float width = 2.0f * camera.halfViewAt(view.position.z).width;
            // Half a unit, and the shake's amplitude, as a share of the screen's width.
            const float margin = (0.5f + camera.shakeAmount) / width;
            const testkit::ScreenBox body = testkit::drawnBox(*t->unit, view);
            if (body.empty()) continue;
            ++seen.fight;
            const std::string where =
                "step " + std::to_string(run.result().steps) + ", state " + std::to_string(boss.frame.state) +
                ", the body at x " + std::to_string(boss.unit->position.x) + ", on screen " + body.describe();
            if (std::max(-body.left, body.right - 1.0f) > margin && seen.bossCut++ == 0)
                seen.firstBoss = where;
            // The arena once the view has widened onto it: its bounds' corners on the screen.
            if (!boss.framingArena || width < camera.boundsMax.x - camera.boundsMin.x - 0.1f) continue;
            ++seen.held;
            testkit::ScreenBox arena;
            arena.take(view.project(camera.boundsMin));
            arena.take(view.project(Quorvan::Vec3{camera.boundsMax.x, camera.boundsMin.y, 0.0f}));
            if (std::max(-arena.left, arena.right - 1.0f) > margin && seen.arenaCut++ == 0)
                seen.firstArena = where;
        }
    }
    if (!onScreen) return;
    std::printf(
        "%s seed %u: %s, %d fight steps, %d swings (%d turned first), %d with the arena held; the "
        "boss cut in %d, the arena in %d\n",
        shape.name, seed, run.result().describe().c_str(), seen.fight, seen.swings, seen.turned, seen.held,
        seen.bossCut, seen.arenaCut);
}

// Each seed at each shape is a row.
class ClawFightInView : public ::testing::TestWithParam<std::tuple<testkit::WindowShape, unsigned>> {};

TEST_P(ClawFightInView, RandomFightsOfLevel014KeepTheWholeBossOnScreen) {
    const testkit::WindowShape shape = std::get<0>(GetParam());
    const unsigned seed = std::get<1>(GetParam());
    SCOPED_TRACE("seed " + std::to_string(seed));
    Fight seen;
    ASSERT_NO_FATAL_FAILURE(fightAt(shape, seed, true, seen));
    EXPECT_GT(seen.fight, 600);
    EXPECT_EQ(seen.bossCut, 0) << "the first: " << seen.firstBoss;
    EXPECT_EQ(seen.arenaCut, 0) << "the first: " << seen.firstArena;
    EXPECT_EQ(seen.flights, 0) << "bounds flown to in the fight";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClawFightInView,
                         ::testing::Combine(::testing::ValuesIn(testkit::kWindowShapes),
                                            ::testing::ValuesIn(kSeeds)),
                         [](const auto& info) {
                             return testkit::seedAtShapeName(std::get<0>(info.param).name,
                                                             std::get<1>(info.param));
                         });

// The seeds' fights at a shape hold enough swings, some of them begun at an arena's end facing its
// bound, for the rows above to have seen the boss swing across its arena. The counts only grow, so
// the fights stop once they are enough.
class ClawFightSwings : public ::testing::TestWithParam<testkit::WindowShape> {};

TEST_P(ClawFightSwings, TheRandomFightsOfLevel014SwingAndTurnAtTheArenasEnds) {
    constexpr int kSwings = 12, kTurned = 2;
    int allSwings = 0, allTurned = 0;
    for (unsigned seed : kSeeds) {
        if (allSwings >= kSwings && allTurned >= kTurned) break;
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fight seen;
        ASSERT_NO_FATAL_FAILURE(fightAt(GetParam(), seed, false, seen, [&](const Fight& f) {
            return allSwings + f.swings >= kSwings && allTurned + f.turned >= kTurned;
        }));
        allSwings += seen.swings;
        allTurned += seen.turned;
    }
    EXPECT_GE(allSwings, kSwings);
    EXPECT_GE(allTurned, kTurned);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClawFightSwings, ::testing::ValuesIn(testkit::kWindowShapes),
                         [](const ::testing::TestParamInfo<testkit::WindowShape>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
