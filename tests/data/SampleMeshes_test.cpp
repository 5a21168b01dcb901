// The generated sample meshes read back headless from the run folder: the tile, the prop and the
// skinned player with its rig's bone paths and every animation the player plays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "tests/support/TestEngine.h"

namespace {

using Quorvan::Unit;
using Quorvan::Vec3;

class SampleMeshes : public testing::Test {
  protected:
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Quorvan::Scene scene;
};

TEST_F(SampleMeshes, TheTileAndThePropAreStaticWithTheirMaterials) {
    Unit* tile = scene.createUnit("tiles/area1/ground", Vec3{}, Quorvan::Quat{});
    ASSERT_EQ(2u, tile->mesh->submeshes.size());
    ASSERT_EQ(1u, tile->submeshes.size());  // the collision box is not drawn
    EXPECT_EQ("ground", tile->submeshes[0].material->name);
    EXPECT_EQ(nullptr, tile->skeleton);
    EXPECT_EQ(-5.0f, tile->mesh->boxMin.x);
    EXPECT_EQ(5.0f, tile->mesh->boxMax.y);
    EXPECT_EQ(12, tile->submeshes[0].triangleCount);

    Unit* cake = scene.createUnit("pickups/cake1", Vec3{}, Quorvan::Quat{});
    ASSERT_EQ(1u, cake->submeshes.size());
    EXPECT_EQ("pickup", cake->submeshes[0].material->name);
    EXPECT_EQ(nullptr, cake->skeleton);
    EXPECT_LE(cake->mesh->boxMin.x, -3.0f);
    EXPECT_GE(cake->mesh->boxMax.z, 3.0f);
    EXPECT_TRUE(cake->mesh->submeshes[0].hasColours);
}

TEST_F(SampleMeshes, ThePlayerHasItsRigAnimationsAndTwoSubmeshes) {
    Unit* player = scene.createUnit("player", Vec3{}, Quorvan::Quat{});
    ASSERT_NE(nullptr, player->skeleton);
    ASSERT_EQ(2u, player->submeshes.size());
    EXPECT_EQ("player", player->submeshes[0].material->name);
    for (const char* bone :
         {"rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder",
          "rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder|rig_JT_DRV_R_Elbow|rig_JT_DRV_R_"
          "Wrist|rig_JT_DRV_R_Hand",
          "rig_JT_DRV_neck_Base1|rig_JT_DRV_L_Clavicle|rig_JT_DRV_L_Shoulder|rig_JT_DRV_L_Elbow|rig_JT_DRV_L_"
          "Wrist|rig_JT_DRV_L_Hand",
          "rig_JT_DRV_neck_Base1"})
        EXPECT_GE(player->findBone(bone), 0) << bone;
    // Bone names are true paths: every bone's parent is the path without its last level.
    const Quorvan::SkeletonData& rig = *player->mesh->skeleton;
    for (int i = 0; i < rig.boneCount; ++i) {
        const std::string& name = rig.boneNames[i];
        std::size_t bar = name.rfind('|');
        if (bar == std::string::npos)
            EXPECT_EQ(-1, rig.parents[i]) << name;
        else
            EXPECT_EQ(name.substr(0, bar), rig.boneNames[rig.parents[i]]) << name;
    }
    // At the player's unit scale of 1.3 the box holds the body box: 8 wide, 18 high.
    EXPECT_LE(player->mesh->boxMin.x * 1.3f, -4.0f);
    EXPECT_GE(player->mesh->boxMax.x * 1.3f, 4.0f);
    EXPECT_GE(player->mesh->boxMax.y * 1.3f, 18.0f);
    EXPECT_EQ(0.0f, player->mesh->boxMin.y);

    const char* names[] = {"idle",           "arm_recoil",
                           "hurt_back",      "hurt_front",
                           "land",           "crouch",
                           "crouch_flipped", "run",
                           "fall",           "jumpoff",
                           "jump_up",        "idle_recoil",
                           "crouch_recoil",  "crouch_flipped_recoil",
                           "crouch_turn",    "crouch_turn2",
                           "fall_recoil",    "jump_turn",
                           "climb_idle1",    "climb_idle2",
                           "climb_up",       "climb1",
                           "climb2",         "climb_shoot_1r",
                           "climb_shoot_2r", "climb_shoot_1l",
                           "climb_shoot_2l"};
    Quorvan::Timer& main = *Quorvan::TimerManager::instance()->getTimer("main");
    int frame = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Quorvan::Animation* animation = player->skeleton->getAnimation(name);
        ASSERT_NE(nullptr, animation);
        EXPECT_GT(animation->length, 0.0f);
        // Every track poses its bone: three keys or more, in time order.
        for (int t = 0; t < animation->data->trackCount; ++t) {
            const auto track = animation->data->track(t);
            ASSERT_GE(track.size(), 3u);
            for (std::size_t k = 1; k < track.size(); ++k) EXPECT_LT(track[k - 1].time, track[k].time);
        }
        // Played over a cycle it poses the figure near its box (arms may reach above it).
        player->skeleton->playAnimation(name, 0.1f);
        for (int step = 0; step < 8; ++step) {
            main.dt = animation->length / 6;
            player->update(++frame);
            for (int v = 0; v < player->submeshes[0].vertexCount; ++v) {
                Vec3 p = player->submeshes[0].skinned.getVertex(2 * v);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                EXPECT_LT(std::fabs(p.x), 8.0f);
                EXPECT_GT(p.y, -3.0f);
                EXPECT_LT(p.y, 21.0f);
            }
        }
    }
}

TEST_F(SampleMeshes, RunningMovesTheLegsAwayFromTheIdlePose) {
    Unit* player = scene.createUnit("player", Vec3{}, Quorvan::Quat{});
    Quorvan::Timer& main = *Quorvan::TimerManager::instance()->getTimer("main");
    player->skeleton->playAnimation("idle", 0);
    main.dt = 0.2f;  // a quarter of the run cycle, once run is playing
    player->update(1);
    const int knee = player->findBone("rig_JT_DRV_pelvis|rig_JT_DRV_L_Hip|rig_JT_DRV_L_Knee");
    ASSERT_GE(knee, 0);
    Vec3 idle = player->skeleton->bones[knee].modelPosition;
    player->skeleton->playAnimation("run", 0.2f);
    player->update(2);  // 0.2 s: the crossfade is done, a quarter into the cycle
    Vec3 running = player->skeleton->bones[knee].modelPosition;
    EXPECT_GT(std::fabs(running.z - idle.z), 1.0f);  // the thigh swings fore or aft
    EXPECT_FALSE(player->skeleton->isPlaying("idle"));
}

}  // namespace
