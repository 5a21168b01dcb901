// The renderer's shader table: one record per name, failures not kept, the per-bind uniforms,
// and the lazy rebuild after a shader-set change and after a video-mode change.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <string>

#include "engine/core/Timer.h"
#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

namespace {

// Exercises the renderer's shader table on a live OpenGL context. The fixture writes small shader
// files into the test's folder; each test then checks the returned handles, the records in
// r.shaders, the captured log or the GL state. A handle outlives a change of shader set or video
// mode: its record is only marked not loaded, and the next bindShader rebuilds it in place. The
// pixel section of kSolid uses time, resScale and alphaCol in its output, so the linker keeps all
// three and they can be read back.
const char kSolid[] =
    "VERTEX\n#version 110\nvoid main() { gl_Position = gl_Vertex; }\n"
    "PIXEL\n#version 110\nuniform float time;\nuniform vec4 resScale;\nuniform vec4 alphaCol;\n"
    "void main() { gl_FragColor = alphaCol * resScale.x * time; }\n";

class ShaderTable : public testkit::GlFolderTest {
  protected:
    void SetUp() override {
        GlFolderTest::SetUp();
        // The base SetUp must come first, since ready() and engine.renderer are used right after
        // it. When ready() is false, no file is written and the renderer is not touched.
        if (!ready()) return;
        folder.write("data/shaders/solid.shader", kSolid);
        // There is no tinted file in the root folder, so this name depends on the chosen set,
        // while solid is found in the root.
        folder.write("data/shaders/post/tinted.shader", kSolid);
        folder.write("data/shaders/direct/tinted.shader", kSolid);
        folder.write("data/shaders/broken.shader",
                     "VERTEX\nvoid main() { nonsense }\nPIXEL\nvoid main() {}\n");
        engine.renderer->reloadShaders("post");
    }
    int count(const std::string& line) {
        return static_cast<int>(std::count(engine.log.begin(), engine.log.end(), line));
    }
};

TEST_F(ShaderTable, ANameIsLoadedOnceAndKeepsItsHandle) {
    Quorvan::GlRenderer& r = *engine.renderer;
    int solid = r.loadShader("solid");
    int tinted = r.loadShader("tinted");
    ASSERT_GE(solid, 0);
    ASSERT_GE(tinted, 0);
    EXPECT_NE(solid, tinted);
    EXPECT_EQ(r.loadShader("solid"), solid);
    // solid was asked for twice, but a single load line shows that the second request was answered
    // from the table.
    EXPECT_EQ(count("loading shader: solid"), 1);
    // The renderer's own line comes before the loader's.
    EXPECT_TRUE(
        testkit::containsInOrder(engine.log, {"load shader ", "load shader solid", "loading shader: solid"}));
    EXPECT_FALSE(r.shaderFailed);
}

TEST_F(ShaderTable, AFailedShaderIsNotKeptAndIsTriedAgainAfterASetReload) {
    Quorvan::GlRenderer& r = *engine.renderer;
    size_t before = r.shaders.size();
    EXPECT_EQ(r.loadShader("broken"), -1);
    EXPECT_TRUE(r.shaderFailed);
    EXPECT_EQ(r.shaders.size(), before);
    // Asked again (as the sketch flicker asks every 0.09 s): -1 at once, no second build, no log.
    r.shaderFailed = false;
    // shaderFailed has just been cleared, so a new build attempt in the loop would show twice: in
    // the flag and in a longer log.
    size_t logged = engine.log.size();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.loadShader("broken"), -1);
    EXPECT_FALSE(r.shaderFailed);
    EXPECT_EQ(engine.log.size(), logged);
    // A reload of the set tries it once more, and a mended file then builds.
    r.reloadShaders("post");
    EXPECT_EQ(r.loadShader("broken"), -1);
    EXPECT_TRUE(r.shaderFailed);
    EXPECT_EQ(count("loading shader: broken"), 2);
    folder.write("data/shaders/broken.shader", kSolid);
    r.reloadShaders("post");
    EXPECT_GE(r.loadShader("broken"), 0);
    EXPECT_EQ(r.loadShader("missing"), -1);
}

TEST_F(ShaderTable, BindingSetsTheProgramAndItsPerBindUniforms) {
    Quorvan::GlRenderer& r = *engine.renderer;
    // The timer and the viewport size must be set before bindShader, because that call hands them
    // to the program.
    Quorvan::TimerManager::instance()->getTimer("main")->total = 2.5;
    r.viewportPixelWidth = 350;
    r.viewportPixelHeight = 260;
    int handle = r.loadShader("solid");
    r.bindShader(handle);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ASSERT_NE(program, 0);
    EXPECT_EQ(r.currentShaderIndex(), handle);
    float time = 0;
    float res[4] = {};
    float alpha[4] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "time"), &time);
    glGetUniformfv(program, glGetUniformLocation(program, "resScale"), res);
    glGetUniformfv(program, glGetUniformLocation(program, "alphaCol"), alpha);
    EXPECT_FLOAT_EQ(time, 2.5f);
    // With a viewport of 350 by 260, 350 / 200 gives 1.75 and -260 / 200 gives -1.3. The last two
    // components come to 0.01 and -0.01.
    EXPECT_FLOAT_EQ(res[0], 1.75f);
    EXPECT_FLOAT_EQ(res[1], -1.3f);
    EXPECT_FLOAT_EQ(res[2], 3.5f / 350.0f);
    EXPECT_FLOAT_EQ(res[3], -2.6f / 260.0f);
    EXPECT_FLOAT_EQ(alpha[0], 0.84f);
    EXPECT_FLOAT_EQ(alpha[1], 0.65f);
    EXPECT_FLOAT_EQ(alpha[2], 0.62f);
    EXPECT_FLOAT_EQ(alpha[3], 1.0f);
}

TEST_F(ShaderTable, AShaderSetChangeRebuildsEachShaderAtItsNextBind) {
    Quorvan::GlRenderer& r = *engine.renderer;
    int handle = r.loadShader("tinted");
    GLuint oldProgram = r.shaders[handle].currentProgram;
    r.reloadShaders("direct");
    EXPECT_FALSE(r.shaders[handle].loaded);
    // GL keeps a deleted program alive while it is in use, so this holds only if the old program
    // is not the current one.
    EXPECT_FALSE(glIsProgram(oldProgram));
    engine.log.clear();
    r.bindShader(handle);
    EXPECT_TRUE(r.shaders[handle].loaded);
    EXPECT_EQ(count("loading shader: tinted"), 1);
    EXPECT_EQ(r.loadShader("tinted"), handle);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), r.shaders[handle].currentProgram);
}

TEST_F(ShaderTable, AVideoModeChangeRebuildsShadersInTheNewContext) {
    Quorvan::GlRenderer& r = *engine.renderer;
    int solid = r.loadShader("solid");
    int tinted = r.loadShader("tinted");
    Platform::DisplayMode screen;
    ASSERT_TRUE(Platform::desktopMode(screen));
    r.setVideoMode(true, screen.width, screen.height);
    EXPECT_FALSE(r.shaders[solid].loaded);
    EXPECT_FALSE(r.shaders[tinted].loaded);
    engine.log.clear();
    // The binds run in the opposite order to the loads, so the log shows that each rebuild follows
    // its own bind and not the order of the table.
    r.bindShader(tinted);
    r.bindShader(solid);
    EXPECT_TRUE(testkit::containsInOrder(engine.log, {"loading shader: tinted", "loading shader: solid"}));
    EXPECT_EQ(r.loadShader("solid"), solid);
    EXPECT_EQ(r.loadShader("tinted"), tinted);
    EXPECT_TRUE(glIsProgram(r.shaders[solid].currentProgram));
}

}  // namespace
