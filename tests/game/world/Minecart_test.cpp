// The mine cart, and the factory's lines for the rails, carts, ladders, cart bandits and train
// scenery: each id makes its class in its group.
#include "game/world/Minecart.h"

#include <gtest/gtest.h>

#include "engine/scene/Unit.h"
#include "game/enemies/MinecartBandit.h"
#include "game/world/MovingLadder.h"
#include "game/world/RailThingy.h"
#include "game/world/ThingyType.h"
#include "game/world/TrainEnvThingy.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"

namespace {

// Walks a table of ids in one shared bed, spawning each and checking its dynamic type, its group
// and the id it carries.
TEST(Minecart, TheFactoryMakesEachClassInItsGroup) {
    testkit::LevelBed bed;
    struct Case {
        int id;
        int group;
        // A plain function pointer is enough because the lambdas below capture nothing; each row
        // brings its own dynamic_cast, which would also accept a class derived from the one named.
        bool (*isClass)(Thingy*);
    };
    const Case cases[] = {
        {ThingyType::TrainEnvThingy, ThingyGroup::TrainScenery,
         [](Thingy* t) { return dynamic_cast<TrainEnvThingy*>(t) != nullptr; }},
        {ThingyType::MovingLadder, ThingyGroup::Carts,
         [](Thingy* t) { return dynamic_cast<MovingLadder*>(t) != nullptr; }},
        {ThingyType::Minecart, ThingyGroup::Carts,
         [](Thingy* t) { return dynamic_cast<Minecart*>(t) != nullptr; }},
        {ThingyType::RailThingy, ThingyGroup::Rails,
         [](Thingy* t) { return dynamic_cast<RailThingy*>(t) != nullptr; }},
        {ThingyType::MinecartBandit, ThingyGroup::Enemies,
         [](Thingy* t) { return dynamic_cast<MinecartBandit*>(t) != nullptr; }},
    };
    for (const Case& c : cases) {
        Thingy* thingy = bed.spawn(c.id, "minecart", {});
        // Must stop the test here on null, since the checks below dereference the pointer; those
        // only record a failure, so the remaining rows still run.
        ASSERT_NE(thingy, nullptr) << c.id;
        EXPECT_TRUE(c.isClass(thingy)) << c.id;
        EXPECT_EQ(thingy->group, c.group) << c.id;
        EXPECT_EQ(thingy->typeId, c.id);
    }
}

TEST(Minecart, IsNeverStruckAndDoesNothingOfItsOwn) {
    testkit::LevelBed bed;
    Thingy* cart = bed.spawn(ThingyType::Minecart, "minecart", {10, 20, 0});
    EXPECT_TRUE(cart->unit->visible);
    // The corners span x 0 to 20 and y 10 to 30, with the cart's position (10, 20) at the centre,
    // so the 0 does not come from aiming elsewhere.
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Carts, nullptr, {0, 10, 0}, {20, 30, 0}, 1, 0, {}, true), 0);
    EXPECT_FLOAT_EQ(cart->hitFlash, -1.0f);
    // Half a second in steps of a thirtieth is about 15 updates, enough for any drift to show in
    // the position.
    bed.run(0.5f, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(cart->unit->position.x, 10.0f);
    EXPECT_FLOAT_EQ(cart->unit->position.y, 20.0f);
}

}  // namespace
