// The view a player follows, at every window shape the game is tried at (tests/support/WindowShapes.h):
// on every script, the camera's following never moves the view by more than a few units in one step,
// so a bound that changes where the player walks eases the view instead of throwing it, and nor does
// the claw boss's hold of its arena; and in every step of each boss's fight the boss and its arena
// lie whole across the screen. One test per script and shape, named after both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "tests/support/ScreenBox.h"
#include "tests/support/TestEngine.h"
#include "tests/support/WindowShapes.h"
#include "tools/playthrough/Playthrough.h"

namespace {

using Quorvan::Vec3;

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

using testkit::ScriptAtShape;

std::string nameOf(const ::testing::TestParamInfo<ScriptAtShape>& info) {
    return testkit::scriptAtShapeName(info.param);
}

// The part of the plane z = 0 that a camera at p, looking straight down -z with the engine camera's
// field of view and aspect, shows.
struct View {
    float left = 0, right = 0, bottom = 0, top = 0;
};
View viewFrom(const GameCamera& camera, Vec3 p) {
    const HalfView half = camera.halfViewAt(p.z);
    return {p.x - half.width, p.x + half.width, p.y - half.height, p.y + half.height};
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

// Where the following and the pan put the camera: its goal, and the pan's point over it by the pan's
// weight (a shake or a menu's pose lies over that).
Vec3 followedAndPanned(const GameCamera& camera) {
    const float w = camera.panWeight;
    return w > 0.0f ? camera.goal * (1.0f - w) + camera.panTarget * w : camera.goal;
}

// Whether the pan the camera stands under is the claw boss's hold of its arena: set while it frames
// the arena, or, once it has let go (at the killing hit, or when the window's shape no longer wants
// it), blending back out from the point it held. `held` keeps that point from step to step.
bool clawHoldsThePan(const GameCamera& camera, World& world, bool& holding, Vec3& held) {
    std::vector<Thingy*> enemies;
    world.collectGroup(ThingyGroup::Enemies, enemies);
    for (const Thingy* t : enemies)
        if (t->typeId == ThingyType::BionicBoss && static_cast<const BionicBoss*>(t)->framingArena) {
            holding = true;
            held = camera.panTarget;
            return true;
        }
    const Vec3 d = camera.panTarget - held;
    holding = holding && camera.panSpeed < 0.0f && d.x == 0.0f && d.y == 0.0f && d.z == 0.0f;
    return holding;
}

class ViewSteps : public ::testing::TestWithParam<ScriptAtShape> {};

// The view the following gives (the camera's goal: its place before a pan, a shake or a menu's pose
// lies over it) moves by at most kMostFollowStep in each step, outside a cut and a flight: a cut is a
// step in which the camera snaps (a restart), a new session's camera or a new player; a flight is
// the bounds flight of a boss's arena, at its own speed; and while a pan whose speed the boss's or
// the cutscene's own rules set holds the camera (a cutscene's or a boss's own shot) the following is
// not what the player sees. The claw boss's hold of its arena, which no such rule sets, is held to
// the same limit, as the following and the pan place the camera, from the intro's shot on (its
// hand-over) to the end of its letting go.
TEST_P(ViewSteps, TheFollowingNeverThrowsTheView) {
    const ScriptAtShape& param = GetParam();
    Playthrough::Script script = testkit::playthroughScript(param.script);
    testkit::HeadlessEngine engine{testkit::Workdir::Run, param.shape.width, param.shape.height};
    Playthrough::Run run(script);
    const GameCamera* lastCamera = nullptr;
    std::uint64_t lastPlayer = 0;
    bool hadView = false;
    View last;
    int measured = 0, over = 0, worstStep = -1, clawSteps = 0;
    float worst = 0.0f, clawWorst = 0.0f;
    bool clawHolding = false;
    Vec3 clawPoint;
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
        const bool claws = clawHoldsThePan(camera, *game.world, clawHolding, clawPoint);
        const View now = viewFrom(camera, followedAndPanned(camera));
        if (hadView && !cut && !flying && (!panned || claws)) {
            ++measured;
            const float move = farthestCornerMove(last, now);
            if (claws) {
                ++clawSteps;
                clawWorst = std::max(clawWorst, move);
            }
            if (tracing)
                std::printf(
                    "step %d: %.2f, goal (%.1f, %.1f, %.1f), bounds x %.1f to %.1f, y %.1f to %.1f, player "
                    "(%.1f, %.1f) "
                    "health %.1f\n",
                    run.result().steps, move, camera.goal.x, camera.goal.y, camera.goal.z, camera.boundsMin.x,
                    camera.boundsMax.x, camera.boundsMin.y, camera.boundsMax.y,
                    player && player->unit ? player->unit->position.x : 0.0f,
                    player && player->unit ? player->unit->position.y : 0.0f, player ? player->health : 0.0f);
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
    std::printf(
        "%s at %s: %s, %d steps followed, the largest moved the view %.2f (step %d); %d of them the claw "
        "boss's hold, the largest %.2f\n",
        script.level.c_str(), param.shape.name, run.result().describe().c_str(), measured, worst, worstStep,
        clawSteps, clawWorst);
    EXPECT_GT(measured, 0) << "no step of following to look at";
    EXPECT_EQ(over, 0) << over << " steps moved the view by more than " << kMostFollowStep
                       << "; the largest by " << worst << " in step " << worstStep
                       << ", the view's centre at (" << worstAt.x << ", " << worstAt.y << ", " << worstAt.z
                       << ") with the player at (" << worstPlayer.x << ", " << worstPlayer.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ViewSteps, ::testing::ValuesIn(testkit::everyScriptAtEveryShape()), nameOf);

// The drawn body of a unit as last skinned, in the play plane: the corners of its shown submeshes.
bool drawnExtent(Quorvan::Unit& unit, Vec3& lo, Vec3& hi) {
    unit.update(Quorvan::gManagers->renderer->updateCounter);
    bool any = false;
    testkit::forEachDrawnCorner(unit, [&](Vec3 at) {
        if (!any) lo = hi = at;
        lo = Vec3{std::min(lo.x, at.x), std::min(lo.y, at.y), 0.0f};
        hi = Vec3{std::max(hi.x, at.x), std::max(hi.y, at.y), 0.0f};
        any = true;
    });
    return any;
}

// The frame of a boss, or null for any other object.
const BossFrame* bossFrameOf(Thingy& t) {
    switch (t.typeId) {
        case ThingyType::BigMacBoss:
            return &static_cast<BigMacBoss&>(t).frame;
        case ThingyType::TrainBoss:
            return &static_cast<TrainBoss&>(t).frame;
        case ThingyType::BionicBoss:
            return &static_cast<BionicBoss&>(t).frame;
        case ThingyType::CloneBoss:
            return &static_cast<CloneBoss&>(t).frame;
        case ThingyType::MechBoss:
            return &static_cast<MechBoss&>(t).frame;
        default:
            return nullptr;
    }
}

// The most a boss's drawn body may reach past a side of the screen: its skinned corners are read to
// the unit, and a shake moves the picture by its amplitude, so only a body cut by the screen's side
// counts.
constexpr float kBossSideMargin = 0.5f;

class BossArenas : public ::testing::TestWithParam<ScriptAtShape> {};

// In every step of a boss's fight (its fighting states, alive, no flight or menu moving the camera)
// the boss's drawn body lies whole between the screen's sides, and an arena no wider than the view
// shown lies whole on the screen, its walls with it: a player never fights a boss cut by the
// screen's edge, nor one whose corner of the arena he cannot see. Arenas wider than the view (185 to
// 190 units, whose camera scrolls with the player) are held to the first alone; the claw boss's,
// which it holds whole in view, to both. One test per script of a boss's level and shape.
TEST_P(BossArenas, TheBossAndItsArenaLieAcrossTheScreen) {
    const ScriptAtShape& param = GetParam();
    Playthrough::Script script = testkit::playthroughScript(param.script);
    testkit::HeadlessEngine engine{testkit::Workdir::Run, param.shape.width, param.shape.height};
    Playthrough::Run run(script);
    int fight = 0, bossOut = 0, arenaSteps = 0, arenaOut = 0;
    float worstBoss = 0.0f, worstArena = 0.0f;
    std::string firstBoss, firstArena;
    const char* trace = std::getenv("QV_BOSS_TRACE");  // "level014_4x3": every fight step printed
    const bool tracing = trace && param.script + "_" + param.shape.name == trace;
    for (bool more = true; more;) {
        more = run.step();
        Game& game = run.game();
        if (!game.session || !game.session->gameCamera || !game.session->gameCamera->camera) continue;
        const GameCamera& camera = *game.session->gameCamera;
        if (camera.boundsMoving || (game.menuStack && !game.menuStack->menus.empty())) continue;
        std::vector<Thingy*> enemies;
        game.world->collectGroup(ThingyGroup::Enemies, enemies);
        for (Thingy* t : enemies) {
            const BossFrame* frame = t && t->unit ? bossFrameOf(*t) : nullptr;
            if (!frame || !frame->fighting() || t->health <= 0.0f || t->dead) continue;
            Vec3 lo, hi;
            if (!drawnExtent(*t->unit, lo, hi)) continue;
            const View view = viewFrom(camera, camera.camera->position);
            const float margin = kBossSideMargin + camera.shakeAmount;
            ++fight;
            char where[200];
            std::snprintf(where, sizeof where,
                          "step %d: the boss from %.1f to %.1f, the arena from %.1f to %.1f, the view from "
                          "%.1f to %.1f",
                          run.result().steps, lo.x, hi.x, camera.boundsMin.x, camera.boundsMax.x, view.left,
                          view.right);
            const float out = std::max({0.0f, view.left - lo.x, hi.x - view.right});
            if (tracing) {
                std::vector<Thingy*> players;
                game.world->collectGroup(ThingyGroup::Players, players);
                const Thingy* player = players.size() == 1 ? players[0] : nullptr;
                std::printf("%s, state %d.%d, health %.1f, out %.1f, player %.1f health %.1f\n", where,
                            frame->state, frame->step, t->health, out,
                            player && player->unit ? player->unit->position.x : 0.0f,
                            player ? player->health : 0.0f);
            }
            if (out > margin && bossOut++ == 0) firstBoss = where;
            worstBoss = std::max(worstBoss, out);
            // An arena no wider than the widest view the following gives here (at its distance, or as
            // wide as the bounds' height lets it) is held whole too, and so is the claw boss's once the
            // view it eases the camera to has widened onto it.
            const View full = viewFrom(camera, Vec3{0.0f, 0.0f, GameCamera::kFollowDistance});
            const bool held =
                t->typeId == ThingyType::BionicBoss && static_cast<BionicBoss*>(t)->framingArena;
            const float widest =
                held ? view.right - view.left + 0.1f
                     : std::min(full.right - full.left,
                                (camera.boundsMax.y - camera.boundsMin.y) * camera.camera->aspect);
            if (camera.boundsMax.x - camera.boundsMin.x > widest) continue;
            ++arenaSteps;
            const float arena =
                std::max({0.0f, view.left - camera.boundsMin.x, camera.boundsMax.x - view.right});
            if (arena > margin && arenaOut++ == 0) firstArena = where;
            worstArena = std::max(worstArena, arena);
        }
    }
    std::printf(
        "%s at %s: %s, %d fight steps (%d in an arena the view holds); the boss off a side in %d (by up "
        "to %.1f), the arena in %d (by up to %.1f)\n",
        param.script.c_str(), param.shape.name, run.result().describe().c_str(), fight, arenaSteps, bossOut,
        worstBoss, arenaOut, worstArena);
    EXPECT_GT(fight, 0) << "no step of a boss's fight";
    EXPECT_EQ(bossOut, 0) << "the boss cut by a side of the screen; the first: " << firstBoss << "; by up to "
                          << worstBoss;
    EXPECT_EQ(arenaOut, 0) << "the arena cut by a side of the screen; the first: " << firstArena
                           << "; by up to " << worstArena;
}

// The scripts whose level places a boss (types 50 to 54 in a Thingy block of its event file), at every
// shape.
std::vector<ScriptAtShape> everyBossScriptAtEveryShape() {
    std::vector<ScriptAtShape> out;
    for (const ScriptAtShape& s : testkit::everyScriptAtEveryShape()) {
        Playthrough::Script script;
        std::string error;
        if (!Playthrough::loadScript(kScriptFolder + "/" + s.script + ".script", script, error)) continue;
        std::ifstream events(std::string(QV_RUN_DIR) + "/data/levels/" + script.level + ".event");
        const std::string text((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
        for (int type = ThingyType::BigMacBoss; type <= ThingyType::MechBoss; ++type)
            if (text.find(" type " + std::to_string(type) + "\n") != std::string::npos ||
                text.find(" type " + std::to_string(type) + " ") != std::string::npos) {
                out.push_back(s);
                break;
            }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, BossArenas, ::testing::ValuesIn(everyBossScriptAtEveryShape()), nameOf);

}  // namespace
