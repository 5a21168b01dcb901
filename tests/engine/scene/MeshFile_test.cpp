// Mesh and skeleton files: written with the writers, loaded by name through the unit manager,
// and broken in every way a file on disk can be broken.
#include "engine/scene/MeshFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/UnitManager.h"
#include "tests/support/SceneKit.h"

namespace {

using Quorvan::MeshData;
using Quorvan::SkeletonData;
using Quorvan::Vec3;
using testkit::SceneEngine;

// A skinned mesh of four vertices with every optional array, and three submeshes.
Writers::MeshSource fullMesh() {
    // Four corners of a unit square and a value in each optional field, so the loading test can
    // tell one array from another. The lengths must agree with each other: 4 vertices mean 12
    // position floats, 12 normal floats, 12 colour bytes and 2 sets x 4 x 2 = 16 texture
    // coordinates. The tests below index into these numbers, so a change here has to be carried
    // into their expectations.
    Writers::MeshSource m;
    m.headerWord = 7;
    m.headerString = "written by the test";
    // The same path under which the tests write twoBoneSkeleton(); loading the mesh leads to that
    // file.
    m.skeletonName = "rig/two.skeleton";
    m.boxMax = {1, 2, 3};
    m.boxMin = {-1, -2, -3};
    m.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    m.hasNormals = true;
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.hasColours = true;
    m.colours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
    m.texCoordSets = 2;
    m.texCoords = {0, 0, 1, 0, 1, 1, 0, 1, /* set 2 */ 5, 5, 6, 5, 6, 6, 5, 6};
    // Five pairs for four vertices: the first number of a pair runs over the vertices 0 to 3, the
    // second over the two bones. Vertex 1 appears twice, and its two weights of 0.5 add up to 1.
    m.skinPairs = {0, 0, 1, 0, 1, 1, 2, 1, 3, 1};
    m.skinWeights = {1, 0.5f, 0.5f, 1, 1};
    // The third name needs its explicit length of 6: built from the literal alone, the string
    // would already stop at the zero byte and the file would never hold the "il" behind it.
    m.submeshes = {
        {"body", {0, 1, 2}}, {"collision", {0, 2, 3}}, {std::string("tra\0il", 6), {0, 1, 2, 0, 2, 3}}};
    return m;
}

// Two bones, the second a child of the first, each given as name, parent, position, angle and
// axis. Only the second track of "wave" has keys, and "still" has no tracks at all, so the loader
// meets both an empty track and an animation without any.
Writers::SkeletonSource twoBoneSkeleton() {
    Writers::SkeletonSource s;
    s.headerWord = 3;
    s.bones = {{"root", -1, {0, 0, 0}, 0, {1, 0, 0}}, {"root|arm", 0, {0, 1, 0}, 1.5f, {0, 0, 1}}};
    Writers::SkeletonSource::AnimationSource wave{"wave", 2, {}};
    wave.tracks.resize(2);
    for (int i = 0; i < 3; ++i) {
        Writers::SkeletonSource::Key k;
        k.time = static_cast<float>(i);
        k.position = {0.1f * i, 0, 0};
        // Only the first and last numbers are set, so a wrong order shows: the file's x y z w =
        // (0, 0, 0.7071, 0.7071) taken over unchanged would give w = 0.
        k.rotation = {0.7071f, 0, 0, 0.7071f};  // w, x, y, z in memory
        k.scale = {2, 2, 2};
        wave.tracks[1].push_back(k);
    }
    s.animations = {wave, {"still", 0.5f, {}}};
    return s;
}

// Writes a mesh and the skeleton it names, then asks the unit manager for the mesh alone; the
// skeleton has to arrive through the name stored in the mesh file. The checks then go through the
// shared vertex arrays, the submeshes, the renderer's buffers, the bones and the animation keys.
TEST(MeshFile, WrittenMeshAndSkeletonLoadBackEveryField) {
    SceneEngine engine;
    // Set before the load, because the buffers are requested while getMesh runs.
    engine.renderer->giveMeshBuffers = true;
    engine.writeMesh("chars/hero", fullMesh());
    engine.writeSkeleton("rig/two.skeleton", twoBoneSkeleton());

    MeshData* mesh = engine.units().getMesh("chars/hero");
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ("chars/hero", mesh->name);
    EXPECT_EQ(1, mesh->boxMax.x);
    EXPECT_EQ(3, mesh->boxMax.z);
    EXPECT_EQ(-2, mesh->boxMin.y);
    ASSERT_EQ(3u, mesh->submeshes.size());
    EXPECT_EQ("body", mesh->submeshes[0].name);
    EXPECT_EQ("collision", mesh->submeshes[1].name);
    EXPECT_EQ("tra", mesh->submeshes[2].name);  // a zero byte ends the name
    for (const Quorvan::SubMesh& sub : mesh->submeshes) {
        SCOPED_TRACE(sub.name);
        EXPECT_EQ(4, sub.vertexCount);
        EXPECT_EQ(5, sub.skinRecordCount);
        EXPECT_EQ(2, sub.texCoordSetCount);
        EXPECT_TRUE(sub.hasColours);
        // One pool for every submesh.
        EXPECT_EQ(mesh->submeshes[0].positions, sub.positions);
        EXPECT_EQ(mesh->submeshes[0].normals, sub.normals);
        EXPECT_EQ(mesh->submeshes[0].texCoords, sub.texCoords);
        EXPECT_EQ(mesh->submeshes[0].colours, sub.colours);
        EXPECT_EQ(mesh->submeshes[0].skinPairs, sub.skinPairs);
        EXPECT_EQ(mesh->submeshes[0].skinWeights, sub.skinWeights);
    }
    const Quorvan::SubMesh& body = mesh->submeshes[0];
    // The arrays are flat. With three numbers per vertex, position 3 is the x of vertex 1, and
    // normal 11 and colour 9 are the z and the red of vertex 3.
    EXPECT_EQ(1.0f, body.positions[3]);
    EXPECT_EQ(1.0f, body.normals[11]);
    EXPECT_EQ(9, body.colours[9]);
    EXPECT_EQ(6.0f, body.texCoords[8 + 4]);  // second set, third vertex
    // Two numbers per pair, so element 8 opens the fifth pair, which belongs to vertex 3.
    EXPECT_EQ(3, body.skinPairs[8]);
    EXPECT_EQ(0.5f, body.skinWeights[1]);
    EXPECT_EQ(1, body.triangleCount);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), body.indices);
    EXPECT_EQ(2, mesh->submeshes[2].triangleCount);
    EXPECT_EQ(3, mesh->submeshes[2].indices[5]);

    // Every submesh but "collision" got a buffer from the renderer.
    EXPECT_EQ((std::vector<std::string>{"body", "tra"}), engine.renderer->meshBufferRequests);
    // Buffers are numbered in the order of the requests, and -1 means none. The skipped
    // "collision" uses up no number, so "tra" has 1 and not 2.
    EXPECT_EQ(0, body.meshBuffer);
    EXPECT_EQ(-1, mesh->submeshes[1].meshBuffer);
    EXPECT_EQ(1, mesh->submeshes[2].meshBuffer);

    SkeletonData* skeleton = mesh->skeleton;
    ASSERT_NE(nullptr, skeleton);
    EXPECT_EQ("rig/two.skeleton", skeleton->name);
    EXPECT_EQ(2, skeleton->boneCount);
    // Seven floats per bone: position, angle, axis. The arm's part starts at element 7 with 0, 1,
    // 0, then 1.5, then 0, 0, 1.
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1.5f, 0, 0, 1}), skeleton->bindPose);
    EXPECT_EQ((std::vector<int>{-1, 0}), skeleton->parents);
    EXPECT_EQ((std::vector<std::string>{"root", "root|arm"}), skeleton->boneNames);
    ASSERT_EQ(2u, skeleton->animations.size());
    const Quorvan::AnimationData& wave = skeleton->animations[0];
    EXPECT_EQ("wave", wave.name);
    EXPECT_EQ(2.0f, wave.length);
    EXPECT_EQ(2, wave.trackCount);
    ASSERT_EQ(2u, wave.tracks.size());
    EXPECT_TRUE(wave.track(0).empty());  // a key count of 0 leaves the track empty
    ASSERT_EQ(3u, wave.track(1).size());
    const Quorvan::AnimationKey& k = wave.track(1)[2];
    EXPECT_EQ(2.0f, k.time);
    EXPECT_FLOAT_EQ(0.2f, k.position.x);
    EXPECT_EQ(2.0f, k.scale.y);
    // Stored x y z w = (0, 0, 0.7071, 0.7071) comes back w first.
    EXPECT_FLOAT_EQ(0.7071f, k.rotation.w);
    EXPECT_EQ(0.0f, k.rotation.x);
    EXPECT_FLOAT_EQ(0.7071f, k.rotation.z);
    EXPECT_EQ("still", skeleton->animations[1].name);
    // "still" was written without tracks, yet it has one per bone after loading, so code may index
    // its tracks by bone.
    EXPECT_EQ(2u, skeleton->animations[1].tracks.size());
}

TEST(MeshFile, RecordsAreCachedByExactNameAndStayPut) {
    SceneEngine engine;
    Writers::MeshSource a = fullMesh();
    engine.writeMesh("a", a);
    engine.writeMesh("b", a);  // names the same skeleton file
    engine.writeSkeleton("rig/two.skeleton", twoBoneSkeleton());

    MeshData* first = engine.units().getMesh("a");
    // Later loads must not move earlier records: units keep these pointers.
    for (int i = 0; i < 200; ++i) engine.units().getMesh("missing" + std::to_string(i));
    EXPECT_EQ(first, engine.units().getMesh("a"));
    EXPECT_EQ(first->skeleton, engine.units().getMesh("b")->skeleton);
    // The 200 names without a file count as well: a failed request leaves a record, just as a
    // successful one does.
    EXPECT_EQ(1u + 1u + 200u, engine.units().meshes.size());
    EXPECT_EQ(1u, engine.units().skeletons.size());
    Quorvan::SkeletonData* skeleton = first->skeleton;
    for (int i = 0; i < 100; ++i) engine.units().getSkeleton("other" + std::to_string(i));
    EXPECT_EQ(skeleton, engine.units().getSkeleton("rig/two.skeleton"));
    // Reads through the pointer taken before the 100 further requests, which would be dangling had
    // the records moved.
    EXPECT_EQ(2, skeleton->boneCount);

    // Read once: a changed file is not looked at again.
    engine.writeMesh("a", Writers::MeshSource{});
    // The file now holds no submeshes, so 3 can only come from the record in memory.
    EXPECT_EQ(3u, engine.units().getMesh("a")->submeshes.size());

    // Names differing in letter case are two records (the file itself may still be found).
    MeshData* upper = engine.units().getMesh("A");
    EXPECT_NE(first, upper);
    EXPECT_EQ("A", upper->name);
}

// Covers two ways a file can be absent: a mesh that does not exist, and a mesh that loads but
// names a skeleton that does not exist. Callers get a record in both cases, never null from
// getMesh, but a missing mesh has a null skeleton while the orphan has one with zero bones.
TEST(MeshFile, MissingFilesLeaveCachedEmptyRecordsSilently) {
    SceneEngine engine;
    Writers::MeshSource m = fullMesh();
    m.skeletonName = "nowhere.skeleton";
    engine.writeMesh("orphan", m);

    MeshData* missing = engine.units().getMesh("no/such/mesh");
    EXPECT_EQ("no/such/mesh", missing->name);
    EXPECT_TRUE(missing->submeshes.empty());
    EXPECT_EQ(nullptr, missing->skeleton);
    EXPECT_EQ(0.0f, missing->boxMax.x);
    EXPECT_EQ(missing, engine.units().getMesh("no/such/mesh"));

    // A skeleton file that cannot be opened: zero bones, and a skeleton whose play
    // operations return null and whose updates do nothing.
    SkeletonData* none = engine.units().getMesh("orphan")->skeleton;
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->boneCount);
    EXPECT_TRUE(none->animations.empty());
    Quorvan::Skeleton skeleton(none);
    EXPECT_EQ(nullptr, skeleton.playAnimation("wave", 0.2f));
    EXPECT_EQ(nullptr, skeleton.playAnimationReversed("wave", 0));
    EXPECT_EQ(nullptr, skeleton.startAnimation("wave"));
    EXPECT_EQ(nullptr, skeleton.getAnimation("wave"));
    EXPECT_FALSE(skeleton.isPlaying("wave"));
    skeleton.updateAnimations();
    skeleton.updateSkeleton();
    EXPECT_TRUE(skeleton.palette.empty());
    // The missing mesh has "mesh" in its own name, so a log line that mentioned it would be caught
    // here too.
    for (const std::string& line : engine.log) EXPECT_EQ(std::string::npos, line.find("mesh")) << line;
}

TEST(MeshFile, ShortLayoutsEndWhereTheFormatSays) {
    SceneEngine engine;
    // S = 0: the file ends after the submesh count; the named skeleton is still loaded.
    Writers::MeshSource empty;
    empty.skeletonName = "rig/two.skeleton";
    empty.boxMax = {4, 4, 4};
    std::vector<std::uint8_t> bytes = engine.writeMesh("empty", empty);
    // Header word 4, empty header string 4 (its count alone), skeleton name 4 + 16 characters, box
    // 6 floats = 24, submesh count 4: 56 bytes in all. Strings are stored as a count and their
    // characters, with no zero byte at the end.
    EXPECT_EQ(4u + 4u + 4u + 16u + 24u + 4u, bytes.size());
    engine.writeSkeleton("rig/two.skeleton", twoBoneSkeleton());
    MeshData* e = engine.units().getMesh("empty");
    EXPECT_TRUE(e->submeshes.empty());
    EXPECT_EQ(4.0f, e->boxMax.y);
    ASSERT_NE(nullptr, e->skeleton);
    EXPECT_EQ(2, e->skeleton->boneCount);

    // V = 0: no flags, the skin count follows the vertex count directly.
    Writers::MeshSource noVertices;
    noVertices.skinPairs = {0, 0};
    noVertices.skinWeights = {1};
    noVertices.submeshes = {{"nothing", {}}};
    Writers::FieldOffsets offsets;
    Writers::writeMesh(noVertices, &offsets);
    // Guards the two lookups by position that follow.
    ASSERT_GE(offsets.size(), 8u);
    // Neighbouring entries in the list of fields show that nothing is written between the two
    // counts.
    EXPECT_EQ("vertex count", offsets[6].first);
    EXPECT_EQ("skin record count", offsets[7].first);
    engine.writeMesh("novertices", noVertices);
    MeshData* n = engine.units().getMesh("novertices");
    ASSERT_EQ(1u, n->submeshes.size());
    EXPECT_EQ(0, n->submeshes[0].vertexCount);
    EXPECT_EQ(1, n->submeshes[0].skinRecordCount);
    // Without vertices the pointers are null, although the submesh and its skin record exist; code
    // has to look at vertexCount before it reads them.
    EXPECT_EQ(nullptr, n->submeshes[0].positions);
    EXPECT_EQ(nullptr, n->submeshes[0].normals);
}

// Every broken file loads as an empty record (never a crash, never a read past the buffer:
// these run under AddressSanitizer), and says so in the log.
TEST(MeshFile, BrokenMeshFilesLoadNothing) {
    Writers::FieldOffsets offsets;
    const std::vector<std::uint8_t> good = Writers::writeMesh(fullMesh(), &offsets);
    // Finds where the writer put a field. An unknown name fails the test and gives 0; the typed
    // zero keeps both returns of the lambda the same type.
    auto offsetOf = [&](const std::string& field) {
        for (const auto& entry : offsets)
            if (entry.first == field) return entry.second;
        ADD_FAILURE() << "no field " << field;
        return std::size_t{0};
    };
    // Overwrites four bytes in a copy of the good file. For a string the field begins with its
    // count, so the length changes and the characters stay.
    auto patched = [&](const std::string& field, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(&bytes[offsetOf(field)], &value, 4);
        return bytes;
    };
    struct Case {
        std::string label;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Cut short at the start of every field and one byte into it.
    for (const auto& [field, at] : offsets) {
        cases.push_back({"cut at " + field, std::vector<std::uint8_t>(good.begin(), good.begin() + at)});
        cases.push_back(
            {"cut into " + field, std::vector<std::uint8_t>(good.begin(), good.begin() + at + 1)});
    }
    cases.push_back({"cut before the last byte", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    // Counts larger than the file.
    for (std::uint32_t huge : {0x7fffffffu, 0xffffffffu, 0x40000000u}) {
        // 0xffffffff is -1 as a signed number, and 0x40000000 times 4 is 2^32, which wraps to 0 in
        // 32 bits: a size check done in 32-bit arithmetic would let it through.
        std::string h = " " + std::to_string(huge);
        cases.push_back({"submesh count" + h, patched("submesh count", huge)});
        cases.push_back({"vertex count" + h, patched("vertex count", huge)});
        cases.push_back({"skin record count" + h, patched("skin record count", huge)});
        cases.push_back({"triangle count" + h, patched("submesh 1 triangle count", huge)});
        cases.push_back({"string count" + h, patched("header string", huge)});
    }
    cases.push_back({"one vertex more than the file", patched("vertex count", 5)});
    cases.push_back({"one submesh more than the file", patched("submesh count", 4)});
    cases.push_back({"a string of the limit", patched("skeleton name", Quorvan::kMeshStringLimit)});
    // A triangle index outside the pool.
    std::vector<std::uint8_t> badIndex = good;
    std::uint32_t four = 4;
    // The sixth and last index of the last submesh. The pool has vertices 0 to 3, so 4 is the
    // first value outside it, and it turns up only after the rest has been read.
    std::memcpy(&badIndex[offsetOf("submesh 2 indices") + 4 * 5], &four, 4);
    cases.push_back({"triangle index out of range", badIndex});
    std::vector<std::uint8_t> negativeIndex = patched("submesh 0 indices", 0xffffffffu);
    cases.push_back({"negative triangle index", negativeIndex});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MeshData mesh;
        EXPECT_FALSE(mesh.parse(nullptr, c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(mesh.submeshes.empty());
        EXPECT_TRUE(mesh.positions.empty());
        // The good file has 1 here, and the box precedes the submeshes; a parse that fails later
        // must not leave it behind.
        EXPECT_EQ(0.0f, mesh.boxMax.x);
        EXPECT_EQ(nullptr, mesh.skeleton);
    }

    // Through the manager: an empty record of that name, and one log line naming the file.
    SceneEngine engine;
    // 60 bytes hold both strings complete and end inside the box, so the skeleton's name could be
    // read, but a mesh that fails must not take a skeleton.
    engine.writeRaw("data/units/cut.mesh", std::vector<std::uint8_t>(good.begin(), good.begin() + 60));
    MeshData* cut = engine.units().getMesh("cut");
    EXPECT_TRUE(cut->submeshes.empty());
    EXPECT_EQ(nullptr, cut->skeleton);
    EXPECT_NE(engine.log.end(),
              std::find(engine.log.begin(), engine.log.end(), "malformed mesh file: data/units/cut.mesh"));
}

TEST(MeshFile, BrokenSkeletonFilesLoadNoBones) {
    Writers::FieldOffsets offsets;
    const std::vector<std::uint8_t> good = Writers::writeSkeleton(twoBoneSkeleton(), &offsets);
    auto offsetOf = [&](const std::string& field) {
        for (const auto& entry : offsets)
            if (entry.first == field) return entry.second;
        ADD_FAILURE() << "no field " << field;
        return std::size_t{0};
    };
    // Takes an offset and not a field name as in the mesh test, so that a single entry inside the
    // parents array can be reached.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    struct Case {
        std::string label;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (const auto& [field, at] : offsets) {
        cases.push_back({"cut at " + field, std::vector<std::uint8_t>(good.begin(), good.begin() + at)});
        cases.push_back(
            {"cut into " + field, std::vector<std::uint8_t>(good.begin(), good.begin() + at + 1)});
    }
    for (std::uint32_t huge : {0x7fffffffu, 0xffffffffu, 3u}) {
        std::string h = " " + std::to_string(huge);
        cases.push_back({"bone count" + h, patched(offsetOf("bone count"), huge)});
        cases.push_back({"animation count" + h, patched(offsetOf("animation count"), huge)});
        // "wave" really has 3 keys on this track, so writing 3 would leave the file intact; 4 is
        // one too many.
        cases.push_back({"key count" + h, patched(offsetOf("animation 0 track 1"), huge == 3u ? 4u : huge)});
        // With 3 in place of 5, the name ends early and the last two letters of "still" are read
        // as the start of the next field.
        cases.push_back({"name count" + h, patched(offsetOf("animation 1 name"), huge)});
    }
    // Parents must come before their children and lie inside the skeleton.
    cases.push_back({"parent is itself", patched(offsetOf("parents") + 4, 1)});
    cases.push_back({"parent after the bone", patched(offsetOf("parents"), 1)});
    cases.push_back({"parent out of range", patched(offsetOf("parents") + 4, 99)});
    cases.push_back({"a name of the limit", patched(offsetOf("bone names"), Quorvan::kSkeletonStringLimit)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SkeletonData skeleton;
        EXPECT_FALSE(skeleton.parse(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(0, skeleton.boneCount);
        EXPECT_TRUE(skeleton.animations.empty());
        EXPECT_TRUE(skeleton.bindPose.empty());
    }

    // Any negative parent is a root; a name just under the limit is fine.
    Writers::SkeletonSource roots = twoBoneSkeleton();
    roots.bones[0].parent = -7;
    roots.bones[1].name = std::string(Quorvan::kSkeletonStringLimit - 1, 'x');
    std::vector<std::uint8_t> bytes = Writers::writeSkeleton(roots);
    SkeletonData skeleton;
    ASSERT_TRUE(skeleton.parse(bytes.data(), bytes.size()));
    // The -7 in the file is stored as -1, so later code has one value to test for a root.
    EXPECT_EQ(-1, skeleton.parents[0]);
    EXPECT_EQ(Quorvan::kSkeletonStringLimit - 1, skeleton.boneNames[1].size());
}

// Material names are the submesh names, asked for in file order. "collision" is among them
// although it gets no mesh buffer, and the third is asked for under its name as cut at the zero
// byte.
TEST(MeshFile, PreloadingAsksForEveryMaterialCollisionIncluded) {
    SceneEngine engine;
    engine.writeMesh("hero", fullMesh());
    engine.units().preloadMaterials("hero");
    std::vector<std::string> names;
    for (const auto& material : engine.managers->materialManager->materials) names.push_back(material->name);
    EXPECT_EQ((std::vector<std::string>{"body", "collision", "tra"}), names);
}

}  // namespace
