// Every animation the game starts by name, as its class plays it (Content::animationUses, read from
// the records the classes' start sites play through): none that runs round in a loop starts on
// another pose than it ends on, so no loop replays a move from one pose to the other on every pass.
// The checker on small skeletons first, what it makes of each kind of record, then the generated
// content, and the table against the names the rows ask for.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/scene/UnitManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"
#include "tools/content/Check.h"
#include "tools/content/Table.h"

namespace Content {

// A way of playing as the failures print it.
void PrintTo(const PlayedAnimation& p, std::ostream* out) {
    static const char* const kinds[] = {"looping", "once", "chained", "driven", "outlived"};
    *out << p.name << " " << kinds[static_cast<int>(p.how)] << " " << p.span << (p.mix.empty() ? "" : " in ")
         << p.mix;
}

}  // namespace Content

namespace {

using Content::Played;
using Quorvan::Quat;
using Quorvan::Vec3;

// A turn about x by degrees.
Quat turnX(float degrees) {
    Quat q;
    Quorvan::quatFromAxisAngle(q, degrees * Quorvan::kPi / 180.0f, Vec3{1, 0, 0});
    return q;
}

// One bone's track: keys at 0, length / 2 and length turned by the given angles.
Quorvan::AnimationData animation(const std::string& name, float length, float a, float b, float c) {
    Quorvan::AnimationData data;
    data.name = name;
    data.length = length;
    data.trackCount = 1;
    std::vector<Quorvan::AnimationKey> keys(3);
    const float angles[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        keys[k].time = length * 0.5f * static_cast<float>(k);
        keys[k].rotation = turnX(angles[k]);
    }
    data.addTrack(keys);
    return data;
}

TEST(CheckPlayed, AFixtureLoopThatEndsOnAnotherPoseFailsWhereverItsClassLetsItRunRound) {
    Quorvan::SkeletonData skeleton;
    skeleton.name = "fixture.skeleton";
    skeleton.boneCount = 1;
    skeleton.bindPose = {0, 0, 0, 0, 1, 0, 0};
    skeleton.parents = {-1};
    skeleton.boneNames = {"beak"};
    skeleton.animations = {
        animation("ease", 0.25f, 0, 20, 35),   // from shut to open
        animation("hold", 0.25f, 35, 35, 35),  // open, held
        animation("swing", 2.0f, 0, 30, 0),    // out and back over its whole length
        animation("short", 1.0f, 0, 10, 0),    // a round over 1 s
        animation("long", 2.0f, 0, 10, 0),     // a round over 2 s, cut at 1 s in a mix with "short"
    };
    Quorvan::MeshData mesh;
    mesh.skeleton = &skeleton;
    Content::MeshRow row;
    row.name = "fixture";
    row.skeleton = skeleton.name;
    row.animations = {"ease", "hold", "swing", "short", "long", "unwritten"};

    struct Case {
        const char* what;
        std::vector<Content::PlayedAnimation> played;
        std::vector<std::string> failing;  // the names the problems are about
    };
    const Case cases[] = {
        {"an ease left looping", {{"ease"}}, {"ease"}},
        {"an ease played once or chained", {{"ease", Played::Once}, {"ease", Played::Chained}}, {}},
        {"a held pose looping", {{"hold"}}, {}},
        {"a round looping, at its own length", {{"swing"}}, {}},
        {"a round driven over part of it", {{"swing", Played::Driven, 0.8f}}, {"swing"}},
        {"a round driven past its length", {{"swing", Played::Driven, 2.5f}}, {"swing"}},
        {"an ease given way before its end", {{"ease", Played::Outlived, 0.2f}}, {}},
        {"an ease that can reach its end", {{"ease", Played::Outlived, 0.3f}}, {"ease"}},
        {"a held pose that can reach its end", {{"hold", Played::Outlived, 0.3f}}, {}},
        {"a longer child of a looping mix",
         {{"short", Played::Looping, 0, "m"}, {"long", Played::Looping, 0, "m"}},
         {"long"}},
        {"a longer child of a chained mix",
         {{"short", Played::Chained, 0, "m"}, {"long", Played::Chained, 0, "m"}},
         {}},
        {"a name the file lacks", {{"unwritten", Played::Once}}, {"unwritten"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> problems =
            Content::checkPlayed({"Fixture", "fixture", c.played}, row, mesh);
        std::vector<std::string> failing;
        for (const Content::PlayedAnimation& p : c.played)
            for (const std::string& problem : problems)
                if (problem.find("\"" + p.name + "\"") != std::string::npos) {
                    failing.push_back(p.name);
                    break;
                }
        EXPECT_EQ(failing, c.failing) << testing::PrintToString(problems);
    }

    // A name its row does not ask for is not held by the row's own checks.
    row.animations = {"hold"};
    EXPECT_EQ(Content::checkPlayed({"Fixture", "fixture", {{"ease", Played::Once}}}, row, mesh).size(), 1u);
}

// What each way a record states of playing its animation makes of it for the checker: the kind from
// its looping, successor and driving, an outlived span from its real-time bound and its speed.
TEST(PlayedBy, EachRecordIsHeldAsItsStartsPlayIt) {
    static constexpr AnimationPlay kIdle{.name = "idle"};
    static constexpr const char* kChildren[] = {"up", "down"};
    struct Case {
        const char* what;
        AnimationPlay play;
        std::vector<Content::PlayedAnimation> played;
    };
    const Case cases[] = {
        {"left looping", {.name = "idle"}, {{"idle"}}},
        {"looping switched off", {.name = "hurt", .looping = false}, {{"hurt", Played::Once}}},
        {"a successor queued", {.name = "land", .speed = 1.6f, .next = &kIdle}, {{"land", Played::Chained}}},
        {"a successor beats looping off",
         {.name = "land", .looping = false, .next = &kIdle},
         {{"land", Played::Chained}}},
        {"outlived at its speed",
         {.name = "jump", .speed = 0.5f, .givesWayWithin = 0.5f},
         {{"jump", Played::Outlived, 0.25f}}},
        {"outlived at twice its speed",
         {.name = "jump", .speed = 2.0f, .givesWayWithin = 0.5f},
         {{"jump", Played::Outlived, 1.0f}}},
        {"a bound at no stated speed", {.name = "jump", .givesWayWithin = 0.5f}, {{"jump"}}},
        {"outlived but switched off",
         {.name = "jump", .speed = 1.0f, .looping = false, .givesWayWithin = 0.5f},
         {{"jump", Played::Once}}},
        {"driven", {.name = "swing", .speed = 3.0f, .drivenTo = 0.8f}, {{"swing", Played::Driven, 0.8f}}},
        {"a mix's children",
         {.name = "fly", .next = &kIdle, .children = kChildren},
         {{"up", Played::Chained, 0, "fly"}, {"down", Played::Chained, 0, "fly"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AnimationPlay* plays[] = {&c.play};
        EXPECT_EQ(Content::playedBy(plays), c.played);
    }
    // Two records that play an animation the same way are one way of playing it.
    static constexpr AnimationPlay kLandToIdle{.name = "land", .speed = 1.3f, .next = &kIdle};
    static constexpr AnimationPlay kLandToRun{.name = "land", .speed = 1.6f, .next = &kIdle};
    static constexpr AnimationPlay kLandHeld{.name = "land", .looping = false};
    const AnimationPlay* plays[] = {&kLandToIdle, &kLandToRun, &kLandHeld};
    EXPECT_EQ(Content::playedBy(plays),
              (std::vector<Content::PlayedAnimation>{{"land", Played::Chained}, {"land", Played::Once}}));
}

class GeneratedAnimations : public ::testing::Test {
  protected:
    testkit::ScopedWorkingDirectory cwd{QV_RUN_DIR};
    testkit::HeadlessEngine engine;
};

TEST_F(GeneratedAnimations, NoAnimationAClassLetsRunRoundStartsOnAnotherPoseThanItEndsOn) {
    const Content::Table& table = Content::contentTable();
    ASSERT_GT(Content::animationUses().size(), 25u);
    for (const Content::AnimationUse& use : Content::animationUses()) {
        const Content::MeshRow* row = table.mesh(use.mesh);
        ASSERT_NE(row, nullptr) << use.className << ": no row " << use.mesh;
        const Quorvan::MeshData* mesh = engine.managers->unitManager->getMesh(use.mesh);
        ASSERT_NE(mesh, nullptr) << use.mesh;
        for (const std::string& problem : Content::checkPlayed(use, *row, *mesh))
            ADD_FAILURE() << use.mesh << ": " << problem;
    }
}

// The rows name every animation the game asks for by name: each is in the table of how it is played,
// for a class that plays it on that mesh, and every class states each of its records once.
TEST(AnimationUses, EveryAnimationARowAsksForIsPlayedByAClassOfTheTable) {
    std::set<std::pair<std::string, std::string>> played;
    for (const Content::AnimationUse& use : Content::animationUses()) {
        std::set<const AnimationPlay*> once;
        for (const AnimationPlay* play : use.plays)
            EXPECT_TRUE(once.insert(play).second)
                << use.className << " states a play of \"" << play->name << "\" twice";
        for (const Content::PlayedAnimation& p : use.played) played.insert({use.mesh, p.name});
    }
    int asked = 0;
    for (const Content::MeshRow& row : Content::contentTable().meshes)
        for (const std::string& name : row.animations) {
            ++asked;
            EXPECT_TRUE(played.count({row.name, name}))
                << row.name << " \"" << name << "\" is played by no class";
        }
    EXPECT_GT(asked, 150);
}

}  // namespace
