// The world as the game object owns it: made with the game, on the game's timer "game", and gone
// with it.
#include <gtest/gtest.h>

#include "engine/core/Timer.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(GameWorld, TheGameMakesItsWorldOnTheGameTimer) {
    testkit::HeadlessEngine engine;
    {
        Game game;
        ASSERT_NE(game.world, nullptr);
        EXPECT_EQ(game.world->gameTimer, Quorvan::TimerManager::instance()->getTimer("game"));
        EXPECT_EQ(game.world->levelScene, nullptr);
        EXPECT_EQ(game.world->groupCount, 10);
        // No session yet: nothing can be spawned.
        EXPECT_EQ(game.world->spawnThingy(ThingyType::Marker, "props/marker", {}, {}, 0), nullptr);
        game.world->clear();  // safe without a scene or a trail workspace
    }
    EXPECT_EQ(Game::instance(), nullptr);
}

}  // namespace
