// level015 flown at random at every window shape, several seeds each: the stick thrown about (into
// every edge and corner of the view for a while at a time) with fire tapped, on through deaths. In
// every step the rocket flies inside its bounds and the screen is not black, every vertex its drawn body
// shows (rider, rocket and gun, bob and pose) lies inside the view its bounds frame, struck or not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerRocket.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/RowNames.h"
#include "tests/support/ScreenBox.h"
#include "tests/support/TestEngine.h"
#include "tests/support/WindowShapes.h"
#include "tools/playthrough/Playthrough.h"

namespace {

using Quorvan::Vec3;

constexpr int kSteps = 3600;
constexpr unsigned kSeeds[] = {1, 2, 3, 4};

// Rows of 20 to 80 steps, each holding one of the nine stick directions (the middle among them),
// fire tapped every 12 steps all the way.
std::string randomScript(unsigned seed) {
    const char* const sticks[] = {"",        "up",       "down",      "left",      "right",
                                  "up left", "up right", "down left", "down right"};
    return "level level015\nlimit " + std::to_string(kSteps) + "\ndeaths 99\n" +
           testkit::randomRows(seed, sticks,
                               {.until = kSteps, .shortest = 20, .spread = 61, .period = 12, .tap = 6});
}

// Each seed at each shape is a row.
class RocketInView : public ::testing::TestWithParam<std::tuple<testkit::WindowShape, unsigned>> {};

TEST_P(RocketInView, RandomFlightOfLevel015KeepsTheWholeRocketOnScreen) {
    const testkit::WindowShape shape = std::get<0>(GetParam());
    const unsigned seed = std::get<1>(GetParam());
    SCOPED_TRACE("seed " + std::to_string(seed));
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::parseScript(randomScript(seed), script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run, shape.width, shape.height};
    Playthrough::Run run(script);
    int looked = 0, cut = 0, firstStep = -1;
    testkit::ScreenBox worst;
    for (bool more = true; more;) {
        more = run.step();
        Game& game = run.game();
        if (!game.session || !game.session->gameCamera || !game.session->gameCamera->camera) continue;
        GameCamera& view = *game.session->gameCamera;
        std::vector<Thingy*> players;
        game.world->collectGroup(ThingyGroup::Players, players);
        auto* rocket = players.size() == 1 ? dynamic_cast<PlayerRocket*>(players[0]) : nullptr;
        // A black screen shows nothing: a restart's first step, before the clamp has run.
        if (!rocket || rocket->dead || !rocket->unit || view.fade >= 1.0f) continue;
        // The rocket's own bounds, the 90-high window its scroll lays, and the rocket inside
        // them (a camera edge lets it out at the level's end).
        const Vec3 lo = view.boundsMin, hi = view.boundsMax, at = rocket->truePosition;
        if (std::abs(hi.y - lo.y - 90.0f) > 0.01f || at.x < lo.x || at.x > hi.x || at.y < lo.y || at.y > hi.y)
            continue;
        // The view those bounds frame, the shake of a blow left out.
        Quorvan::Camera camera = *view.camera;
        camera.position = view.clampToBounds(Vec3{camera.position.x, camera.position.y, 1000.0f});
        rocket->unit->update(Quorvan::gManagers->renderer->updateCounter);
        const testkit::ScreenBox box = testkit::drawnBox(*rocket->unit, camera);
        ++looked;
        if (box.onScreen()) continue;
        if (cut++ == 0) firstStep = run.result().steps;
        worst.take(box);
    }
    std::printf("level015 at random, seed %u, %s: %s, %d steps looked at\n", seed, shape.name,
                run.result().describe().c_str(), looked);
    EXPECT_GT(looked, kSteps / 2) << "the rocket flew too little to tell";
    EXPECT_EQ(cut, 0) << "the rocket's body off the screen in " << cut << " of " << looked
                      << " steps, first at step " << firstStep << "; its drawn box reached "
                      << worst.describe();
}

INSTANTIATE_TEST_SUITE_P(Shapes, RocketInView,
                         ::testing::Combine(::testing::ValuesIn(testkit::kWindowShapes),
                                            ::testing::ValuesIn(kSeeds)),
                         [](const auto& info) {
                             return testkit::seedAtShapeName(std::get<0>(info.param).name,
                                                             std::get<1>(info.param));
                         });

}  // namespace
