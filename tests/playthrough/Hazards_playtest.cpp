// What the hazard levels' playthroughs show beyond reaching their ends: in level012 the player waits
// while the first electric beam strikes the empty floor, passes every electric beam in its off part
// and then every rotating beam, never struck; in level016 the first fan carries the standing player
// and the last one holds the running player back.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/enemies/ElecBeam.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

Playthrough::Script loaded(const std::string& name) {
    Playthrough::Script script;
    std::string error;
    EXPECT_TRUE(Playthrough::loadScript(kScriptFolder + "/" + name + ".script", script, error)) << error;
    return script;
}

PlayerStandard* onlyPlayer(Playthrough::Run& run) {
    std::vector<Thingy*> players;
    run.game().world->collectGroup(0, players);
    return players.size() == 1 ? static_cast<PlayerStandard*>(players[0]) : nullptr;
}

TEST(PlaythroughOfLevel012, ThePlayerPassesTheElectricBeamsInTheirOffPartsAndTheRotatingBeamsUnstruck) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(loaded("level012"));
    int stepsOnWhileWaiting = 0;
    std::set<int> rotatingHubs;  // the hubs (by x) of the rotating beams passed within their reach
    while (run.step()) {
        const PlayerStandard* p = onlyPlayer(run);
        ASSERT_NE(p, nullptr);
        ASSERT_FLOAT_EQ(p->health, p->maxHealth) << "struck at step " << run.result().steps;
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(2, enemies);
        for (Thingy* e : enemies) {
            if (e && e->typeId == 14 && std::abs(e->unit->position.x - p->unit->position.x) < 48.5f)
                rotatingHubs.insert(static_cast<int>(e->unit->position.x));
            if (!e || e->typeId != 16) continue;
            const auto* beam = static_cast<const ElecBeam*>(e);
            const float x = p->unit->position.x;
            // Never inside a beam's reach while it is on.
            if (beam->isOn) {
                EXPECT_FALSE(x > beam->beamMin.x - 5 && x < beam->beamMax.x + 5) << x;
            }
            if (beam->isOn && x < beam->beamMin.x && beam->beamMin.x - x < 15) ++stepsOnWhileWaiting;
        }
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
    EXPECT_GT(stepsOnWhileWaiting, 60);  // it waited out the first beam's 1.2 s on part beside it
    EXPECT_EQ(rotatingHubs, (std::set<int>{780, 930, 1080, 1230}));
}

TEST(PlaythroughOfLevel016, TheFansPushThePlayerAlongAndHoldItBack) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(loaded("level016"));
    float startX = 0, standingX = 0;
    std::vector<float> xs;
    while (run.step()) {
        const PlayerStandard* p = onlyPlayer(run);
        ASSERT_NE(p, nullptr);
        xs.push_back(p->unit->position.x);
        if (run.result().steps == 15) startX = p->unit->position.x;
        if (run.result().steps == 60) standingX = p->unit->position.x;
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
    ASSERT_GT(xs.size(), 460u);
    EXPECT_NEAR(standingX - startX, 25.0f * 45 / 60, 0.5f);  // carried while no key is held
    EXPECT_NEAR(xs[90] - xs[75], 70.0f * 15 / 60, 0.5f);     // running with the wind
    EXPECT_NEAR(xs[200] - xs[185], 45.0f * 15 / 60, 0.5f);   // between the columns
    EXPECT_NEAR(xs[450] - xs[435], 20.0f * 15 / 60, 0.5f);   // against the last fan's wind
}

}  // namespace
