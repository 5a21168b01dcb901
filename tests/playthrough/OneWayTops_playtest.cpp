// Every one-way top of every level (a ledge, a plank, a ladder's top) at the step lengths the main
// loop gives: frames of 16 and 17 ms, of 22 and 23 ms, and frames of 100 ms on a machine too slow for
// them, which the loop plays as three steps of 1/30 s. The running player stood on each top in turn
// and struck there by a shot from either side, which knocks him up and back so that he comes down
// onto it hurt: he never drops through a top that still lies under one of his feet.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Timer.h"
#include "engine/math/Math.h"
#include "engine/scene/Unit.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

using Quorvan::Vec3;

constexpr int kFloorTiles = kTileSolid | kTileLadderTop;

// Each frame rate is a row.
class OneWayTopsOfTheLevels : public ::testing::TestWithParam<int> {};

TEST_P(OneWayTopsOfTheLevels, AHurtPlayerNeverDropsThroughOneAtAnyStepLength) {
    const int framesPerSecond = GetParam();
    SCOPED_TRACE(testing::Message() << framesPerSecond << " frames a second");
    // A frame plays 1 / framesPerSecond s of game time, three steps of 1/30 s at 10.
    const auto seconds = [framesPerSecond](float s) { return static_cast<int>(s * framesPerSecond); };
    int tops = 0;
    for (int level = 0; level < 20; ++level) {
        char name[24];
        std::snprintf(name, sizeof(name), "level%03d", level);
        SCOPED_TRACE(name);
        testkit::HeadlessEngine engine{testkit::Workdir::Run};
        Playthrough::Script script;
        script.level = name;
        script.stepLimit = 1000000;
        Playthrough::Options options;
        options.stepsPerSecond = framesPerSecond;
        options.stopAtDeath = false;  // knocked off an end into a pit, he comes back with the restart
        Playthrough::Run run(script, options);
        // Past the intros, which drive him and hand him back.
        for (int i = 0; i < seconds(15.0f); ++i) ASSERT_TRUE(run.step());
        Game& game = run.game();
        const TileMap& map = *game.session->tileMap;
        GameCamera& camera = *game.session->gameCamera;
        // Bounds far out, so that he may stand anywhere in the level.
        const auto frame = [&] {
            camera.boundsMin = Vec3{-1e5f, -1e5f, -1e5f};
            camera.boundsMax = Vec3{1e5f, 1e5f, 1e5f};
            return run.step();
        };
        for (int ix = 0; ix < map.width; ++ix) {
            const float x = map.originX + 10.0f * static_cast<float>(ix);
            for (int iy = 0; iy + 2 < map.height; ++iy) {
                const float y = map.originY + 10.0f * static_cast<float>(iy);
                // A one-way top he stands on whole: nothing in the two cells over it.
                const TileDef* floor = map.getTileAt(x, y, 0.0f, kFloorTiles);
                if (!floor || floor->type != kTileLadderTop ||
                    map.getTileAt(x, y + 10.0f, 0.0f, kFloorTiles) ||
                    map.getTileAt(x, y + 20.0f, 0.0f, kTileSolid))
                    continue;
                ++tops;
                const float top = floor->position.y + 10.0f * floor->size.y - 5.0f;
                for (const float side : {-1.0f, 1.0f}) {
                    SCOPED_TRACE(testing::Message()
                                 << "the top " << top << " at x " << x << ", struck from " << side);
                    PlayerStandard* player = testkit::onlyPlayer(*game.world);
                    ASSERT_NE(player, nullptr);
                    player->teleport(x, top - 0.01f, 0.0f);
                    for (int f = 0; f < seconds(0.2f); ++f) {
                        player->hitFlash = 1.0f;  // out of every other hit until the shot's
                        ASSERT_TRUE(frame());
                    }
                    ASSERT_EQ(player->stateIndex, PlayerStandard::kOnGround);
                    ASSERT_NEAR(player->unit->position.y, top - 0.01f, 0.05f);
                    player->hitFlash = 0.0f;
                    // A shot at his chest moving into him, which strikes him in its first update, in
                    // the step before his own as every enemy's strike comes.
                    Quorvan::Quat turn;
                    if (side > 0.0f) Quorvan::quatFromAxisAngle(turn, Quorvan::kPi, Vec3{0, 0, 1});
                    game.world->spawnThingy(ThingyType::Bullet, "bullet",
                                            player->unit->position + Vec3{2.0f * side, 12, 0}, turn, 0);
                    bool hurt = false;
                    for (int f = 0; f < seconds(1.5f); ++f) {
                        ASSERT_TRUE(frame());
                        if (testkit::onlyPlayer(*game.world) != player) break;  // died, restarting
                        hurt = hurt || player->stateIndex == PlayerStandard::kHurt;
                        const Vec3 feet = player->unit->position;
                        if (feet.y >= top - 0.5f) continue;
                        // Below the top: fallen off its end, or through it where it still lies under a
                        // foot (the collision's three feet probes).
                        bool overTheTop = false;
                        for (const float dx : {-4.5f, 0.0f, 4.5f})
                            overTheTop =
                                overTheTop || map.getTileAt(feet.x + dx, top - 1.0f, 0.0f, kFloorTiles);
                        EXPECT_FALSE(overTheTop)
                            << "dropped through it: feet at " << feet.x << ", " << feet.y;
                        break;
                    }
                    EXPECT_TRUE(hurt);
                    while (!testkit::onlyPlayer(*game.world)) ASSERT_TRUE(frame());
                }
            }
        }
    }
    // level000's ledge and ladder's top, level003's plank and the other levels' ledges and tops.
    EXPECT_GE(tops, 87);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, OneWayTopsOfTheLevels, ::testing::Values(60, 45, 10),
                         [](const auto& info) { return std::to_string(info.param) + "FramesASecond"; });

}  // namespace
