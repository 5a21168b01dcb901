// What the hazard levels' playthroughs show beyond reaching their ends: in level012 the player waits
// while the first electric beam strikes the empty floor, passes every electric beam in its off part
// and then every rotating beam, and meets the robots and turrets on the floors between, never
// struck, walking over each turret while it lies sunk in the floor; in level016's fan hall the first
// fan carries the standing player and the last one holds the running player back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/enemies/ElecBeam.h"
#include "game/enemies/WindFan.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/MachineWatch.h"
#include "tests/support/PlaythroughKit.h"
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
    run.game().world->collectGroup(ThingyGroup::Players, players);
    return players.size() == 1 ? testkit::asPlayerStandard(players[0]) : nullptr;
}

TEST(PlaythroughOfLevel012, ThePlayerPassesTheBeamsInTheirOffPartsAndMeetsTheMachinesUnstruck) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(loaded("level012"));
    int stepsOnWhileWaiting = 0;
    std::set<int> rotatingHubs;  // the hubs (by x) of the rotating beams passed within their reach
    testkit::MachineWatch machines;
    while (run.step()) {
        const PlayerStandard* p = onlyPlayer(run);
        ASSERT_NE(p, nullptr);
        machines.look(*run.game().world, p);
        ASSERT_FLOAT_EQ(p->health, p->maxHealth) << "struck at step " << run.result().steps;
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (Thingy* e : enemies) {
            if (e && e->typeId == ThingyType::RotatingBeam &&
                std::abs(e->unit->position.x - p->unit->position.x) < 48.5f)
                rotatingHubs.insert(static_cast<int>(e->unit->position.x));
            if (!e || e->typeId != ThingyType::ElecBeam) continue;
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
    // A turret and a robot on the floor before the rotating beams and after them.
    std::map<int, int> kinds;
    for (const auto& [x, m] : machines.machines) kinds[x] = m.typeId;
    EXPECT_EQ(kinds, (std::map<int, int>{{560, ThingyType::Turret},
                                         {690, ThingyType::Robot1},
                                         {1400, ThingyType::Turret},
                                         {1540, ThingyType::Robot1}}));
    for (const auto& [x, m] : machines.machines) {
        EXPECT_TRUE(m.met()) << x;
        if (m.typeId == ThingyType::Robot1) {
            EXPECT_TRUE(m.charged) << x;
        }
        // The turrets lie sunk in the floor between volleys: the player walks over them, unshot.
        if (m.typeId == ThingyType::Turret) {
            EXPECT_TRUE(m.passed && !m.shotDown) << x;
        }
    }
}

// The fan hall at the end of level016: the first fan (in the wall under the ledge) blows toward +x,
// the last one toward -x. The speeds are measured on the floor, over steps held in one place of the
// hall and with one key state, once the player has had ten steps to take up its speed there.
TEST(PlaythroughOfLevel016, TheFansPushThePlayerAlongAndHoldItBack) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(loaded("level016"));
    struct Sample {
        float x;
        bool running;  // right held
        bool onFloor;
    };
    std::vector<Sample> samples;
    std::vector<float> fans;
    while (run.step()) {
        const PlayerStandard* p = onlyPlayer(run);
        ASSERT_NE(p, nullptr);
        const std::vector<int>& held = run.heldKeys();
        samples.push_back({p->unit->position.x, std::find(held.begin(), held.end(), 39) != held.end(),
                           p->stateIndex == PlayerStandard::kOnGround});
        if (fans.empty()) {
            std::vector<Thingy*> enemies;
            run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
            for (const Thingy* e : enemies)
                if (e && e->typeId == ThingyType::WindFan) fans.push_back(e->unit->position.x);
        }
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
    ASSERT_EQ(fans.size(), 2u);
    const float first = std::min(fans[0], fans[1]), last = std::max(fans[0], fans[1]);
    // The distance covered over `steps` steps from the first step at which the player has been on
    // the floor between lo and hi with that key state for ten steps, and stays so to the window's end.
    const auto covered = [&](bool running, float lo, float hi, int steps) {
        const auto holds = [&](size_t i) {
            const Sample& s = samples[i];
            return s.running == running && s.onFloor && s.x > lo && s.x < hi;
        };
        for (size_t start = 10; start + steps < samples.size(); ++start) {
            bool all = true;
            for (size_t i = start - 10; i <= start + steps && all; ++i) all = holds(i);
            if (all) return samples[start + steps].x - samples[start].x;
        }
        ADD_FAILURE() << "no such stretch: running " << running << " between " << lo << " and " << hi;
        return 0.0f;
    };
    const float reach = WindFan::kReach;
    EXPECT_NEAR(covered(false, first, first + 0.9f * reach, 30), 25.0f * 30 / 60, 0.5f);  // carried
    EXPECT_NEAR(covered(true, first, first + 0.9f * reach, 15), 70.0f * 15 / 60, 0.5f);   // with it
    EXPECT_NEAR(covered(true, first + reach, last - reach, 15), 45.0f * 15 / 60, 0.5f);   // between
    EXPECT_NEAR(covered(true, last - 0.9f * reach, last, 15), 20.0f * 15 / 60, 0.5f);     // against
}

}  // namespace
