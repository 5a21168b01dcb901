// The levels that have bats, level000 and level003, at each window shape, with the running player
// stood in turn on every floor column of them (the ground, the roofs and crates, level000's ledge and
// its ladder's top, level003's plank), a share of a level's columns in each row, and a flock of bats
// woken about him: no awake bat, the levels' own among them, is drawn sunk into the floor he stands on
// once it has been clear above it, and each of the flock comes back within reach of its target, 15 of
// the point 10 above his feet, in the last three seconds of six.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/enemies/EnemyBat.h"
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
#include "tests/support/WindowShapes.h"
#include "tools/playthrough/Playthrough.h"

namespace {

using Quorvan::Vec3;

// A share of a level's stretch: level000's first stretch, where its bounds start (its ledge and ladder
// among it); level003 short of the player box at its end that opens the stage clear. Each row stands
// him on one share of the stretch's spots, in their order, in a run of its own.
struct Stretch {
    const char* name;
    float lastX;
    int spots;  // at least
    int part, parts;
};

void PrintTo(const Stretch& level, std::ostream* os) {
    *os << level.name << ", part " << level.part + 1 << " of " << level.parts;
}

std::vector<Stretch> stretches() {
    std::vector<Stretch> all;
    for (const Stretch level :
         {Stretch{"level000", 520.0f, 80, 0, 12}, Stretch{"level003", 1350.0f, 100, 0, 16}})
        for (int part = 0; part < level.parts; ++part) {
            all.push_back(level);
            all.back().part = part;
        }
    return all;
}

class BatsOverTheLevelsFloors : public ::testing::TestWithParam<std::tuple<testkit::WindowShape, Stretch>> {};

TEST_P(BatsOverTheLevelsFloors, NoWokenBatSinksIntoTheFloorThePlayerStandsOnAndEachComesBackToHim) {
    constexpr int kFloorTiles = kTileSolid | kTileLadderTop;
    constexpr int kSteps = 6 * 60;
    constexpr int kReachedBy = kSteps - 3 * 60;
    // From his feet, each within 80 so that it wakes in the first step.
    const Vec3 flock[] = {{0, 40, 0},   {20, 50, 0}, {-25, 45, 0}, {45, 30, 0},
                          {-50, 35, 0}, {10, 70, 0}, {-35, 20, 0}, {60, 15, 0}};
    const testkit::WindowShape shape = std::get<0>(GetParam());
    const Stretch& level = std::get<1>(GetParam());
    testkit::HeadlessEngine engine{testkit::Workdir::Run, shape.width, shape.height};
    Playthrough::Script script;
    script.level = level.name;
    script.stepLimit = 1000000;
    Playthrough::Run run(script);
    // Past level000's intro, which runs him in and hands him back.
    for (int i = 0; i < 700; ++i) ASSERT_TRUE(run.step());
    World& world = *run.game().world;
    const TileMap& map = *run.game().session->tileMap;
    const GameCamera& camera = *run.game().session->gameCamera;
    PlayerStandard* player = testkit::onlyPlayer(world);
    ASSERT_NE(player, nullptr);
    // Every spot of the stretch, column by column.
    struct Spot {
        float x, y;
        const TileDef* floor;
    };
    std::vector<Spot> stretch;
    std::set<std::string> floorsStoodOn;
    for (int ix = 0; ix < map.width; ++ix) {
        const float x = map.originX + 10.0f * static_cast<float>(ix);
        if (x < camera.boundsMin.x + 20.0f || x > std::min(camera.boundsMax.x, level.lastX) - 20.0f) continue;
        for (int iy = 0; iy + 2 < map.height; ++iy) {
            const float y = map.originY + 10.0f * static_cast<float>(iy);
            // A top he stands on whole: nothing in the two cells over it, nothing deadly in it.
            const TileDef* floor = map.getTileAt(x, y, 0.0f, kFloorTiles);
            if (!floor || (floor->type & kTileDeadly) || map.getTileAt(x, y + 10.0f, 0.0f, kFloorTiles) ||
                map.getTileAt(x, y + 20.0f, 0.0f, kTileSolid))
                continue;
            stretch.push_back({x, y, floor});
            floorsStoodOn.insert(floor->name);
        }
    }
    const std::size_t first =
        stretch.size() * static_cast<std::size_t>(level.part) / static_cast<std::size_t>(level.parts);
    const std::size_t end =
        stretch.size() * static_cast<std::size_t>(level.part + 1) / static_cast<std::size_t>(level.parts);
    for (std::size_t spot = first; spot < end; ++spot) {
        const float x = stretch[spot].x, y = stretch[spot].y;
        const TileDef* floor = stretch[spot].floor;
        SCOPED_TRACE(testing::Message() << "standing on " << floor->name << " at x " << x << ", y " << y + 5);
        const float feet = y + 4.99f;  // where his feet rest on it
        player->teleport(x, feet, 0.0f);
        for (int i = 0; i < 10; ++i) {
            player->hitFlash = 1.0f;  // never hurt, so he stays where he stands
            ASSERT_TRUE(run.step());
        }
        ASSERT_EQ(player->stateIndex, PlayerStandard::kOnGround);
        ASSERT_NEAR(player->unit->position.y, feet, 0.05f);
        std::vector<Thingy*> bats;
        std::vector<Vec3> from;
        for (const Vec3& offset : flock) {
            const Vec3 at = player->unit->position + offset;
            if (map.getTileAt(at.x, at.y, 0.0f, kTileAny)) continue;
            bats.push_back(world.spawnThingy(ThingyType::EnemyBat, "enemies/bat", at, Quorvan::Quat{}));
            from.push_back(offset);
        }
        // By bat: how deep its drawn body came into his floor once it had been clear above it,
        // and whether it was clear above it since it came over it.
        struct Watch {
            float deepest = 0.0f;
            bool overFloor = false;
        };
        std::map<std::uint64_t, Watch> watches;
        std::vector<int> lastReached(bats.size(), -1);
        for (int i = 0; i < kSteps; ++i) {
            player->hitFlash = 1.0f;
            ASSERT_TRUE(run.step());
            const testkit::PlayersFloor under = testkit::playersFloor(*player, map);
            const Vec3 target = player->unit->position + Vec3{0, 10, 0};
            for (std::size_t k = 0; k < bats.size(); ++k) {
                const Vec3 at = bats[k]->unit->position;
                if (std::hypot(at.x - target.x, at.y - target.y) <= 15.0f) lastReached[k] = i;
            }
            std::vector<Thingy*> enemies;
            world.collectGroup(ThingyGroup::Enemies, enemies);
            for (Thingy* e : enemies) {
                if (!e || e->typeId != ThingyType::EnemyBat || static_cast<const EnemyBat*>(e)->sleeping)
                    continue;
                Watch& w = watches[e->serial];
                float depth = 0.0f;
                if (!testkit::batOverPlayersFloor(*e, under, map, Quorvan::gManagers->renderer->updateCounter,
                                                  depth)) {
                    w.overFloor = false;
                    continue;
                }
                w.overFloor = w.overFloor || e->unit->position.y - under.top >= 2.5f;
                if (w.overFloor) w.deepest = std::max(w.deepest, depth);
            }
        }
        for (const auto& [serial, w] : watches)
            EXPECT_LE(w.deepest, 0.05f) << "bat " << serial << " drawn sunk into the floor he stands on";
        for (std::size_t k = 0; k < bats.size(); ++k) {
            EXPECT_GE(lastReached[k], kReachedBy)
                << "bat from (" << from[k].x << ", " << from[k].y
                << ") out of reach of its target for the last three seconds";
            bats[k]->dead = true;
        }
    }
    EXPECT_GE(static_cast<int>(stretch.size()), level.spots);
    if (std::string(level.name) == "level000") {
        EXPECT_TRUE(floorsStoodOn.count("tiles/area1/ledge") && floorsStoodOn.count("tiles/area1/laddertop"));
    } else {
        EXPECT_TRUE(floorsStoodOn.count("tiles/tiles2/plank"));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, BatsOverTheLevelsFloors,
                         ::testing::Combine(::testing::ValuesIn(testkit::kWindowShapes),
                                            ::testing::ValuesIn(stretches())),
                         [](const auto& info) {
                             const Stretch& level = std::get<1>(info.param);
                             return std::string(level.name) + "_part" + std::to_string(level.part + 1) +
                                    "of" + std::to_string(level.parts) + "_" + std::get<0>(info.param).name;
                         });

}  // namespace
