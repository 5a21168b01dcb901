// Every cart of every level (each one there once the level's start-up has run), boarded where it
// stands and ridden in three ways: holding nothing (it runs off each rail's end and falls, through the
// rock under it where there is rock), jumping whenever it can, and jumping once a second with the jump
// held for the long arc. In every step he rides, the rider stays in his cart.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

struct Ride {
    const char* name;
    const char* rows;  // script rows, from the level's first step on
};

void PrintTo(const Ride& ride, std::ostream* os) {
    *os << ride.name;
}

const Ride kRides[] = {
    {"HoldingNothing", "0\n"},
    {"JumpingWheneverItCan", "from 0 every 2 tap jump 1 until 36000\n"},
    {"JumpingOnceASecond", "from 0 every 60 tap jump 30 until 36000\n"},
};

// The level's carts, in the order of their group.
std::vector<Thingy*> cartsOf(World& world) {
    std::vector<Thingy*> carts, group;
    world.collectGroup(ThingyGroup::Carts, group);
    for (Thingy* thingy : group)
        if (thingy->typeId == ThingyType::Minecart) carts.push_back(thingy);
    return carts;
}

class CartRides : public ::testing::TestWithParam<Ride> {};

TEST_P(CartRides, TheRiderStaysInHisCartInEveryStepHeRides) {
    Playthrough::Script ride;
    std::string error;
    ASSERT_TRUE(Playthrough::parseScript(GetParam().rows, ride, error)) << error;
    int carts = 0;
    for (const std::string& level : testkit::levelNames()) {
        SCOPED_TRACE(level);
        Playthrough::Script script;
        script.level = level;
        std::size_t count = 0;
        {
            testkit::HeadlessEngine engine{testkit::Workdir::Run};
            Playthrough::Run run(script);
            ASSERT_TRUE(run.step());
            count = cartsOf(*run.game().world).size();
        }
        for (std::size_t k = 0; k < count; ++k, ++carts) {
            SCOPED_TRACE(testing::Message() << "cart " << k);
            // Each cart from the level's start, as it stands there.
            testkit::HeadlessEngine engine{testkit::Workdir::Run};
            Playthrough::Run run(script);
            ASSERT_TRUE(run.step());
            World& world = *run.game().world;
            const Thingy* cart = cartsOf(world).at(k);
            PlayerStandard* player = testkit::onlyPlayer(world);
            ASSERT_NE(player, nullptr);
            const Quorvan::Vec3 at = cart->unit->position;
            player->teleport(at.x, at.y + 9.0f, at.z);
            for (int i = 0; i < 30 && player->stateIndex != PlayerStandard::kInCart; ++i)
                ASSERT_TRUE(run.step());
            ASSERT_EQ(player->stateIndex, PlayerStandard::kInCart) << "boarded from above";
            run.replaceRows(ride.rows);
            int ridden = 0;
            for (int i = 0; i < 60 * 60; ++i) {
                const float roll = player->rollAngle;
                if (!run.step() || testkit::onlyPlayer(world) != player ||
                    player->stateIndex != PlayerStandard::kInCart)
                    break;
                ++ridden;
                ASSERT_LE(testkit::riderOffHisSeat(*player, roll), 1e-3f)
                    << "step " << ridden << " of the ride, the cart at x " << cart->unit->position.x << ", y "
                    << cart->unit->position.y;
            }
            EXPECT_GE(ridden, 5 * 60) << "rode for five seconds at least";
        }
    }
    EXPECT_GT(carts, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryCart, CartRides, ::testing::ValuesIn(kRides),
                         [](const ::testing::TestParamInfo<Ride>& info) { return info.param.name; });

}  // namespace
