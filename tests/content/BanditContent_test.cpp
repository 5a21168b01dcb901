// What the bandit asks of the generated content: "enemies/bandit" with every bone and animation it
// names, its bone 0 at the pelvis (where it drops its pickup), a box enclosing x -3..3 and y 0..20
// (its body box), and the meshes it shows in the hand and under the bird.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(BanditContent, TheBanditMeshCarriesWhatTheClassNames) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Quorvan::Unit bandit("enemies/bandit", Quorvan::Vec3{}, Quorvan::Quat{});
    ASSERT_NE(bandit.skeleton, nullptr);
    const char* const bones[] = {
        "gunJoint",
        "bandit_rig|slaveskeleton|pelvis",
        "bandit_rig|slaveskeleton|pelvis|waist|shoulder",
        "bandit_rig|slaveskeleton|pelvis|waist|shoulder|r_collar|r_shoulder",
    };
    for (const char* bone : bones) EXPECT_GE(bandit.findBone(bone), 0) << bone;
    const char* const animations[] = {
        "idle",           "idle_up", "idle_down", "fire",  "fire_up",     "fire_down",
        "walk1",          "run",     "crouch",    "cover", "cover_shoot", "dynamite_idle",
        "dynamite_throw", "jump",    "fall",      "land",  "hang",        "hangfire",
        "armfire",        "die",     "die2"};
    for (const char* animation : animations)
        EXPECT_NE(bandit.skeleton->getAnimation(animation), nullptr) << animation;

    // Bone 0 stands at the pelvis.
    const Quorvan::Vec3 root = bandit.skeleton->bones[0].modelPosition;
    const Quorvan::Vec3 pelvis = bandit.getBonePosition("bandit_rig|slaveskeleton|pelvis");
    EXPECT_NEAR(root.x, pelvis.x, 0.5f);
    EXPECT_NEAR(root.y, pelvis.y, 0.5f);
    EXPECT_NEAR(root.z, pelvis.z, 0.5f);
    EXPECT_GT(root.y, 5.0f);
    EXPECT_LT(root.y, 15.0f);

    const Quorvan::MeshData& mesh = *engine.managers->unitManager->getMesh("enemies/bandit");
    EXPECT_LE(mesh.boxMin.x, -3.0f);
    EXPECT_GE(mesh.boxMax.x, 3.0f);
    EXPECT_LE(mesh.boxMin.y, 0.0f);
    EXPECT_GE(mesh.boxMax.y, 20.0f);

    for (const char* spawned : {"dynamite", "carrierbird"})
        EXPECT_FALSE(engine.managers->unitManager->getMesh(spawned)->submeshes.empty()) << spawned;
}

}  // namespace
