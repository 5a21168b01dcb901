// level002's script plays the tiles1 level to its stage clear: the player stands on every platform
// kind on the way (falling, moving, mushroom, circling), passes the door that the guard's death
// opens, meets bandits in every mode, passes over the goombas in the pits, shoots down the turret on
// the ledge, and arrives alive.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/Goomba.h"
#include "game/enemies/RotatingTurret.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

TEST(PlaythroughOfLevel002, ThePlayerRidesEveryPlatformKindPastTheBanditsToTheStageClearAlive) {
    const Playthrough::Script script = testkit::playthroughScript("level002");
    ASSERT_FALSE(script.rows.empty());
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    World& world = *run.game().world;
    const auto player = [&world] { return testkit::onlyPlayer(world); };

    std::set<int> ridden;       // platform type ids stood on
    std::set<int> banditModes;  // modes the bandits were seen in
    float furthestX = -1e9f;
    std::map<std::uint64_t, std::set<int>> goombaFacings;  // by goomba: the ways it walked
    std::set<std::uint64_t> turretsShot, bulletsSeen;
    int turretBullets = 0;  // bullets first seen just past a turret's muzzle
    while (run.step()) {
        const PlayerStandard* p = player();
        ASSERT_NE(p, nullptr) << "step " << run.result().steps;
        if (const Thingy* platform = world.resolve(p->platform)) ridden.insert(platform->typeId);
        furthestX = std::max(furthestX, p->unit->position.x);
        std::vector<Thingy*> enemies;
        world.collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* e : enemies) {
            if (e->typeId == ThingyType::Bandit1) banditModes.insert(static_cast<const Bandit1*>(e)->mode);
            if (const auto* goomba = dynamic_cast<const Goomba*>(e))
                goombaFacings[e->serial].insert(goomba->facing);
            if (dynamic_cast<const RotatingTurret*>(e) && e->health <= 0.0f) turretsShot.insert(e->serial);
        }
        std::vector<Thingy*> bullets;
        world.collectGroup(ThingyGroup::Bullets, bullets);
        for (const Thingy* b : bullets) {
            if (b->typeId != ThingyType::Bullet || !bulletsSeen.insert(b->serial).second) continue;
            for (const Thingy* e : enemies)
                if (dynamic_cast<const RotatingTurret*>(e) &&
                    Quorvan::vec3Length(b->unit->position - e->unit->position) < 20.0f)
                    ++turretBullets;
        }
    }

    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu) << result.describe();
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    EXPECT_EQ(ridden, (std::set<int>{18, 37, 45, 46}));
    for (int mode : {Bandit1::kStand, Bandit1::kCrouch, Bandit1::kCover, Bandit1::kRun, Bandit1::kDynamite,
                     Bandit1::kJumpAttack, Bandit1::kFall, Bandit1::kHang, Bandit1::kDying})
        EXPECT_TRUE(banditModes.count(mode)) << "mode " << mode;
    const PlayerStandard* p = player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->dying);
    EXPECT_GT(p->health, 0.0f);
    EXPECT_GT(furthestX, 1440.0f);  // at the end box, past the door at 270 and every pit
    // The goombas in the pits walked both ways, turning at the walls and the falling platforms; the
    // turret on the ledge fired its pairs until the player shot it down.
    EXPECT_GE(goombaFacings.size(), 4u);
    for (const auto& [serial, facings] : goombaFacings) EXPECT_EQ(facings.size(), 2u) << "goomba " << serial;
    EXPECT_EQ(turretsShot.size(), 1u);
    EXPECT_GE(turretBullets, 2);
}

}  // namespace
