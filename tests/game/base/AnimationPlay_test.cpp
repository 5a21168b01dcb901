// The records of how a class plays its animations, as the game's start sites play through them: the
// speed, looping and successor each start takes from its record, the standing follow-ups and the
// queues a record gives, and the mix states it builds.
#include "game/base/AnimationPlay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "tests/support/SceneKit.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr AnimationPlay kIdle{.name = "idle"};
constexpr AnimationPlay kRun{.name = "run", .speed = 1.5f};
constexpr AnimationPlay kShot{.name = "shot", .speed = 2.0f, .next = &kRun, .lead = 0.1f, .nextFrom = 0.25f};
constexpr AnimationPlay kHurt{.name = "shot", .looping = false};
constexpr float kSlowed[] = {0.4f, 3.0f};
constexpr AnimationPlay kSlowingRun{.name = "run", .speed = 1.5f, .laterSpeeds = kSlowed};
constexpr AnimationPlay kMissing{.name = "missing"};
constexpr const char* kPoses[] = {"run", "missing", "idle"};
constexpr AnimationPlay kMix{.name = "poses", .next = &kIdle, .lead = 0.2f, .children = kPoses};

class AnimationPlayTest : public ::testing::Test {
  protected:
    AnimationPlayTest() {
        Writers::SkeletonSource skeleton;
        skeleton.bones.push_back({"root", -1, {}, 0, {1, 0, 0}});
        skeleton.animations.push_back({"idle", 1.0f, {{{0, {}, {}, {1, 1, 1}}}}});
        skeleton.animations.push_back({"run", 0.8f, {{{0, {}, {}, {1, 1, 1}}}}});
        skeleton.animations.push_back({"shot", 0.5f, {{{0, {}, {}, {1, 1, 1}}}}});
        engine.writeSkeleton("gunner.skeleton", skeleton);
        Writers::MeshSource mesh = testkit::boxMesh("gunmat", {-1, -1, -1}, {1, 1, 1});
        mesh.skeletonName = "gunner.skeleton";
        engine.writeMesh("gunner", mesh);
        unit = scene.createUnit("gunner", Vec3{}, Quat{});
    }

    Quorvan::Animation* animation(const char* name) { return unit->skeleton->getAnimation(name); }

    testkit::SceneEngine engine;
    Quorvan::Scene scene;
    Quorvan::Unit* unit = nullptr;
};

TEST_F(AnimationPlayTest, AStartTakesItsRecordsSpeedLoopingAndSuccessor) {
    ASSERT_NE(unit->skeleton, nullptr);
    Quorvan::Animation* run = animation("run");
    run->speed = 0.5f;
    Quorvan::Animation* shot = playAnimation(unit, kShot, 0.1f);
    ASSERT_EQ(shot, animation("shot"));
    EXPECT_EQ(shot->speed, 2.0f);
    EXPECT_TRUE(shot->looping);
    EXPECT_EQ(shot->nextName, "run");
    EXPECT_EQ(shot->nextLeadTime, 0.1f);
    EXPECT_EQ(shot->nextStartTime, 0.25f);
    EXPECT_EQ(shot->startedAs, &kShot);
    // The successor runs at the rate its own record states from the moment it is queued.
    EXPECT_EQ(run->speed, 1.5f);

    // Played backwards it keeps its direction; a record that states no speed leaves it as it stands.
    Quorvan::Animation* back = playAnimationReversed(unit, kShot, 0.0f);
    ASSERT_EQ(back, shot);
    EXPECT_EQ(back->speed, -2.0f);
    Quorvan::Animation* hurt = playAnimation(unit, kHurt, 0.0f);
    EXPECT_EQ(hurt->speed, 2.0f);
    EXPECT_FALSE(hurt->looping);
    EXPECT_EQ(hurt->startedAs, &kHurt);
    // No successor in the record: what the start gave it stays (here, none).
    EXPECT_EQ(hurt->nextName, "");

    // At once, touching no other: the shot keeps its weight beside it.
    Quorvan::Animation* idle = setAnimation(unit, kIdle);
    ASSERT_EQ(idle, animation("idle"));
    EXPECT_EQ(idle->weight, 1.0f);
    EXPECT_TRUE(unit->skeleton->isPlaying("shot"));
    EXPECT_EQ(idle->startedAs, &kIdle);
    // A start by the skeleton's own name clears the tag of the record.
    unit->skeleton->playAnimation("idle", 0.0f);
    EXPECT_EQ(idle->startedAs, nullptr);

    EXPECT_EQ(playAnimation(unit, kMissing, 0.2f), nullptr);
    EXPECT_EQ(playAnimationReversed(unit, kMissing, 0.2f), nullptr);
    EXPECT_EQ(setAnimation(unit, kMissing), nullptr);
    Quorvan::Unit* bare = scene.createUnit("no skeleton", Vec3{}, Quat{});
    EXPECT_EQ(playAnimation(bare, kShot, 0.0f), nullptr);
    EXPECT_EQ(setAnimation(nullptr, kShot), nullptr);
}

TEST_F(AnimationPlayTest, AStandingFollowUpIsTakenAtEveryStartAndAQueueOnlyByThePlayingCycle) {
    Quorvan::Animation* shot = animation("shot");
    setNextAnimation(unit, kShot);
    EXPECT_EQ(shot->followUp.name, "run");
    EXPECT_EQ(shot->followUp.crossfade, 0.1f);
    EXPECT_EQ(shot->followUpStartTime, 0.25f);
    EXPECT_EQ(animation("run")->speed, 1.5f);
    for (int replay = 0; replay < 2; ++replay) {  // every start by name takes it
        unit->skeleton->playAnimation("shot", 0.0f);
        EXPECT_EQ(shot->nextName, "run");
        EXPECT_EQ(shot->nextStartTime, 0.25f);
        shot->clearNext();
    }
    // Queued on the animation as it plays: its next start no longer has it.
    Quorvan::Animation* idle = unit->skeleton->playAnimation("idle", 0.0f);
    queueNextAnimation(unit, AnimationPlay{.name = "idle", .next = &kShot, .lead = 0.3f});
    EXPECT_EQ(idle->nextName, "shot");
    EXPECT_EQ(idle->nextLeadTime, 0.3f);
    EXPECT_EQ(shot->speed, 2.0f);
    unit->skeleton->playAnimation("idle", 0.0f);
    EXPECT_EQ(idle->nextName, "");
    // Nothing without the animation or a successor.
    setNextAnimation(unit, kMissing);
    setNextAnimation(unit, kIdle);
    EXPECT_EQ(idle->followUp.name, "");
    queueNextAnimation(nullptr, kShot);
}

// A speed set as it plays is one its record states: the start's or a later one, never another.
TEST_F(AnimationPlayTest, ALaterSpeedIsOneItsRecordStates) {
    Quorvan::Animation* run = playAnimationReversed(unit, kSlowingRun, 0.0f);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(setLaterSpeed(unit, kSlowingRun, 0.4f), run);
    EXPECT_EQ(run->speed, -0.4f);  // still backwards
    run->speed = 0.4f;
    EXPECT_EQ(setLaterSpeed(unit, kSlowingRun, 3.0f), run);
    EXPECT_EQ(run->speed, 3.0f);
    EXPECT_EQ(setLaterSpeed(unit, kSlowingRun, 1.5f), run);
    EXPECT_EQ(run->speed, 1.5f);
    for (float unstated : {0.5f, 2.0f, 0.0f, -0.4f}) {
        EXPECT_EQ(setLaterSpeed(unit, kSlowingRun, unstated), nullptr) << unstated;
        EXPECT_EQ(run->speed, 1.5f) << unstated;
    }
    static constexpr AnimationPlay kGone{.name = "missing", .speed = 1.0f};
    EXPECT_EQ(setLaterSpeed(unit, kGone, 1.0f), nullptr);
    EXPECT_EQ(setLaterSpeed(nullptr, kSlowingRun, 0.4f), nullptr);
}

TEST_F(AnimationPlayTest, AMixOfARecordHasTheChildrenTheSkeletonHasInOrder) {
    Quorvan::AnimationMixState* mix = createMixState(unit, kMix);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->name(), "poses");
    ASSERT_EQ(mix->childCount, 2);
    EXPECT_EQ(mix->children[0]->name(), "run");
    EXPECT_EQ(mix->children[1]->name(), "idle");
    EXPECT_EQ(mix->length, 0.8f);  // its shortest child's
    // Found by its name: its follow-up and its starts go through the record as any animation's do.
    setNextAnimation(unit, kMix);
    EXPECT_EQ(mix->followUp.name, "idle");
    EXPECT_EQ(playAnimation(unit, kMix, 0.0f), mix);
    EXPECT_EQ(mix->nextName, "idle");
    EXPECT_EQ(createMixState(scene.createUnit("no skeleton", Vec3{}, Quat{}), kMix), nullptr);
}

}  // namespace
