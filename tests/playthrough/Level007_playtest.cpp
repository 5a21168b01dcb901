// level007 on the harness: the script crosses a stalagmite pit on the spinning plank and another on
// the two swinging planks, climbs
// the ladder and over its top onto the walkway, lands in the mine cart and rides the rails to the
// stage clear in his cart, knocking every cart bandit out on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScript = std::string(QV_SOURCE_DIR) + "/tests/playthrough/level007.script";

TEST(PlaythroughOfLevel007, OverThePlanksUpTheLadderIntoTheCartAndAlongTheRailsToTheEnd) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScript, script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    // The states the player went through, in order, each once; the walkway's height when it left
    // the ladder; the rotating planks stood on; the bandits seen knocked out.
    std::vector<int> states;
    std::set<std::uint64_t> planks;
    float overTheTopY = 0.0f;
    std::set<std::uint64_t> bandits, knockedOut;
    const PlayerStandard* p = nullptr;
    int ridden = 0;
    for (float roll = 0.0f; run.step(); roll = p->rollAngle) {
        std::vector<Thingy*> players;
        run.game().world->collectGroup(ThingyGroup::Players, players);
        ASSERT_EQ(players.size(), 1u);
        const PlayerStandard* was = p;
        p = testkit::asPlayerStandard(players[0]);
        ASSERT_NE(p, nullptr);
        if (p == was && p->stateIndex == PlayerStandard::kInCart) {
            ++ridden;
            EXPECT_LE(testkit::riderOffHisSeat(*p, roll), 1e-3f) << "in his cart, step " << ridden;
        }
        if (states.empty() || states.back() != p->stateIndex) {
            if (!states.empty() && states.back() == PlayerStandard::kClimbing)
                overTheTopY = p->unit->position.y;
            states.push_back(p->stateIndex);
        }
        if (const MovingPlatform* platform = p->standingPlatform();
            platform && platform->typeId == ThingyType::RotatingPlatform)
            planks.insert(platform->serial);
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* e : enemies) {
            if (e->typeId != ThingyType::MinecartBandit) continue;
            bandits.insert(e->serial);
            if (e->health <= 0.0f) knockedOut.insert(e->serial);
        }
    }
    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    // Dropped onto the floor at the start, five jumps (onto and off the spinning plank, onto each
    // swinging plank and off the second), then climbing, on the walkway, the fall off its end, and
    // the cart to the end.
    std::vector<int> expected{PlayerStandard::kInAir, PlayerStandard::kOnGround};
    for (int jump = 0; jump < 5; ++jump) {
        expected.push_back(PlayerStandard::kInAir);
        expected.push_back(PlayerStandard::kOnGround);
    }
    for (int state : {PlayerStandard::kClimbing, PlayerStandard::kOnGround, PlayerStandard::kInAir,
                      PlayerStandard::kInCart})
        expected.push_back(state);
    EXPECT_EQ(states, expected);
    EXPECT_EQ(planks.size(), 3u) << "the three planks carried the player over the pits";
    EXPECT_NEAR(overTheTopY, 54.99f, 0.02f) << "on the ledge crowning the ladder";
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->health, 4.0f);
    EXPECT_NE(p->ridden(), nullptr);
    EXPECT_GT(ridden, 600);
    EXPECT_GT(p->unit->position.x, 1380.0f);
    EXPECT_EQ(bandits.size(), 3u);
    EXPECT_EQ(knockedOut, bandits);
}

}  // namespace
