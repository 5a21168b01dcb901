#include "tests/support/GlLevel.h"

#include "engine/gui/GuiWorkspace.h"
#include "engine/render/MaterialManager.h"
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

void GlLevelTest::TearDown() {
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
