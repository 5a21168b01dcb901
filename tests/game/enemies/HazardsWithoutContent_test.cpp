// The octo, the scanner, the wolf, the ball, the beam and both saws run on a mesh without a file:
// no skeleton, no animations, no bones to pose. Each still moves, hurts and answers its hits.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Vec3;

TEST(HazardsWithoutContent, RunAndAnswerHitsWithoutSkeletonOrAnimations) {
    auto trails = std::make_unique<Quorvan::GuiSceneWorkspace>(nullptr, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    testkit::LevelBed bed;
    bed.world().trailWorkspace = trails.get();
    testkit::fillTileGrid(bed.tiles, {"..........", "RRR.......", "##########"}, -50, -10);
    const int types[] = {ThingyType::OctoBattery,      ThingyType::PlatformScanner, ThingyType::RotatingBeam,
                         ThingyType::RotatingBall,     ThingyType::EnemySawBlade,   ThingyType::EnemyWolf,
                         ThingyType::EnemySawBladePath};
    std::vector<ThingyRef> refs;
    for (int type : types) {
        Thingy* t = bed.spawn(type, "missing/nothing", {-50, 0, 0});
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->unit->skeleton, nullptr) << type;
        refs.push_back(bed.world().ref(t));
    }
    testkit::Target* player = bed.spawnTarget({-45, -5, 0});
    bed.run(3.0f, 1.0f / 60.0f);
    EXPECT_GT(player->hits, 0);
    for (size_t i = 0; i < refs.size(); ++i) {
        Thingy* t = bed.world().resolve(refs[i]);
        ASSERT_NE(t, nullptr) << types[i];
        const Vec3 p = t->unit->position;
        t->hit(nullptr, p - Vec3{20, 20, 1}, p + Vec3{20, 20, 1}, 10, 0, {1, 0, 0});
    }
    bed.run(3.0f, 1.0f / 60.0f);  // the octo exploded at once; the wolf tumbles onto the floor
    EXPECT_EQ(bed.world().resolve(refs[0]), nullptr);
    EXPECT_EQ(bed.world().resolve(refs[5]), nullptr);
    EXPECT_NE(bed.world().resolve(refs[1]), nullptr);  // the blockers stay
}

}  // namespace
