// Skeletons: starting, crossfading, queueing and layering animations by name, masks, bone
// rotations, aim constraints and the pose they give, at fixed steps of the timer "main".
#include "engine/animation/Skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Timer.h"
#include "tests/support/SceneKit.h"

namespace Quorvan {
namespace {

using testkit::key;
using testkit::makeAnimation;

float angleAboutZ(const Quat& q) {
    float angle;
    Vec3 axis;
    quatToAxisAngle(angle, axis, q);
    return axis.z < 0 ? -angle : angle;
}

class SkeletonTest : public testing::Test {
  protected:
    void SetUp() override {
        TimerManager::destroyInstance();
        main = TimerManager::instance()->getTimer("main");
        // root -> pelvis -> waist, and a leg on the root.
        data = testkit::makeSkeleton({{"root", -1, {0, 0, 0}},
                                      {"root|pelvis", 0, {0, 1, 0}},
                                      {"root|pelvis|waist", 1, {0, 1, 0}},
                                      {"root|leg", 0, {1, 0, 0}}});
        const int n = data.boneCount;
        auto constant = [](Vec3 p, float angle) {
            return std::vector<AnimationKey>{key(0, p, angle), key(0.5f, p, angle), key(1, p, angle)};
        };
        data.animations = {
            makeAnimation("walk", 1, n, constant({4, 0, 0}, 0.6f)),
            makeAnimation("run", 1, n, constant({2, 0, 0}, 0.2f)),
            makeAnimation("idle", 1, n, constant({}, 0)),
            makeAnimation("shot", 1, n, constant({}, 0)),
            makeAnimation("upper", 1, n, constant({0, 8, 0}, 1.2f)),
            makeAnimation("add", 1, n, {key(0), key(0.5f, {0, 0, 2}), key(1, {0, 0, 4})}),
        };
        skeleton = std::make_unique<Skeleton>(&data);
    }
    void TearDown() override {
        skeleton.reset();
        TimerManager::destroyInstance();
    }
    // One update step of dt seconds, as the unit runs it.
    void step(float dt) {
        main->dt = dt;
        skeleton->updateAnimations();
        skeleton->updateSkeleton();
    }
    // A fresh skeleton; with perBone, an additive mix state that adds nothing plays as well, so the
    // pose is taken bone by bone (the path of mix states) instead of animation by animation.
    void usePath(bool perBone) {
        skeleton = std::make_unique<Skeleton>(&data);
        if (!perBone) return;
        skeleton->createMixState("nothing");
        skeleton->startAnimation("nothing")->additive = true;
    }
    // The body run once on a fresh skeleton of each posing path.
    template <class Body>
    void onBothPaths(Body body) {
        for (bool perBone : {false, true}) {
            SCOPED_TRACE(perBone ? "per bone" : "per animation");
            usePath(perBone);
            body();
        }
    }
    bool active(Animation* a) const {
        const auto& list = skeleton->activeAnimations;
        return std::count(list.begin(), list.end(), a) == 1;
    }

    Timer* main = nullptr;
    SkeletonData data;
    std::unique_ptr<Skeleton> skeleton;
};

TEST_F(SkeletonTest, ConstructionBuildsTheBindPoseAndOneAnimationPerFileAnimation) {
    EXPECT_EQ(4, skeleton->boneCount);
    EXPECT_EQ(6, skeleton->animationCount);
    EXPECT_EQ(main, skeleton->timer);
    EXPECT_TRUE(skeleton->activeAnimations.empty());
    const Bone& waist = skeleton->bones[2];
    EXPECT_EQ(&skeleton->bones[1], waist.parent);
    EXPECT_EQ(1, waist.parentIndex);
    EXPECT_EQ(2.0f, waist.modelPosition.y);
    EXPECT_EQ(-2.0f, waist.inverseBind.m[7]);
    EXPECT_EQ(-1, skeleton->bones[0].parentIndex);
    EXPECT_EQ(0, skeleton->findBone("root"));
    EXPECT_EQ(2, skeleton->findBone("root|pelvis|waist"));
    EXPECT_EQ(-1, skeleton->findBone("waist"));
    EXPECT_EQ("run", skeleton->getAnimation("run")->name());
    EXPECT_EQ(nullptr, skeleton->getAnimation("Run"));
    EXPECT_EQ(nullptr, skeleton->playAnimation("fly", 0.2f));
    EXPECT_TRUE(skeleton->activeAnimations.empty());
}

TEST_F(SkeletonTest, CrossfadeFadesTheOthersOfTheLayerOverTheGivenTime) {
    Animation* walk = skeleton->playAnimation("walk", 0);
    EXPECT_EQ(1.0f, walk->weight);
    Animation* run = skeleton->playAnimation("run", 0.2f);
    EXPECT_EQ(-5.0f, walk->weightRate);
    EXPECT_TRUE(walk->fadingOut);
    EXPECT_EQ(0.0f, run->weight);
    EXPECT_EQ(5.0f, run->weightRate);
    EXPECT_TRUE(skeleton->isPlaying("walk"));
    for (int i = 0; i < 4; ++i) step(0.05f);
    EXPECT_EQ(1.0f, run->weight);
    EXPECT_FALSE(skeleton->isPlaying("walk"));
    EXPECT_EQ((std::vector<Animation*>{run}), skeleton->activeAnimations);
    // The leg is posed by "run" alone now.
    EXPECT_FLOAT_EQ(3.0f, skeleton->bones[3].localPosition.x);

    // Caught half way through a crossfade, both halves fade out over the new one's time: each
    // loses its own weight, not a whole one, in that time.
    skeleton->playAnimation("walk", 0.5f);
    step(0.25f);
    ASSERT_EQ(0.5f, walk->weight);
    ASSERT_EQ(0.5f, run->weight);
    Animation* idle = skeleton->playAnimation("idle", 0.25f);
    EXPECT_EQ(-2.0f, walk->weightRate);
    EXPECT_EQ(-2.0f, run->weightRate);
    step(0.125f);
    EXPECT_EQ(0.25f, walk->weight);
    EXPECT_EQ(0.25f, run->weight);
    EXPECT_EQ(0.5f, idle->weight);
    step(0.125f);
    EXPECT_EQ((std::vector<Animation*>{idle}), skeleton->activeAnimations);
}

TEST_F(SkeletonTest, RestartsFadesAndLayersFollowTheStartRules) {
    Animation* walk = skeleton->playAnimation("walk", 0);
    Animation* add = skeleton->startAnimation("add");
    add->additive = true;
    Animation* upper = skeleton->startAnimation("upper");
    upper->layer = 1;
    step(0.5f);
    ASSERT_EQ(0.5f, walk->time);

    // A hard cut of a playing animation restarts it once in the list; the other non-additive
    // animations of its layer drop out on the next update, the others stay.
    Animation* run = skeleton->playAnimation("run", 0.2f);
    Animation* again = skeleton->playAnimation("walk", 0);
    EXPECT_EQ(walk, again);
    EXPECT_EQ(0.0f, walk->time);
    EXPECT_EQ(1.0f, walk->weight);
    EXPECT_TRUE(active(walk));
    EXPECT_EQ(0.0f, run->weight);
    EXPECT_EQ(0.0f, add->weightRate);
    EXPECT_EQ(0.0f, upper->weightRate);
    step(0.1f);
    EXPECT_FALSE(active(run));
    EXPECT_TRUE(active(add));
    EXPECT_TRUE(active(upper));
    EXPECT_EQ(1.0f, add->weight);
    EXPECT_EQ(1.0f, upper->weight);

    // Re-playing a looping animation with a crossfade keeps its time and lets its weight
    // rise again from where it was.
    skeleton->playAnimation("run", 0.5f);
    step(0.25f);  // walk: 1 - 0.25 x 2
    ASSERT_EQ(0.5f, walk->weight);
    float time = walk->time;
    EXPECT_EQ(walk, skeleton->playAnimation("walk", 0.25f));
    EXPECT_EQ(time, walk->time);
    EXPECT_EQ(4.0f, walk->weightRate);
    EXPECT_FALSE(walk->fadingOut);
    step(0.0625f);
    EXPECT_EQ(0.75f, walk->weight);
}

TEST_F(SkeletonTest, StartAnimationTouchesNothingElse) {
    Animation* walk = skeleton->playAnimation("walk", 0.5f);
    step(0.25f);
    Animation* run = skeleton->startAnimation("run");
    EXPECT_EQ(0.5f, walk->weight);
    EXPECT_EQ(2.0f, walk->weightRate);
    EXPECT_EQ(1.0f, run->weight);  // a fresh animation starts at full weight
    EXPECT_EQ(0.0f, run->weightRate);
    EXPECT_TRUE(active(run));

    // An active one keeps its time and weight but stops fading, and loops again.
    run->weight = 0.25f;
    run->weightRate = -1;
    run->fadingOut = true;
    run->looping = false;
    step(0.125f);
    float time = run->time;
    EXPECT_EQ(run, skeleton->startAnimation("run"));
    EXPECT_EQ(time, run->time);
    EXPECT_EQ(0.125f, run->weight);
    EXPECT_EQ(0.0f, run->weightRate);
    EXPECT_FALSE(run->fadingOut);
    EXPECT_TRUE(run->looping);

    // A start never leaves the animation at weight 0, where the next update would drop it.
    skeleton->playAnimation("idle", 0);  // hard cut: run at weight 0
    EXPECT_EQ(run, skeleton->startAnimation("run"));
    step(0.125f);
    EXPECT_TRUE(active(run));
    EXPECT_EQ(1.0f, run->weight);

    // So does a start after a one-shot faded out and left the list: in again, whole, looping.
    Animation* shot = skeleton->playAnimation("shot", 0);
    shot->looping = false;
    skeleton->playAnimation("idle", 0.25f);
    step(0.25f);
    ASSERT_FALSE(active(shot));
    EXPECT_EQ(shot, skeleton->startAnimation("shot"));
    EXPECT_EQ(0.0f, shot->time);  // from its start, not where it faded out
    EXPECT_EQ(1.0f, shot->weight);
    EXPECT_TRUE(shot->looping);
    EXPECT_FALSE(shot->fadingOut);
    step(0.125f);
    EXPECT_TRUE(active(shot));

    // An idle animation given a weight and a speed before its start keeps them.
    Animation* upper = skeleton->getAnimation("upper");
    upper->weight = 0.5f;
    upper->speed = 2;
    EXPECT_EQ(upper, skeleton->startAnimation("upper"));
    EXPECT_EQ(0.5f, upper->weight);
    EXPECT_EQ(2.0f, upper->speed);

    // A skeleton of a single animation starts it like any other.
    SkeletonData one = testkit::makeSkeleton({{"root", -1, {0, 0, 0}}});
    one.animations = {makeAnimation("only", 1, 1, {key(0), key(0.5f), key(1)})};
    Skeleton single(&one);
    Animation* only = single.getAnimation("only");
    ASSERT_NE(nullptr, only);
    EXPECT_EQ(only, single.startAnimation("only"));
    EXPECT_EQ(only, single.playAnimation("only", 0.25f));
}

TEST_F(SkeletonTest, QueuedSuccessorStartsNearTheEndWithTheTimeLeftAsCrossfade) {
    Animation* shot = skeleton->playAnimation("shot", 0);
    shot->looping = false;
    shot->queueNext("idle", 0.2f);
    Animation* idle = skeleton->getAnimation("idle");
    for (int i = 0; i < 6; ++i) step(0.125f);
    ASSERT_EQ(0.75f, shot->time);
    EXPECT_FALSE(active(idle));
    step(0.125f);  // 0.875 >= 1 - 0.2
    EXPECT_TRUE(active(idle));
    EXPECT_EQ(0.0f, idle->time);
    EXPECT_EQ(0.0f, idle->weight);
    EXPECT_EQ(8.0f, idle->weightRate);  // over the 0.125 s left
    EXPECT_TRUE(shot->fadingOut);
    EXPECT_EQ(-8.0f, shot->weightRate);
    EXPECT_FALSE(shot->looping);
    EXPECT_TRUE(shot->nextName.empty());
    EXPECT_EQ(0.0f, shot->nextLeadTime);
    step(0.125f);
    EXPECT_EQ(1.0f, shot->time);  // holds its last frame while it fades
    EXPECT_EQ(1.0f, idle->weight);
    EXPECT_FALSE(active(shot));
}

// An animation faded out by a start of its layer, by a hard cut or a crossfade, never starts its
// successor, even when it falls due in the same update.
TEST_F(SkeletonTest, AnAnimationFadedOutByAStartNeverStartsItsSuccessor) {
    for (float crossfade : {0.0f, 0.5f}) {
        SCOPED_TRACE(crossfade);
        skeleton = std::make_unique<Skeleton>(&data);
        Animation* shot = skeleton->playAnimation("shot", 0);
        shot->looping = false;
        step(0.875f);
        shot->queueNext("idle", 0.2f);
        skeleton->playAnimation("walk", crossfade);
        step(0.0625f);
        EXPECT_FALSE(skeleton->isPlaying("idle"));
        EXPECT_TRUE(shot->nextName.empty());
    }
}

// A successor that played before, started by a hard cut at its predecessor's end, is posed from its
// start in the update that starts it, not from the keys where it last stopped.
TEST_F(SkeletonTest, ASuccessorPlayedBeforeIsPosedFromItsStartInTheUpdateThatStartsIt) {
    data.animations.push_back(
        makeAnimation("slide", 1, data.boneCount, {key(0), key(0.5f, {4, 0, 0}), key(1, {5, 0, 0})}));
    skeleton = std::make_unique<Skeleton>(&data);
    Animation* slide = skeleton->playAnimation("slide", 0);
    step(0.75f);  // on its last segment
    ASSERT_FLOAT_EQ(4.5f, skeleton->bones[3].localPosition.x - 1.0f);
    Animation* shot = skeleton->playAnimation("shot", 0);
    shot->looping = false;
    shot->queueNext("slide", 0);
    step(0.125f);  // dropped at 0.875, still on its last segment
    ASSERT_FALSE(active(slide));
    step(0.375f);
    step(0.5f);  // the shot's end: the slide starts again at 0 with the whole weight
    ASSERT_TRUE(active(slide));
    ASSERT_EQ(0.0f, slide->time);
    ASSERT_EQ(1.0f, slide->weight);
    EXPECT_FLOAT_EQ(1.0f, skeleton->bones[3].localPosition.x) << "the leg's bind place plus key 0";
}

TEST_F(SkeletonTest, BackwardsSuccessorsFallDueNearTheStartAndNeverAtSpeedZero) {
    Animation* shot = skeleton->playAnimationReversed("shot", 0);
    EXPECT_EQ(-1.0f, shot->speed);
    EXPECT_EQ(1.0f, shot->time);
    shot->queueNext("idle", 0.2f);
    Animation* idle = skeleton->getAnimation("idle");
    for (int i = 0; i < 6; ++i) step(0.125f);
    ASSERT_EQ(0.25f, shot->time);
    EXPECT_FALSE(active(idle));
    step(0.125f);
    EXPECT_TRUE(active(idle));
    EXPECT_EQ(8.0f, idle->weightRate);

    Animation* walk = skeleton->playAnimation("walk", 0);
    walk->speed = 0;
    walk->queueNext("run", 5);
    for (int i = 0; i < 4; ++i) step(0.25f);
    EXPECT_FALSE(skeleton->isPlaying("run"));
    EXPECT_EQ("run", walk->nextName);

    // Reversing a looping animation that plays elsewhere in its cycle keeps its time.
    walk->speed = 1;
    walk->clearNext();
    step(0.5f);
    ASSERT_EQ(0.5f, walk->time);
    EXPECT_EQ(walk, skeleton->playAnimationReversed("walk", 0.5f));
    EXPECT_EQ(0.5f, walk->time);
    EXPECT_EQ(-1.0f, walk->speed);

    // Backwards, a time on the lead time itself is due.
    Animation* back = skeleton->playAnimationReversed("shot", 0);
    back->queueNext("upper", 0.25f);
    for (int i = 0; i < 5; ++i) step(0.125f);
    ASSERT_EQ(0.375f, back->time);
    EXPECT_FALSE(skeleton->isPlaying("upper"));
    step(0.125f);
    EXPECT_TRUE(skeleton->isPlaying("upper"));

    // A one-shot held at its end and then stopped never starts its successor either.
    Animation* held = skeleton->playAnimation("run", 0);
    held->looping = false;
    step(1);
    ASSERT_EQ(1.0f, held->time);
    held->speed = 0;
    held->queueNext("walk", 0.5f);
    step(0.125f);
    EXPECT_FALSE(skeleton->isPlaying("walk"));
}

TEST_F(SkeletonTest, StandingFollowUpReturnsAOneShotOnEveryReplay) {
    Animation* shot = skeleton->getAnimation("shot");
    shot->setFollowUp("idle", 0.25f);
    Animation* idle = skeleton->getAnimation("idle");
    for (int replay = 0; replay < 3; ++replay) {
        SCOPED_TRACE(replay);
        shot->followUpStartTime = replay == 2 ? 0.5f : 0.0f;
        ASSERT_EQ(shot, skeleton->playAnimation("shot", 0.125f));
        shot->looping = false;
        EXPECT_EQ("idle", shot->nextName);
        EXPECT_EQ(0.25f, shot->nextLeadTime);
        for (int i = 0; i < 5; ++i) step(0.125f);
        EXPECT_FALSE(active(idle));
        step(0.125f);  // 0.75: the follow-up blends in over its crossfade, ending at the cycle's end
        ASSERT_TRUE(active(idle));
        EXPECT_EQ(replay == 2 ? 0.5f : 0.0f, idle->time);
        EXPECT_EQ(4.0f, idle->weightRate);
        EXPECT_TRUE(shot->nextName.empty());
        step(0.125f);
        step(0.125f);
        EXPECT_EQ(1.0f, idle->weight);
        EXPECT_FALSE(active(shot));
    }
    // The standing record itself is never used up.
    EXPECT_EQ("idle", shot->followUp.name);
}

TEST_F(SkeletonTest, ANewStartReplacesAQueuedSuccessor) {
    Animation* walk = skeleton->playAnimation("walk", 0);
    step(0.25f);
    walk->queueNext("run", 0.1f);
    EXPECT_EQ(walk, skeleton->playAnimation("walk", 0.2f));
    EXPECT_TRUE(walk->nextName.empty());  // no standing follow-up: cleared
    EXPECT_EQ(0.0f, walk->time);          // it had a successor, so it restarts

    walk->setFollowUp("idle", 0.3f);
    walk->queueNext("run", 0.1f);
    skeleton->startAnimation("walk");
    EXPECT_EQ("idle", walk->nextName);
    EXPECT_EQ(0.3f, walk->nextLeadTime);
    walk->queueNext("run", 0.1f);
    skeleton->playAnimation("walk", 0);
    EXPECT_EQ("idle", walk->nextName);
}

TEST_F(SkeletonTest, UpperLayersSilenceLowerOnesByTheirWeight) {
    onBothPaths([&] {
        skeleton->playAnimation("walk", 0);
        Animation* upper = skeleton->startAnimation("upper");
        upper->layer = 1;
        const Bone& leg = skeleton->bones[3];

        step(0);
        EXPECT_FLOAT_EQ(1.0f, leg.localPosition.x);  // bind (1, 0, 0), walk silenced
        EXPECT_FLOAT_EQ(8.0f, leg.localPosition.y);
        EXPECT_NEAR(1.2f, angleAboutZ(leg.localRotation), 1e-5f);
        EXPECT_FLOAT_EQ(0.0f, skeleton->bones[0].localPosition.x);  // the first bone as well
        EXPECT_FLOAT_EQ(8.0f, skeleton->bones[0].localPosition.y);

        // Half weight: walk counts 0.5, upper 0.25, and the rotation is pulled a quarter of the
        // way back towards the bind pose: (0.6 + (1.2 - 0.6) / 3) x 0.75.
        upper->weight = 0.5f;
        step(0);
        EXPECT_FLOAT_EQ(3.0f, leg.localPosition.x);
        EXPECT_FLOAT_EQ(2.0f, leg.localPosition.y);
        EXPECT_NEAR(0.6f, angleAboutZ(leg.localRotation), 1e-5f);
        EXPECT_NEAR(0.6f, angleAboutZ(skeleton->bones[0].localRotation), 1e-5f);

        // A layer outside 0..9 poses nothing and is not counted (and writes nothing out of range).
        for (int outside : {10, 12, -1}) {
            upper->layer = outside;
            step(0);
            EXPECT_FLOAT_EQ(5.0f, leg.localPosition.x) << outside;
            EXPECT_FLOAT_EQ(0.0f, leg.localPosition.y) << outside;
        }
    });
}

// Only a weight sum strictly between 0 and 1 pulls the rotation towards the bind pose.
TEST_F(SkeletonTest, OnlyAPartialWeightSumPullsTowardsTheBindPose) {
    onBothPaths([&] {
        const Bone& leg = skeleton->bones[3];

        // Fading in from nothing: at weight 0 the rotation is the animation's whole, the place the bind.
        skeleton->playAnimation("run", 0.5f);
        step(0);
        EXPECT_NEAR(0.2f, angleAboutZ(leg.localRotation), 1e-5f);
        EXPECT_FLOAT_EQ(1.0f, leg.localPosition.x);

        // Above 1 the blend keeps its shares: walk 1 and run 0.5 turn a third of the way to run.
        skeleton->startAnimation("walk");
        step(0);
        Animation* run = skeleton->getAnimation("run");
        run->weight = 0.5f;
        run->weightRate = 0;
        step(0);
        EXPECT_NEAR(0.6f - 0.4f / 3, angleAboutZ(leg.localRotation), 1e-5f);
        EXPECT_FLOAT_EQ(6.0f, leg.localPosition.x);
    });
}

TEST_F(SkeletonTest, AMaskRemovesASubTreeFromThePoseAndTheLayerTotals) {
    onBothPaths([&] {
        skeleton->playAnimation("walk", 0);
        Animation* upper = skeleton->startAnimation("upper");
        upper->layer = 1;
        skeleton->setAnimationBoneMask(upper, skeleton->findBone("root|pelvis"), true);
        EXPECT_EQ((std::vector<std::uint8_t>{0, 1, 1, 0}), upper->trackMask);
        step(0);
        EXPECT_FLOAT_EQ(4.0f, skeleton->bones[1].localPosition.x);  // walk poses the pelvis fully
        EXPECT_FLOAT_EQ(1.0f, skeleton->bones[1].localPosition.y);
        EXPECT_FLOAT_EQ(4.0f, skeleton->bones[2].localPosition.x);
        EXPECT_FLOAT_EQ(8.0f, skeleton->bones[3].localPosition.y);  // the leg belongs to upper

        skeleton->setAnimationBoneMask(upper, 7, true);  // outside the bones: nothing
        EXPECT_EQ((std::vector<std::uint8_t>{0, 1, 1, 0}), upper->trackMask);
        skeleton->setAnimationBoneMask(upper, -1, true);  // a name not found: the whole skeleton
        EXPECT_EQ((std::vector<std::uint8_t>{1, 1, 1, 1}), upper->trackMask);
        skeleton->setAnimationBoneMask(upper, 0, false);
        EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 0}), upper->trackMask);

        // A bone no animation poses goes back to its bind pose.
        Animation* walk = skeleton->getAnimation("walk");
        skeleton->setAnimationBoneMask(walk, 3, true);
        skeleton->setAnimationBoneMask(upper, 3, true);
        step(0);
        EXPECT_EQ(1.0f, skeleton->bones[3].localPosition.x);
        EXPECT_EQ(0.0f, skeleton->bones[3].localPosition.y);
    });
}

TEST_F(SkeletonTest, AdditiveAnimationsAddOnTopAndMixStatesBlendTheirChildren) {
    skeleton->playAnimation("walk", 0);
    Animation* add = skeleton->startAnimation("add");
    add->additive = true;
    step(0.5f);
    EXPECT_FLOAT_EQ(5.0f, skeleton->bones[3].localPosition.x);
    EXPECT_FLOAT_EQ(2.0f, skeleton->bones[3].localPosition.z);  // 2 from its first key
    EXPECT_FLOAT_EQ(2.0f, skeleton->bones[0].localPosition.z);

    AnimationMixState* mix = skeleton->createMixState("blend");
    EXPECT_EQ(7, skeleton->animationCount);
    EXPECT_EQ(mix, skeleton->getAnimation("blend"));
    mix->addChild(skeleton->getAnimation("walk"));
    mix->addChild(skeleton->getAnimation("run"));
    mix->childWeights[0] = 0.25f;
    mix->childWeights[1] = 0.75f;
    skeleton->setAnimationBoneMask(mix, -1, true);  // a mix keeps its mask
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 0}), mix->trackMask);
    add->weight = 0;
    add->weightRate = 0;
    ASSERT_EQ(mix, skeleton->playAnimation("blend", 0));
    step(0);
    // walk (4) x 1/4 + run (2) x 3/4 on the leg's bind (1, 0, 0).
    EXPECT_FLOAT_EQ(3.5f, skeleton->bones[3].localPosition.x);
    EXPECT_EQ((std::vector<Animation*>{mix}), skeleton->activeAnimations);
}

TEST_F(SkeletonTest, BoneRotationsLastOneUpdateAndMoveTheSubTree) {
    Quat turn;
    quatFromAxisAngle(turn, 0.5f, Vec3{0, 0, 1});
    skeleton->playAnimation("idle", 0);
    skeleton->addBoneRotation(1, turn);
    skeleton->addBoneRotation(99, turn);  // outside the skeleton: dropped
    step(0);
    const Bone& pelvis = skeleton->bones[1];
    const Bone& waist = skeleton->bones[2];
    EXPECT_NEAR(0.5f, angleAboutZ(pelvis.modelRotation), 1e-5f);
    EXPECT_NEAR(1 + std::cos(0.5f), waist.modelPosition.y, 1e-5f);
    EXPECT_NEAR(-std::sin(0.5f), waist.modelPosition.x, 1e-5f);
    EXPECT_TRUE(skeleton->boneRotations.empty());
    // The palette carries the turn relative to the bind pose.
    Quat skin;
    quatFromMat4(skin, skeleton->palette[2]);
    EXPECT_NEAR(0.5f, angleAboutZ(skin), 1e-5f);
    step(0);
    EXPECT_NEAR(0.0f, angleAboutZ(pelvis.modelRotation), 1e-6f);
    EXPECT_FLOAT_EQ(2.0f, waist.modelPosition.y);

    // The first bone has no parent: the rotation is its own, and its leg swings with it. The index
    // just past the last bone is dropped.
    skeleton->addBoneRotation(0, turn);
    skeleton->addBoneRotation(skeleton->boneCount, turn);
    step(0);
    EXPECT_NEAR(0.5f, angleAboutZ(skeleton->bones[0].modelRotation), 1e-5f);
    EXPECT_NEAR(std::cos(0.5f), skeleton->bones[3].modelPosition.x, 1e-5f);
    EXPECT_NEAR(std::sin(0.5f), skeleton->bones[3].modelPosition.y, 1e-5f);
    step(0);

    // With nothing playing the bones keep their last pose, the turn included.
    skeleton->playAnimation("idle", 0)->weight = 0;
    step(0);
    ASSERT_TRUE(skeleton->activeAnimations.empty());
    skeleton->addBoneRotation(1, turn);
    step(0);
    step(0);
    EXPECT_NEAR(0.5f, angleAboutZ(pelvis.modelRotation), 1e-5f);
}

TEST_F(SkeletonTest, AimConstraintsTurnABoneTowardsItsTargetInThePlane) {
    SkeletonData two = testkit::makeSkeleton({{"aim", -1, {0, 0, 0}}, {"target", -1, {1, 0, 0}}});
    Skeleton s(&two);
    EXPECT_EQ(0, s.addAimConstraint("aim", "target"));
    EXPECT_EQ(1, s.addAimConstraint("aim", "missing"));  // kept, never applied
    s.updateSkeleton();
    EXPECT_NEAR(1.0f, s.bones[0].localRotation.w, 1e-6f);
    EXPECT_NEAR(0.0f, s.bones[0].localRotation.z, 1e-6f);

    s.bones[1].localPosition = {0, 1, 0};
    s.updateSkeleton();
    EXPECT_NEAR(std::sqrt(0.5f), s.bones[0].localRotation.w, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), s.bones[0].localRotation.z, 1e-6f);
    EXPECT_NEAR(0.0f, s.bones[0].modelPosition.x, 1e-6f);

    // The target straight in front of the bone in the plane: the rotation stays as it was.
    s.bones[1].localPosition = {0, 0, 5};
    s.updateSkeleton();
    EXPECT_NEAR(std::sqrt(0.5f), s.bones[0].localRotation.w, 1e-6f);
    EXPECT_FALSE(std::isnan(s.palette[0].m[0]));

    // The first bone as the target; the turn reaches the model pose in the same update.
    SkeletonData back = testkit::makeSkeleton({{"target", -1, {0, 1, 0}}, {"aim", -1, {0, 0, 0}}});
    Skeleton b(&back);
    b.addAimConstraint("aim", "target");
    b.updateSkeleton();
    EXPECT_NEAR(std::sqrt(0.5f), b.bones[1].localRotation.z, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), b.bones[1].modelRotation.z, 1e-6f);
}

}  // namespace
}  // namespace Quorvan
