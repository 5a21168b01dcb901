// What the giant robot asks of the generated content: "bosses/mech" with its neck and the two
// fingers the clap reads, every animation it plays or mixes, and its submeshes in the order its
// colouring tints them: body, accent, right fist (at -x), left fist (at +x).
#include <gtest/gtest.h>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "tests/support/TestEngine.h"

namespace {

// The mean x of the corners of a submesh's triangles (its indices into the shared pool).
float meanX(const Quorvan::SubMesh& sub) {
    double sum = 0;
    for (int i : sub.indices) sum += sub.positions[3 * i];
    return sub.indices.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(sub.indices.size()));
}

TEST(MechContent, TheMechMeshCarriesWhatTheBossNames) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Quorvan::Unit mech("bosses/mech", Quorvan::Vec3{}, Quorvan::Quat{});
    ASSERT_NE(mech.skeleton, nullptr);
    const std::string shoulder = "bandit_rig|slaveskeleton|pelvis|waist|shoulder";
    for (const std::string& bone :
         {shoulder + "|neck", shoulder + "|r_collar|r_shoulder|r_elbow|r_wrist|r_hand|r_finger1",
          shoulder + "|l_collar|l_shoulder|l_elbow|l_wrist|l_hand|l_finger1"})
        EXPECT_GE(mech.findBone(bone), 0) << bone;
    for (const char* animation : {"start", "intro", "idle", "clap", "mouthfire", "dead"})
        EXPECT_NE(mech.skeleton->getAnimation(animation), nullptr) << animation;
    for (const char* side : {"l", "r"})
        for (const char* variant : {"1", "2"})
            for (const char* phase : {"charge", "punch", "idle", "exit"}) {
                const std::string name = std::string("punch_") + side + variant + "_" + phase;
                EXPECT_NE(mech.skeleton->getAnimation(name), nullptr) << name;
            }
    // The mouth fire starts at 4/15 s or at 1.1 s: its sweep is long enough for both.
    ASSERT_NE(mech.skeleton->getAnimation("mouthfire"), nullptr);
    EXPECT_GT(mech.skeleton->getAnimation("mouthfire")->length, 1.1f);

    const Quorvan::MeshData& mesh = *engine.managers->unitManager->getMesh("bosses/mech");
    ASSERT_GE(mesh.submeshes.size(), 4u);
    EXPECT_LT(meanX(mesh.submeshes[2]), -3.0f) << "the right fist";
    EXPECT_GT(meanX(mesh.submeshes[3]), 3.0f) << "the left fist";
    EXPECT_FALSE(engine.managers->unitManager->getMesh("tiles/box")->submeshes.empty()) << "the fireball's";
}

}  // namespace
