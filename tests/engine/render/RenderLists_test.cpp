// The render lists on a recording renderer: culling, the two sorted lists, the order of a
// scene's passes and what each pass draws of a unit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "tests/support/SceneKit.h"

namespace Quorvan {
namespace {

using testkit::RecordingRenderer;

class RenderListsTest : public testing::Test {
  protected:
    void SetUp() override {
        engine.writeMesh("box", testkit::boxMesh("box", {-1, -1, -1}, {1, 1, 1}));
        Writers::MeshSource mixed = testkit::boxMesh("solid", {-1, -1, -1}, {1, 1, 1});
        mixed.submeshes.push_back({"glass", {0, 1, 2}});
        mixed.submeshes.push_back({"shadow", {0, 2, 3}});
        mixed.submeshes.push_back({"leaves", {4, 5, 6}});
        engine.writeMesh("mixed", mixed);
        MaterialManager& materials = *engine.managers->materialManager;
        Material* glass = materials.getMaterial("glass");
        glass->blended = true;
        glass->opaque = false;
        glass->blendMode = kBlendAlpha;
        // Alpha-tested and blended: both lists.
        Material* leaves = materials.getMaterial("leaves");
        leaves->blended = true;
        leaves->opaque = true;
        leaves->alphaTest = true;
        leaves->blendMode = kBlendAlpha;
        camera.init(&scene, Vec3{}, Quat{}, 90, 1);
        camera.farPlane = 100;
        renderer().updateCounter = 1;
    }
    RecordingRenderer& renderer() { return *engine.renderer; }
    Unit* add(const char* mesh, Vec3 at) { return scene.createUnit(mesh, at, Quat{}); }

    testkit::SceneEngine engine;
    Scene scene;
    Camera camera;
};

TEST_F(RenderListsTest, WritesTheViewBoundsIntoTheCamera) {
    renderer().updateRenderLists(&scene, &camera);
    // Near centre (0, 0, -1), far centre (0, 0, -100), far corner (100, 100, -100).
    EXPECT_FLOAT_EQ(-50.5f, camera.viewSphereCentre.z);
    EXPECT_FLOAT_EQ(std::sqrt(100.0f * 100 * 2 + 49.5f * 49.5f), camera.viewSphereRadius);
    EXPECT_FLOAT_EQ(-1.0f, camera.viewDirection.z);
    EXPECT_NEAR(std::atan(std::sqrt(2.0)), camera.viewConeAngle, 1e-6);
}

TEST_F(RenderListsTest, CullsBySphereConeDepthAndScreen) {
    struct Case {
        const char* label;
        Vec3 at;
        bool drawn;
    };
    const Case cases[] = {
        {"in front", {0, 0, -10}, true},
        {"behind the eye", {0, 0, 10}, false},
        {"beyond the far plane", {0, 0, -150}, false},
        {"straddling the far plane", {0, 0, -100.5f}, true},
        {"beside the view", {30, 0, -10}, false},
        {"just inside the left edge", {-10.5f, 0, -10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Unit* unit = add("box", c.at);
        renderer().updateRenderLists(&scene, &camera);
        bool drawn = !renderer().opaqueList.empty();
        EXPECT_EQ(c.drawn, drawn);
        EXPECT_EQ(drawn ? 1 : -1, unit->lastUpdateFrame);  // only survivors are updated
        scene.destroyUnit(unit);
    }
    Unit* unit = add("box", {0, 0, -10});
    unit->visible = false;
    renderer().updateRenderLists(&scene, &camera);
    EXPECT_TRUE(renderer().opaqueList.empty());
}

TEST_F(RenderListsTest, SortsOpaqueNearestFirstAndTransparentFarthestFirst) {
    Unit* far = add("mixed", {0, 0, -30});
    Unit* nearer = add("mixed", {0, 0, -10});
    Unit* middle = add("box", {0, 0, -20});
    Unit* tie = add("box", {0, 0, -10});
    renderer().updateRenderLists(&scene, &camera);
    EXPECT_EQ((std::vector<Unit*>{nearer, tie, middle, far}), renderer().opaqueList);
    EXPECT_EQ((std::vector<Unit*>{far, nearer}), renderer().transparentList);
    EXPECT_FLOAT_EQ(-30.0f, far->viewDepth);
}

TEST_F(RenderListsTest, AttachmentsRideOnTheirParentAndKeepInsertionOrderOnTies) {
    Unit* parent = add("box", {0, 0, -10});
    Unit* shown = add("mixed", {});
    Unit* hidden = add("box", {});
    scene.attachUnit(parent, shown, "");
    scene.attachUnit(parent, hidden, "");
    hidden->visible = false;
    Unit* behind = add("box", {0, 0, -10});
    // The first drawing hands the parent's depth to its children through the update.
    renderer().updateRenderLists(&scene, &camera);
    renderer().updateCounter = 2;
    renderer().updateRenderLists(&scene, &camera);
    EXPECT_EQ((std::vector<Unit*>{shown, parent, behind}), renderer().opaqueList);
    EXPECT_EQ((std::vector<Unit*>{shown}), renderer().transparentList);
    EXPECT_EQ(2, shown->lastUpdateFrame);
    EXPECT_FLOAT_EQ(-10.0f, shown->viewDepth);

    // An invisible parent hides its attachments.
    parent->visible = false;
    renderer().updateRenderLists(&scene, &camera);
    EXPECT_EQ((std::vector<Unit*>{behind}), renderer().opaqueList);
    EXPECT_TRUE(renderer().transparentList.empty());
}

TEST_F(RenderListsTest, EachPassDrawsItsOwnSubmeshesAndAlphaTestedBlendsInBoth) {
    Unit* unit = add("mixed", {0, 0, -10});
    ASSERT_EQ(4u, unit->submeshes.size());
    unit->setSubmeshVisible(0, true);
    renderer().renderScene(&scene, &camera);
    std::vector<RecordingRenderer::Call> meshes = renderer().meshCalls();
    ASSERT_EQ(4u, meshes.size());
    // Pass 0: the solid submesh and the alpha-tested leaves, unblended.
    EXPECT_EQ(&unit->submeshes[0], meshes[0].instance);
    EXPECT_EQ(&unit->submeshes[3], meshes[1].instance);
    EXPECT_EQ(kBlendOpaque, meshes[1].blendMode);
    EXPECT_FALSE(meshes[1].blended);
    // Pass 1: the glass and the leaves again, blended. The shadow submesh is never drawn.
    EXPECT_EQ(&unit->submeshes[1], meshes[2].instance);
    EXPECT_EQ(&unit->submeshes[3], meshes[3].instance);
    EXPECT_EQ(kBlendAlpha, meshes[3].blendMode);
    EXPECT_TRUE(meshes[3].blended);
    Material* leaves = unit->submeshes[3].material;
    EXPECT_EQ(kBlendAlpha, leaves->blendMode);
    EXPECT_TRUE(leaves->alphaTest);

    // The order of one scene drawing: camera, view, the workspaces' first pass (the view again,
    // the scene has no workspace), then per unit and pass its lights, its transform, its meshes
    // and the view again, and the workspaces' second pass.
    std::vector<std::string> ops;
    for (const auto& call : renderer().calls) ops.push_back(call.op);
    EXPECT_EQ((std::vector<std::string>{"camera", "view", "view", "lights", "push", "mesh", "mesh", "view",
                                        "lights", "push", "mesh", "mesh", "view", "view"}),
              ops);
    EXPECT_EQ(unit, renderer().calls[3].unit);

    // A hidden submesh is skipped in both passes.
    renderer().calls.clear();
    unit->setSubmeshVisible(3, false);
    renderer().renderScene(&scene, &camera);
    EXPECT_EQ(2u, renderer().meshCalls().size());
}

TEST_F(RenderListsTest, AnAlphaTestedBlendPutsItsUnitInBothLists) {
    MaterialManager& materials = *engine.managers->materialManager;
    Material* fence = materials.getMaterial("fence");
    fence->alphaTest = true;
    fence->blendMode = kBlendAlpha;
    fence->opaque = true;  // not marked blended: the first drawing finds out
    engine.writeMesh("fence", testkit::boxMesh("fence", {-1, -1, -1}, {1, 1, 1}));
    Unit* unit = add("fence", {0, 0, -10});
    EXPECT_FALSE(unit->hasTransparent);
    renderer().renderScene(&scene, &camera);
    EXPECT_TRUE(unit->hasTransparent);
    renderer().calls.clear();
    renderer().renderScene(&scene, &camera);
    EXPECT_EQ((std::vector<Unit*>{unit}), renderer().transparentList);
    EXPECT_EQ(2u, renderer().meshCalls().size());
}

TEST_F(RenderListsTest, ScreenTestNeedsACornerOnEachSideOfEveryEdge) {
    Unit* unit = add("box", {0, 0, -10});
    EXPECT_FALSE(renderer().isOutsideClipBox(unit, &camera));
    unit->position = {12, 0, -10};  // box x 11..13 at depth 9..11: right of the view
    EXPECT_TRUE(renderer().isOutsideClipBox(unit, &camera));
    unit->position = {0, -12, -10};
    EXPECT_TRUE(renderer().isOutsideClipBox(unit, &camera));
    unit->position = {9.5f, 9.5f, -10};  // a corner inside the top right
    EXPECT_FALSE(renderer().isOutsideClipBox(unit, &camera));
}

TEST_F(RenderListsTest, LightsReachUnitsByColourOverAttenuation) {
    Unit* unit = add("box", {0, 0, -10});
    Light* inside = scene.addLight(kLightPoint, Vec3{0.1f, 0, 0}, Vec3{0, 0, -10}, Vec3{}, 0, Vec3{2, 0, 0});
    EXPECT_TRUE(renderer().lightAffects(inside, unit, 0.0390625f));  // 0.1 / 2 = 0.05
    inside->attenuation = {4, 0, 0};
    EXPECT_FALSE(renderer().lightAffects(inside, unit, 0.0390625f));  // 0.025
    // Ten units from the box's face: 3 / (1 + 0.1 x 10 + 0.01 x 100) = 1.
    Light* lamp =
        scene.addLight(kLightPoint, Vec3{1, 1, 1}, Vec3{0, 11, -10}, Vec3{}, 0, Vec3{1, 0.1f, 0.01f});
    EXPECT_TRUE(renderer().lightAffects(lamp, unit, 0.99f));
    EXPECT_FALSE(renderer().lightAffects(lamp, unit, 1.01f));
}

TEST_F(RenderListsTest, AngleBetweenNormalisesOnlyLongVectors) {
    EXPECT_FLOAT_EQ(0.0f, renderer().angleBetween(Vec3{2, 0, 0}, Vec3{5, 0, 0}));
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI), renderer().angleBetween(Vec3{1, 0, 0}, Vec3{-3, 0, 0}));
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI / 2), renderer().angleBetween(Vec3{0, 4, 0}, Vec3{7, 0, 0}));
    // A short vector is used as it is: the dot product stays tiny.
    EXPECT_FLOAT_EQ(static_cast<float>(std::acos(0.0005)),
                    renderer().angleBetween(Vec3{0.0005f, 0, 0}, Vec3{1, 0, 0}));
}

}  // namespace
}  // namespace Quorvan
