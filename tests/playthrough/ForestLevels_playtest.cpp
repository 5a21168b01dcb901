// The forest and bridge levels on the harness, beyond their scripts reaching the end: level005's
// mushroom and cap platform carry the player over the thorn bed, level006's cannons fall and its
// platforms drop, level008's barrels are shot clear of its bridges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/level/Session.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

// level005's high road: the mushroom's big bounce lifts the player from the grass onto the first
// ledge, the mushroom-cap platform carries it across the thorn bed to the second, and the ducks on
// the way are shot; it reaches the end unhurt.
TEST(PlaythroughOfLevel005, TheMushroomBouncesThePlayerUpAndTheCapPlatformCarriesItOverTheThorns) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level005.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    float bounceTop = 0.0f;  // the highest the player rose after leaving the mushroom, before landing
    bool offTheMushroom = false;
    float capFrom = 1e9f, capTo = -1e9f;  // the x span ridden on the cap platform
    std::set<std::uint64_t> ducksShot, bunniesShot;
    while (run.step()) {
        std::vector<Thingy*> players, enemies;
        run.game().world->collectGroup(ThingyGroup::Players, players);
        ASSERT_EQ(players.size(), 1u);
        const PlayerStandard* p = testkit::asPlayerStandard(players[0]);
        ASSERT_NE(p, nullptr);
        const MovingPlatform* on = p->standingPlatform();
        if (on && on->typeId == ThingyType::BounceShroom) offTheMushroom = true;
        if (offTheMushroom && !on && p->stateIndex == PlayerStandard::kInAir)
            bounceTop = std::max(bounceTop, p->unit->position.y);
        if (offTheMushroom && p->stateIndex == PlayerStandard::kOnGround && !on) offTheMushroom = false;
        if (on && on->typeId == ThingyType::MovingPlatform) {
            capFrom = std::min(capFrom, p->unit->position.x);
            capTo = std::max(capTo, p->unit->position.x);
        }
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* e : enemies) {
            if (e->health > 0.0f) continue;
            if (e->typeId == ThingyType::EnemyDuck) ducksShot.insert(e->serial);
            if (e->typeId == ThingyType::EnemyBunny) bunniesShot.insert(e->serial);
        }
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(run.result().deaths, 0);
    EXPECT_GT(bounceTop, 65.0f) << "the big bounce clears the ledge at 55";
    EXPECT_LT(capFrom, 1560.0f);
    EXPECT_GT(capTo, 1630.0f) << "carried across the thorn bed";
    EXPECT_EQ(ducksShot.size(), 3u);
    // The bunnies that hop at the player are shot on the way or hop over it; none touches it.
    EXPECT_GE(bunniesShot.size(), 1u);
    std::vector<Thingy*> players;
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->health, 4.0f);
}

// level006's three fire-head cannons are shot down before the player passes them, and every
// falling platform of its two pits was stood on and has dropped behind the player.
TEST(PlaythroughOfLevel006, TheCannonsAreShotDownAndTheFallingPlatformsDropBehind) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level006.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    std::set<std::uint64_t> cannonsHit, cannonsLeft;
    while (run.step()) {
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        cannonsLeft.clear();
        for (const Thingy* t : enemies) {
            if (t->typeId != ThingyType::FireBallCannon) continue;
            cannonsLeft.insert(t->serial);
            if (t->health < 4.0f) cannonsHit.insert(t->serial);
        }
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(cannonsHit.size(), 3u);
    for (std::uint64_t cannon : cannonsHit)
        EXPECT_EQ(cannonsLeft.count(cannon), 0u) << "a cannon hit and left alive";
    std::vector<Thingy*> platforms;
    run.game().world->collectGroup(ThingyGroup::Platforms, platforms);
    int fallen = 0, falling = 0;
    for (const Thingy* t : platforms) {
        if (t->typeId != ThingyType::FallPlatform) continue;
        ++falling;
        if (t->unit->position.y < -20.0f) ++fallen;
    }
    EXPECT_EQ(falling, 17);
    EXPECT_EQ(fallen, falling) << "every falling platform was stood on and dropped";
    std::vector<Thingy*> players;
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->health, 4.0f);
}

// level008's barrels roll at the player and are shot ahead of it, each far enough from a bridge
// that its blast breaks none: the three bridges still stand when the player reaches the end,
// every falling platform it stood on has dropped behind it, and it is unhurt.
TEST(PlaythroughOfLevel008, TheBarrelsAreShotClearOfTheBridgesAndThePlatformsFallBehind) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level008.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    // The barrels of the last step, by serial, with where they were; one gone ahead of the player
    // burst there (a barrel that rolls away leaves behind it).
    std::vector<std::pair<std::uint64_t, float>> last;
    int burstAhead = 0;
    std::set<std::uint64_t> stoodOn;  // the falling platforms stood on
    int stoodOnInThirdPit = 0;
    while (run.step()) {
        std::vector<Thingy*> players, enemies;
        run.game().world->collectGroup(ThingyGroup::Players, players);
        ASSERT_EQ(players.size(), 1u);
        const float playerX = players[0]->unit->position.x;
        const PlayerStandard* p = testkit::asPlayerStandard(players[0]);
        ASSERT_NE(p, nullptr);
        const MovingPlatform* on = p->standingPlatform();
        if (on && on->typeId == ThingyType::FallPlatform && stoodOn.insert(on->serial).second &&
            on->unit->position.x > 1400.0f)
            ++stoodOnInThirdPit;
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        std::vector<std::pair<std::uint64_t, float>> now;
        for (const Thingy* t : enemies)
            if (t->typeId == ThingyType::EnemyBarrel) now.emplace_back(t->serial, t->unit->position.x);
        for (const auto& gone : last) {
            const bool stays =
                std::any_of(now.begin(), now.end(), [&](const auto& b) { return b.first == gone.first; });
            if (!stays && gone.second > playerX) ++burstAhead;
        }
        last = now;
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(burstAhead, 6) << "the six barrels shot (the seventh is jumped)";
    const TileMap& tiles = *run.game().session->tileMap;
    EXPECT_TRUE(tiles.destroyedNames.empty());
    const float bridges[][2] = {{220, 0}, {290, 0}, {1060, 10}, {1090, 10}, {1700, 30}, {1730, 30}};
    for (const auto& cell : bridges)
        EXPECT_NE(tiles.getTileAt(cell[0], cell[1], 0.0f, 0x100), nullptr) << "bridge at " << cell[0];
    std::vector<Thingy*> platforms;
    run.game().world->collectGroup(ThingyGroup::Platforms, platforms);
    for (const Thingy* t : platforms) {
        if (stoodOn.count(t->serial)) {
            EXPECT_LT(t->unit->position.y, -20.0f) << "stood on and never fell";
        }
    }
    EXPECT_GE(stoodOnInThirdPit, 3) << "one of each pair of stones over the third pit";
    EXPECT_GE(stoodOn.size() - stoodOnInThirdPit, 4u) << "both rows over the second pit";
    std::vector<Thingy*> players;
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->health, 4.0f);
}

}  // namespace
