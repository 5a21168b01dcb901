// The rocket player's drawn body on screen at every window shape: flown hard into each edge of
// the view, struck there from either side and held against it while the hurt pose plays, every
// vertex it draws (the rider, the rocket and the gun in his hand, bob and all) projects inside the
// picture in every step, through the view the camera settles on (its shake left out).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerRocket.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScreenBox.h"
#include "tests/support/WindowShapes.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

using testkit::ScreenBox;

class RocketOnScreen : public ::testing::TestWithParam<testkit::WindowShape> {
  protected:
    RocketOnScreen() : bed(GetParam().width, GetParam().height) {}

    // The view the camera settles on: the rocket's bounds are exactly its shape, so it is theirs.
    void frame() {
        Quorvan::Camera& camera = *bed.camera->camera;
        camera.fovY = (160.0f / 3.0f / camera.aspect) * 0.5f + 15.0f;
        camera.position = bed.camera->clampToBounds(rocket->unit->position + Vec3{0, 0, 1000});
    }
    ScreenBox drawn() {
        rocket->unit->update(Quorvan::gManagers->renderer->updateCounter);
        frame();
        return testkit::drawnBox(*rocket->unit, *bed.camera->camera);
    }

    testkit::LevelBed bed;
    PlayerRocket* rocket = nullptr;
};

TEST_P(RocketOnScreen, StruckAtEachEdgeOfTheViewItsWholeBodyStaysOnScreen) {
    struct Edge {
        const char* name;
        Vec3 stick;
    };
    const Edge edges[] = {{"bottom", {0, -1, 0}}, {"top", {0, 1, 0}},           {"left", {-1, 0, 0}},
                          {"right", {1, 0, 0}},   {"bottom left", {-1, -1, 0}}, {"top right", {1, 1, 0}}};
    for (const Edge& edge : edges) {
        for (float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(std::string(edge.name) +
                         (side < 0 ? ", struck from the right" : ", struck from the left"));
            bed.world().clear();
            rocket = bed.spawnAs<PlayerRocket>(ThingyType::PlayerRocket, "rocketplayer", Vec3{0, 0, 0});
            ASSERT_NE(rocket, nullptr);
            rocket->health = 100.0f;
            rocket->input->overrideActive = true;
            rocket->input->overrideStick = edge.stick;
            bed.run(2.0f, kStep);  // against the edge
            const Vec3 at = rocket->unit->position;
            EXPECT_EQ(rocket->hit(nullptr, at - Vec3{1, 1, 1}, at + Vec3{1, 1, 1}, 1.0f, 0, Vec3{side, 0, 0}),
                      1);
            ScreenBox worst;
            for (int i = 0; i < 120; ++i) {
                rocket->input->overrideButtons = i % 16 < 8 ? 2u : 0u;  // firing, and the arm's recoil
                bed.step(kStep);
                const ScreenBox box = drawn();
                ASSERT_FALSE(box.empty()) << "the rocket draws nothing";
                worst.take(box);
            }
            EXPECT_GE(worst.left, 0.0f);
            EXPECT_LE(worst.right, 1.0f);
            EXPECT_GE(worst.top, 0.0f);
            EXPECT_LE(worst.bottom, 1.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RocketOnScreen, ::testing::ValuesIn(testkit::kWindowShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
