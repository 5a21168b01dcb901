// The mine-cart rail: the pieces it lays along each rightward segment (mesh, place, stretch and
// shear), the widened boxes of the rail meshes, the pieces' removal, and sampling by a rider.
#include "game/world/RailThingy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"

namespace {

using Quorvan::Vec3;

// Builds rails from plain point lists inside a level bed, so every test works on a rail that was
// spawned and then given its points one by one. The table tests build many rails in the same bed:
// each case marks its rail dead and steps the bed before the next one starts. A reference from
// rail() is therefore good only until that step. Expected values are worked out from the points by
// hand, not read back from the rail.
class RailTest : public ::testing::Test {
  protected:
    // The rail is spawned at its first point, or at the origin for an empty list, and that point
    // is still added like the others, since the spawn position does not count as a point.
    RailThingy& rail(const std::vector<Vec3>& points) {
        auto* r = static_cast<RailThingy*>(
            bed.spawn(ThingyType::RailThingy, "", points.empty() ? Vec3{} : points[0]));
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns a reference.
        EXPECT_NE(r, nullptr);
        for (const Vec3& p : points) r->addPoint(p.x, p.y, p.z);
        return *r;
    }

    testkit::LevelBed bed;
};

// One expected piece: x and y are its left end, scale its stretch along x, and tilt the shear
// handed to its material.
struct Piece {
    std::string mesh;
    float x, y, scale, tilt;
};

TEST_F(RailTest, LaysStretchedAndShearedPiecesLeftToRight) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        std::vector<Piece> pieces;
    };
    // The meshes are 80, 40, 20 and 5 long, and a stretched piece has scale = length left / mesh
    // length. For 130 units, a whole 80 leaves 50, a whole 40 leaves 10, and the last piece covers
    // that with 10 / 5 = 2. For 99 units no whole piece is split off, so one mcrail8 is stretched
    // by 99 / 80 = 1.2375.
    const Case cases[] = {
        {"14 units", {{0, 0, 0}, {14, 0, 0}}, {{"mcrail05", 0, 0, 2.8f, 0}}},
        {"14.5 units", {{0, 0, 0}, {14.5f, 0, 0}}, {{"mcrail2", 0, 0, 0.725f, 0}}},
        {"100 units", {{0, 0, 0}, {100, 0, 0}}, {{"mcrail8", 0, 0, 1, 0}, {"mcrail2", 80, 0, 1, 0}}},
        {"99 units", {{0, 0, 0}, {99, 0, 0}}, {{"mcrail8", 0, 0, 1.2375f, 0}}},
        {"130 units",
         {{0, 0, 0}, {130, 0, 0}},
         {{"mcrail8", 0, 0, 1, 0}, {"mcrail4", 80, 0, 1, 0}, {"mcrail05", 120, 0, 2, 0}}},
        {"60 units", {{0, 0, 0}, {60, 0, 0}}, {{"mcrail4", 0, 0, 1, 0}, {"mcrail2", 40, 0, 1, 0}}},
        // Each edge of the piece table from both sides: above 70, 33 and 14 the longer piece; a whole
        // piece and the rest from 100, 50 and 30.
        {"71 units", {{0, 0, 0}, {71, 0, 0}}, {{"mcrail8", 0, 0, 0.8875f, 0}}},
        {"70 units",
         {{0, 0, 0}, {70, 0, 0}},
         {{"mcrail4", 0, 0, 1, 0}, {"mcrail2", 40, 0, 1, 0}, {"mcrail05", 60, 0, 2, 0}}},
        {"50 units", {{0, 0, 0}, {50, 0, 0}}, {{"mcrail4", 0, 0, 1, 0}, {"mcrail05", 40, 0, 2, 0}}},
        {"49 units", {{0, 0, 0}, {49, 0, 0}}, {{"mcrail4", 0, 0, 1.225f, 0}}},
        {"33.5 units", {{0, 0, 0}, {33.5f, 0, 0}}, {{"mcrail4", 0, 0, 0.8375f, 0}}},
        {"33 units", {{0, 0, 0}, {33, 0, 0}}, {{"mcrail2", 0, 0, 1, 0}, {"mcrail05", 20, 0, 2.6f, 0}}},
        {"30 units", {{0, 0, 0}, {30, 0, 0}}, {{"mcrail2", 0, 0, 1, 0}, {"mcrail05", 20, 0, 2, 0}}},
        {"29 units", {{0, 0, 0}, {29, 0, 0}}, {{"mcrail2", 0, 0, 1.45f, 0}}},
        {"rising 50 over 100: each piece ends on the line",
         {{10, 20, 0}, {110, 70, 0}},
         {{"mcrail8", 10, 20, 1, 0.5f}, {"mcrail2", 90, 60, 1, 0.5f}}},
        {"falling 13 over 130",
         {{0, 13, 0}, {130, 0, 0}},
         {{"mcrail8", 0, 13, 1, -0.1f}, {"mcrail4", 80, 5, 1, -0.1f}, {"mcrail05", 120, 1, 2, -0.2f}}},
        {"a leftward segment and an upright one get none, the next one its own",
         {{0, 0, 0}, {40, 0, 0}, {-10, 5, 0}, {-10, 30, 0}, {10, 30, 0}},
         {{"mcrail4", 0, 0, 1, 0}, {"mcrail2", -10, 30, 1, 0}}},
        {"a single point", {{5, 5, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t unitsBefore = bed.scene.units.size();
        RailThingy& r = rail(c.points);
        // Stops the test before the loop below could index past the end of the shorter list.
        ASSERT_EQ(r.pieces.size(), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            Quorvan::Unit& piece = *r.pieces[i];
            const Piece& want = c.pieces[i];
            EXPECT_EQ(piece.getMeshName(), "tiles/cave/" + want.mesh) << i;
            EXPECT_NEAR(piece.position.x, want.x, 1e-4f) << i;
            EXPECT_NEAR(piece.position.y, want.y, 1e-4f) << i;
            EXPECT_NEAR(piece.scale.x, want.scale, 1e-5f) << i;
            EXPECT_FLOAT_EQ(piece.scale.y, 1.0f) << i;
            // The slope comes from the shear alone; a rotation on top would lean the piece twice.
            EXPECT_TRUE(Quorvan::quatIsIdentity(piece.rotation)) << i;
            // Tilt is a material value, and pieces of one rail can need different ones, so none
            // may share a material.
            EXPECT_TRUE(piece.materialsUnique) << i;
            // Without a submesh the loop below would check nothing and still pass.
            ASSERT_FALSE(piece.submeshes.empty());
            for (Quorvan::SubMeshInstance& instance : piece.submeshes) {
                const Quorvan::ShaderParam* tilt = instance.material->findShaderParam("tilt");
                ASSERT_NE(tilt, nullptr) << i;
                // Tilt is the slope times the stretch. Falling 13 over 130 is a slope of -0.1, so
                // the last piece, stretched by 2, needs -0.2 to end on the line.
                EXPECT_NEAR(tilt->value, want.tilt, 1e-6f) << i;
            }
        }
        // One unit for the rail itself and one for each piece.
        EXPECT_EQ(bed.scene.units.size(), unitsBefore + 1 + c.pieces.size());
        // The rail and its pieces go together.
        r.dead = true;
        bed.step(1.0f / 30.0f);
        EXPECT_EQ(bed.scene.units.size(), unitsBefore);
    }
}

TEST_F(RailTest, WidensTheRailMeshesSoShearedPiecesAreNeverCulled) {
    RailThingy& r = rail({{0, 0, 0}, {100, 0, 0}});
    EXPECT_FALSE(r.unit->visible);
    EXPECT_EQ(r.group, ThingyGroup::Rails);
    EXPECT_EQ(r.hit(nullptr, {}, {}, 1, 0, {}), 1);  // struck like any plain object
    // A rail of 100 units lays only mcrail8 and mcrail2, yet all four meshes must have the wide
    // box.
    for (const char* name : {"mcrail8", "mcrail4", "mcrail2", "mcrail05"}) {
        const Quorvan::MeshData* mesh =
            bed.engine.managers->unitManager->getMesh(std::string("tiles/cave/") + name);
        // The shear lifts or lowers vertices outside the mesh's own box: an mcrail8 with tilt 0.5
        // ends 40 above its start.
        EXPECT_FLOAT_EQ(mesh->boxMin.y, -1000.0f) << name;
        EXPECT_FLOAT_EQ(mesh->boxMax.y, 1000.0f) << name;
        EXPECT_NEAR(mesh->boxMin.x, 0.0f, 1e-4f) << name;  // from the left end along +x
    }
    // The piece's radius has to come from the widened box, not from the mesh's original size.
    EXPECT_GE(r.pieces[0]->radius, 1000.0f);
}

TEST_F(RailTest, BoundsFollowEveryPointLeftwardOnesToo) {
    // The first point sets none of the limits: the second gives the lowest y and the highest x,
    // the third the other two.
    RailThingy& r = rail({{10, 20, 0}, {50, -5, 0}, {-30, 40, 0}});
    EXPECT_FLOAT_EQ(r.boundsMin[0], -30.0f);
    EXPECT_FLOAT_EQ(r.boundsMin[1], -5.0f);
    EXPECT_FLOAT_EQ(r.boundsMax[0], 50.0f);
    EXPECT_FLOAT_EQ(r.boundsMax[1], 40.0f);
    EXPECT_EQ(r.points.size(), 3u);
}

TEST_F(RailTest, SamplesARider) {
    // A rider gets the slope as an angle in radians, unlike the pieces, whose tilt is the plain
    // ratio.
    const float slope = std::atan(0.5f);  // the rail rising 50 over 100
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        Vec3 position, velocity;
        bool airborne;
        // The value returned. It can be false while y still changes, as when an airborne rider is
        // carried up.
        bool on;
        float y;      // the position's y after the sample
        // No arctangent reaches 99, so an angle left alone cannot be mistaken for the 0 written on
        // a flat rail.
        float angle;  // the slope written (99 for none)
    };
    const std::vector<Vec3> flat{{0, 0, 0}, {100, 0, 0}};
    const std::vector<Vec3> rise{{0, 0, 0}, {100, 50, 0}};
    const std::vector<Vec3> fall{{0, 50, 0}, {100, 0, 0}};
    // The foot is 5 below the position, so a rider on the rail ends at rail height + 5: at x 50
    // the rising rail is at 25 and the rider at 30. On the flat the margin is 5 either way, edge
    // included; on the slope it is under 20 above and under 15 below.
    const Case cases[] = {
        {"one point", {{0, 0, 0}}, {0, 5, 0}, {}, false, false, 5, 99},
        {"flat, foot 4 above", flat, {50, 9, 0}, {}, false, true, 5, 0},
        {"flat, foot 5 above (the margin's edge)", flat, {50, 10, 0}, {}, false, true, 5, 0},
        {"flat, foot 6 above", flat, {50, 11, 0}, {}, false, false, 11, 99},
        {"flat, foot 5 below", flat, {50, 0, 0}, {}, false, true, 5, 0},
        {"flat, foot 6 below", flat, {50, -1, 0}, {}, false, false, -1, 99},
        {"3 beyond the end", flat, {103, 5, 0}, {}, false, true, 5, 0},
        {"6 beyond the end", flat, {106, 5, 0}, {}, false, false, 5, 99},
        {"19 above a slope", rise, {50, 49, 0}, {}, false, true, 30, slope},
        {"20 above a slope", rise, {50, 50, 0}, {}, false, false, 50, 99},
        {"14.9 below a slope", rise, {50, 15.1f, 0}, {}, false, true, 30, slope},
        {"15 below a slope", rise, {50, 15, 0}, {}, false, false, 15, 99},
        {"going downhill", fall, {50, 30, 0}, {}, false, true, 30, -slope},
        {"airborne, falling, foot on the rail", rise, {50, 30, 0}, {60, -1, 0}, true, true, 30, slope},
        {"airborne, falling, foot just above", rise, {50, 30.1f, 0}, {60, -1, 0}, true, false, 30.1f, 99},
        {"airborne, rising at 3 under the rail", flat, {50, 3, 0}, {0, 3, 0}, true, false, 3, 99},
        // Under a steeper rail only the rising speed decides: above 3 it is carried up.
        {"airborne, rising at 3 under a steeper rail", rise, {50, 27, 0}, {100, 3, 0}, true, false, 27, 99},
        {"airborne, rising at 3.1 under a steeper rail: carried up",
         rise,
         {50, 27, 0},
         {100, 3.1f, 0},
         true,
         false,
         30,
         99},
        {"airborne, rising under a steeper rail: carried up",
         rise,
         {50, 27, 0},
         {100, 10, 0},
         true,
         false,
         30,
         99},
        {"airborne, rising more steeply than the rail", rise, {50, 27, 0}, {10, 100, 0}, true, false, 27, 99},
        {"airborne, rising above the rail", rise, {50, 31, 0}, {100, 10, 0}, true, false, 31, 99},
        {"a leftward last segment gives no height beyond the end",
         {{0, 0, 0}, {100, 0, 0}, {50, 0, 0}},
         {103, 5, 0},
         {},
         false,
         true,
         5,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RailThingy& r = rail(c.points);
        // A copy, because sampleAt moves the position in place.
        Vec3 position = c.position;
        float angle = 99;
        EXPECT_EQ(r.sampleAt(position, c.velocity, angle, c.airborne), c.on);
        EXPECT_NEAR(position.y, c.y, 1e-4f);
        EXPECT_FLOAT_EQ(position.x, c.position.x);
        EXPECT_NEAR(angle, c.angle, 1e-5f);
        r.dead = true;
        // Removes this rail before the next case spawns its own.
        bed.step(1.0f / 30.0f);
    }
}

}  // namespace
