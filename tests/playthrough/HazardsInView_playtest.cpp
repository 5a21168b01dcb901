// What a player must time stands on screen while it matters: on every level's playthrough, each
// hazard (a rotating ball, a beam's hub or an electric beam, a scanner, an octopus, a turning plank,
// a saw, a turret) lies wholly inside the camera's view, clear of its top and bottom edges, in every
// step the player is within its reach: the body, or as high as a jump lifts it, within a step of
// where the hazard strikes now (a beam round its hub, an octopus along its leap); and the player
// himself lies wholly on screen in every step he is being struck. One test of each per script and
// window shape (tests/support/WindowShapes.h), named after both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/enemies/ElecBeam.h"
#include "game/enemies/HitSize.h"
#include "game/enemies/OctoBattery.h"
#include "game/enemies/RotatingBall.h"
#include "game/enemies/RotatingBeam.h"
#include "game/enemies/RotatingTurret.h"
#include "game/enemies/Turret.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tests/support/WindowShapes.h"
#include "tools/playthrough/Playthrough.h"

namespace {

using Quorvan::Vec3;

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

// How far beyond a hazard's own reach the player counts as coming within it: a step or two
// (the camera looks up to 20 ahead, so what lies behind the player shows a little less far).
constexpr float kApproachX = 10.0f;
constexpr float kApproachY = 10.0f;
// The most a held jump lifts the player's body (85 units/s against the held-jump gravity of 60).
constexpr float kJumpRise = 60.0f;
// What must be seen stands this far below the view's top and above its bottom, clear of them
// rather than touching them (at the sides things scroll in and out as the player runs).
constexpr float kEdgeMargin = 2.0f;
// The camera looks up to 20 ahead of a running player, so behind him the view reaches less far: at
// 4:3 about 56 units and at 5:4 about 54, less than a beam's or a turret's reach and its approach. A
// hazard he is leaving behind may lie off that side by as much as the look-ahead, where a view
// centred on him would show it: he is then at the edge of its reach, and it is the part that sweeps
// or fires at him, not its hub or its back, that shows as he runs on or comes back.
constexpr float kBehindMargin = 20.0f;
// A turret's bullets fly along its aim: the player is in its reach within this of it across.
constexpr float kTurretReach = 40.0f;

struct Box {
    Vec3 min, max;
    Box grown(float x, float y) const { return {min - Vec3{x, y, 0}, max + Vec3{x, y, 0}}; }
    bool overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

Box around(Vec3 p, float hx, float hy) {
    return {p - Vec3{hx, hy, 0}, p + Vec3{hx, hy, 0}};
}

// A class's hit size placed at its unit.
Box placed(Vec3 p, const HitSize& s) {
    return {p + Vec3{s.x0, s.y0, 0}, p + Vec3{s.x1, s.y1, 0}};
}

Box hull(const Box& a, const Box& b) {
    return {Vec3{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), 0},
            Vec3{std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), 0}};
}

// What the unit's mesh covers in the play plane as drawn: its box turned and scaled, or for a
// disc that spins about z (a saw) the circle its farthest edge sweeps. A unit without a mesh covers
// its position only.
Box drawnBox(const Quorvan::Unit& unit, bool disc) {
    if (!unit.mesh) return {unit.position, unit.position};
    const Vec3 lo = componentProduct(unit.scale, unit.mesh->boxMin);
    const Vec3 hi = componentProduct(unit.scale, unit.mesh->boxMax);
    if (disc) {
        const float r = std::max({std::fabs(lo.x), std::fabs(hi.x), std::fabs(lo.y), std::fabs(hi.y)});
        return around(unit.position, r, r);
    }
    Box box{unit.position, unit.position};
    for (int c = 0; c < 8; ++c) {
        Vec3 turned;
        Quorvan::quatRotateVec3(turned, unit.rotation,
                                Vec3{(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z});
        box = hull(box, {unit.position + turned, unit.position + turned});
    }
    return box;
}

// A hazard as the player meets it: what must be seen (its striking body) and where it strikes.
struct Hazard {
    Box seen;
    Box reach;
};

// Whether the object is of a hazard's class, and if so the hazard it is now.
bool hazardOf(Thingy* t, Hazard& out) {
    const Vec3 p = t->unit->position;
    switch (t->typeId) {
        case ThingyType::RotatingBall:
            out.seen = placed(p, RotatingBall::kHitSize);
            out.reach = out.seen;
            return true;
        case ThingyType::RotatingBeam: {
            const auto* beam = static_cast<const RotatingBeam*>(t);
            out.seen = around(p, 5, 5);  // the hub's cell
            out.reach = around(p, beam->length, beam->length);
            return true;
        }
        case ThingyType::ElecBeam: {
            const auto* beam = static_cast<const ElecBeam*>(t);
            out.seen = {beam->beamMin, beam->beamMax};
            out.reach = out.seen;
            return true;
        }
        case ThingyType::OctoBattery: {
            const auto* octo = static_cast<const OctoBattery*>(t);
            // It leaps along y between a floor and a ceiling, along x between two walls.
            const bool alongY =
                octo->startSide == OctoBattery::kFloor || octo->startSide == OctoBattery::kCeiling;
            const int axis = alongY ? 1 : 0;
            // Its body and, half a cell beyond it, the surface it clings to (the nearer end of its travel).
            out.seen = {p + octo->boxMin, p + octo->boxMax};
            const float at = axis ? p.y : p.x;
            if (std::fabs(at - octo->travelMax) < std::fabs(at - octo->travelMin))
                (axis ? out.seen.max.y : out.seen.max.x) += 5.0f;
            else
                (axis ? out.seen.min.y : out.seen.min.x) -= 5.0f;
            // It strikes along the whole of its travel.
            out.reach = out.seen;
            float& lo = axis ? out.reach.min.y : out.reach.min.x;
            float& hi = axis ? out.reach.max.y : out.reach.max.x;
            lo = std::min(lo, octo->travelMin);
            hi = std::max(hi, octo->travelMax);
            return true;
        }
        case ThingyType::RotatingPlatform: {
            const auto* plank = static_cast<const RotatingPlatform*>(t);
            const float w = plank->boxSize.x / 2, h = plank->boxSize.y / 2;
            const float c = std::cos(plank->angle), s = std::sin(plank->angle);
            const float hx = std::fabs(w * c) + std::fabs(h * s), hy = std::fabs(w * s) + std::fabs(h * c);
            out.seen = around(p, hx, hy);
            out.reach = out.seen;
            return true;
        }
        case ThingyType::PlatformScanner:
        case ThingyType::EnemySawBlade:
        case ThingyType::EnemySawBladePath:
            out.seen = placed(p, kBlockerSquare);
            out.reach = out.seen;
            return true;
        case ThingyType::Turret:
            out.seen = placed(p, hitHull(Turret::kFloorHit, Turret::kWallHit));
            out.reach = out.seen.grown(kTurretReach, 0);
            return true;
        case ThingyType::RotatingTurret:
            out.seen = placed(p, RotatingTurret::kHitSize);
            out.reach = out.seen.grown(kTurretReach, 0);
            return true;
        default:
            return false;
    }
}

// The part of the plane z = 0 the camera shows (it looks straight down -z while no menu poses it).
Box viewOf(const GameCamera& camera) {
    const Vec3 at = camera.camera->position;
    const HalfView half = camera.halfViewAt(at.z);
    return around(at, half.width, half.height);
}

// How far the box reaches out of the view, in units, across the sides and across the top and bottom.
struct Excess {
    float x = 0.0f, y = 0.0f;
};
Excess outOfView(const Box& view, const Box& box) {
    return {std::max({0.0f, view.min.x - box.min.x, box.max.x - view.max.x}),
            std::max({0.0f, view.min.y - box.min.y, box.max.y - view.max.y})};
}

using testkit::ScriptAtShape;

std::string nameOf(const ::testing::TestParamInfo<ScriptAtShape>& info) {
    return testkit::scriptAtShapeName(info.param);
}

class HazardsInView : public ::testing::TestWithParam<ScriptAtShape> {};

TEST_P(HazardsInView, EveryHazardInThePlayersReachIsOnScreen) {
    Playthrough::Script script = testkit::playthroughScript(GetParam().script);
    testkit::HeadlessEngine engine{testkit::Workdir::Run, GetParam().shape.width, GetParam().shape.height};
    Playthrough::Run run(script);
    // Per hazard (by serial) out of view: its class, the first such step, where it and the player
    // were then, how many steps, and the farthest it reached out across the sides and the top or bottom.
    struct Miss {
        int typeId = 0;
        int firstStep = -1;
        Vec3 at, playerAt;
        int steps = 0;
        Excess worst;
    };
    std::map<std::uint64_t, Miss> misses;
    int stepsInReach = 0;
    while (run.step()) {
        Game& game = run.game();
        const PlayerStandard* player = testkit::onlyPlayer(*game.world);
        if (!player || !game.session || !game.session->gameCamera || !game.session->gameCamera->camera)
            continue;
        const GameCamera& camera = *game.session->gameCamera;
        // A camera flying to new bounds, panned, shaking or posed by a menu frames for its own reasons.
        if (camera.boundsMoving || camera.panWeight > 0 || camera.shakeAmount > 0) continue;
        if (game.menuStack && !game.menuStack->menus.empty()) continue;
        const Box view = viewOf(camera).grown(0, -kEdgeMargin);
        // The body, and above it (away from the floor it stands on) as high as a jump takes it.
        Box body = around(player->centre, 4, 10);
        if (player->gravityUp.y > 0.5f) body.max.y += kJumpRise;
        if (player->gravityUp.y < -0.5f) body.min.y -= kJumpRise;
        if (player->gravityUp.x > 0.5f) body.max.x += kJumpRise;
        if (player->gravityUp.x < -0.5f) body.min.x -= kJumpRise;
        for (int group : {ThingyGroup::Enemies, ThingyGroup::Platforms}) {
            std::vector<Thingy*> things;
            game.world->collectGroup(group, things);
            for (Thingy* t : things) {
                Hazard h;
                if (!t || t->dead || !t->unit || !hazardOf(t, h)) continue;
                // The striking body as the game draws it, where its mesh shows more than its box.
                if (t->unit->visible && t->typeId != ThingyType::ElecBeam)
                    h.seen = hull(h.seen, drawnBox(*t->unit, t->typeId == ThingyType::EnemySawBlade ||
                                                                 t->typeId == ThingyType::EnemySawBladePath));
                if (!body.overlaps(h.reach.grown(kApproachX, kApproachY))) continue;
                ++stepsInReach;
                Box shown = view;
                const float behind = player->cameraOffset.x;
                if (behind > 0.0f && h.seen.max.x < player->centre.x) shown.min.x -= kBehindMargin;
                if (behind < 0.0f && h.seen.min.x > player->centre.x) shown.max.x += kBehindMargin;
                const Excess out = outOfView(shown, h.seen);
                if (out.x <= 0.0f && out.y <= 0.0f) continue;
                Miss& m = misses[t->serial];
                if (m.firstStep < 0) {
                    m.typeId = t->typeId;
                    m.firstStep = run.result().steps;
                    m.at = t->unit->position;
                    m.playerAt = player->unit->position;
                }
                ++m.steps;
                m.worst.x = std::max(m.worst.x, out.x);
                m.worst.y = std::max(m.worst.y, out.y);
            }
        }
    }
    std::printf("%s at %s: %s, %d hazard steps in reach\n", script.level.c_str(), GetParam().shape.name,
                run.result().describe().c_str(), stepsInReach);
    // The levels of hazards meet them on their paths: a check that sees none there checks nothing.
    static const std::set<std::string> kHazardLevels{"level002", "level007", "level010", "level012",
                                                     "level013", "level016", "level017"};
    if (kHazardLevels.count(script.level)) {
        EXPECT_GT(stepsInReach, 0) << "no hazard came within the player's reach";
    }
    for (const auto& [serial, m] : misses)
        ADD_FAILURE() << "type " << m.typeId << " out of view in " << m.steps << " steps, first at step "
                      << m.firstStep << " at (" << m.at.x << ", " << m.at.y << ") with the player at ("
                      << m.playerAt.x << ", " << m.playerAt.y << "); by up to " << m.worst.x
                      << " across a side, " << m.worst.y << " across the top or bottom";
}

// The player sees himself struck: through the hurt flash of every blow he takes alive (the fatal
// blow's step among them), his body lies wholly on the screen as the camera draws it, shaken or posed
// by a menu. A player struck below the screen's bottom, in a pit the camera does not frame, loses his
// health unseen. A fall that kills him off the screen is no blow, nor one he takes in it. One test per
// script and window shape, named after both.
class PlayerInView : public ::testing::TestWithParam<ScriptAtShape> {};

TEST_P(PlayerInView, ThePlayerIsOnScreenInEveryStepHeIsStruck) {
    Playthrough::Script script = testkit::playthroughScript(GetParam().script);
    testkit::HeadlessEngine engine{testkit::Workdir::Run, GetParam().shape.width, GetParam().shape.height};
    Playthrough::Run run(script);
    std::uint64_t serial = 0;
    bool wasAlive = false;
    int struck = 0, offScreen = 0, firstStep = -1;
    Vec3 firstAt;
    float worst = 0.0f;  // the farthest a corner of the body reached off the screen, in screens
    // The step that stops the run is looked at too: a fatal blow ends a run that stops at a death.
    for (bool more = true; more;) {
        more = run.step();
        Game& game = run.game();
        if (!game.session || !game.session->gameCamera || !game.session->gameCamera->camera) continue;
        std::vector<Thingy*> players;
        game.world->collectGroup(ThingyGroup::Players, players);
        const auto* player = players.size() == 1 ? dynamic_cast<const Player*>(players[0]) : nullptr;
        if (!player || !player->unit) continue;
        const PlayerStandard* runner = testkit::asPlayerStandard(player);
        if (player->serial != serial) wasAlive = true;  // a new player, after a restart
        serial = player->serial;
        const bool aliveBefore = wasAlive;
        wasAlive = !player->dead && player->health > 0.0f && !(runner && runner->dying);
        if (!aliveBefore || player->hitFlash <= 0.0f) continue;
        ++struck;
        Box body;
        if (runner)
            runner->bodyBox(body.min, body.max);
        else
            body = around(player->unit->position, 10, 12);  // the rocket
        const GameCamera& framing = *game.session->gameCamera;
        // One who reaches out past a side of the bounds is walking off the screen through its camera
        // edge into the next stretch, and while the camera flies there the game stands still: the view
        // stays inside the bounds and does not follow him. Below the bounds' bottom over a column with
        // no floor at all he is in the fall that kills (at 20 below it), not in a pit left unframed.
        if (framing.boundsMoving) continue;
        if (runner && (body.min.x < framing.boundsMin.x || body.max.x > framing.boundsMax.x)) continue;
        if (runner && player->unit->position.y < framing.boundsMin.y) {
            const TileMap& map = *game.session->tileMap;
            bool floorBelow = false;
            for (float y = player->unit->position.y; y >= map.originY && !floorBelow; y -= 10.0f)
                floorBelow = map.getTileAt(player->unit->position.x, y, 0.0f, kTileSolid) != nullptr;
            if (!floorBelow) continue;
        }
        const Quorvan::Camera& camera = *framing.camera;
        float out = 0.0f;
        for (int c = 0; c < 4; ++c) {
            const Vec3 s = camera.project(
                Vec3{(c & 1) ? body.max.x : body.min.x, (c & 2) ? body.max.y : body.min.y, 0.0f});
            out = std::max({out, -s.x, s.x - 1.0f, -s.y, s.y - 1.0f});
        }
        if (out <= 0.0f) continue;
        if (offScreen++ == 0) {
            firstStep = run.result().steps;
            firstAt = player->unit->position;
        }
        worst = std::max(worst, out);
    }
    std::printf("%s at %s: %s, %d steps struck\n", script.level.c_str(), GetParam().shape.name,
                run.result().describe().c_str(), struck);
    // The scripts that stand in the way of blows until they kill take them: a check that sees none
    // there checks nothing.
    static const std::set<std::string> kStruckScripts{"level017_pit", "level018_stand", "level019_right"};
    if (kStruckScripts.count(GetParam().script)) {
        EXPECT_GT(struck, 0) << "no blow struck the player";
    }
    EXPECT_EQ(offScreen, 0) << "the struck player off the screen in " << offScreen << " of " << struck
                            << " steps, first at step " << firstStep << " at (" << firstAt.x << ", "
                            << firstAt.y << "); by up to " << worst << " of the screen";
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlayerInView, ::testing::ValuesIn(testkit::everyScriptAtEveryShape()),
                         nameOf);

INSTANTIATE_TEST_SUITE_P(Scripts, HazardsInView, ::testing::ValuesIn(testkit::everyScriptAtEveryShape()),
                         nameOf);

}  // namespace
