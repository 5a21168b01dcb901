/*
 * Builds a level frame on the GL engine and takes it apart again. SetUp goes from engine to game,
 * materials, scene, camera and borrowed level, as later parts use earlier ones; TearDown first
 * detaches the world, then releases them in reverse. The post chain targets live outside the
 * fixture, so both ends reset them.
 */
#include "tests/support/GlLevel.h"

#include <algorithm>

#include "engine/gui/GuiWorkspace.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "game/world/World.h"

namespace testkit {

void GlLevelTest::SetUp() {
    if (!displayAvailable()) GTEST_SKIP() << "no X display";
    postChainTargets() = PostChainTargets{};
    ASSERT_TRUE(engine.start(width_, height_));
    game = std::make_unique<Game>();
    for (const std::string& file : materialFiles_)
        ASSERT_TRUE(engine.managers->materialManager->loadMaterialFile(file)) << file;
    scene = std::make_unique<Quorvan::Scene>();
    camera = std::make_unique<GameCamera>();
    camera->initForLevel(scene.get(), Quorvan::Vec3{0, 0, 180}, Quorvan::Quat{});
    level = std::make_unique<BorrowedLevel>(*game, camera.get());
}

void GlLevelTest::lightLevel() {
    scene->addLight(Quorvan::kLightDirectional, Quorvan::Vec3{1, 1, 1}, Quorvan::Vec3{1, 0, 0},
                    Quorvan::Vec3{-1, -1, -1}, 0, Quorvan::Vec3{1, 0, 0});
}

World& GlLevelTest::worldOnScene() {
    World& world = *game->world;
    world.levelScene = scene.get();
    world.trailWorkspace = new Quorvan::GuiSceneWorkspace(scene.get(), 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    return world;
}

std::vector<unsigned char> GlLevelTest::pixelsOver(Quorvan::Vec3 low, Quorvan::Vec3 high) {
    const Quorvan::Vec3 a = camera->camera->project(low);
    const Quorvan::Vec3 b = camera->camera->project(high);
    const int w = engine.renderer->width, h = engine.renderer->height;
    // The projected y runs down and GL rows run up, so low gives the bottom row: in a 720 high
    // window, y 0.75 becomes row 180 and y 0.25 row 540, a height of 360. A box wholly outside the
    // window gives a side of zero or less, and readRgba then returns nothing.
    const int x0 = std::max(0, static_cast<int>(a.x * static_cast<float>(w)));
    const int y0 = std::max(0, static_cast<int>((1 - a.y) * static_cast<float>(h)));
    const int x1 = std::min(w, static_cast<int>(b.x * static_cast<float>(w)));
    const int y1 = std::min(h, static_cast<int>((1 - b.y) * static_cast<float>(h)));
    return readRgba(x0, y0, x1 - x0, y1 - y0);
}

void GlLevelTest::TearDown() {
    // GoogleTest calls TearDown after a skipped or failed SetUp too, so each pointer may still be
    // null. The last test leaves the world alone unless worldOnScene attached it.
    if (game && game->world && scene && game->world->levelScene == scene.get()) {
        game->world->clear();
        game->world->levelScene = nullptr;
        game->world->trailWorkspace = nullptr;  // the scene's, gone with it
    }
    level.reset();
    camera.reset();
    scene.reset();
    game.reset();
    postChainTargets() = PostChainTargets{};
}

}  // namespace testkit
