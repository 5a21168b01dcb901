// level001's script plays the ladders and doors of area1 to its stage clear: both doors stand
// closed until the player enters the box that opens each, and he passes each only once it is open;
// he climbs both ladder tiles and the hanging ladder, which carries him over the spiked pit; he
// crosses both pits standing on the timed tiles; and he arrives alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/shell/Game.h"
#include "game/world/MovingLadder.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "game/world/props/DisappearingTile.h"
#include "game/world/props/Door.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

TEST(PlaythroughOfLevel001, TheLaddersCarryThePlayerThroughTheDoorsHisBoxesOpenAndOverTheTimedTiles) {
    const Playthrough::Script script = testkit::playthroughScript("level001");
    ASSERT_FALSE(script.rows.empty());
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    World& world = *run.game().world;
    const auto player = [&world] { return testkit::onlyPlayer(world); };

    std::map<float, int> doorOpenedAt;  // by door x: the step it opened in
    std::set<float> ladderTilesClimbed;
    float ladderStartX = 0.0f, ladderEndX = 0.0f;  // the player's x while the hanging ladder held him
    bool onLadder = false;
    std::set<int> timedTilesStoodOn;  // by the tile's x
    float lastX = -1e9f;
    while (run.step()) {
        const int step = run.result().steps;
        const PlayerStandard* p = player();
        ASSERT_NE(p, nullptr) << "step " << step;
        const float x = p->unit->position.x;

        std::vector<Thingy*> props;
        world.collectGroup(ThingyGroup::Props, props);
        for (const Thingy* t : props) {
            const float at = t->unit->position.x;
            if (const auto* door = dynamic_cast<const Door*>(t)) {
                if (door->open && !doorOpenedAt.count(door->basePosition.x))
                    doorOpenedAt[door->basePosition.x] = step;
                // Nobody walks through a closed door.
                if (!door->open) {
                    EXPECT_FALSE(lastX < door->basePosition.x && x >= door->basePosition.x)
                        << "step " << step;
                }
            }
            if (const auto* tile = dynamic_cast<const DisappearingTile*>(t)) {
                if (tile->shown && p->stateIndex == PlayerStandard::kOnGround && std::abs(x - at) < 5.0f &&
                    std::abs(p->unit->position.y - 5.0f) < 0.5f)
                    timedTilesStoodOn.insert(static_cast<int>(at));
            }
        }
        if (p->stateIndex == PlayerStandard::kClimbing) {
            if (const Thingy* moving = world.resolve(p->ladder)) {
                ASSERT_NE(dynamic_cast<const MovingLadder*>(moving), nullptr);
                if (!onLadder) ladderStartX = x;
                ladderEndX = x;
                onLadder = true;
            } else if (p->ladderCell) {
                ladderTilesClimbed.insert(p->ladderCell->x);
            }
        }
        lastX = x;
    }

    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu) << result.describe();
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    // Both doors start closed and open only when their boxes are entered, well into the level.
    ASSERT_EQ(doorOpenedAt.size(), 2u);
    for (const auto& [x, step] : doorOpenedAt) EXPECT_GT(step, 300) << "door at " << x;
    EXPECT_EQ(ladderTilesClimbed, (std::set<float>{150.0f, 740.0f}));
    EXPECT_LE(ladderStartX, 595.0f) << "grabbed on the pit's near side";
    EXPECT_GE(ladderEndX, 655.0f) << "carried over the pit";
    // Stood on timed tiles in both pits.
    EXPECT_TRUE(
        std::any_of(timedTilesStoodOn.begin(), timedTilesStoodOn.end(), [](int x) { return x < 500; }));
    EXPECT_TRUE(
        std::any_of(timedTilesStoodOn.begin(), timedTilesStoodOn.end(), [](int x) { return x > 1000; }));
    const PlayerStandard* p = player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->dying);
    EXPECT_GT(p->unit->position.x, 1235.0f);
}

}  // namespace
