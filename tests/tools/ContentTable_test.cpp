// The content table's parts: rigs from bone paths, motions sampled into keys, the shape builder,
// and the table checker, which must fail a row with a missing bone, a track of two keys, a
// mix-state name in its file, a box smaller than its hit box or a box that misses part of what its
// class's hit accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/scene/UnitManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"
#include "tools/content/Check.h"
#include "tools/content/Rig.h"
#include "tools/content/Table.h"
#include "tools/writers/FileWriter.h"

namespace {

using namespace Content;

TEST(ContentRig, PathsImplyTheirParentsAndNamesThatAreNotPathsTakeTheirOwn) {
    const Rig rig = buildRig({"test",
                              "gunJoint\n"
                              "a|b|c\n"
                              "\n"
                              "  a|d  \n"
                              "loose\n",
                              {{"gunJoint", "a|b|hand"}, {"loose", ""}},
                              {{"a", {0, 5, 0}}, {"c", {1, 5, 0}}, {"a|d", {0, 2, 0}}}});
    std::vector<std::string> names;
    for (const RigBone& bone : rig.bones) names.push_back(bone.name);
    // Every implied parent comes before its child; the explicit parent is made a path too.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a|b", "a|b|hand", "gunJoint", "a|b|c", "a|d", "loose"}));
    EXPECT_EQ(rig.bones[0].parent, -1);
    EXPECT_EQ(rig.bones[rig.find("gunJoint")].parent, rig.find("a|b|hand"));
    EXPECT_EQ(rig.bones[rig.find("a|b|c")].parent, rig.find("a|b"));
    EXPECT_EQ(rig.bones[rig.find("loose")].parent, -1);
    // Joints by whole name or last level; a bone without one sits on its parent's joint.
    EXPECT_FLOAT_EQ(rig.bones[rig.find("a|b|hand")].joint.y, 5.0f);
    const auto bones = rig.skeletonBones();
    EXPECT_FLOAT_EQ(bones[rig.find("a|b|c")].position.x, 1.0f);
    EXPECT_FLOAT_EQ(bones[rig.find("a|d")].position.y, -3.0f);
}

TEST(ContentRig, ExplicitParentsThatLoopEndTheChain) {
    const Rig rig = buildRig({"loop", "x\n", {{"x", "y"}, {"y", "x"}}});
    ASSERT_FALSE(rig.bones.empty());
    for (std::size_t i = 0; i < rig.bones.size(); ++i) EXPECT_LT(rig.bones[i].parent, static_cast<int>(i));
}

// A bone's bind turn carries its own direction onto the one asked, whatever their lengths: also when
// the two already agree, or point opposite ways (a half turn about an axis square to them).
TEST(ContentRig, ABindTurnCarriesItsDirectionOntoTheTarget) {
    struct Case {
        const char* what;
        Quorvan::Vec3 from, to;
    };
    const Case cases[] = {
        {"square", {1, 0, 0}, {0, 0, 1}},
        {"slanted", {-7, 2, 0}, {0, -1, 0}},
        {"the same way", {2, 0, 0}, {1, 0, 0}},
        {"opposite along x", {1, 0, 0}, {-3, 0, 0}},
        {"opposite along y", {0, 3, 0}, {0, -1, 0}},
        {"opposite, slanted", {1, 1, 1}, {-2, -2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RigSpec::Turn turn = turnTaking("bone", c.from, c.to);
        EXPECT_EQ(turn.bone, "bone");
        Quorvan::Quat q;
        Quorvan::quatFromAxisAngle(q, turn.degrees * Quorvan::kPi / 180.0f, turn.axis);
        Quorvan::Vec3 from = c.from, to = c.to, turned;
        Quorvan::vec3Normalize(from);
        Quorvan::vec3Normalize(to);
        Quorvan::quatRotateVec3(turned, q, from);
        EXPECT_NEAR(turned.x, to.x, 1e-5f);
        EXPECT_NEAR(turned.y, to.y, 1e-5f);
        EXPECT_NEAR(turned.z, to.z, 1e-5f);
    }
}

TEST(ContentMotion, CurvesTakeTheirValues) {
    struct Case {
        Channel channel;
        float u, value;
    };
    const Case cases[] = {
        {hold("b", Axis::TurnX, 7), 0.3f, 7},        {sine("b", Axis::TurnX, 10, 1, 0, 2), 0.25f, 12},
        {sine("b", Axis::TurnX, 10, 2), 0.5f, 0},    {ease("b", Axis::MoveY, 1, 3), 0, 1},
        {ease("b", Axis::MoveY, 1, 3), 0.5f, 2},     {ease("b", Axis::MoveY, 1, 3), 1, 3},
        {oneShot("b", Axis::TurnZ, -20), 0.5f, -20}, {oneShot("b", Axis::TurnZ, -20), 1, 0},
        {spin("b", Axis::TurnZ, 2), 1, 720},
    };
    for (const Case& c : cases) EXPECT_NEAR(curveValue(c.channel, c.u), c.value, 1e-3f);
}

TEST(ContentMotion, EveryPosedTrackHasThreeKeysOrMoreAtRisingTimes) {
    const Rig rig = buildRig({"three", "root\nroot|arm\nroot|wheel\n"});
    const Motion wave("wave", 0.5f, {sine("root|arm", Axis::TurnX, 30), spin("root|wheel", Axis::TurnZ, 3)});
    const auto sampled = sampleMotion(wave, rig);
    ASSERT_EQ(sampled.tracks.size(), 3u);
    EXPECT_EQ(sampled.tracks[0].size(), 3u);  // the rest pose, still keyed
    for (const auto& track : sampled.tracks) {
        ASSERT_GE(track.size(), 3u);
        EXPECT_FLOAT_EQ(track.front().time, 0.0f);
        EXPECT_FLOAT_EQ(track.back().time, 0.5f);
        for (std::size_t k = 1; k < track.size(); ++k) EXPECT_LT(track[k - 1].time, track[k].time);
    }
    // Three turns: no step between keys reaches half a turn, so the keys blend the right way.
    const auto& wheel = sampled.tracks[2];
    for (std::size_t k = 1; k < wheel.size(); ++k) {
        const float dot =
            wheel[k - 1].rotation.w * wheel[k].rotation.w + wheel[k - 1].rotation.z * wheel[k].rotation.z;
        EXPECT_GT(std::fabs(dot), std::cos(3.14159265f / 4));
    }
    // A layer that keeps to its own bones leaves the others without keys.
    const auto own = sampleMotion(Motion("beak", 0.3f, {oneShot("root|arm", Axis::TurnX, 20)}, 0, true), rig);
    EXPECT_TRUE(own.tracks[0].empty());
    EXPECT_GE(own.tracks[1].size(), 3u);
    EXPECT_TRUE(own.tracks[2].empty());
}

// A row that only names its animations gets the default motion for each: posed tracks, a death
// that ends turned over.
TEST(ContentMotion, NamesWithoutAMotionGetTheDefaultOne) {
    const Rig rig = buildRig({"plain", "root\nroot|tail\n"});
    Table table;
    MeshRow mesh;
    mesh.name = "plain";
    mesh.skeleton = "plain.skeleton";
    mesh.animations = {"walk", "die", "look"};
    table.meshes.push_back(mesh);
    table.skeletons.push_back({"plain.skeleton", &rig, {}, nullptr, {"default"}});
    const Writers::SkeletonSource skeleton = makeSkeleton(table.skeletons[0], table);
    ASSERT_EQ(skeleton.animations.size(), 4u);
    EXPECT_EQ(skeleton.animations[3].name, "default");
    for (const auto& animation : skeleton.animations) {
        EXPECT_GT(animation.length, 0.0f) << animation.name;
        ASSERT_GE(animation.tracks[0].size(), 3u) << animation.name;
        bool moves = false;
        for (const auto& key : animation.tracks[0]) moves |= key.position.y != 0 || key.rotation.w < 0.9999f;
        EXPECT_TRUE(moves) << animation.name;
    }
    const auto& death = skeleton.animations[1].tracks[0].back();
    EXPECT_LT(death.rotation.w, 0.8f);  // 80 degrees over at its end
}

TEST(ContentShapes, SubmeshesKeepTheirOrderSkinsFollowBoneNamesAndTheBoxFollowsTheGeometry) {
    const Rig rig = buildRig({"two", "root\nroot|arm\n"});
    ShapeBuilder b({"first", "second"}, &rig);
    b.material("second").bone("root|arm").box({-1, 0, -1}, {1, 2, 1});
    b.material("first").bone("missing").frame({10, 0, 0}, turn(90, {0, 0, 1})).box({0, 0, 0}, {1, 3, 1});
    b.resetFrame().material("third").cylinder({0, -4, 0}, {0, -2, 0}, 0.5f, 6);
    const Writers::MeshSource mesh = b.finish("two.skeleton");
    ASSERT_EQ(mesh.submeshes.size(), 3u);
    EXPECT_EQ(mesh.submeshes[0].name, "first");
    EXPECT_EQ(mesh.submeshes[1].name, "second");
    EXPECT_EQ(mesh.submeshes[2].name, "third");
    EXPECT_EQ(mesh.submeshes[1].indices.size(), 36u);
    EXPECT_EQ(mesh.skeletonName, "two.skeleton");
    // Only the arm box is skinned (a bone not in the rig binds nothing), each vertex to bone 1.
    ASSERT_EQ(mesh.skinWeights.size(), 24u);
    for (std::size_t i = 0; i < mesh.skinPairs.size(); i += 2) EXPECT_EQ(mesh.skinPairs[i + 1], 1);
    // The first box reaches x -1, the turned one (x 7..10) x 10, the cylinder y -4.
    EXPECT_NEAR(mesh.boxMin.x, -1.0f, 1e-4f);
    EXPECT_NEAR(mesh.boxMax.x, 10.0f, 1e-4f);
    EXPECT_NEAR(mesh.boxMin.y, -4.0f, 1e-4f);
    EXPECT_NEAR(mesh.boxMax.y, 2.0f, 1e-4f);
    // Faces point outward: every box normal leads away from the box's centre.
    ShapeBuilder single({"m"});
    single.box({-1, -1, -1}, {1, 1, 1}).wedge({2, 0, 0}, {4, 2, 1});
    const Writers::MeshSource cube = single.finish();
    for (std::size_t v = 0; v < 24; ++v) {
        const float dot = cube.positions[3 * v] * cube.normals[3 * v] +
                          cube.positions[3 * v + 1] * cube.normals[3 * v + 1] +
                          cube.positions[3 * v + 2] * cube.normals[3 * v + 2];
        EXPECT_GT(dot, 0.0f);
    }
    EXPECT_EQ(cube.submeshes[0].indices.size(), 36u + 24u);  // the wedge: two triangles, three quads
}

// A round shape is closed all round: every edge of its triangles, by position, is met by exactly two
// (a missing side facet leaves a hole through which the inside shows).
TEST(ContentShapes, CylindersAndFrustumsAreClosedAllRound) {
    for (float rb : {0.5f, 0.2f}) {
        ShapeBuilder b({"m"});
        b.cylinder({0, 0, 0}, {0, 3, 0}, 0.5f, rb, 7);
        const Writers::MeshSource mesh = b.finish();
        const auto at = [&](std::uint32_t v) {
            std::string key;
            for (int k = 0; k < 3; ++k)
                key += std::to_string(
                           std::lround(mesh.positions[3 * v + static_cast<std::size_t>(k)] * 1000.0f)) +
                       ",";
            return key;
        };
        std::map<std::pair<std::string, std::string>, int> edges;
        const std::vector<std::uint32_t>& ix = mesh.submeshes[0].indices;
        ASSERT_FALSE(ix.empty());
        for (std::size_t t = 0; t + 2 < ix.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                std::string p = at(ix[t + static_cast<std::size_t>(e)]),
                            q = at(ix[t + static_cast<std::size_t>((e + 1) % 3)]);
                if (q < p) std::swap(p, q);
                ++edges[{p, q}];
            }
        }
        for (const auto& [edge, count] : edges)
            EXPECT_EQ(count, 2) << "radius " << rb << ": " << edge.first << " - " << edge.second;
    }
}

// A limb runs from its bone's joint to the other's with the same cross-section at both ends, unless
// it is shrunk toward its far end.
TEST(ContentShapes, ALimbRunsJointToJointAndKeepsItsCrossSectionUnlessShrunk) {
    const Rig rig = buildRig({"limb", "root\nroot|arm\n", {}, {{"root", {0, 1, 0}}, {"arm", {0, 3, 0}}}});
    for (const float end : {1.0f, 0.5f}) {
        SCOPED_TRACE(end);
        ShapeBuilder b({"m"}, &rig);
        if (end == 1.0f)
            b.limb("root", "root|arm", 0.5f, 0.25f);  // the default: no shrink
        else
            b.limb("root", "root|arm", 0.5f, 0.25f, end);
        const Writers::MeshSource mesh = b.finish();
        EXPECT_NEAR(mesh.boxMin.y, 1.0f, 1e-4f);
        EXPECT_NEAR(mesh.boxMax.y, 3.0f, 1e-4f);
        float nearX = 0, nearZ = 0, farX = 0, farZ = 0;  // the widest at each end
        for (std::size_t v = 0; 3 * v + 2 < mesh.positions.size(); ++v) {
            const float x = std::fabs(mesh.positions[3 * v]), y = mesh.positions[3 * v + 1],
                        z = std::fabs(mesh.positions[3 * v + 2]);
            float& across = y < 2.0f ? nearX : farX;
            float& deep = y < 2.0f ? nearZ : farZ;
            across = std::max(across, x);
            deep = std::max(deep, z);
        }
        EXPECT_NEAR(nearX, 0.5f, 1e-4f);
        EXPECT_NEAR(nearZ, 0.25f, 1e-4f);
        EXPECT_NEAR(farX, 0.5f * end, 1e-4f);
        EXPECT_NEAR(farZ, 0.25f * end, 1e-4f);
    }
}

// A small table written into a temporary folder and read back through the engine's readers.
class ContentCheck : public ::testing::Test {
  protected:
    static const Rig& rig() {
        static const Rig r =
            buildRig({"check", "root\nroot|arm\n", {}, {{"root", {0, 1, 0}}, {"arm", {0, 3, 0}}}});
        return r;
    }
    MeshRow row(const std::string& name) const {
        MeshRow r;
        r.name = name;
        r.skeleton = name + ".skeleton";
        r.submeshes = {"enemy"};
        r.bones = {"root|arm"};
        r.animations = {"walk"};
        r.excluded = {"walk_aim"};
        r.hitBox = HitBox{-2, 2, 0, 4};
        r.shape = [](ShapeBuilder& b) { b.bone("root").box({-2, 0, -2}, {2, 4, 2}); };
        return r;
    }
    SkeletonRow skeleton(const MeshRow& mesh, std::vector<Motion> motions = {}) const {
        return SkeletonRow{mesh.skeleton, &rig(), std::move(motions), nullptr, {}};
    }
    // Writes the row's files as the generator would, loads the mesh and checks it.
    std::vector<std::string> check(const MeshRow& mesh, const SkeletonRow& skel) {
        Table table;
        table.meshes.push_back(mesh);
        table.skeletons.push_back(skel);
        Writers::writeFile(folder.file("data/units/" + mesh.name + ".mesh"),
                           Writers::writeMesh(makeMesh(mesh, table)));
        Writers::writeFile(folder.file("data/units/" + skel.file),
                           Writers::writeSkeleton(makeSkeleton(skel, table)));
        Quorvan::MeshData* loaded = engine.managers->unitManager->getMesh(mesh.name);
        return checkMesh(mesh, *loaded, [](const std::string& name) { return name == "enemy"; });
    }
    static bool mentions(const std::vector<std::string>& problems, const std::string& part) {
        for (const std::string& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    }

    testkit::HeadlessEngine engine;
    testkit::TempDir folder;
    testkit::ScopedWorkingDirectory cwd{folder.path()};
};

TEST_F(ContentCheck, AWholeRowHolds) {
    const MeshRow good = row("good");
    EXPECT_TRUE(check(good, skeleton(good)).empty());
}

TEST_F(ContentCheck, EachBrokenRowFails) {
    struct Case {
        const char* name;
        std::function<void(MeshRow&, std::vector<Motion>&)> breakIt;
        const char* problem;
    };
    const Case cases[] = {
        {"missingbone", [](MeshRow& r, std::vector<Motion>&) { r.bones.push_back("root|leg"); },
         "no bone root|leg"},
        {"firstbone", [](MeshRow& r, std::vector<Motion>&) { r.firstBone = "root|arm"; }, "bone 0 is root"},
        {"twokeys",
         [](MeshRow&, std::vector<Motion>& m) {
             m.push_back(Motion("walk", 1, {sine("root|arm", Axis::TurnX, 20)}, 2));
         },
         "has 2 keys"},
        // The file holds a name the class makes at run time (the generator itself refuses such a
        // table, tableProblems below).
        {"mixstate", [](MeshRow& r, std::vector<Motion>&) { r.animations.push_back("walk_aim"); },
         "must not be in the file"},
        {"smallbox",
         [](MeshRow& r, std::vector<Motion>&) {
             r.hitBox = HitBox{-2, 2, 0, 6};
         },
         "does not enclose"},
        {"scaledbox",
         [](MeshRow& r, std::vector<Motion>&) {
             r.unitScale = {0.5f, 0.5f, 0.5f};
         },
         "does not enclose"},
        {"material", [](MeshRow& r, std::vector<Motion>&) { r.submeshes = {"nothing"}; },
         "no material or texture"},
        {"empty",
         [](MeshRow& r, std::vector<Motion>&) {
             r.submeshes = {"enemy", "enemy"};
         },
         "is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRow broken = row(c.name);
        std::vector<Motion> motions;
        c.breakIt(broken, motions);
        const std::vector<std::string> problems = check(broken, skeleton(broken, motions));
        EXPECT_TRUE(mentions(problems, c.problem)) << (problems.empty() ? "no problem" : problems[0]);
    }
}

TEST_F(ContentCheck, TheTableRefusesAMixStateNameAndADanglingSkeleton) {
    Table table;
    MeshRow mixed = row("mixed");
    mixed.animations.push_back("walk_aim");
    table.meshes.push_back(mixed);
    table.skeletons.push_back(skeleton(mixed));
    MeshRow dangling = row("dangling");
    dangling.skeleton = "none.skeleton";
    table.meshes.push_back(dangling);
    const std::vector<std::string> problems = tableProblems(table);
    EXPECT_TRUE(mentions(problems, "walk_aim"));
    EXPECT_TRUE(mentions(problems, "no skeleton row none.skeleton"));
    EXPECT_FALSE(writeTable(table, folder.file("refused")));
    EXPECT_FALSE(std::ifstream(folder.file("refused/units/mixed.mesh")).good());
}

TEST_F(ContentCheck, ACharacterFacingZEnclosesItsHitBoxAlongZ) {
    // Facing +x the world's x is the model's z: the box x 0..2 must lie in the mesh's z range.
    MeshRow turned = row("turned");
    turned.facing = Facing::PlusZ;
    turned.shape = [](ShapeBuilder& b) { b.bone("root").box({-0.5f, 0, -1}, {0.5f, 4, 2}); };
    turned.hitBox = HitBox{0, 2, 0, 4};
    EXPECT_TRUE(check(turned, skeleton(turned)).empty());
    MeshRow behind = turned;
    behind.name = "behind";
    behind.skeleton = "behind.skeleton";
    behind.hitBox = HitBox{-2, 0, 0, 4};
    EXPECT_TRUE(mentions(check(behind, skeleton(behind)), "box z"));
}

// What a class's hit accepts against a mesh box, by how the class turns its unit: each box either
// holds the reach (-4..4 x, 0..9 y unless a case says otherwise) in every pose or misses it on the
// axis named.
TEST(ContentReach, AMeshBoxHoldsTheReachInEveryPoseOrFailsOnTheAxisItMisses) {
    struct Case {
        const char* name;
        Turning turning;
        Facing modelled;
        Vec3 lo, hi;          // the mesh box
        const char* problem;  // "" when it holds
        HitBox reach = {-4, 4, 0, 9};
        float grow = 0;
        float scale = 1;
        bool struck = true;
        float classScale = 0;  // the class's own unit scale, 0 for the row's
    };
    const Case cases[] = {
        {"unturned", Turning::None, Facing::None, {-4, 0, 0}, {4, 9, 0}, ""},
        {"unturned short right", Turning::None, Facing::None, {-4, 0, 0}, {3.9f, 9, 0}, "box x"},
        {"unturned short top", Turning::None, Facing::None, {-4, 0, 0}, {4, 8.9f, 0}, "box y"},
        {"placed along z", Turning::Placed, Facing::PlusZ, {-1, 0, -4}, {1, 9, 4}, ""},
        {"placed along z short", Turning::Placed, Facing::PlusZ, {-4, 0, -3}, {4, 9, 4}, "box z"},
        {"placed along x", Turning::Placed, Facing::PlusX, {-4, 0, -1}, {4, 9, 1}, ""},
        // A quarter turn shows its depth across the screen.
        {"turning thin in depth", Turning::AboutY, Facing::PlusZ, {-4, 0, -3}, {4, 9, 3}, "box z"},
        {"turning", Turning::AboutY, Facing::PlusZ, {-4, 0, -4}, {4, 9, 4}, ""},
        // Turned half about, a box ahead of the origin lies behind it.
        {"turning with its box ahead",
         Turning::AboutY,
         Facing::PlusX,
         {0, 0, -4},
         {4, 9, 4},
         "box x",
         {0, 4, 0, 9}},
        {"spun flat", Turning::AboutZ, Facing::None, {-9, -8.9f, 0}, {9, 9, 0}, "box y"},
        {"spun", Turning::AboutZ, Facing::None, {-9, -9, 0}, {9, 9, 0}, ""},
        {"tumbled flat", Turning::Any, Facing::None, {-9, -9, -8}, {9, 9, 9}, "box z"},
        {"tumbled", Turning::Any, Facing::None, {-9, -9, -9}, {9, 9, 9}, ""},
        // The world grows the bounds by the class's half extents before it tests them.
        {"grown", Turning::None, Facing::None, {-1, 0, 0}, {1, 9, 0}, "", {-4, 4, 0, 9}, 3},
        {"grown too little",
         Turning::None,
         Facing::None,
         {-0.9f, 0, 0},
         {1, 9, 0},
         "box x",
         {-4, 4, 0, 9},
         3},
        {"scaled down",
         Turning::None,
         Facing::None,
         {-4, 0, 0},
         {4, 9, 0},
         "box x",
         {-4, 4, 0, 4.5f},
         0,
         0.5f},
        // A class that sets its own scale is held at that scale, not the row's.
        {"scaled down by its class",
         Turning::None,
         Facing::None,
         {-4, 0, 0},
         {4, 9, 0},
         "box x",
         {-4, 4, 0, 4.5f},
         0,
         1,
         true,
         0.5f},
        // A class no shot strikes needs no box.
        {"never struck", Turning::None, Facing::None, {0, 0, 0}, {0, 0, 0}, "", {-4, 4, 0, 9}, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRow row;
        row.facing = c.modelled;
        row.unitScale = {c.scale, c.scale, c.scale};
        Quorvan::MeshData mesh;
        mesh.boxMin = c.lo;
        mesh.boxMax = c.hi;
        const ClassReach reach{0,      "Enemy", "enemy",  c.reach,     c.turning,
                               c.grow, c.grow,  c.struck, c.classScale};
        const std::vector<std::string> problems = checkReach(reach, row, mesh);
        if (*c.problem == '\0') {
            EXPECT_EQ(problems, std::vector<std::string>{});
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

}  // namespace
