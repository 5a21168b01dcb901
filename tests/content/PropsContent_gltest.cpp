// The blood decal's material, as the game builds it from the run folder: its shader reads the
// parameter "scroll" that the decal writes.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Unit.h"
#include "tests/support/GlEngine.h"

namespace {

TEST(PropsContentGl, TheDecalsFirstMaterialReadsScroll) {
    if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
    testkit::GlEngine engine;
    testkit::ScopedWorkingDirectory cwd{QV_RUN_DIR};
    ASSERT_TRUE(engine.start(64, 64));
    engine.renderer->reloadShaders("post");  // the game's shader set
    for (const char* file : {"robot", "ts1", "train"})
        ASSERT_TRUE(engine.managers->materialManager->loadMaterialFile(file));
    for (const char* blood : {"blood1", "blood2", "blood3"}) {
        Quorvan::Unit unit(blood, {}, {});
        ASSERT_FALSE(unit.submeshes.empty()) << blood;
        const Quorvan::Material* material = unit.submeshes[0].material;
        ASSERT_NE(material, nullptr) << blood;
        Quorvan::ShaderProgram* shader = engine.renderer->shaderRecord(material->shader);
        ASSERT_NE(shader, nullptr) << blood;
        ASSERT_TRUE(shader->loaded) << blood;
        EXPECT_GE(engine.renderer->getUniformLoc(shader->programs[0], "scroll"), 0) << blood;
    }
}

}  // namespace
