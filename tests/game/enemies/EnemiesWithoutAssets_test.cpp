// The horse bandits, the machines and every boss on a unit without a skeleton (a mesh without a
// file), in a folder without effect or sound files: 10 s of updates beside a player, shots, the kill
// and the removal, run under AddressSanitizer in CI. No bone, animation or effect they ask for exists;
// none of it may be read or written out of bounds, and the kept effects (the boss's casings, the
// robot's dust) must stay valid while the scene has nothing to show of them.
#include <gtest/gtest.h>

#include "engine/scene/Unit.h"
#include "game/level/EventManager.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/ShotKit.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// Each class with where its shots strike, from its unit's position.
struct Fighter {
    int type;
    Vec3 shotAt;
};
const Fighter kFighters[] = {
    {ThingyType::Robot1, {}},
    {ThingyType::Turret, {}},
    {ThingyType::SpaceHorse, {}},
    {ThingyType::EnemyHorseBandit, {}},
    {ThingyType::BigMacBoss, {}},
    // The locomotive's bones all stand on its unit: its head shows only just below its armour.
    {ThingyType::TrainBoss, {0, -11, 0}},
    {ThingyType::BionicBoss, {}},
    {ThingyType::CloneBoss, {}},
    {ThingyType::MechBoss, {}},
};

TEST(EnemiesWithoutAssets, LiveFightAndDieForTenSeconds) {
    for (const Fighter& fighter : kFighters) {
        const int type = fighter.type;
        SCOPED_TRACE(type);
        testkit::ShotRange range;
        EventManager events;
        events.addEvent(new testkit::RecordingEvent());
        range.level.session.eventManager = &events;
        range.spawnPlayer(Vec3{20, 0, 0});
        Thingy* enemy = range.world().spawnThingy(type, "nothing/here", Vec3{0, 0, 0}, Quorvan::Quat{}, 0);
        ASSERT_NE(enemy, nullptr);
        ASSERT_EQ(enemy->unit->skeleton, nullptr);
        enemy->linkedEvent = 0;
        // The galloping horse is held in view, so that its whole life runs here.
        if (type == ThingyType::EnemyHorseBandit) enemy->velocity.x = 0.0f;
        const ThingyRef ref = range.world().ref(enemy);
        enemy->activate();
        int lived = 0;
        for (int i = 0; i < 600 && range.world().resolve(ref); ++i) {
            ++lived;
            range.step(kStep);
            // A shot now and then, a small one, until the last second's killing one.
            if (Thingy* e = range.world().resolve(ref); e && i % 40 == 39) {
                const Vec3 u = e->unit->position + fighter.shotAt;
                e->hit(nullptr, u + Vec3{-1, 0, -1}, u + Vec3{1, 1, 1}, i > 540 ? 1000.0f : 0.25f, 0,
                       Vec3{1, 0, 0});
            }
        }
        for (int i = 0; i < 300 && range.world().resolve(ref); ++i) range.step(kStep);
        EXPECT_GT(lived, 300) << "it lived through the shots";
        EXPECT_EQ(range.world().resolve(ref), nullptr) << "dead and removed";
        EXPECT_GE(static_cast<testkit::RecordingEvent*>(events.events[0])->spawnDones, 1);
        range.world().clear();
        range.level.session.eventManager = nullptr;
    }
}

}  // namespace
