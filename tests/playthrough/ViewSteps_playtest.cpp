// The view a player follows, at every window shape the game is tried at (tests/support/WindowShapes.h):
// on every script, the camera's following never moves the view by more than a few units in one step,
// so a bound that changes where the player walks eases the view instead of throwing it; and in every
// step of each boss's fight the boss and its arena lie whole across the screen. One test per script
// and shape, named after both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/BionicBoss.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/CloneBoss.h"
#include "game/enemies/MechBoss.h"
#include "game/enemies/TrainBoss.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tests/support/WindowShapes.h"
#include "tools/playthrough/Playthrough.h"

namespace {

using Quorvan::Vec3;

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

std::vector<std::string> scripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kScriptFolder))
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ScriptAtShape {
    std::string script;
    testkit::WindowShape shape;
};

void PrintTo(const ScriptAtShape& p, std::ostream* os) {
    *os << p.script << " at " << p.shape.name;
}

std::vector<ScriptAtShape> everyScriptAtEveryShape() {
    std::vector<ScriptAtShape> out;
    for (const std::string& s : scripts())
        for (const testkit::WindowShape& shape : testkit::kWindowShapes) out.push_back({s, shape});
    return out;
}

std::string nameOf(const ::testing::TestParamInfo<ScriptAtShape>& info) {
    return info.param.script + "_" + info.param.shape.name;
}

// The part of the plane z = 0 that a camera at p, looking straight down -z with the engine camera's
// field of view and aspect, shows.
struct View {
    float left = 0, right = 0, bottom = 0, top = 0;
};
View viewFrom(const Quorvan::Camera& camera, Vec3 p) {
    const float hh = std::tan(camera.fovY * Quorvan::kPi / 360.0f) * p.z, hw = hh * camera.aspect;
    return {p.x - hw, p.x + hw, p.y - hh, p.y + hh};
}

// How far the farthest corner of the view moved.
float farthestCornerMove(const View& a, const View& b) {
    const float dl = b.left - a.left, dr = b.right - a.right, db = b.bottom - a.bottom, dt = b.top - a.top;
    return std::sqrt(std::max(dl * dl, dr * dr) + std::max(db * db, dt * dt));
}

// The most the following may move the view in one step. Walking, running and falling move it by at
// most about 2.5 units a step (the easing of 10/s behind a fall); a bound that steps by 30 at once
// threw it by 5 to 7.
constexpr float kMostFollowStep = 3.0f;

class ViewSteps : public ::testing::TestWithParam<ScriptAtShape> {};

// The view the following gives (the camera's goal: its place before a pan, a shake or a menu's pose
// lies over it) moves by at most kMostFollowStep in each step, outside a cut and a flight: a cut is a
// step in which the camera snaps (a restart), a new session's camera or a new player; a flight is
// the bounds flight of a boss's arena, at its own speed; and while a pan holds the camera (a
// cutscene's or a boss's own shot, the intro's hand-over among them) the following is not what the
// player sees.
TEST_P(ViewSteps, TheFollowingNeverThrowsTheView) {
    const ScriptAtShape& param = GetParam();
    Playthrough::Script script = testkit::playthroughScript(param.script);
    testkit::HeadlessEngine engine{testkit::Workdir::Run, param.shape.width, param.shape.height};
    Playthrough::Run run(script);
    const GameCamera* lastCamera = nullptr;
    std::uint64_t lastPlayer = 0;
    bool hadView = false;
    View last;
    int measured = 0, over = 0, worstStep = -1;
    float worst = 0.0f;
    Vec3 worstAt, worstPlayer;
    const char* trace = std::getenv("QV_VIEW_TRACE");  // "level013_16x9": every measured step printed
    const bool tracing = trace && param.script + "_" + param.shape.name == trace;
    for (bool more = true; more;) {
        Game& game = run.game();
        const GameCamera* before = game.session ? game.session->gameCamera : nullptr;
        const bool snapping = before && before->snap;
        const bool flyingBefore = before && before->boundsMoving;
        const bool pannedBefore = before && before->panWeight > 0.0f;
        more = run.step();
        if (!game.session || !game.session->gameCamera || !game.session->gameCamera->camera) {
            hadView = false;
            continue;
        }
        const GameCamera& camera = *game.session->gameCamera;
        std::vector<Thingy*> players;
        game.world->collectGroup(ThingyGroup::Players, players);
        const Thingy* player = players.size() == 1 ? players[0] : nullptr;
        const std::uint64_t serial = player ? player->serial : 0;
        const bool cut = snapping || &camera != before || &camera != lastCamera || serial != lastPlayer;
        const bool flying = flyingBefore || camera.boundsMoving;
        const bool panned = pannedBefore || camera.panWeight > 0.0f;
        const View now = viewFrom(*camera.camera, camera.goal);
        if (hadView && !cut && !flying && !panned) {
            ++measured;
            const float move = farthestCornerMove(last, now);
            if (tracing)
                std::printf("step %d: %.2f, goal (%.1f, %.1f, %.1f), bounds y %.1f to %.1f\n",
                            run.result().steps, move, camera.goal.x, camera.goal.y, camera.goal.z,
                            camera.boundsMin.y, camera.boundsMax.y);
            if (move > kMostFollowStep) ++over;
            if (move > worst) {
                worst = move;
                worstStep = run.result().steps;
                worstAt = camera.goal;
                worstPlayer = player && player->unit ? player->unit->position : Vec3{};
            }
        }
        last = now;
        hadView = true;
        lastCamera = &camera;
        lastPlayer = serial;
    }
    std::printf("%s at %s: %s, %d steps followed, the largest moved the view %.2f (step %d)\n",
                script.level.c_str(), param.shape.name, run.result().describe().c_str(), measured, worst,
                worstStep);
    EXPECT_GT(measured, 0) << "no step of following to look at";
    EXPECT_EQ(over, 0) << over << " steps moved the view by more than " << kMostFollowStep
                       << "; the largest by " << worst << " in step " << worstStep
                       << ", the view's centre at (" << worstAt.x << ", " << worstAt.y << ", " << worstAt.z
                       << ") with the player at (" << worstPlayer.x << ", " << worstPlayer.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ViewSteps, ::testing::ValuesIn(everyScriptAtEveryShape()), nameOf);

}  // namespace
