// What the giant robot asks of the generated content: "bosses/mech" with its neck and the two
// fingers the clap reads, every animation it plays or mixes, and its submeshes in the order its
// colouring tints them: body, accent, right fist (at -x), left fist (at +x); and the drawing fills
// the head box the class takes shots in, in every pose of its fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/enemies/MechBoss.h"
#include "game/world/ThingyType.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TestEngine.h"

namespace {

using Quorvan::Vec3;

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

// Whether (x, y) lies in the triangle's shadow on the plane z = 0, edges included.
bool inShadow(Vec3 a, Vec3 b, Vec3 c, float x, float y) {
    const auto side = [&](Vec3 p, Vec3 q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

// A shot flies in the play plane and strikes the head wherever the head box takes it: in every pose
// of the fight, each point of that box (10 either side of the head point, 0 to 50 up from it) lies in
// front of or behind a drawn triangle, so no shot vanishes in the air beside or above the head.
TEST(MechContent, TheDrawnHeadFillsTheHeadBoxInEveryPoseOfTheFight) {
    testkit::LevelBed bed;
    auto* boss = bed.spawnAs<MechBoss>(ThingyType::MechBoss, "bosses/mech", Vec3{0, 5, -30});
    ASSERT_NE(boss, nullptr);
    Quorvan::Unit& unit = *boss->unit;
    ASSERT_NE(unit.skeleton, nullptr);
    std::vector<std::string> poses = {"idle", "clap", "mouthfire"};
    for (const char* side : {"l", "r"})
        for (const char* variant : {"1", "2"})
            for (const char* phase : {"charge", "punch", "idle", "exit"})
                poses.push_back(std::string("punch_") + side + variant + "_" + phase);
    int frame = 1000;
    for (const std::string& name : poses) {
        Quorvan::Animation* animation = unit.skeleton->playAnimation(name, 0.0f);
        ASSERT_NE(animation, nullptr) << name;
        for (int k = 0; k <= 8; ++k) {
            animation->setTime(animation->length * static_cast<float>(k) / 8.0f);
            unit.update(++frame);
            std::vector<Vec3> corners;  // in the world, three a triangle
            for (const Quorvan::SubMeshInstance& sub : unit.submeshes) {
                const int stride = sub.skinned.stride;
                for (int i : sub.submesh->indices) {
                    const Vec3 v = sub.skinned.getVertex(stride * i);
                    corners.push_back(unit.position + Quorvan::componentProduct(v, unit.scale));
                }
            }
            const Vec3 h = boss->headPoint();
            int missed = 0;
            std::string first;
            for (float dx = -10.0f; dx <= 10.0f; dx += 1.0f)
                for (float dy = 0.0f; dy <= 50.0f; dy += 1.0f) {
                    bool covered = false;
                    for (size_t t = 0; t + 2 < corners.size() && !covered; t += 3)
                        covered = inShadow(corners[t], corners[t + 1], corners[t + 2], h.x + dx, h.y + dy);
                    if (!covered && missed++ == 0)
                        first = "(" + std::to_string(dx) + ", " + std::to_string(dy) + ")";
                }
            EXPECT_EQ(missed, 0) << name << " at " << animation->time << " s: first bare point " << first
                                 << " from the head point";
        }
    }
}

}  // namespace
