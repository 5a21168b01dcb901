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
#include "game/enemies/Bandit1.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/BionicBoss.h"
#include "game/enemies/EnemyBunny.h"
#include "game/enemies/EnemyHorseBandit.h"
#include "game/enemies/EnemyWolf.h"
#include "game/enemies/FireBallCannon.h"
#include "game/enemies/HatchBandit.h"
#include "game/enemies/MechBoss.h"
#include "game/enemies/OctoBattery.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/TrainBoss.h"
#include "game/enemies/WindowBandit.h"
#include "game/world/player/PlayerMoves.h"
#include "game/world/player/PlayerRocket.h"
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
    static constexpr float kFaster[] = {0.25f, 3.0f};
    static constexpr float kSlower[] = {0.25f};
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
        {"outlived at the fastest speed it is set to later",
         {.name = "jump", .speed = 0.5f, .laterSpeeds = kFaster, .givesWayWithin = 0.5f},
         {{"jump", Played::Outlived, 1.5f}}},
        {"outlived, slowed later",
         {.name = "jump", .speed = 0.5f, .laterSpeeds = kSlower, .givesWayWithin = 0.5f},
         {{"jump", Played::Outlived, 0.25f}}},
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

// Each chain a class means, one animation handing over to the next: the record its start sites play
// through names that animation, at that speed (0: none stated, it runs at the rate it finds), and
// queues that successor, blending in over that lead from that time into its cycle. Every record of the
// table of plays that queues a successor is a row, so no chain is held by its record alone.
struct Chain {
    const AnimationPlay* play;
    const char* name;
    float speed;
    const char* next;
    float lead;
    float nextFrom = 0.0f;
};

namespace M = PlayerMoves;
const Chain kChains[] = {
    // The player and his clone: landing on into what the stick asks for, the jump, the recoils of a
    // shot, the turn while crouched; the ladder and the cart; the rocket hit.
    {&M::kLandToCrouch, "land", 1.6f, "crouch", 0.25f},
    {&M::kLandToCrouchFlipped, "land", 1.6f, "crouch_flipped", 0.25f},
    {&M::kLandToRun, "land", 1.6f, "run", 0.2f},
    {&M::kLandToIdle, "land", 1.3f, "idle", 0.2f},
    {&M::kJumpOff, "jumpoff", 0, "jump_up", 0.1f},
    {&M::kJumpTurn, "jump_turn", 0.4f, "fall", 0.05f},
    {&M::kIdleRecoil, "idle_recoil", 1.5f, "idle", 0.1f},
    {&M::kCrouchRecoil, "crouch_recoil", 0, "crouch", 0},
    {&M::kCrouchFlippedRecoil, "crouch_flipped_recoil", 0, "crouch_flipped", 0},
    {&M::kFallRecoil, "fall_recoil", 0, "fall", 0.1f},
    {&M::kCrouchTurn, "crouch_turn", 0, "crouch_flipped", 0.01f},
    {&M::kCrouchTurn2, "crouch_turn2", 0, "crouch", 0.01f},
    {&M::kCartLand, "land", 0, "idle", 0.1f},
    {&M::kClimb1ToIdle1, "climb1", 1.9f, "climb_idle1", 0.02f},
    {&M::kClimb1ToIdle2, "climb1", 1.9f, "climb_idle2", 0.02f},
    {&M::kClimb2ToIdle1, "climb2", 1.9f, "climb_idle1", 0.02f},
    {&M::kClimb2ToIdle2, "climb2", 1.9f, "climb_idle2", 0.02f},
    {&M::kClimbOver, "climb_up", 0, "idle", 0.1f},
    {&M::kClimbDown, "climb_up", 0, "climb_idle1", 0.1f},
    {&M::kClimbShoot1r, "climb_shoot_1r", 0, "climb_idle1", 0.1f},
    {&M::kClimbShoot2r, "climb_shoot_2r", 0, "climb_idle2", 0.1f},
    {&M::kClimbShoot1l, "climb_shoot_1l", 0, "climb_idle1", 0.1f},
    {&M::kClimbShoot2l, "climb_shoot_2l", 0, "climb_idle2", 0.1f},
    {&PlayerRocket::kHurt, "hurt", 0, "fly", 0.1f},
    // The bandits.
    {&Bandit1::Plays::kFire, "fire", 0, "idle", 0.05f},
    {&Bandit1::Plays::kFireUp, "fire_up", 0, "idle_up", 0.05f},
    {&Bandit1::Plays::kFireDown, "fire_down", 0, "idle_down", 0.05f},
    {&Bandit1::Plays::kLand, "land", 0.7f, "run", 0.05f},
    {&Bandit1::Plays::kHangFire, "hangfire", 0, "hang", 0.05f},
    {&Bandit1::Plays::kCoverShoot, "cover_shoot", 0, "cover", 0.05f},
    {&Bandit1::Plays::kDynamiteThrow, "dynamite_throw", 0, "dynamite_idle", 0.05f},
    {&Bandit1::Plays::kWalkThenIdle, "walk1", 0, "idle", 0.1f},
    {&Bandit1::Plays::kWalkThenIdleUp, "walk1", 0, "idle_up", 0.1f},
    {&Bandit1::Plays::kWalkThenIdleDown, "walk1", 0, "idle_down", 0.1f},
    {&HatchBandit::Plays::kFire, "fire", 0, "idle", 0.05f},
    {&HatchBandit::Plays::kUp, "up", 1.5f, "idle", 0.05f},
    {&HatchBandit::Plays::kDown, "down", 0, "idle_down", 0.05f},
    {&WindowBandit::Plays::kFireAim, "fire_aim", 0, "idle_aim", 0.05f},
    {&WindowBandit::Plays::kFireFollowUps[0], "fire", 0, "idle", 0.05f},
    {&WindowBandit::Plays::kFireFollowUps[1], "fire_up", 0, "idle_up", 0.05f},
    {&WindowBandit::Plays::kFireFollowUps[2], "fire_down", 0, "idle_down", 0.05f},
    {&EnemyHorseBandit::Plays::kRunThenJump, "run", 0, "jump", 0.1f},
    {&EnemyHorseBandit::Plays::kJump, "jump", 1.0f, "run", 0.05f, 0.25f},
    // The animals, the robots and the cannon.
    {&EnemyBunny::Plays::kJump, "jump", 0.7f, "jump2", 0.05f},
    {&EnemyBunny::Plays::kLand, "land", 0, "idle", 0.05f},
    {&EnemyWolf::Plays::kFall, "fall", 0.5f, "fall_loop", 0.02f},
    {&EnemyWolf::Plays::kLand, "land", 0.9f, "run", 0.1f},
    {&EnemyWolf::Plays::kJump, "jump", 0.9f, "jump_loop", 0.03f},
    {&EnemyWolf::Plays::kDropJump, "jump", 0, "jump_loop", 0.1f},
    {&OctoBattery::Plays::kJump1, "jump1", 0, "air11", 0.05f},
    {&OctoBattery::Plays::kJump2, "jump2", 0, "air12", 0.05f},
    {&OctoBattery::Plays::kAirTurn1, "airturn1", 0, "air21", 0.05f},
    {&OctoBattery::Plays::kAirTurn2, "airturn2", 0, "air22", 0.05f},
    {&OctoBattery::Plays::kLand1, "land1", 0, "idle2", 0.05f},
    {&OctoBattery::Plays::kLand2, "land2", 0, "idle1", 0.05f},
    {&Robot1::Plays::kLook, "look", 0, "idle", 0.1f},
    {&Robot1::Plays::kStart, "start", 0, "run", 0.1f},
    {&Robot1::Plays::kStop, "stop", 0, "idle", 0.1f},
    {&FireBallCannon::Plays::kFire, "fire", 0, "idle2", 0.1f},
    {&FireBallCannon::Plays::kLook, "look", 0, "idle", 0.1f},
    {&FireBallCannon::Plays::kToFire, "to_fire", 0, "idle2", 0.1f},
    {&FireBallCannon::Plays::kToIdle, "to_idle", 0, "idle", 0.1f},
    // The bosses.
    {&BigMacBoss::Plays::kJump, "jump", 0, "jump_loop", 0.05f},
    {&BigMacBoss::Plays::kFall, "fall", 0, "fall_loop", 0.05f},
    {&BigMacBoss::Plays::kLand, "land", 0, "idle", 0.05f},
    {&BigMacBoss::Plays::kUpFire, "upfire", 0, "idle", 0.05f},
    {&BigMacBoss::Plays::kCrouch, "crouch", 0, "crouch_loop", 0.05f},
    {&BigMacBoss::Plays::kStand, "stand", 0, "idle", 0.1f},
    {&TrainBoss::Plays::kPunchHigh, "punch_high", 0.9f, "punch_charge_loop", 0.05f},
    {&TrainBoss::Plays::kPunch, "punch", 0.9f, "punch_charge_loop", 0.05f},
    {&TrainBoss::Plays::kTransform, "transform", 0, "pose", 0.05f},
    {&TrainBoss::Plays::kPoseToIdle, "pose_to_idle", 0, "idle", 0.05f},
    {&TrainBoss::Plays::kToBellyFire, "to_belly_fire", 0, "belly_fire_idle", 0.05f},
    {&TrainBoss::Plays::kBellyFire, "belly_fire", 0.8f, "belly_fire_idle", 0.05f},
    {&TrainBoss::Plays::kToMouthFire, "to_mouth_fire", 0, "mouth_fire", 0.2f},
    {&TrainBoss::Plays::kToPunch, "to_punch", 0, "punch_charge_loop", 0.05f},
    {&BionicBoss::Plays::kArmPunch, "armpunch", 0, "armpunch_shoot", 0.05f},
    {&BionicBoss::Plays::kArmPunchShoot, "armpunch_shoot", 0, "armpunch_idle", 0.1f},
    {&BionicBoss::Plays::kArmPunchCatch, "armpunch_catch", 0, "idle", 0.1f},
    {&BionicBoss::Plays::kArmShoot, "armshoot", 0, "armshoot_idle", 0.05f},
    {&BionicBoss::Plays::kArmShootBack, "armshoot", 0, "idle", 0.1f},
    {&BionicBoss::Plays::kLand, "land", 0, "idle", 0.05f},
    {&BionicBoss::Plays::kShoot, "shoot", 0, "idle", 0.05f},
    {&BionicBoss::Plays::kArmUp, "armup", 0, "hang_up", 0.1f},
    {&BionicBoss::Plays::kHangUp, "hang_up", 0, "hang_idle", 0.15f},
    {&BionicBoss::Plays::kHangFire, "hang_fire", 0, "hang_idle", 0.1f},
    {&MechBoss::Plays::kIntro, "intro", 0.8f, "idle", 0.1f},
    {&MechBoss::Plays::kClap, "clap", 0, "idle", 0.1f},
    {&MechBoss::Plays::kLPunch, "lpunch", 0, "lpunch_idle", 0.05f},
    {&MechBoss::Plays::kRPunch, "rpunch", 0, "rpunch_idle", 0.05f},
    {&MechBoss::Plays::kLPunchExit, "lpunch_exit", 1.4f, "idle", 0.1f},
    {&MechBoss::Plays::kRPunchExit, "rpunch_exit", 1.4f, "idle", 0.1f},
};

TEST(AnimationChains, EachRecordQueuesTheSuccessorItsClassMeans) {
    std::set<const AnimationPlay*> rows;
    for (const Chain& c : kChains) {
        SCOPED_TRACE(std::string("\"") + c.name + "\" then \"" + c.next + "\"");
        EXPECT_TRUE(rows.insert(c.play).second) << "a record twice in the table";
        EXPECT_STREQ(c.play->name, c.name);
        EXPECT_EQ(c.play->speed, c.speed);
        ASSERT_NE(c.play->next, nullptr);
        EXPECT_STREQ(c.play->next->name, c.next);
        EXPECT_EQ(c.play->lead, c.lead);
        EXPECT_EQ(c.play->nextFrom, c.nextFrom);
    }
    int chained = 0;
    for (const Content::AnimationUse& use : Content::animationUses())
        for (const AnimationPlay* play : use.plays)
            if (play->next) {
                ++chained;
                EXPECT_TRUE(rows.count(play)) << use.className << " \"" << play->name << "\" then \""
                                              << play->next->name << "\" is no row of the chains";
            }
    EXPECT_GT(chained, 60);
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
