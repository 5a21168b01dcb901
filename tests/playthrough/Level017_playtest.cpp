// level017 on the harness: the script shoots both rotating turrets down, pushes the first log to the
// wall's foot and climbs over the wall from it, rides the log that spins toward it and pushes the
// last log away until it is gone, and reaches the stage clear without a scratch from a ball, a turret
// or its shots; a player walking on over the first log at the wall drops into the gap beside it, not
// into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/CylinderPlatform.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScript = std::string(QV_SOURCE_DIR) + "/tests/playthrough/level017.script";

TEST(PlaythroughOfLevel017, TheTurretsFallTheLogsCarryThePlayerOverTheWallAndAlongUnhurt) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScript, script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    World& world = *run.game().world;
    std::set<std::uint64_t> turretsShot;
    std::set<std::uint64_t> logsRidden;  // the rolling logs stood on, and the spinning one
    bool rodeTheSpinner = false;
    float pushedLogX = 0.0f;  // the farthest the first log was pushed along from its start
    bool lastLogSeen = false;
    float highest = 0.0f;
    while (run.step()) {
        const int step = run.result().steps;
        std::vector<Thingy*> players;
        world.collectGroup(ThingyGroup::Players, players);
        ASSERT_EQ(players.size(), 1u);
        const PlayerStandard* p = testkit::asPlayerStandard(players[0]);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->health, 4.0f) << "struck at step " << step;
        highest = std::max(highest, p->unit->position.y);
        std::vector<Thingy*> enemies;
        world.collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* e : enemies)
            if (e && e->typeId == ThingyType::RotatingTurret && e->dead && e->health <= 0.0f)
                turretsShot.insert(e->serial);
        if (const auto* log = dynamic_cast<const CylinderPlatform*>(world.resolve(p->platform))) {
            logsRidden.insert(log->serial);
            rodeTheSpinner = rodeTheSpinner || !log->rolling;
        }
        std::vector<Thingy*> platforms;
        world.collectGroup(ThingyGroup::Platforms, platforms);
        for (const Thingy* t : platforms) {
            const auto* log = dynamic_cast<const CylinderPlatform*>(t);
            if (log && log->origin.x == 1190.0f) pushedLogX = std::max(pushedLogX, log->unit->position.x);
            lastLogSeen = lastLogSeen || (log && log->origin.x == 1770.0f);
        }
    }
    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu) << result.describe();
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(turretsShot.size(), 2u);
    EXPECT_NEAR(pushedLogX, 1350.0f, 1.0f) << "stopped one radius from the wall";
    EXPECT_GT(highest, 60.0f) << "over the wall from the log";
    EXPECT_TRUE(rodeTheSpinner);
    EXPECT_EQ(logsRidden.size(), 2u);
    // The last log, pushed away, has rolled its distance and is gone.
    std::vector<Thingy*> platforms;
    world.collectGroup(ThingyGroup::Platforms, platforms);
    EXPECT_TRUE(lastLogSeen);
    std::erase(platforms, nullptr);
    for (const Thingy* t : platforms) EXPECT_NE(static_cast<const CylinderPlatform*>(t)->origin.x, 1770.0f);
}

// From the log the script pushed to the wall's foot, the player walks on over its top toward the
// wall: the log rolls back under his feet, he drops into the gap it opens and stands on the floor
// between it and the wall, touching the log as a caught box does (its centre 3 from the wall's face,
// 1.5 of its 9 across the log) instead of wedged half inside it.
TEST(PlaythroughOfLevel017, APlayerDroppingBetweenTheLogAndTheWallStandsBesideTheLog) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScript, script, error)) << error;
    // The script's rows until it stands on the log at the wall, then right for 16 steps, then nothing.
    constexpr int kOnTheLog = 2589;
    std::erase_if(script.rows, [](const Playthrough::Row& row) { return row.step >= kOnTheLog; });
    script.rows.push_back({kOnTheLog, {Playthrough::keyCode("right")}});
    script.rows.push_back({kOnTheLog + 16, {}});
    script.stepLimit = kOnTheLog + 150;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    World& world = *run.game().world;
    run.play();
    ASSERT_EQ(run.result().stop, Playthrough::Stop::StepLimit) << run.result().describe();
    std::vector<Thingy*> players, platforms;
    world.collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    const Quorvan::Vec3 feet = players[0]->unit->position;
    const CylinderPlatform* log = nullptr;
    world.collectGroup(ThingyGroup::Platforms, platforms);
    for (const Thingy* t : platforms)
        if (const auto* l = dynamic_cast<const CylinderPlatform*>(t); l && l->origin.x == 1190.0f) log = l;
    ASSERT_NE(log, nullptr);
    EXPECT_NEAR(feet.y, 5.0f, 0.05f) << "on the floor";
    EXPECT_GT(feet.x, log->unit->position.x) << "between the log and the wall";
    // How far the player's box (4.5 to each side, 18 up from the feet) reaches into the log's circle.
    const Quorvan::Vec3 c = log->unit->position;
    const float qx = std::clamp(c.x, feet.x - 4.5f, feet.x + 4.5f),
                qy = std::clamp(c.y, feet.y, feet.y + 18.0f);
    const float depth = log->radius - std::sqrt((qx - c.x) * (qx - c.x) + (qy - c.y) * (qy - c.y));
    EXPECT_LE(depth, 1.5f + 1e-3f) << "the log at " << c.x << ", the player at " << feet.x;
}

}  // namespace
