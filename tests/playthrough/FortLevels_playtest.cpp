// What the fort levels' playthroughs show on the way to their ends: in level010 every hatch bandit
// pops up and is shot, every window bandit is shot and every rotating turret is shot down, and every
// robot charges and every block turret comes and is shot down or left behind; in
// level011 every cannon is shot down, the robot heads drop their bombs, and the medusa heads weave
// through their corridors, slipping in front of the roofs they meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/enemies/HatchBandit.h"
#include "game/enemies/MedusaHead.h"
#include "game/enemies/WindowBandit.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/MachineWatch.h"
#include "tests/support/ScriptedLevel.h"

namespace {

using FortLevel = testkit::ScriptedLevel;

// The lowest health seen per object, by the x it stands at: 0 or less once it is shot down.
void noteLowestHealth(std::map<int, float>& lowest, const Thingy& t) {
    auto [it, fresh] = lowest.emplace(static_cast<int>(t.unit->position.x), t.health);
    if (!fresh) it->second = std::min(it->second, t.health);
}

TEST(FortLevels, Level010ShootsEveryBanditAndTurretAndMeetsEveryMachine) {
    FortLevel level("level010");
    std::set<int> hatchesUp, hatchesDown, windowsDown;
    std::map<int, float> turrets;
    testkit::MachineWatch machines;
    while (level.run->step()) {
        machines.look(*level.run->game().world, level.player());
        for (Thingy* t : level.group(ThingyGroup::Enemies)) {
            const int x = static_cast<int>(t->unit->position.x);
            if (t->typeId == ThingyType::HatchBandit) {
                const auto* hatch = static_cast<const HatchBandit*>(t);
                if (hatch->mode == HatchBandit::kUp) hatchesUp.insert(x);
                if (hatch->mode == HatchBandit::kDying) hatchesDown.insert(x);
            } else if (t->typeId == ThingyType::WindowBandit &&
                       static_cast<const WindowBandit*>(t)->mode == WindowBandit::kDying) {
                windowsDown.insert(x);
            } else if (t->typeId == ThingyType::RotatingTurret) {
                noteLowestHealth(turrets, *t);
            }
        }
    }
    level.expectEndAlive();
    const std::set<int> hatches{150, 450, 960, 1130, 1470};
    EXPECT_EQ(hatchesUp, hatches);
    EXPECT_EQ(hatchesDown, hatches);
    EXPECT_EQ(windowsDown, (std::set<int>{240, 700, 1060, 1320, 1560}));
    ASSERT_EQ(turrets.size(), 3u);
    for (int x : {520, 800, 1420}) EXPECT_LE(turrets[x], 0.0f) << x;
    // Two robots on the floors of the start and the yard, a turret hanging from the gallery over the
    // rampart and two on the floors past the first pit and before the second.
    std::map<int, int> kinds;
    for (const auto& [x, m] : machines.machines) kinds[x] = m.typeId;
    EXPECT_EQ(kinds, (std::map<int, int>{{270, ThingyType::Robot1},
                                         {430, ThingyType::Turret},
                                         {610, ThingyType::Turret},
                                         {880, ThingyType::Turret},
                                         {1180, ThingyType::Robot1}}));
    for (const auto& [x, m] : machines.machines) {
        EXPECT_TRUE(m.met()) << x;
        if (m.typeId == ThingyType::Robot1) {
            EXPECT_TRUE(m.charged) << x;
        }
    }
}

TEST(FortLevels, Level011ShootsTheCannonsPastTheBombsAndTheWeavingHeads) {
    FortLevel level("level011");
    std::map<int, float> cannons;
    bool bombs = false;
    std::map<int, std::pair<float, float>> weave;  // per medusa head (by its start x): lowest, highest
    std::set<int> inFront;                         // medusa heads seen out of the tile plane
    while (level.run->step()) {
        for (Thingy* t : level.group(ThingyGroup::Enemies)) {
            if (t->typeId == ThingyType::FireBallCannon) noteLowestHealth(cannons, *t);
            bombs = bombs || t->typeId == ThingyType::FlyingRobotHeadBomb;
            if (t->typeId != ThingyType::MedusaHead) continue;
            const auto* head = static_cast<const MedusaHead*>(t);
            const int x = static_cast<int>(head->startPosition.x);
            const float y = t->unit->position.y;
            auto [it, fresh] = weave.emplace(x, std::pair{y, y});
            it->second = {std::min(it->second.first, y), std::max(it->second.second, y)};
            if (t->unit->position.z > 8.0f) inFront.insert(x);
        }
    }
    level.expectEndAlive();
    ASSERT_EQ(cannons.size(), 4u);
    for (int x : {230, 480, 1090, 1570}) EXPECT_LE(cannons[x], 0.0f) << x;
    EXPECT_TRUE(bombs);
    EXPECT_EQ(weave.size(), 6u);
    for (const auto& [x, range] : weave) EXPECT_GT(range.second - range.first, 20.0f) << x;
    EXPECT_FALSE(inFront.empty());
}

}  // namespace
