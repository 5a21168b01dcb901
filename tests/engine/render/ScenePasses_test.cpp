// The passes of a scene that draw its GUI workspaces and its particle effects, on a renderer that
// records them: their place among the scene's passes, the workspace transform the GUI walk uses,
// culling of workspace objects through the camera, and the scene's ownership of both lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleManager.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestEngine.h"

namespace Quorvan {
namespace {

class PassRecorder : public NullRenderer {
  public:
    struct Call {
        std::string op;
        Vec3 position;
        size_t items = 0;
        const ParticleSystem* system = nullptr;
        Vec3 right, up, axis;
    };
    static Call named(const char* op) {
        Call call;
        call.op = op;
        return call;
    }
    void setViewTransform(Camera*) override { calls.push_back(named("view")); }
    void pushTransform(Vec3 position, Quat, Vec3) override {
        Call call = named("push");
        call.position = position;
        calls.push_back(call);
    }
    void renderGuiList(bool tint) override {
        Call call = named(tint ? "gui tinted" : "gui");
        call.position = guiWorkspacePosition;
        call.items = guiList.size();
        calls.push_back(call);
    }
    void renderParticles(ParticleSystem* system, Vec3 right, Vec3 up, Vec3 axis) override {
        Call call = named("particles");
        call.system = system;
        call.right = right;
        call.up = up;
        call.axis = axis;
        calls.push_back(call);
    }
    std::vector<Call> calls;
};

class ScenePasses : public ::testing::Test {
  protected:
    ScenePasses() {
        camera.init(&scene, Vec3{}, Quat{}, 90, 1);
        camera.farPlane = 100;
        ParticleManager& particles = *managers->particleManager;
        particles.effectDefs.push_back(std::make_unique<EffectDef>());
        particles.effectDefs.back()->name = "two";
        particles.effectDefs.back()->particleSets.resize(2);
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& c : renderer->calls) out.push_back(c.op);
        return out;
    }

    testkit::TestEngine<PassRecorder> engine{testkit::Workdir::Current, 320, 240};
    PassRecorder* renderer = engine.renderer;
    Managers* managers = engine.managers;
    // Declared after the engine: the scene goes first.
    std::unique_ptr<Scene> ownedScene = std::make_unique<Scene>();
    Scene& scene = *ownedScene;
    Camera camera;
};

TEST_F(ScenePasses, WorkspacesDrawInBothPassesAndParticlesLastFacingTheCamera) {
    // In front of the camera, which looks along -x.
    auto* front = new GuiSceneWorkspace(&scene, -10, 1, 0, 1, 1, 1, 1, 0, 0, 0);
    auto* back = new GuiSceneWorkspace(&scene, -20, 4, 0, 2, 2, 2, 1, 0, 0, 0);
    EXPECT_EQ(scene.workspaces, (std::vector<GuiSceneWorkspace*>{front, back}));
    front->panel.createObject(kGuiRect, 0, 0, 0, 1, 1);                   // opaque: pass 0
    back->panel.createObject(kGuiRect, 0, 0, 0, 1, 1)->colour[3] = 0.5f;  // translucent: pass 1
    auto* effect = new Effect();
    effect->create("two", 0, 0, -5, 1, 0, 0, 0);
    scene.effects.push_back(effect);
    // A quarter turn about y: the camera looks along -x.
    camera.rotation = Quat{0.70710678f, 0, 0.70710678f, 0};
    camera.scene = &scene;

    renderer->renderScene(&scene, &camera);
    EXPECT_EQ(ops(),
              (std::vector<std::string>{"view",  // the scene's view
                                        "view", "push",      "gui tinted", "view", "push",      "gui tinted",
                                        "view",  // workspaces, pass 0
                                        "view", "push",      "gui tinted", "view", "push",      "gui tinted",
                                        "view",  // pass 1
                                        "push", "particles", "view",       "push", "particles", "view"}));
    const auto& calls = renderer->calls;
    EXPECT_FLOAT_EQ(calls[2].position.y, 1);
    EXPECT_FLOAT_EQ(calls[3].position.y, 1);  // the GUI walk ran inside that workspace's transform
    EXPECT_EQ(calls[3].items, 1u);
    EXPECT_EQ(calls[6].items, 0u);
    EXPECT_EQ(calls[10].items, 0u);
    EXPECT_FLOAT_EQ(calls[13].position.y, 4);
    EXPECT_EQ(calls[13].items, 1u);
    EXPECT_EQ(calls[16].system, &effect->systems[0]);
    EXPECT_EQ(calls[19].system, &effect->systems[1]);
    EXPECT_FLOAT_EQ(calls[15].position.z, 0);  // a system's drawing transform stays at the origin
    // The camera's axes: its x axis is now -z, its y axis y, its z axis x.
    EXPECT_NEAR(calls[16].right.z, -1, 1e-5f);
    EXPECT_NEAR(calls[16].up.y, 1, 1e-5f);
    EXPECT_NEAR(calls[16].axis.x, 1, 1e-5f);
}

TEST_F(ScenePasses, WorkspaceObjectsOutOfTheCamerasViewAreSkipped) {
    GuiSceneWorkspace workspace(&scene, 0, 0, -10, 1, 1, 1, 1, 0, 0, 0);
    workspace.panel.createObject(kGuiRect, -0.5f, -0.5f, 0, 1, 1);  // on the view axis
    workspace.panel.createObject(kGuiRect, 30, 0, 0, 1, 1);         // far to the right of the view
    // Around the view, a corner beyond each side: drawn.
    workspace.panel.createObject(kGuiRect, -15, -15, 0, 30, 30);
    renderer->renderScene(&scene, &camera);
    ASSERT_GE(renderer->calls.size(), 4u);
    EXPECT_EQ(renderer->calls[3].op, "gui tinted");
    EXPECT_EQ(renderer->calls[3].items, 2u);
}

TEST_F(ScenePasses, AWorkspaceLeavesItsSceneAndTheSceneDestroysTheRest) {
    auto* kept = new GuiSceneWorkspace(&scene, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    kept->panel.createObject(kGuiText, 0, 0, 0, 1, 1);
    {
        GuiSceneWorkspace leaving(&scene, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
        EXPECT_EQ(scene.workspaces.size(), 2u);
    }
    EXPECT_EQ(scene.workspaces, (std::vector<GuiSceneWorkspace*>{kept}));
    kept->setTransform(1, 2, 3, 0, 1, 0, 0, 4, 5, 6);
    EXPECT_EQ((std::vector<float>{kept->position.x, kept->rotation.x, kept->scale.z}),
              (std::vector<float>{1, 1, 6}));
    GuiSceneWorkspace loose(nullptr, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(loose.scene, nullptr);
    // The scene's destruction takes the workspace and the effects still in its lists (the
    // sanitizer build checks that nothing is left or freed twice).
    auto* effect = new Effect();
    effect->create("two", 0, 0, 0, 1, 0, 0, 0);
    scene.effects.push_back(effect);
    ownedScene.reset();
}

}  // namespace
}  // namespace Quorvan
