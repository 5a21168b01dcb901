// What the hazards ask of the generated content: the hatch and window bandits' bodies in submeshes
// of material "bandit1" apart from their hatch or window, the fan two cells high with its "wind" and
// "edge" submeshes (the wind material with a texture unit to scroll), the barrel's axis along its
// local y, the emitter a tile record of the base set, and a smoke that keeps emitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Managers.h"
#include "engine/effects/Effect.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/UnitManager.h"
#include "game/level/TileMap.h"
#include "tests/support/TestEngine.h"

namespace {

class HazardsContent : public ::testing::Test {
  protected:
    Quorvan::MeshData& mesh(const std::string& name) { return *engine.managers->unitManager->getMesh(name); }
    // Calls f(x, y, z) for every corner of the triangles of the mesh's submeshes, or of those of one name.
    template <class F>
    static void eachVertex(const Quorvan::MeshData& m, F f, const std::string& only = "") {
        for (const Quorvan::SubMesh& s : m.submeshes) {
            if ((!only.empty() && s.name != only) || !s.positions) continue;
            for (int v : s.indices) f(s.positions[3 * v], s.positions[3 * v + 1], s.positions[3 * v + 2]);
        }
    }
    int submeshesNamed(const Quorvan::MeshData& m, const std::string& name) const {
        int n = 0;
        for (const Quorvan::SubMesh& s : m.submeshes) n += s.name == name;
        return n;
    }

    testkit::HeadlessEngine engine{testkit::Workdir::Run};
};

TEST_F(HazardsContent, TheBanditsBodyHidesApartFromItsHatchOrWindow) {
    for (const char* name : {"enemies/hatchbandit", "enemies/windowbandit"}) {
        const Quorvan::MeshData& m = mesh(name);
        ASSERT_NE(m.skeleton, nullptr) << name;
        EXPECT_GE(submeshesNamed(m, "bandit1"), 1) << name;
        EXPECT_GT(static_cast<int>(m.submeshes.size()), submeshesNamed(m, "bandit1") + 1) << name;
    }
}

TEST_F(HazardsContent, TheFanIsTwoCellsHighWithItsWindAndEdge) {
    ASSERT_TRUE(engine.managers->materialManager->loadMaterialFile("robot"));
    const Quorvan::MeshData& fan = mesh("enemies/fan");
    float low = 0, high = 0;  // the body without its wind column
    eachVertex(
        fan,
        [&](float, float y, float) {
            low = std::min(low, y);
            high = std::max(high, y);
        },
        "metal");
    EXPECT_NEAR(low, -10.0f, 0.5f);
    EXPECT_NEAR(high, 10.0f, 0.5f);
    EXPECT_EQ(submeshesNamed(fan, "wind"), 1);
    EXPECT_EQ(submeshesNamed(fan, "edge"), 1);
    const Quorvan::Material* wind = engine.managers->materialManager->findMaterial("wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_FALSE(wind->textureUnits.empty());
    EXPECT_FALSE(mesh("fan_b").submeshes.empty());
}

TEST_F(HazardsContent, TheBarrelsAxisRunsAlongItsLocalY) {
    // Its ends, at either end of the axis, are narrower than its belly.
    const Quorvan::MeshData& barrel = mesh("enemies/barrel");
    float endRadius = 0, bellyRadius = 0;
    eachVertex(barrel, [&](float x, float y, float z) {
        const float r = std::sqrt(x * x + z * z);
        if (std::fabs(y) > 4.9f) endRadius = std::max(endRadius, r);
        if (std::fabs(y) < 4.0f) bellyRadius = std::max(bellyRadius, r);
    });
    EXPECT_GT(bellyRadius, 4.5f);
    EXPECT_LT(endRadius, bellyRadius - 0.3f);
    EXPECT_NEAR(barrel.boxMax.y - barrel.boxMin.y, 10.0f, 0.5f);
}

TEST_F(HazardsContent, TheEmitterIsABaseTileAndTheSmokeKeepsEmitting) {
    TileMap tiles;
    const TileDef* emitter = tiles.findTileDef("tiles/base/emitter");
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->type & kTileSolid);
    EXPECT_FALSE(mesh("tiles/base/emitter").submeshes.empty());
    EXPECT_FALSE(mesh("enemies/medusa").submeshes.empty());

    Quorvan::Effect smoke;
    smoke.create("medusa_smoke", 0, 0, 0, 1, 0, 0, 0);
    bool continuous = false;
    for (int i = 0; i < smoke.systemCount; ++i)
        for (const auto& emitter : smoke.systems[i].emitters)
            continuous = continuous || emitter.spawnRate > 0;
    EXPECT_TRUE(continuous);
}

}  // namespace
