// level018's script plays the clone's fight to the stage clear, and a player who only stands at the
// arena's left is shot by the clone from the markers it runs between until he dies; in both the arena's
// bounds frame the camera on the whole arena, so the clone stays on the screen wherever it runs,
// climbs and fires.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/CloneBoss.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

const CloneBoss* findClone(World& world) {
    std::vector<Thingy*> enemies;
    world.collectGroup(ThingyGroup::Enemies, enemies);
    for (const Thingy* t : enemies)
        if (t->typeId == ThingyType::CloneBoss) return static_cast<const CloneBoss*>(t);
    return nullptr;
}

// The clone's steps while it fights (moving or shooting, with health left) and those in which its
// feet or the top of its body were off the screen, with the first of them; the markers it fired
// from (x and height), and the arena's bounds the camera had in those steps.
struct CloneView {
    int steps = 0, shootSteps = 0, offScreen = 0;
    std::string firstOffScreen;
    std::set<std::pair<int, int>> firedFrom;
    float arenaMin = 0.0f, arenaMax = 0.0f;

    void watch(Playthrough::Run& run, const CloneBoss& c) {
        if (c.health <= 0.0f || (c.frame.state != CloneBoss::kMove && c.frame.state != CloneBoss::kShoot))
            return;
        const GameCamera& camera = *run.game().session->gameCamera;
        arenaMin = camera.boundsMin.x;
        arenaMax = camera.boundsMax.x;
        if (c.frame.state == CloneBoss::kShoot) {
            ++shootSteps;
            firedFrom.insert({static_cast<int>(c.goal.x), static_cast<int>(c.goal.y)});
        }
        const Quorvan::Vec3 feet = c.unit->position;
        const float top = c.crouched ? 13.5f : 20.0f;
        const float feetDistance = camera.screenDistance(feet);
        const float topDistance = camera.screenDistance(feet + Quorvan::Vec3{0.0f, top, 0.0f});
        ++steps;
        if ((feetDistance > 1.0f || topDistance > 1.0f) && offScreen++ == 0)
            firstOffScreen = "step " + std::to_string(run.result().steps) + ", mode " +
                             std::to_string(c.frame.state) + ", at x " + std::to_string(feet.x) +
                             ", screen distances " + std::to_string(feetDistance) + " and " +
                             std::to_string(topDistance);
    }
    void expectOnScreenInItsArena() const {
        EXPECT_GT(shootSteps, 0);
        EXPECT_EQ(offScreen, 0) << "of " << steps << " fighting steps; the first: " << firstOffScreen;
        EXPECT_FLOAT_EQ(arenaMin, 215.0f);
        EXPECT_FLOAT_EQ(arenaMax, 365.0f);
    }
};

// level018's clone: the player box wakes it and frames the camera on its arena, and the clone's
// intro pauses the game; it runs between its markers and climbs onto both blocks (the two-step one
// through its ledge search) and fires from more than one of its markers, always on the screen, is
// knocked back by the player's shots, and falls through the floor at the killing hit; it is gone 1 s later
// and its one notice opens the stage clear, with the player alive.
TEST(PlaythroughOfLevel018, TheCloneClimbsItsBlocksIsKnockedBackAndFallsThroughTheFloor) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level018.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    const auto clone = [&run] { return findClone(*run.game().world); };
    ASSERT_NE(clone(), nullptr) << "dormant from the level's start";
    int introStep = -1, killStep = -1, goneStep = -1, knockBacks = 0;
    bool pausedInIntro = false, hurt = false;
    float highest = 0.0f;
    CloneView view;
    while (run.step()) {
        const int step = run.result().steps;
        const CloneBoss* c = clone();
        if (c) view.watch(run, *c);
        if (c && c->frame.state == BossState::Intro) {
            if (introStep < 0) introStep = step;
            if (run.game().world->gameTimer->paused != 0.0f) pausedInIntro = true;
        }
        if (c && c->frame.state >= CloneBoss::kMove && c->stateIndex == CloneBoss::kOnGround)
            highest = std::max(highest, c->unit->position.y);
        if (c && c->stateIndex == CloneBoss::kHurt && !hurt) ++knockBacks;
        hurt = c && c->stateIndex == CloneBoss::kHurt;
        if (c && c->dying && killStep < 0) killStep = step;
        if (!c && killStep >= 0 && goneStep < 0) goneStep = step;
    }
    const Playthrough::Result& result = run.result();
    // The last step, in which its notice opened the end menu, is not seen in the loop.
    if (!clone() && killStep >= 0 && goneStep < 0) goneStep = result.steps;
    std::printf(
        "level018: woken at step %d, %d knock-backs, fired from %zu markers, killed at %d, gone at %d, %s\n",
        introStep, knockBacks, view.firedFrom.size(), killStep, goneStep, result.describe().c_str());
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    EXPECT_TRUE(pausedInIntro);
    ASSERT_GT(introStep, 0);
    ASSERT_GT(killStep, introStep);
    EXPECT_GE(knockBacks, 4) << "one per 8 damage, and the killing one";
    EXPECT_NEAR(highest, 24.99f, 0.01f) << "up on the two-step block";
    view.expectOnScreenInItsArena();
    EXPECT_GE(view.firedFrom.size(), 2u) << "it fired from more than one marker";
    EXPECT_NEAR(goneStep - killStep, 60, 2) << "removed 1 s after the killing hit";
    EXPECT_EQ(result.steps, goneStep) << "its notice ends the level";
    std::vector<Thingy*> players;
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_GT(players[0]->health, 0.0f);
}

// Standing at the arena's left from the walk-in on: the clone runs between its markers, over and
// onto both blocks, and fires from them, on the screen in every step of it, until its shots
// kill the player.
TEST(PlaythroughOfLevel018, StandingStillTheCloneFiresFromEveryMarkerOnTheScreen) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level018_stand.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    CloneView view;
    size_t markers = 0;
    while (run.step()) {
        if (const CloneBoss* c = findClone(*run.game().world)) {
            view.watch(run, *c);
            markers = c->waypoints.size();
        }
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::Death) << run.result().describe();
    EXPECT_EQ(markers, 4u);
    // Where it runs next is drawn (mostly the marker nearest the player): in this run it heads for
    // three of the four and fires from each.
    EXPECT_GE(view.firedFrom.size(), markers - 1) << "it fired from all but one marker";
    EXPECT_GT(view.steps, 8 * 60) << "seconds of it";
    view.expectOnScreenInItsArena();
}

}  // namespace
