// Shader files: lookup and includes, variants, failures and their log lines, release and rebuild,
// the loader's limits, and the sample shaders of data/shaders in both shader sets.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ShaderLoader.h"
#include "engine/render/ShaderProgram.h"
#include "platform/Platform.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using Quorvan::ShaderProgram;

namespace {

// Tests the path from shader files on disk to linked GL programs. A test writes files under
// data/shaders in a temporary folder, loads them through ShaderProgram with a set prefix, and
// judges the result by the record's fields, the captured log and often a pixel drawn into a small
// offscreen target. The window and that target are shared by the whole suite, while the folder,
// the log and the count of live GL objects belong to one test. Records are released before the
// objects are counted again, so that a difference means a leak.
const char kVertex[] = "VERTEX\n#version 110\nvoid main() { gl_Position = gl_Vertex; }\n";

// A whole shader whose pixel section outputs the given colour expression.
std::string solidShader(const std::string& colour) {
    return std::string(kVertex) + "PIXEL\n#version 110\nvoid main() { gl_FragColor = " + colour + "; }\n";
}

// Used as the message of failed checks, so that the loader's captured log appears next to the
// failure.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "  " + line + "\n";
    return text;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int countPrefixed(const std::vector<std::string>& lines, const std::string& prefix) {
    // rfind with position 0 can match only at the start of the line, so this is a starts-with test
    // that does not search the rest.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

class ShaderTest : public ::testing::Test {
  protected:
    // Stays false if SetUpTestSuite returns early at any step, and SetUp then skips each test
    // instead of calling GL without a context.
    static inline bool glReady = false;
    static inline GLuint framebuffer = 0;
    static inline GLuint colourBuffer = 0;

    static void SetUpTestSuite() {
        if (!Platform::initVideo()) return;
        Platform::WindowRequest request;
        request.width = 64;
        request.height = 64;
        request.title = "shader test";
        if (!Platform::createWindow(request)) return;
        // glewInit needs a current context, so it can only follow the window. The EXT framebuffer
        // functions are checked separately because OpenGL 2.0 does not include framebuffer objects
        // in its core.
        if (glewInit() != GLEW_OK || !GLEW_VERSION_2_0 || !GLEW_EXT_framebuffer_object) return;
        glGenFramebuffersEXT(1, &framebuffer);
        glGenRenderbuffersEXT(1, &colourBuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colourBuffer);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, 8, 8);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     colourBuffer);
        glReady = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
        // The target is left unbound here and is bound only inside draw().
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }

    // This also runs when SetUpTestSuite gave up early, so both calls can be reached without a
    // window.
    static void TearDownTestSuite() {
        Platform::destroyWindow();
        Platform::shutdownVideo();
    }

    void SetUp() override {
        if (!glReady) GTEST_SKIP() << "no display with OpenGL 2.0";
        Platform::makeDirectories(folder.file("data/shaders/post"));
        // The baseline is taken before the test builds anything, so objects that already exist in
        // the shared context are not counted as leaks.
        liveBefore = liveObjects();
        Quorvan::captureLog(&lines);
    }

    // The log capture holds a pointer to lines, a member of this fixture, so it must be cleared
    // before the fixture is destroyed.
    void TearDown() override { Quorvan::captureLog(nullptr); }

    void write(const std::string& path, const std::string& text) {
        folder.write("data/shaders/" + path + ".shader", text);
    }

    // Shader and program names that exist in the context (every record here is released at the end
    // of its test, so any rise is a leak).
    static int liveObjects() {
        int count = 0;
        // Shaders and programs draw their names from one shared range, so one loop finds both.
        // Names from 4096 up are not looked at.
        for (GLuint n = 1; n < 4096; ++n) count += (glIsShader(n) || glIsProgram(n)) ? 1 : 0;
        return count;
    }

    // Draws the program over the whole 8 x 8 target and returns the centre pixel.
    static std::array<int, 4> draw(GLuint program) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glViewport(0, 0, 8, 8);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The clear colour has alpha 0, so a draw that covers nothing returns 0, 0, 0, 0 and
        // cannot pass for an opaque colour.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBegin(GL_TRIANGLES);
        // Two triangles in clip space from -1 to 1. The vertex sections pass gl_Vertex through
        // unchanged, so no projection is applied to these corners.
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) glVertex2f(c[0], c[1]);
        glEnd();
        // A program in use is only marked for deletion. Left bound, it would survive release() and
        // liveObjects() would still count it.
        glUseProgram(0);
        unsigned char pixel[4] = {};
        glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    static void expectNoObjects(const ShaderProgram& p) {
        // Walks all the slots and not just the kShaderVariantCount variants, so an object left in
        // a spare slot is found too.
        for (int v = 0; v < Quorvan::kShaderVariantSlots; ++v) {
            EXPECT_EQ(p.programs[v], 0u) << "variant " << v;
            EXPECT_EQ(p.vertexShaders[v], 0u) << "variant " << v;
            EXPECT_EQ(p.pixelShaders[v], 0u) << "variant " << v;
            EXPECT_EQ(p.geometryShaders[v], 0u) << "variant " << v;
        }
        EXPECT_EQ(p.currentProgram, 0u);
    }

    // folder must be declared before cwd, which is built from its path. Destruction runs in
    // reverse, so cwd goes while the folder object still exists.
    testkit::TempDir folder;
    testkit::ScopedWorkingDirectory cwd{folder.path()};
    int liveBefore = 0;
    std::vector<std::string> lines;
};

TEST_F(ShaderTest, FilesAndIncludesAreLookedUpInThePrefixFolderFirst) {
    // An INCLUDE line takes the file name from the line after it. colour exists in post/ and in
    // the root with different values, whereas body is only in the root, so one load covers both
    // the prefixed lookup and the fallback.
    write("main", std::string(kVertex) + "PIXEL\n#version 110\nINCLUDE\ncolour\nINCLUDE\nbody\n");
    write("post/colour", "const vec4 kColour = vec4(0.0, 1.0, 0.0, 1.0);\n");
    write("colour", "const vec4 kColour = vec4(1.0, 0.0, 0.0, 1.0);\n");
    write("body", "void main() { gl_FragColor = kColour; }\n");
    write("post/top", solidShader("vec4(0.0, 0.0, 1.0, 1.0)"));
    write("top", solidShader("vec4(1.0, 0.0, 1.0, 1.0)"));

    struct Case {
        const char* name;
        const char* prefix;
        std::array<int, 4> colour;
        std::vector<std::string> log;
    };
    // Included files are logged as they are read, before the line for the shader as a whole. The
    // lines do not name the folder, so only the drawn colour tells which copy was used.
    const std::vector<std::string> mainLog = {"load shader main", "load shader colour",
                                              "load shader body", "loading shader: main",
                                              "vertex shader: ",  "pixel shader: "};
    const std::vector<std::string> topLog = {"load shader top", "loading shader: top",
                                             "vertex shader: ", "pixel shader: "};
    const Case cases[] = {
        {"main", "post", {0, 255, 0, 255}, mainLog},    // the include from post/
        {"main", "direct", {255, 0, 0, 255}, mainLog},  // no direct/ folder: the root include
        {"main", "", {255, 0, 0, 255}, mainLog},       {"top", "post", {0, 0, 255, 255}, topLog},
        {"top", "direct", {255, 0, 255, 255}, topLog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with prefix '" + c.prefix + "'");
        lines.clear();
        ShaderProgram p;
        p.load(c.name, c.prefix);
        ASSERT_TRUE(p.loaded) << joined(lines);
        EXPECT_FALSE(p.failed);
        EXPECT_EQ(p.name, c.name);
        // The components are 0.0 or 1.0, which an 8-bit target stores as exactly 0 and 255, so no
        // tolerance is needed.
        EXPECT_EQ(draw(p.currentProgram), c.colour);
        EXPECT_EQ(lines, c.log);
        p.release();
    }
    EXPECT_EQ(liveObjects(), liveBefore);
}

TEST_F(ShaderTest, IncludeCyclesAndDeepChainsFailWithoutHanging) {
    const std::string pixelHead = std::string(kVertex) + "PIXEL\n#version 110\n";
    write("cycle", pixelHead + "INCLUDE\nloopA\n");
    write("loopA", "INCLUDE\nloopB\n");
    write("loopB", "INCLUDE\nloopA\n");
    // Two includes of itself per level would make 2^depth reads if the first overflow did not stop.
    write("selfish", pixelHead + "INCLUDE\ntwice\n");
    write("twice", "INCLUDE\ntwice\nINCLUDE\ntwice\n");
    // chain1 includes chain2 ... chain16, which holds the pixel code.
    const int last = Quorvan::ShaderLoader::kMaxIncludeDepth;
    // Builds chain1 to chain15, each including the next; the last file is written separately
    // because it ends the chain with real code.
    for (int k = 1; k < last; ++k)
        write("chain" + std::to_string(k), "INCLUDE\nchain" + std::to_string(k + 1) + "\n");
    write("chain" + std::to_string(last), "void main() { gl_FragColor = vec4(1.0); }\n");
    write("deepest", pixelHead + "INCLUDE\nchain2\n");  // chain16 at depth 15: still read
    write("toodeep", pixelHead + "INCLUDE\nchain1\n");  // chain16 at depth 16: not read

    struct Case {
        const char* name;
        bool loads;
    };
    for (const Case& c :
         {Case{"cycle", false}, Case{"selfish", false}, Case{"deepest", true}, Case{"toodeep", false}}) {
        SCOPED_TRACE(c.name);
        lines.clear();
        ShaderProgram p;
        p.load(c.name, "post");
        EXPECT_EQ(p.loaded, c.loads) << joined(lines);
        EXPECT_EQ(p.failed, !c.loads);
        // Exactly one message per failing load: after the first overflow the remaining includes
        // are not followed, not even the second one in twice.
        EXPECT_EQ(countPrefixed(lines, "shader include too deep: "), c.loads ? 0 : 1);
        // The shader itself is at depth 0, so a cycle reads depths 0 to 15, which is 16 files,
        // before it is cut off. The deepest chain that loads also reads 16: deepest and chain2 to
        // chain16.
        EXPECT_LE(countPrefixed(lines, "load shader "), last);
        EXPECT_EQ(countPrefixed(lines, "loading shader: "), 1);
        if (!c.loads) expectNoObjects(p);
        p.release();
    }
    EXPECT_EQ(liveObjects(), liveBefore);
}

TEST_F(ShaderTest, LightCountInThePixelSectionBuildsFiveVariants) {
    // The line "const int numLights=0;" is what makes the loader build variants: it is replaced
    // with a different count for each. basecolor.g is used in the output so that the uniform stays
    // active; it is never set, so it reads as 0.
    write("lights",
          std::string(kVertex) +
              "PIXEL\n#version 110\nconst int numLights=0;\nuniform vec4 basecolor;\n"
              "void main() { gl_FragColor = vec4(float(numLights) / 10.0, basecolor.g, 0.0, 1.0); }\n");
    write("plain", solidShader("vec4(1.0)"));

    ShaderProgram p;
    p.load("lights", "post");
    ASSERT_TRUE(p.loaded) << joined(lines);
    EXPECT_TRUE(p.hasVariants);
    // The vertex section has no variant line: compiled once, shared by all five programs.
    EXPECT_NE(p.vertexShaders[0], 0u);
    std::set<GLuint> pixels, programs;
    for (int v = 0; v < Quorvan::kShaderVariantCount; ++v) {
        if (v > 0) {
            EXPECT_EQ(p.vertexShaders[v], 0u) << v;
        }
        EXPECT_NE(p.pixelShaders[v], 0u) << v;
        EXPECT_NE(p.programs[v], 0u) << v;
        pixels.insert(p.pixelShaders[v]);
        programs.insert(p.programs[v]);
        EXPECT_GE(p.uniforms[v][Quorvan::kUniformBaseColor], 0) << v;
        // This shader declares no time uniform, and -1 marks a uniform that the program does not
        // have.
        EXPECT_EQ(p.uniforms[v][Quorvan::kUniformTime], -1) << v;
    }
    // Sets drop duplicates, so five entries mean that no two variants share an object, even those
    // with the same numLights, such as 0 and 1.
    EXPECT_EQ(pixels.size(), 5u);
    EXPECT_EQ(programs.size(), 5u);
    // The slot after the fifth variant stays empty.
    EXPECT_EQ(p.programs[5], 0u);

    // numLights is 2, 2, 4, 4, 6: the red channel shows it (a tenth per light).
    const int lights[] = {2, 2, 4, 4, 6};
    for (int v = 0; v < Quorvan::kShaderVariantCount; ++v) {
        p.selectVariant(v);
        // A full channel is 255, so a tenth is 25.5: two lights give 51, four give 102 and six
        // give 153. The tolerance of 1.5 allows for the rounding to 8 bits.
        EXPECT_NEAR(draw(p.currentProgram)[0], lights[v] * 25.5, 1.5) << "variant " << v;
    }

    struct Clamp {
        int count;
        int variant;
    };
    // A count outside 0 to 4 is clamped to the nearest end, so 7 selects variant 4 and -2 selects
    // variant 0, while 3 is taken as it is.
    for (Clamp c : {Clamp{7, 4}, Clamp{-2, 0}, Clamp{3, 3}, Clamp{0, 0}}) {
        p.selectVariant(c.count);
        EXPECT_EQ(p.currentVariant, c.variant) << c.count;
        EXPECT_EQ(p.currentProgram, p.programs[c.variant]) << c.count;
    }

    ShaderProgram plain;
    plain.load("plain", "post");
    ASSERT_TRUE(plain.loaded);
    EXPECT_FALSE(plain.hasVariants);
    EXPECT_EQ(plain.programs[1], 0u);
    // Without variants only slot 0 holds a program. Selecting 3 must stay on it, because
    // programs[3] is 0 and would draw without the shader.
    plain.selectVariant(3);
    EXPECT_EQ(plain.currentVariant, 0);
    EXPECT_EQ(plain.currentProgram, plain.programs[0]);

    p.release();
    plain.release();
    EXPECT_EQ(liveObjects(), liveBefore);
}

TEST_F(ShaderTest, ShadowCountPatchesEveryVariantOfTheVertexSection) {
    // numShadows in the vertex section: every section is built per variant.
    write("shadows",
          "VERTEX\n#version 110\nconst int numShadows=0;\nvarying float shade;\n"
          "void main() { shade = float(numShadows) / 10.0; gl_Position = gl_Vertex; }\n"
          "PIXEL\n#version 110\nvarying float shade;\nvoid main() { gl_FragColor = vec4(shade, 0.0, 0.0, "
          "1.0); }\n");
    ShaderProgram p;
    p.load("shadows", "post");
    ASSERT_TRUE(p.loaded) << joined(lines);
    for (int v = 0; v < Quorvan::kShaderVariantCount; ++v) {
        EXPECT_NE(p.vertexShaders[v], 0u) << v;
        p.selectVariant(v);
        // Here the patched number equals the variant, unlike numLights. Variant 3 gives 0.3 * 255
        // = 76.5, which may be stored as 76 or 77, and both are within the tolerance.
        EXPECT_NEAR(draw(p.currentProgram)[0], v * 25.5, 1.5) << "variant " << v;
    }
    // No variant line in the pixel section after the vertex section was compiled: one pixel shader.
    EXPECT_EQ(p.pixelShaders[1], 0u);
    p.release();
    EXPECT_EQ(liveObjects(), liveBefore);
}

TEST_F(ShaderTest, BrokenFilesFailAndLeaveNoObjects) {
    // "+*" is a syntax error, so the vertex section compiles and the pixel section does not: a
    // vertex shader already exists when the load fails and has to be deleted.
    write("badpixel", solidShader("vec4(1.0) +* 2.0"));
    write("badvertex",
          "VERTEX\n#version 110\nvoid main() { gl_Position = undeclared; }\nPIXEL\n#version 110\n"
          "void main() { gl_FragColor = vec4(1.0); }\n");
    // Compiles, but the varying's types disagree between the stages: the link fails.
    write("badlink",
          "VERTEX\n#version 110\nvarying vec2 v;\nvoid main() { v = vec2(1.0); gl_Position = gl_Vertex; }\n"
          "PIXEL\n#version 110\nvarying vec3 v;\nvoid main() { gl_FragColor = vec4(v, 1.0); }\n");
    // Variants 0 and 1 fail to compile (an array of size 0), variants 2 to 4 compile.
    write("badvariants", std::string(kVertex) +
                             "PIXEL\n#version 110\nconst int numLights=0;\nfloat cells[numLights - 2];\n"
                             "void main() { gl_FragColor = vec4(1.0); }\n");
    write("nopixel", std::string(kVertex) + "PIXEL \n");  // a marker with a blank is a source line
    // solidShader already ends with a pixel section, so the second marker comes where no further
    // section may start.
    write("twopixels", solidShader("vec4(1.0)") + "PIXEL\n");
    write("missinginclude", std::string(kVertex) +
                                "PIXEL\n#version 110\nINCLUDE\nnowhere\n"
                                "void main() { gl_FragColor = vec4(1.0); }\n");

    // One broken file and the traces it must leave in the log. Where both log fields are null, as
    // for badlink, only the checks common to all cases apply.
    struct Case {
        const char* name;
        const char* logAfter;  // the line a "compiler_log: " line must follow, or null for none
        const char* logLine;   // a further line the log must hold, or null
    };
    const Case cases[] = {
        {"badpixel", "pixel shader: ", nullptr},
        {"badvertex", "vertex shader: ", nullptr},
        {"badlink", nullptr, nullptr},
        {"badvariants", "pixel shader: ", nullptr},
        {"nopixel", nullptr, "shader has no PIXEL section: nopixel"},
        {"twopixels", nullptr, "shader sections out of order: twopixels"},
        {"missinginclude", nullptr, "load shader nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        ShaderProgram p;
        p.load(c.name, "post");
        EXPECT_TRUE(p.failed);
        EXPECT_FALSE(p.loaded);
        // Some of these files fail after part of their objects were made; in badvariants, for
        // example, variants 2 to 4 are valid. The load must take everything back by itself, since
        // this loop never calls release().
        expectNoObjects(p);
        EXPECT_EQ(p.uniform(Quorvan::kUniformTex), -1);
        EXPECT_EQ(liveObjects(), liveBefore) << "GL objects leaked";
        EXPECT_TRUE(contains(lines, std::string("loading shader: ") + c.name)) << joined(lines);
        if (c.logAfter) {
            // Finds the first line that is exactly the stage name, so the compiler's message must
            // follow the first compile of that stage.
            auto at = std::find(lines.begin(), lines.end(), c.logAfter);
            ASSERT_NE(at, lines.end()) << joined(lines);
            // Must be a fatal check, because the lines below read at + 1.
            ASSERT_NE(at + 1, lines.end()) << joined(lines);
            EXPECT_EQ((at + 1)->rfind("compiler_log: ", 0), 0u) << joined(lines);
            // The prefix alone is not enough; some text from the compiler must follow it.
            EXPECT_GT((at + 1)->size(), std::string("compiler_log: ").size());
        }
        if (c.logLine) {
            EXPECT_TRUE(contains(lines, c.logLine)) << joined(lines);
        }
    }
}

TEST_F(ShaderTest, MissingFileLogsItsLinesAndNoCompilerLog) {
    ShaderProgram p;
    p.load("nothing", "post");
    EXPECT_TRUE(p.failed);
    EXPECT_FALSE(p.loaded);
    // Comparing the whole log also rules out a complaint about sections: a missing file still logs
    // both stages, but neither gets a compiler message.
    EXPECT_EQ(lines, (std::vector<std::string>{"load shader nothing", "loading shader: nothing",
                                               "vertex shader: ", "pixel shader: "}));
}

TEST_F(ShaderTest, ReleaseDeletesEveryVariantAndEnsureLoadedRebuilds) {
    write("lights",
          std::string(kVertex) +
              "PIXEL\n#version 110\nconst int numLights=0;\nuniform vec4 basecolor;\n"
              "void main() { gl_FragColor = vec4(float(numLights) / 10.0, basecolor.g, 0.0, 1.0); }\n");
    ShaderProgram p;
    p.load("lights", "post");
    ASSERT_TRUE(p.loaded);
    EXPECT_EQ(liveObjects(), liveBefore + 1 + 5 + 5);  // one vertex, five pixel shaders, five programs

    // Picks a variant other than 0, so that the check of currentVariant below shows that release()
    // really resets it.
    p.selectVariant(3);
    p.release();
    EXPECT_FALSE(p.loaded);
    expectNoObjects(p);
    EXPECT_EQ(p.currentVariant, 0);
    EXPECT_EQ(p.uniform(Quorvan::kUniformBaseColor), -1);
    EXPECT_EQ(liveObjects(), liveBefore);

    lines.clear();
    // Only the prefix is passed. The file name comes from the record, which is why release() has
    // to leave p.name in place.
    p.ensureLoaded("post");
    ASSERT_TRUE(p.loaded) << joined(lines);
    EXPECT_TRUE(contains(lines, "loading shader: lights"));
    EXPECT_EQ(p.name, "lights");
    EXPECT_GE(p.uniform(Quorvan::kUniformBaseColor), 0);
    // After the rebuild variant 0 is selected again: numLights is 2, and 2 / 10 * 255 = 51.
    EXPECT_NEAR(draw(p.currentProgram)[0], 51, 1.5);
    // Already loaded: nothing is read again.
    lines.clear();
    p.ensureLoaded("post");
    EXPECT_TRUE(lines.empty()) << joined(lines);

    // A re-load that fails leaves the record not loaded, with program 0 and nothing leaked, each retry.
    p.release();
    // The record was released first; while it is loaded, ensureLoaded() returns without reading
    // and would not notice that the file is gone.
    fs::remove(folder.file("data/shaders/lights.shader"));
    for (int retry = 0; retry < 3; ++retry) {
        p.ensureLoaded("post");
        EXPECT_FALSE(p.loaded);
        EXPECT_TRUE(p.failed);
        EXPECT_EQ(p.currentProgram, 0u);
        EXPECT_EQ(liveObjects(), liveBefore);
    }
}

TEST_F(ShaderTest, LineEndsAndTheLastLine) {
    const std::string body = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }";
    // Used by includelast, where both the including file and the included one end without a line
    // break.
    write("body", body);  // no final line end
    struct Case {
        const char* name;
        std::string text;
    };
    std::string crlf;
    // Turns each line end into a carriage return and a line feed. The markers must still be
    // recognised, so the loader cannot treat the carriage return as part of the line.
    for (char c : solidShader("vec4(0.0, 1.0, 0.0, 1.0)"))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Case cases[] = {
        {"unterminated", std::string(kVertex) + "PIXEL\n#version 110\n" + body},
        {"includelast", std::string(kVertex) + "PIXEL\n#version 110\nINCLUDE\nbody"},
        {"crlf", crlf},
        {"blanks",
         "\n\nVERTEX\n\n#version 110\n   \nvoid main() { gl_Position = gl_Vertex; }\n\nPIXEL\n\n#version "
         "110\n" +
             body + "\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.text);
        lines.clear();
        ShaderProgram p;
        p.load(c.name, "post");
        ASSERT_TRUE(p.loaded) << joined(lines);
        // The same pixel is expected from each case, so line ends and blank lines must not change
        // what the shader does.
        EXPECT_EQ(draw(p.currentProgram), (std::array<int, 4>{0, 255, 0, 255}));
        p.release();
    }
}

TEST_F(ShaderTest, SlotLimitsFailTheLoadInsteadOfOverflowing) {
    const int slots = Quorvan::ShaderLoader::kSlotCount;
    // A vertex section of n stored lines: "#version", padding comments, main.
    auto vertexOf = [](int n) {
        std::string text = "VERTEX\n#version 110\n";
        // n - 2 comment lines plus "#version" and main make n stored lines; the VERTEX marker is
        // not counted. With n equal to the slot count the section just fits, and one more line
        // must fail.
        for (int i = 0; i < n - 2; ++i) text += "// pad\n";
        return text +
               "void main() { gl_Position = gl_Vertex; }\nPIXEL\n#version 110\n"
               "void main() { gl_FragColor = vec4(1.0); }\n";
    };
    // A pixel section holding one comment line of the given length.
    auto lineOf = [](int length) {
        // The two slashes count towards the length, hence length - 2 for the filler. The cases
        // show the limit: kSlotSize - 2 characters load, kSlotSize - 1 do not.
        return std::string(kVertex) + "PIXEL\n#version 110\n//" + std::string(length - 2, 'x') +
               "\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    };
    struct Case {
        const char* name;
        std::string text;
        const char* failure;  // null when the load succeeds
    };
    const Case cases[] = {
        {"full", vertexOf(slots), nullptr},
        {"overfull", vertexOf(slots + 1), "shader too long: overfull"},
        {"longline", lineOf(Quorvan::ShaderLoader::kSlotSize - 2), nullptr},
        {"toolong", lineOf(Quorvan::ShaderLoader::kSlotSize - 1), "shader line too long: toolong"},
        {"hugeline", lineOf(100000), "shader line too long: hugeline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.text);
        lines.clear();
        ShaderProgram p;
        p.load(c.name, "post");
        EXPECT_EQ(p.loaded, c.failure == nullptr) << joined(lines);
        if (c.failure) {
            // The message names the shader as well as the limit that was passed, and the load ends
            // as a normal failure.
            EXPECT_TRUE(contains(lines, c.failure)) << joined(lines);
        }
        p.release();
    }
    EXPECT_EQ(liveObjects(), liveBefore);
}

TEST_F(ShaderTest, GeometrySectionWithLayoutQualifiersNeedsNoProgramParameters) {
    if (!GLEW_VERSION_3_2 && !GLEW_EXT_geometry_shader4) GTEST_SKIP() << "no geometry shaders";
    // The layout lines declare the primitive types and the vertex limit in the source itself.
    // Triangles as input match the GL_TRIANGLES that draw() sends, and each triangle is passed on
    // unchanged. The compatibility profile keeps gl_Vertex and gl_FragColor available in version
    // 150.
    write("geometry",
          "VERTEX\n#version 150 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n"
          "GEOMETRY\n#version 150 compatibility\nlayout(triangles) in;\n"
          "layout(triangle_strip, max_vertices = 3) out;\n"
          "void main() {\nfor (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); }\n"
          "EndPrimitive();\n}\n"
          "PIXEL\n#version 150 compatibility\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n");
    ShaderProgram p;
    p.load("geometry", "post");
    ASSERT_TRUE(p.loaded) << joined(lines);
    EXPECT_NE(p.geometryShaders[0], 0u);
    EXPECT_EQ(draw(p.currentProgram), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(countPrefixed(lines, "geometry shader: "), 1);
    p.release();
    EXPECT_EQ(liveObjects(), liveBefore);
}

// The sample shaders: every whole shader (a file with a "PIXEL" line; the others are include files)
// of the source data folder builds, without compiler messages, under both shader sets.
TEST_F(ShaderTest, EverySampleShaderBuildsInBothSets) {
    // Leaves the temporary folder, so that the relative data/shaders paths now reach the source
    // tree for both the listing and the loader.
    fs::current_path(QV_SOURCE_DIR);
    std::set<std::string> names;
    for (const char* sub : {"data/shaders", "data/shaders/post", "data/shaders/direct"}) {
        for (const auto& entry : fs::directory_iterator(sub)) {
            if (entry.path().extension() != ".shader") continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                // The set keeps a name once even if it exists in several folders; the prefix given
                // to load() later decides which copy is built.
                if (line == "PIXEL") names.insert(entry.path().stem().string());
            }
        }
    }
    const char* flicker[] = {"sketchshader",   "sketchalphashader", "sketchstatic",       "sketchshaderflat",
                             "sketchparticle", "sketchcolor",       "sketchshaderflatbg", "mapshader",
                             "ladder",         "sketchshaderbg",    "sketchcollight"};
    // Guards the loops below: a shader that was renamed or lost its PIXEL line would otherwise
    // just drop out of names and go untested.
    for (const char* name : flicker) EXPECT_TRUE(names.count(name)) << name;
    for (const char* name : {"defaultParticle", "post", "blur1", "blur2", "erasor", "nopost", "edge"})
        EXPECT_TRUE(names.count(name)) << name;

    for (const char* prefix : {"post", "direct"}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name + " in the set " + prefix);
            lines.clear();
            ShaderProgram p;
            p.load(name, prefix);
            EXPECT_TRUE(p.loaded) << joined(lines);
            EXPECT_EQ(countPrefixed(lines, "compiler_log: "), 0) << joined(lines);
            // name is a std::string, so the search compares text and not the pointers held in
            // flicker.
            bool flickers = std::find(std::begin(flicker), std::end(flicker), name) != std::end(flicker);
            if (p.loaded && flickers) {
                // A location of 0 or more means that sketchOffset is really used, since a uniform
                // that is declared but unused may be removed and give -1.
                EXPECT_GE(glGetUniformLocation(p.programs[0], "sketchOffset"), 0);
            }
            p.release();
        }
    }
}

}  // namespace
