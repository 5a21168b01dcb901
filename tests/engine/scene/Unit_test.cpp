// Units, scenes and cameras: construction from a mesh, the update guard, attachments, skinning,
// world bounds, materials and projection.
#include "engine/scene/Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UnitManager.h"
#include "platform/Platform.h"
#include "tests/support/SceneKit.h"

namespace Quorvan {
namespace {

using testkit::SceneEngine;

// Two bones: "root" at the origin and "root|b" one up; "wave" moves the second by (0, 0, 4) over
// its second.
Writers::SkeletonSource twoBones() {
    Writers::SkeletonSource s;
    s.bones = {{"root", -1, {0, 0, 0}, 0, {1, 0, 0}}, {"root|b", 0, {0, 1, 0}, 0, {1, 0, 0}}};
    Writers::SkeletonSource::AnimationSource wave{"wave", 1, {}};
    wave.tracks.resize(2);
    for (int i = 0; i < 3; ++i) {
        Writers::SkeletonSource::Key k;
        k.time = 0.5f * i;
        k.position = {0, 0, 2.0f * i};
        wave.tracks[1].push_back(k);
    }
    s.animations = {wave};
    return s;
}

// A mesh of five vertices on the skeleton above, with the skin groups of the skinning test.
Writers::MeshSource skinnedMesh(const std::string& submesh = "skin") {
    Writers::MeshSource m;
    m.skeletonName = "two.skeleton";
    m.boxMin = {-1, 0, -1};
    m.boxMax = {1, 2, 1};
    m.positions = {0, 1, 0, 1, 1, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    m.hasNormals = true;
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.skinPairs = {0, 1, 1, 0, 1, 1, 2, 1, 2, 1, 3, 7, -1, 1, 99, 1};
    m.skinWeights = {0.5f, 0.5f, 1, 0, 0.5f, 1, 1, 1};
    m.submeshes = {{submesh, {0, 1, 2, 2, 3, 4}}};
    return m;
}

TEST(Unit, BuildsOneInstancePerDrawnSubmeshWithItsMaterialAndStore) {
    SceneEngine engine;
    Writers::MeshSource m = testkit::boxMesh("collision", {-1, -2, -3}, {3, 2, 1});
    m.submeshes.push_back({"collisionX", {0, 1, 2}});
    m.submeshes.push_back({"body", {0, 2, 3}});
    engine.writeMesh("three", m);
    MaterialManager& materials = *engine.managers->materialManager;
    materials.getMaterial("body")->blended = true;
    materials.getMaterial("body")->opaque = false;

    Quat turned{2, 0, 0, 0};  // normalised at construction
    Unit unit("three", Vec3{10, 0, 0}, turned);
    ASSERT_EQ(2u, unit.submeshes.size());
    EXPECT_EQ("collisionX", unit.submeshes[0].submesh->name);
    EXPECT_EQ("body", unit.submeshes[1].submesh->name);
    EXPECT_EQ(materials.getMaterial("collisionX"), unit.submeshes[0].material);
    EXPECT_EQ(materials.getMaterial("body"), unit.submeshes[1].material);
    EXPECT_TRUE(unit.hasOpaque);
    EXPECT_TRUE(unit.hasTransparent);
    EXPECT_EQ(1, unit.submeshes[1].triangleCount);
    EXPECT_EQ(24, unit.submeshes[1].vertexCount);
    EXPECT_EQ(unit.submeshes[1].submesh->indices.data(), unit.submeshes[1].indices);
    EXPECT_TRUE(unit.submeshes[0].skinned.empty());
    EXPECT_EQ(nullptr, unit.skeleton);
    EXPECT_EQ(nullptr, unit.submeshes[0].skinSkeleton);
    EXPECT_EQ(1.0f, unit.rotation.w);
    EXPECT_EQ(engine.mainTimer().name, unit.timer->name);
    EXPECT_EQ(-1, unit.lastUpdateFrame);
    EXPECT_TRUE(unit.visible);
    EXPECT_EQ("three", unit.getMeshName());
    // Box: centre (1, 0, -1), radius to the maximum corner.
    EXPECT_EQ(1.0f, unit.localCentre.x);
    EXPECT_EQ(-1.0f, unit.localCentre.z);
    EXPECT_FLOAT_EQ(std::sqrt(4.0f + 4.0f + 4.0f), unit.radius);
    EXPECT_EQ(9.0f, unit.worldBoxMin.x);
    EXPECT_EQ(13.0f, unit.worldBoxMax.x);

    Unit second("three", Vec3{}, Quat{});
    EXPECT_EQ(unit.unitId + 1, second.unitId);
    Unit missing("no/mesh", Vec3{}, Quat{});
    EXPECT_TRUE(missing.submeshes.empty());
    EXPECT_EQ(0.0f, missing.radius);
}

TEST(Unit, SkinnedStoresHoldTwoEntriesPerVertexOrThreeForNormalMaps) {
    SceneEngine engine;
    engine.writeSkeleton("two.skeleton", twoBones());
    engine.writeMesh("skinned", skinnedMesh());
    engine.writeMesh("mapped", skinnedMesh("bumpy"));
    engine.managers->materialManager->getMaterial("bumpy")->normalMaps = true;
    Unit plain("skinned", Vec3{}, Quat{});
    Unit mapped("mapped", Vec3{}, Quat{});
    ASSERT_NE(nullptr, plain.skeleton);
    EXPECT_EQ(10, plain.submeshes[0].skinned.size());
    EXPECT_EQ(15, mapped.submeshes[0].skinned.size());
    EXPECT_EQ(plain.skeleton, plain.submeshes[0].skinSkeleton);
    EXPECT_EQ(8, plain.submeshes[0].skinPairCount);
    EXPECT_EQ(0.0f, plain.submeshes[0].skinned.getVertex(9).z);   // zero-filled
    EXPECT_EQ(0.0f, plain.submeshes[0].skinned.getVertex(10).z);  // outside: zero, no read
    EXPECT_EQ(0.0f, plain.submeshes[0].skinned.getVertex(-1).x);
}

TEST(Unit, SkinningBlendsWeightGroupsAndSkipsWhatIsOutOfRange) {
    SceneEngine engine;
    engine.writeSkeleton("two.skeleton", twoBones());
    engine.writeMesh("skinned", skinnedMesh());
    engine.writeMesh("mapped", skinnedMesh("bumpy"));
    engine.managers->materialManager->getMaterial("bumpy")->normalMaps = true;
    Unit unit("skinned", Vec3{}, Quat{});
    // Bone 1's skinning matrix: a move by (3, 0, 0); bone 0 stays.
    Mat4 move;
    move.m[3] = 3;
    unit.skeleton->palette[0] = kMat4Identity;
    unit.skeleton->palette[1] = move;
    SubMeshInstance& instance = unit.submeshes[0];
    instance.skinned.entries.assign(10, Vec3{-7, -7, -7});
    instance.skinned.skin(instance);
    const SkinnedSubmesh& store = instance.skinned;
    // One pair of weight 0.5: the divide by w gives the bone's whole move, the normal halves.
    EXPECT_FLOAT_EQ(3.0f, store.getVertex(0).x);
    EXPECT_FLOAT_EQ(1.0f, store.getVertex(0).y);
    EXPECT_FLOAT_EQ(0.5f, store.getVertex(1).z);
    // A weight of 1 replaces what was summed before it.
    EXPECT_FLOAT_EQ(4.0f, store.getVertex(2).x);
    EXPECT_FLOAT_EQ(1.0f, store.getVertex(3).z);
    // A first weight of 0 starts from the identity: (p + 0.5 (p + 3)) / 1.5.
    EXPECT_FLOAT_EQ(3.0f, store.getVertex(4).x);
    // A pair on a bone the skeleton lacks is skipped: the vertex keeps its bind position.
    EXPECT_FLOAT_EQ(3.0f, store.getVertex(6).x);
    EXPECT_FLOAT_EQ(1.0f, store.getVertex(7).z);
    // Vertex indices outside the pool (-1, 99) write nothing: vertex 4 has no group at all.
    EXPECT_EQ(-7.0f, store.getVertex(8).x);

    // The three-entry layout holds the two turned tangent axes, normalised.
    Unit mapped("mapped", Vec3{}, Quat{});
    Mat4 turn;
    Quat q;
    mat4FromQuat(turn, quatFromAxisAngle(q, Quorvan::kPi / 2.0f, Vec3{0, 0, 1}));
    mapped.skeleton->palette[1] = turn;
    mapped.submeshes[0].skinned.skin(mapped.submeshes[0]);
    const SkinnedSubmesh& axes = mapped.submeshes[0].skinned;
    EXPECT_NEAR(-1.0f, axes.getVertex(0).x, 1e-6f);  // vertex 0's position (0, 1, 0) turned
    EXPECT_NEAR(1.0f, axes.getVertex(1).y, 1e-6f);   // x axis turned to y
    EXPECT_NEAR(-1.0f, axes.getVertex(2).x, 1e-6f);  // y axis turned to -x

    // Through the update: the animation moves bone 1 and with it its vertices.
    unit.skeleton->playAnimation("wave", 0);
    engine.mainTimer().dt = 0.25f;
    unit.update(1);
    EXPECT_FLOAT_EQ(1.0f, store.getVertex(0).z);  // 4 x 0.25
    EXPECT_FLOAT_EQ(0.0f, store.getVertex(6).z);  // bone 7 skipped: bind
}

// The skinning of a larger pool against each vertex's blend worked out plainly: runs of one
// matrix long enough for the four-at-a-time path and its remainders, blends that repeat, a
// lone pair of weight below 1 (the divide by w), a missing bone, gaps with no group at all, and
// a second submesh on the same pool that must end up equal to the first.
TEST(Unit, SkinningMatchesEachVertexsBlendOverRunsOfEveryLength) {
    SceneEngine engine;
    Writers::SkeletonSource chain;
    chain.bones = {{"a", -1, {0, 0, 0}, 0, {1, 0, 0}},
                   {"a|b", 0, {0, 1, 0}, 0, {1, 0, 0}},
                   {"a|b|c", 1, {0, 1, 0}, 0, {1, 0, 0}},
                   {"a|b|c|d", 2, {0, 1, 0}, 0, {1, 0, 0}}};
    engine.writeSkeleton("chain.skeleton", chain);

    const int vertices = 61;
    Writers::MeshSource m;
    m.skeletonName = "chain.skeleton";
    m.boxMin = {-5, -5, -5};
    m.boxMax = {5, 5, 5};
    m.hasNormals = true;
    for (int v = 0; v < vertices; ++v) {
        m.positions.insert(m.positions.end(), {0.1f * v - 3, std::sin(0.7f * v), 0.05f * v * v - 2});
        m.normals.insert(m.normals.end(), {std::cos(1.3f * v), 0.5f, std::sin(0.4f * v)});
    }
    struct Pair {
        int bone;
        float weight;
    };
    std::vector<std::vector<Pair>> groups(vertices);
    for (int v = 0; v <= 10; ++v) groups[v] = {{1, 1}};                 // a run of 11
    for (int v = 11; v <= 16; ++v) groups[v] = {{2, 1}};                // 6
    for (int v = 17; v <= 26; ++v) groups[v] = {{0, 0.3f}, {2, 0.7f}};  // one blend, 10 times
    groups[27] = {{99, 1}};                                             // no such bone
    for (int v = 28; v <= 40; ++v) groups[v] = {{3, 1}};                // 13
    for (int v = 41; v <= 44; ++v) groups[v] = {{1, 0.5f}};             // w of 0.5
    for (int v = 45; v <= 60; ++v) groups[v] = {{0, 1}};
    groups[50].clear();  // gaps: no group, the store keeps what it held
    groups[55].clear();
    groups[46] = {{3, 0.25f}, {1, 1}};  // a whole bone replaces what came before
    for (int v = 0; v < vertices; ++v)
        for (const Pair& p : groups[v]) {
            m.skinPairs.insert(m.skinPairs.end(), {v, p.bone});
            m.skinWeights.push_back(p.weight);
        }
    m.submeshes = {{"front", {0, 1, 2}}, {"back", {3, 4, 5}}};
    engine.writeMesh("pool", m);

    Unit unit("pool", Vec3{}, Quat{});
    ASSERT_EQ(2u, unit.submeshes.size());
    Skeleton& skeleton = *unit.skeleton;
    ASSERT_EQ(4, skeleton.boneCount);
    SubMeshInstance& front = unit.submeshes[0];
    SubMeshInstance& back = unit.submeshes[1];

    for (int round = 0; round < 2; ++round) {  // the second reuses the decoded runs
        for (int b = 0; b < 4; ++b) {
            Vec3 axis;
            vec3Normalized(axis, Vec3{1.0f, b - 1.5f, 0.5f});
            Quat q;
            quatFromAxisAngle(q, 0.4f * (b + 1) + round, axis);
            mat4Compose(skeleton.palette[b], Vec3{b + 0.5f, -1.0f * b, 2.0f + round}, q,
                        Vec3{1 + 0.1f * b, 1, 1 - 0.1f * b});
        }
        front.skinned.entries.assign(front.skinned.entries.size(), Vec3{-7, -7, -7});
        back.skinned.entries.assign(back.skinned.entries.size(), Vec3{9, 9, 9});
        SkinnedSubmesh* alike[1] = {&back.skinned};
        front.skinned.skin(front, alike, 1);

        for (int v = 0; v < vertices; ++v) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", vertex " << v);
            const Vec3 position = front.skinned.getVertex(2 * v);
            const Vec3 normal = front.skinned.getVertex(2 * v + 1);
            if (groups[v].empty()) {
                EXPECT_EQ(-7.0f, position.x);
                EXPECT_EQ(-7.0f, normal.z);
                continue;
            }
            // The blend: the identity, or zero when the first existing pair has a positive
            // weight; a whole bone replaces the sum, a share adds to it.
            float blend[16];
            for (int i = 0; i < 16; ++i) blend[i] = kMat4Identity.m[i];
            bool decided = false;
            for (const Pair& p : groups[v]) {
                if (p.bone >= 4) continue;
                const float* bone = skeleton.palette[p.bone].m;
                if (!decided) {
                    decided = true;
                    if (p.weight > 0)
                        for (float& e : blend) e = 0;
                }
                for (int i = 0; i < 16; ++i)
                    blend[i] = p.weight >= 1 ? bone[i] : blend[i] + p.weight * bone[i];
            }
            const float* pv = &m.positions[3 * v];
            const float* nv = &m.normals[3 * v];
            float h[4], r[3];
            for (int row = 0; row < 4; ++row)
                h[row] = blend[4 * row] * pv[0] + blend[4 * row + 1] * pv[1] + blend[4 * row + 2] * pv[2] +
                         blend[4 * row + 3];
            for (int row = 0; row < 3; ++row)
                r[row] = blend[4 * row] * nv[0] + blend[4 * row + 1] * nv[1] + blend[4 * row + 2] * nv[2];
            EXPECT_NEAR(h[0] / h[3], position.x, 1e-4f);
            EXPECT_NEAR(h[1] / h[3], position.y, 1e-4f);
            EXPECT_NEAR(h[2] / h[3], position.z, 1e-4f);
            EXPECT_NEAR(r[0], normal.x, 1e-4f);
            EXPECT_NEAR(r[1], normal.y, 1e-4f);
            EXPECT_NEAR(r[2], normal.z, 1e-4f);
        }
        // The store skinned alongside is the same throughout, gaps included.
        ASSERT_EQ(front.skinned.entries.size(), back.skinned.entries.size());
        for (std::size_t e = 0; e < front.skinned.entries.size(); ++e) {
            EXPECT_EQ(front.skinned.entries[e].x, back.skinned.entries[e].x) << "entry " << e;
            EXPECT_EQ(front.skinned.entries[e].z, back.skinned.entries[e].z) << "entry " << e;
        }
    }
}

// The same points skinned in a run of eight, a run of four and one by one come out the same to
// the last bit, on a whole bone and on a half-weighted one (the divide by w).
TEST(Unit, SkinningGivesTheSameBitsWhateverTheRunLength) {
    SceneEngine engine;
    engine.writeSkeleton("two.skeleton", twoBones());
    for (const float weight : {1.0f, 0.5f}) {
        SCOPED_TRACE(weight);
        const float points[8][3] = {{0.3f, 1.7f, -2.1f}, {5.5f, -0.25f, 3},  {-1.1f, 2.2f, 0.7f},
                                    {9, 8, -7},          {0.01f, 0, 4.4f},   {-3.3f, -6, 1.9f},
                                    {2.5f, 2.5f, 2.5f},  {7.1f, -1.3f, 0.2f}};
        // Vertices 0-7 the points on bone 1, 8 on bone 0, 9-12 points 0-3 on bone 1, 13 on bone 0,
        // 14 point 5 on bone 1.
        const int source[15] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 1, 2, 3, 0, 5};
        const int bone[15] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1};
        Writers::MeshSource m = skinnedMesh();
        m.positions.clear();
        m.normals.clear();
        m.skinPairs.clear();
        m.skinWeights.clear();
        for (int v = 0; v < 15; ++v) {
            const float* p = points[source[v]];
            m.positions.insert(m.positions.end(), {p[0], p[1], p[2]});
            m.normals.insert(m.normals.end(), {p[2], p[0], p[1]});
            m.skinPairs.insert(m.skinPairs.end(), {v, bone[v]});
            m.skinWeights.push_back(bone[v] == 1 ? weight : 1.0f);
        }
        m.submeshes = {{"skin", {0, 1, 2}}};
        engine.writeMesh(weight == 1 ? "runs" : "halfruns", m);
        Unit unit(weight == 1 ? "runs" : "halfruns", Vec3{}, Quat{});
        Quat turn;
        quatFromAxisAngle(turn, 0.7f, Vec3{0.6f, 0.8f, 0});
        mat4Compose(unit.skeleton->palette[1], Vec3{1.5f, -2, 0.25f}, turn, Vec3{1.1f, 0.9f, 1.3f});
        SubMeshInstance& instance = unit.submeshes[0];
        instance.skinned.skin(instance);
        const SkinnedSubmesh& store = instance.skinned;
        auto same = [&](int a, int b) {
            for (int e = 0; e < 2; ++e) {
                const Vec3 p = store.getVertex(2 * a + e), q = store.getVertex(2 * b + e);
                EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << "vertices " << a << " and " << b;
            }
        };
        for (int k = 0; k < 4; ++k) same(k, 9 + k);
        same(5, 14);
    }
}

// Four vertices on one bone, the four-at-a-time path: an infinite position gives an infinite w
// through the last matrix row (0 times infinity), and so a position that is not a number, as the
// plain formula gives; its neighbours are skinned exactly.
TEST(Unit, SkinningDividesByWForAPositionThatIsNotFinite) {
    SceneEngine engine;
    engine.writeSkeleton("two.skeleton", twoBones());
    Writers::MeshSource m = skinnedMesh();
    m.positions = {0, 1, 0, std::numeric_limits<float>::infinity(), 1, 0, 2, 0, 0, 3, 0, 0};
    m.normals.resize(12);
    m.skinPairs = {0, 1, 1, 1, 2, 1, 3, 1};
    m.skinWeights = {1, 1, 1, 1};
    m.submeshes = {{"skin", {0, 1, 2, 1, 2, 3}}};
    engine.writeMesh("endless", m);
    Unit unit("endless", Vec3{}, Quat{});
    Mat4 move;
    move.m[3] = 3;
    unit.skeleton->palette[1] = move;
    SubMeshInstance& instance = unit.submeshes[0];
    instance.skinned.skin(instance);
    EXPECT_TRUE(std::isnan(instance.skinned.getVertex(2).x));
    EXPECT_EQ(3.0f, instance.skinned.getVertex(0).x);
    EXPECT_EQ(5.0f, instance.skinned.getVertex(4).x);
    EXPECT_EQ(6.0f, instance.skinned.getVertex(6).x);
}

TEST(Unit, UpdatesOncePerCounterValueAndFreezesOnAPausedTimer) {
    SceneEngine engine;
    engine.writeSkeleton("two.skeleton", twoBones());
    engine.writeMesh("skinned", skinnedMesh());
    Unit unit("skinned", Vec3{}, Quat{});
    Animation* wave = unit.skeleton->playAnimation("wave", 0);
    engine.mainTimer().dt = 0.125f;
    unit.update(1);
    unit.update(1);
    EXPECT_EQ(0.125f, wave->time);
    EXPECT_EQ(1, unit.lastUpdateFrame);
    unit.update(2);
    EXPECT_EQ(0.25f, wave->time);

    // A paused timer gives steps of 0: the unit still updates, its animations stand.
    TimerManager* timers = TimerManager::instance();
    Timer* game = timers->addTimer("game");
    game->paused = 1;
    unit.timer = unit.skeleton->timer = game;
    Platform::advanceClock(16);
    timers->tick();
    timers->updateTimers();
    unit.update(3);
    EXPECT_EQ(3, unit.lastUpdateFrame);
    EXPECT_EQ(0.25f, wave->time);
}

// The manager's test hook hears each animation started on the unit's skeleton once, at the unit's
// next update, as the starter left it and before its clock moves; a successor the skeleton starts is
// heard at the update after, as one.
TEST(Unit, TheStartHookHearsEachStartOnceAsItStandsBeforeItsClockMoves) {
    SceneEngine engine;
    Writers::SkeletonSource skeleton = twoBones();
    skeleton.animations.push_back(skeleton.animations[0]);
    skeleton.animations.back().name = "rest";
    engine.writeSkeleton("two.skeleton", skeleton);
    engine.writeMesh("skinned", skinnedMesh());
    struct Heard {
        std::string name;
        bool succession;
        float speed, time;
        const void* tag;
    };
    std::vector<Heard> heard;
    gManagers->unitManager->animationStarted = [&](const Unit& unit, const Animation& a, bool succession) {
        EXPECT_EQ(unit.getMeshName(), "skinned");
        heard.push_back({a.name(), succession, a.speed, a.time, a.startedAs});
    };
    Unit unit("skinned", Vec3{}, Quat{});
    const int tag = 0;
    unit.skeleton->playAnimation("wave", 0);
    Animation* wave = unit.skeleton->playAnimation("wave", 0);
    wave->speed = 2.0f;
    wave->startedAs = &tag;
    wave->queueNext("rest", 0.25f);
    engine.mainTimer().dt = 0.125f;
    unit.update(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "wave");
    EXPECT_FALSE(heard[0].succession);
    EXPECT_EQ(heard[0].speed, 2.0f);
    EXPECT_EQ(heard[0].time, 0.0f);
    EXPECT_EQ(heard[0].tag, &tag);
    // Half of its second gone at twice the pace, the rest is due (0.25 s of lead at speed 2) and
    // starts in this update; it is heard at the next.
    unit.update(2);
    EXPECT_TRUE(unit.skeleton->isPlaying("rest"));
    EXPECT_EQ(heard.size(), 1u);
    unit.update(3);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].name, "rest");
    EXPECT_TRUE(heard[1].succession);
    EXPECT_EQ(heard[1].tag, nullptr);
    // Every start clears the starter's tag.
    unit.skeleton->playAnimation("wave", 0);
    EXPECT_EQ(wave->startedAs, nullptr);

    // Unheard, the starts are dropped at each update all the same.
    gManagers->unitManager->animationStarted = nullptr;
    unit.update(4);
    EXPECT_TRUE(unit.skeleton->starts.empty());
    EXPECT_EQ(heard.size(), 2u);
}

// The playing hook hears the unit at each of its updates, after the starts and before the clocks
// move: a speed set between two updates shows at the next, however long after the start.
TEST(Unit, ThePlayingHookHearsEachUpdateAsTheCodeLeftTheAnimations) {
    SceneEngine engine;
    engine.writeSkeleton("two.skeleton", twoBones());
    engine.writeMesh("skinned", skinnedMesh());
    std::vector<std::string> order;
    std::vector<float> speeds, times;
    gManagers->unitManager->animationStarted = [&](const Unit&, const Animation& a, bool) {
        order.push_back("start " + a.name());
    };
    gManagers->unitManager->animationsPlaying = [&](const Unit& unit) {
        order.push_back("playing");
        ASSERT_EQ(unit.skeleton->activeAnimations.size(), 1u);
        speeds.push_back(unit.skeleton->activeAnimations[0]->speed);
        times.push_back(unit.skeleton->activeAnimations[0]->time);
    };
    Unit unit("skinned", Vec3{}, Quat{});
    Animation* wave = unit.skeleton->playAnimation("wave", 0);
    engine.mainTimer().dt = 0.125f;
    unit.update(1);
    unit.update(1);  // the same frame: no update
    unit.update(2);
    wave->speed = 3.0f;
    unit.update(3);
    EXPECT_EQ(order, (std::vector<std::string>{"start wave", "playing", "playing", "playing"}));
    EXPECT_EQ(speeds, (std::vector<float>{1.0f, 1.0f, 3.0f}));
    EXPECT_EQ(times, (std::vector<float>{0.0f, 0.125f, 0.25f}));
    gManagers->unitManager->animationStarted = nullptr;
    gManagers->unitManager->animationsPlaying = nullptr;
    unit.update(4);
    EXPECT_EQ(speeds.size(), 3u);
}

TEST(Unit, AttachedUnitsFollowTheirBoneOrTheParentsOrigin) {
    SceneEngine engine;
    engine.writeSkeleton("two.skeleton", twoBones());
    engine.writeMesh("skinned", skinnedMesh());
    engine.writeMesh("prop", testkit::boxMesh("prop", {-1, -1, -1}, {1, 1, 1}));
    Scene scene;
    Unit* parent = scene.createUnit("skinned", Vec3{10, 0, 0}, Quat{});
    parent->scale = {2, 2, 2};
    parent->viewDepth = -50;
    Unit* onBone = scene.createUnit("prop", Vec3{}, Quat{});
    Unit* onOrigin = scene.createUnit("prop", Vec3{}, Quat{});
    scene.attachUnit(parent, onBone, "root|b");
    scene.attachUnit(parent, onOrigin, "");
    EXPECT_EQ((std::vector<Unit*>{parent}), scene.units);
    ASSERT_EQ(2u, parent->attachments.size());
    EXPECT_EQ(1, parent->attachments.front().bone);
    EXPECT_EQ(-1, parent->attachments.back().bone);

    parent->update(1);
    EXPECT_FLOAT_EQ(10.0f, onBone->position.x);
    EXPECT_FLOAT_EQ(2.0f, onBone->position.y);
    EXPECT_EQ(2.0f, onBone->scale.y);
    EXPECT_EQ(-50.0f, onBone->viewDepth);
    EXPECT_EQ(10.0f, onOrigin->position.x);
    EXPECT_EQ(1.0f, onOrigin->rotation.w);
    EXPECT_EQ(1, onBone->lastUpdateFrame);

    // The record game code keeps: an offset and a rotation in the bone's frame, and the parent
    // turned a quarter about z.
    Attachment& record = parent->attachments.front();
    record.localOffset = {1, 0, 0};
    quatFromAxisAngle(record.localRotation, 0.5f, Vec3{0, 0, 1});
    quatFromAxisAngle(parent->rotation, 1.5707963f, Vec3{0, 0, 1});
    parent->update(2);
    EXPECT_NEAR(10.0f - 2.0f, onBone->position.x, 1e-5f);  // bone (1, 1, 0) turned to (-1, 1), scaled 2
    EXPECT_NEAR(2.0f, onBone->position.y, 1e-5f);
    float angle;
    Vec3 axis;
    quatToAxisAngle(angle, axis, onBone->rotation);
    EXPECT_NEAR(1.5707963f + 0.5f, angle, 1e-5f);
    // An index game code set beyond the skeleton counts as the origin.
    record.bone = 5;
    parent->update(3);
    EXPECT_EQ(10.0f, onBone->position.x);

    // Unknown bone names and units without skeleton attach at the origin.
    EXPECT_EQ(-1, parent->attach(scene.createUnit("prop", Vec3{}, Quat{}), "nope")->bone);
    scene.units.pop_back();
    EXPECT_EQ(-1, onOrigin->attach(scene.createUnit("prop", Vec3{}, Quat{}), "root|b")->bone);
    scene.units.pop_back();

    scene.detachUnit(parent, onBone);
    EXPECT_EQ((std::vector<Unit*>{parent, onBone}), scene.units);
    EXPECT_EQ(2u, parent->attachments.size());
    parent->update(4);
    EXPECT_EQ(10.0f, onBone->position.x);  // keeps where its parent last put it
}

TEST(Unit, WorldBoundsScaleTranslateOrTurnTheMeshBox) {
    SceneEngine engine;
    engine.writeMesh("box", testkit::boxMesh("box", {-1, 0, -2}, {1, 4, 2}));
    Unit unit("box", Vec3{10, 0, 0}, Quat{});
    unit.scale = {2, 1, 1};
    Bounds b = unit.updateWorldBounds();
    EXPECT_EQ(8.0f, b.min.x);
    EXPECT_EQ(12.0f, b.max.x);
    EXPECT_EQ(4.0f, unit.worldBoxMax.y);

    quatFromAxisAngle(unit.rotation, 1.5707963f, Vec3{0, 0, 1});
    b = unit.updateWorldBounds();
    EXPECT_NEAR(6.0f, b.min.x, 1e-5f);  // y 0..4 turned to x -4..0
    EXPECT_NEAR(10.0f, b.max.x, 1e-5f);
    EXPECT_NEAR(-2.0f, b.min.y, 1e-5f);
    EXPECT_NEAR(2.0f, b.max.y, 1e-5f);

    // A changed cached box is used from the next update on.
    unit.mesh->boxMin.z = -1000;
    EXPECT_EQ(-1000.0f, unit.updateWorldBounds().min.z);
}

TEST(Unit, BoneQueriesAndIndexGuards) {
    SceneEngine engine;
    engine.writeSkeleton("two.skeleton", twoBones());
    engine.writeMesh("skinned", skinnedMesh());
    Unit unit("skinned", Vec3{5, 0, 0}, Quat{});
    unit.skeleton->playAnimation("wave", 0);
    engine.mainTimer().dt = 0.5f;
    unit.update(1);
    EXPECT_EQ(1, unit.findBone("root|b"));
    EXPECT_EQ(-1, unit.findBone("b"));
    Vec3 p = unit.getBonePosition("root|b");
    EXPECT_FLOAT_EQ(1.0f, p.y);
    EXPECT_FLOAT_EQ(2.0f, p.z);  // own space: the unit's position is not added
    EXPECT_EQ(0.0f, unit.getBonePosition("missing").y);
    Quat q = unit.getBoneRotation(1);
    EXPECT_FLOAT_EQ(1.0f, q.w);
    EXPECT_EQ(1.0f, unit.getBoneRotation(2).w);
    EXPECT_EQ(1.0f, unit.getBoneRotation(-1).w);

    unit.setSubmeshVisible(0, false);
    EXPECT_FALSE(unit.submeshes[0].visible);
    unit.setSubmeshVisible(3, false);  // ignored
    unit.setSubmeshVisible(-1, false);

    Unit still("no/mesh", Vec3{}, Quat{});
    EXPECT_EQ(-1, still.findBone("root"));
    EXPECT_EQ(0.0f, still.getBonePosition("root").x);
}

TEST(Unit, MaterialsAreSharedUntilMadeUniqueOnce) {
    SceneEngine engine;
    Writers::MeshSource m = testkit::boxMesh("a", {-1, -1, -1}, {1, 1, 1});
    m.submeshes.push_back({"b", {0, 1, 2}});
    engine.writeMesh("two", m);
    MaterialManager& materials = *engine.managers->materialManager;
    {
        Unit unit("two", Vec3{}, Quat{});
        Material* shared = unit.submeshes[0].material;
        unit.makeMaterialsUnique();
        unit.makeMaterialsUnique();
        EXPECT_TRUE(unit.materialsUnique);
        EXPECT_EQ(2u, materials.instances.size());
        EXPECT_NE(shared, unit.submeshes[0].material);
        EXPECT_EQ("a", unit.submeshes[0].material->name);
        unit.submeshes[0].material->colour[0] = 0.25f;
        EXPECT_EQ(1.0f, shared->colour[0]);
    }
    EXPECT_TRUE(materials.instances.empty());  // released with the unit

    Material* glass = materials.getMaterial("glass");
    glass->blended = true;
    glass->opaque = false;
    Unit unit("two", Vec3{}, Quat{});
    EXPECT_TRUE(unit.hasOpaque);
    unit.setMaterial("glass");
    EXPECT_EQ(glass, unit.submeshes[1].material);
    EXPECT_TRUE(unit.hasTransparent);
    EXPECT_FALSE(unit.hasOpaque);
}

TEST(Scene, OwnsItsUnitsAndLights) {
    SceneEngine engine;
    engine.writeMesh("box", testkit::boxMesh("box", {-1, -1, -1}, {1, 1, 1}));
    auto owner = std::make_unique<Scene>();
    Scene& scene = *owner;
    EXPECT_EQ(0, scene.fogMode);
    Unit* a = scene.createUnit("box", Vec3{1, 2, 3}, Quat{});
    Unit* b = scene.createUnit("box", Vec3{}, Quat{});
    EXPECT_EQ((std::vector<Unit*>{a, b}), scene.units);
    EXPECT_EQ(2.0f, a->position.y);
    scene.destroyUnit(nullptr);
    scene.destroyUnit(a);
    EXPECT_EQ((std::vector<Unit*>{b}), scene.units);
    scene.destroyUnit(new Unit("box", Vec3{}, Quat{}));  // not in the list: still destroyed

    Light* sun = scene.addLight(kLightDirectional, Vec3{1, 1, 1}, Vec3{}, Vec3{0, -3, 4}, 0, Vec3{1, 0, 0});
    EXPECT_FLOAT_EQ(-0.6f, sun->direction.y);
    EXPECT_FLOAT_EQ(0.8f, sun->direction.z);
    Light* lamp = scene.addLight(kLightViewPoint, Vec3{1, 0, 0}, Vec3{0, 5, 0}, Vec3{}, 30, Vec3{1, 0.5f, 0});
    EXPECT_EQ(1.0f, lamp->direction.x);  // a zero direction becomes (1, 0, 0)
    EXPECT_EQ(30.0f, lamp->spotCutoff);
    EXPECT_FALSE(lamp->castsShadows);
    EXPECT_EQ((std::vector<Light*>{sun, lamp}), scene.lights);
    // The rest goes with the scene, attached units included: each gives back its private materials.
    Unit* parent = scene.createUnit("box", Vec3{}, Quat{});
    Unit* child = scene.createUnit("box", Vec3{}, Quat{});
    scene.attachUnit(parent, child, "");
    for (Unit* unit : {b, parent, child}) unit->makeMaterialsUnique();
    const auto& copies = engine.managers->materialManager->instances;
    EXPECT_EQ(copies.size(), 3 * b->submeshes.size());
    ASSERT_FALSE(copies.empty());
    owner.reset();
    EXPECT_TRUE(copies.empty());
}

TEST(Camera, ProjectsToScreenFractionsFromTheTopLeft) {
    Scene scene;
    Camera camera;
    camera.init(&scene, Vec3{}, Quat{}, 90, 1);
    EXPECT_EQ(1000.0f, camera.farPlane);
    EXPECT_EQ(1.0f, camera.nearPlane);
    EXPECT_EQ(&scene, camera.scene);
    struct Case {
        Vec3 point, screen;
    };
    const Case cases[] = {
        {{0, 0, -10}, {0.5f, 0.5f, 5}}, {{-10, 10, -10}, {0, 0, 5}},    {{10, -10, -10}, {1, 1, 5}},
        {{0, 0, 0}, {0.5f, 0.5f, 0}},   {{0, 0, 10}, {0.5f, 0.5f, -5}}, {{5, 0, -10}, {0.75f, 0.5f, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        Vec3 s = camera.project(c.point);
        EXPECT_NEAR(c.screen.x, s.x, 1e-6f);
        EXPECT_NEAR(c.screen.y, s.y, 1e-6f);
        EXPECT_NEAR(c.screen.z, s.z, 1e-6f);
    }
    // A turned, moved and wider camera: half a turn about y looks along +z.
    camera.init(&scene, Vec3{0, 0, 5}, Quat{0, 0, 1, 0}, 90, 2);
    Vec3 s = camera.project(Vec3{10, 0, 15});
    EXPECT_NEAR(0.25f, s.x, 1e-6f);  // +x is on the left when looking along +z
    EXPECT_NEAR(5.0f, s.z, 1e-6f);
}

}  // namespace
}  // namespace Quorvan
