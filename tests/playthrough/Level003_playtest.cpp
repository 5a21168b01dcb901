// level003 on the harness: the script runs the rooftops to the stage clear past two birds that
// carry bandits and three bats, then over the gaps on the moving and the circling platform, with
// the spread gun level002 ends with. Every bat is shot down, each one that woke among them, each bird carries
// its bandit until the bandit is shot or the bird leaves (the low one is shot), the player stands on both
// platforms, and he arrives alive. No bat's drawn body dips into the roof it flies over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/CarrierBird.h"
#include "game/enemies/EnemyBat.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScript = std::string(QV_SOURCE_DIR) + "/tests/playthrough/level003.script";

TEST(PlaythroughOfLevel003, PastTheBirdsCarryingBanditsAndTheBatsToTheStageClear) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScript, script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    std::set<std::uint64_t> bats, batsWoken, batsShot, riders, ridersShot;
    std::map<std::uint64_t, int> carriedSteps;  // by bird
    float lowest = 1e9f;
    std::set<int> ridden;  // platform type ids stood on
    float batInRoof = 0.0f;
    while (run.step()) {
        World& world = *run.game().world;
        batInRoof =
            std::max(batInRoof, testkit::deepestBatInFloor(world, *run.game().session->tileMap,
                                                           Quorvan::gManagers->renderer->updateCounter));
        std::vector<Thingy*> enemies;
        world.collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* e : enemies) {
            if (const auto* bat = dynamic_cast<const EnemyBat*>(e)) {
                bats.insert(e->serial);
                if (!bat->sleeping) batsWoken.insert(e->serial);
                if (e->dead && e->health <= 0.0f) batsShot.insert(e->serial);
            } else if (const auto* bandit = dynamic_cast<const Bandit1*>(e)) {
                riders.insert(e->serial);
                if (bandit->health <= 0.0f) ridersShot.insert(e->serial);
            } else if (const auto* bird = dynamic_cast<const CarrierBird*>(e)) {
                // Carried 25 below the bird from the bird's first update on.
                if (const Thingy* rider = world.resolve(bird->rider)) {
                    if (carriedSteps[e->serial]++ > 0) {
                        EXPECT_FLOAT_EQ(rider->unit->position.y, bird->unit->position.y - 25.0f);
                    }
                }
            }
        }
        std::vector<Thingy*> players;
        world.collectGroup(ThingyGroup::Players, players);
        ASSERT_EQ(players.size(), 1u);
        lowest = std::min(lowest, players[0]->health);
        const PlayerStandard* p = testkit::asPlayerStandard(players[0]);
        ASSERT_NE(p, nullptr);
        if (const Thingy* platform = world.resolve(p->platform)) ridden.insert(platform->typeId);
    }
    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    EXPECT_GT(lowest, 0.0f);
    EXPECT_LE(batInRoof, 0.05f) << "a bat drawn sunk into the roof";
    // A bat its event takes away while it sleeps off screen comes back as a new one; the spread
    // shot can strike one still asleep. Every woken bat is shot, one for each of the three placed.
    EXPECT_GE(bats.size(), 3u);
    EXPECT_EQ(batsShot.size(), 3u);
    EXPECT_TRUE(std::includes(batsShot.begin(), batsShot.end(), batsWoken.begin(), batsWoken.end()));
    EXPECT_GE(batsWoken.size(), 2u);
    // The low rider shot, its spawner brings another bird and rider as the player rides on.
    EXPECT_GE(riders.size(), 2u);
    EXPECT_EQ(carriedSteps.size(), riders.size()) << "each bird carried its bandit";
    for (const auto& [bird, steps] : carriedSteps) EXPECT_GT(steps, 10) << bird;
    EXPECT_GE(ridersShot.size(), 1u) << "the low rider is shot off its bird";
    EXPECT_EQ(ridden, (std::set<int>{18, 37})) << "the moving and the circling platform";
}

}  // namespace
