// The wind fan: the push along its column (full, fading, none; the ray's hit point lies 0.1 inside
// the wall), the column's length when only the lower ray meets a wall, the column's exclusive
// bounds, two fans on one player, a fan without a scrolling "wind" material, its body cells and
// blades gone with it (but not a layout tile put back over a cell), and the blades turned for a fan
// that blows toward -x.
#include "game/enemies/WindFan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/ShellKit.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 64.0f;

// A fan's row of the level: cells centred on x = 5, 15, .., 65 and y = 0, 10, 20, 30; a wall in the
// column at x 55, so its near face stands 50 from a fan at x 0.
const std::vector<std::string> kWall = {
    ".....#.",
    ".....#.",
    ".....#.",
    ".....#.",
};
// Only the lowest rows hold the obstacle, under the upper ray of a fan at y 15.
const std::vector<std::string> kLowObstacle = {
    ".......",
    ".......",
    ".....#.",
    ".....#.",
};

class WindFanTest : public ::testing::Test {
  protected:
    WindFan& fan(Vec3 at, bool blowsLeft = false, const char* mesh = "enemies/fan") {
        Quat rotation;
        if (blowsLeft) Quorvan::quatFromAxisAngle(rotation, kPi, Vec3{0, 1, 0});
        return *bed.spawnAs<WindFan>(ThingyType::WindFan, mesh, at, rotation);
    }
    testkit::StandInPlayer& player(Vec3 feet) {
        auto& p = *bed.spawnAs<testkit::StandInPlayer>(ThingyType::PlayerStandard, "", feet);
        p.moveTo(feet);
        return p;
    }

    testkit::StandIns standIns;  // the player stand-in at type id 1
    testkit::LevelBed bed;
};

TEST_F(WindFanTest, PushesAlongItsColumnAndFadesNearItsEnd) {
    testkit::fillTileGrid(bed.tiles, kWall, 5.0f, 0.0f);
    WindFan& f = fan({0, 15, 0});
    EXPECT_EQ(f.direction, 1);
    EXPECT_FLOAT_EQ(f.columnMinX, 0.0f);
    EXPECT_NEAR(f.columnMaxX, 50.0f, 0.11f);  // the hit point lies 0.1 inside the wall
    struct Case {
        float distance;
        float push;
    };
    const Case cases[] = {{10, 25}, {45, 25}, {46, 15}, {47.5f, 0}, {49, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        testkit::StandInPlayer& p = player({c.distance, 10, 0});
        f.update(bed.now(), kStep);
        EXPECT_NEAR(p.pushVelocity.x, c.push, 1.0f);
        EXPECT_FLOAT_EQ(p.pushVelocity.y, 0.0f);
        // The exact figure of the rule for the column as measured.
        const float length = f.columnMaxX - f.columnMinX;
        const float fade = Quorvan::floatClamp((c.distance - 0.9f * length) / (0.05f * length), 0, 1);
        EXPECT_NEAR(p.pushVelocity.x, (1 - fade) * 25.0f, 1e-4f);
        p.dead = true;
        bed.step(kStep);
    }
}

TEST_F(WindFanTest, AWallOnlyTheLowerRayMeetsLeavesTheFullColumn) {
    testkit::fillTileGrid(bed.tiles, kLowObstacle, 5.0f, 0.0f);
    WindFan& f = fan({0, 15, 0});
    EXPECT_FLOAT_EQ(f.columnMaxX - f.columnMinX, 110.0f);
}

TEST_F(WindFanTest, OnlyPlayersStrictlyInsideTheColumnArePushed) {
    WindFan& f = fan({0, 15, 0});
    struct Case {
        const char* what;
        Vec3 feet;
        bool pushed;
    };
    const Case cases[] = {
        {"inside", {30, 15, 0}, true},           {"just under the top", {30, 19.9f, 0}, true},
        {"at the top", {30, 20, 0}, false},      {"just above the bottom", {30, -4.9f, 0}, true},
        {"at the bottom", {30, -5, 0}, false},   {"at the fan's x", {0, 15, 0}, false},
        {"behind the fan", {-10, 15, 0}, false}, {"outside the play plane", {30, 15, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::StandInPlayer& p = player(c.feet);
        f.update(bed.now(), kStep);
        EXPECT_FLOAT_EQ(p.pushVelocity.x, c.pushed ? 25.0f : 0.0f);
        p.dead = true;
        bed.step(kStep);
    }
}

TEST_F(WindFanTest, TheFanUpdatedLaterSetsThePush) {
    fan({0, 15, 0});
    fan({100, 15, 0}, true);  // the later slot, blowing back
    testkit::StandInPlayer& p = player({50, 15, 0});
    bed.step(kStep);
    EXPECT_FLOAT_EQ(p.pushVelocity.x, -25.0f);  // set, not added to the first fan's
}

TEST_F(WindFanTest, AFanWithoutAScrollingWindMaterialStillSpinsAndPushes) {
    // Each fan's scroll starts at its draw, 0..1: the highest for the first, the lowest for the second.
    testkit::ScriptedDraws draws;
    draws.script({2047, 0});
    WindFan& plain = fan({0, 15, 0}, false, "fan_b");  // a mesh without a "wind" material
    EXPECT_EQ(plain.windMaterial, nullptr);
    EXPECT_FLOAT_EQ(plain.scroll, 1.0f);
    testkit::StandInPlayer& p = player({30, 15, 0});
    plain.update(1.0f, kStep);
    EXPECT_FLOAT_EQ(p.pushVelocity.x, 25.0f);

    // The sample fan: its own wind material scrolls, its edge turns yellow.
    WindFan& sample = fan({200, 15, 0});
    ASSERT_NE(sample.windMaterial, nullptr);
    EXPECT_FLOAT_EQ(sample.scroll, 0.0f);
    EXPECT_EQ(draws.drawn(), 2u);
    draws.stop();
    sample.update(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(sample.scroll, -0.25f);
    // It wraps by 2 only once below -1: -1 itself stays.
    for (const auto& [dt, after] : {std::pair{0.75f, -1.0f}, std::pair{0.25f, 0.75f}}) {
        sample.update(1.0f, dt);
        EXPECT_FLOAT_EQ(sample.scroll, after) << dt;
    }
    ASSERT_NE(sample.windMaterial->findShaderParam("scroll"), nullptr);
    EXPECT_FLOAT_EQ(sample.windMaterial->findShaderParam("scroll")->value, sample.scroll);
    ASSERT_FALSE(sample.windMaterial->textureUnits.empty());
    EXPECT_FLOAT_EQ(sample.windMaterial->textureUnits[0].scrollU, 15 * 0.03f);
    bool yellowEdge = false;
    for (const Quorvan::SubMeshInstance& s : sample.unit->submeshes)
        if (s.material && s.material->name == "edge") yellowEdge = s.material->colour[2] == 0.5f;
    EXPECT_TRUE(yellowEdge);

    // A wind material without a texture unit has nothing to scroll, and no fault: the scroll still
    // reaches its shader, the blades still turn and the column still pushes.
    sample.windMaterial->textureUnits.clear();
    const float scrollBefore = sample.scroll;
    const Quat bladesBefore = sample.bladesUnit->rotation;
    testkit::StandInPlayer& q = player({230, 15, 0});
    sample.update(1.5f, kStep);
    EXPECT_TRUE(sample.windMaterial->textureUnits.empty());
    EXPECT_NEAR(sample.scroll, scrollBefore - kStep < -1 ? scrollBefore - kStep + 2 : scrollBefore - kStep,
                1e-5f);
    EXPECT_FLOAT_EQ(sample.windMaterial->findShaderParam("scroll")->value, sample.scroll);
    EXPECT_NE(sample.bladesUnit->rotation.w, bladesBefore.w);
    EXPECT_FLOAT_EQ(q.pushVelocity.x, 25.0f);
}

TEST_F(WindFanTest, ItsCellsAndBladesGoWithIt) {
    const size_t unitsBefore = bed.scene.units.size();
    WindFan& f = fan({0, 15, 0});
    EXPECT_EQ(bed.scene.units.size(), unitsBefore + 2);
    ASSERT_NE(f.bladesUnit, nullptr);
    EXPECT_EQ(f.bladesUnit->getMeshName(), "fan_b");
    EXPECT_NE(bed.tiles.getTileAt(0, 10, 0, kTileSolid), nullptr);
    EXPECT_NE(bed.tiles.getTileAt(0, 20, 0, kTileSolid), nullptr);
    EXPECT_EQ(f.hit(nullptr, {-50, -50, 0}, {50, 50, 0}, 1, 0, {}), 0);

    f.dead = true;
    bed.step(kStep);
    EXPECT_EQ(bed.tiles.getTileAt(0, 10, 0, kTileAny), nullptr);
    EXPECT_EQ(bed.tiles.getTileAt(0, 20, 0, kTileAny), nullptr);
    EXPECT_EQ(bed.scene.units.size(), unitsBefore);
}

// A level's restart puts its broken tiles back before it clears the world: a layout tile over a
// fan's cell by then is not the fan's to take.
TEST_F(WindFanTest, ALayoutTilePutBackOverItsCellOutlastsIt) {
    WindFan& f = fan({0, 15, 0});
    auto* layout = new TileDef();
    layout->type = kTileSolid;
    layout->position = Vec3{0, 10, 0};
    layout->unit = bed.scene.createUnit("tiles/area1/ground", layout->position, Quat{});
    bed.tiles.placeTile(layout);
    f.dead = true;
    bed.step(kStep);
    EXPECT_EQ(bed.tiles.getTileAt(0, 10, 0, kTileAny), layout);
    EXPECT_EQ(bed.tiles.getTileAt(0, 20, 0, kTileAny), nullptr) << "its other cell goes";
}

TEST_F(WindFanTest, AFanBlowingLeftShowsItsBladesHalfTurned) {
    WindFan& f = fan({0, 15, 0}, true);
    EXPECT_EQ(f.direction, -1);
    EXPECT_FLOAT_EQ(f.columnMinX, -110.0f);
    EXPECT_FLOAT_EQ(f.columnMaxX, 0.0f);
    testkit::StandInPlayer& p = player({-30, 15, 0});
    f.update(0.1f, kStep);
    EXPECT_FLOAT_EQ(p.pushVelocity.x, -25.0f);
    Quat spin, half, expected;
    Quorvan::quatFromAxisAngle(spin, 20.0f * 0.1f, Vec3{1, 0, 0});
    Quorvan::quatFromAxisAngle(half, kPi, Vec3{0, 1, 0});
    Quorvan::quatMultiply(expected, spin, half);
    const Quat& shown = f.bladesUnit->rotation;
    EXPECT_NEAR(shown.w, expected.w, 1e-5f);
    EXPECT_NEAR(shown.x, expected.x, 1e-5f);
    EXPECT_NEAR(shown.y, expected.y, 1e-5f);
    EXPECT_NEAR(shown.z, expected.z, 1e-5f);
    // The blades' +x points along -x.
    Vec3 axis;
    Quorvan::quatAxisX(axis, shown);
    EXPECT_NEAR(axis.x, -1.0f, 1e-5f);
}

}  // namespace
