// The GL renderer's start-up, its questions to the user, resizing, blend modes, video-mode
// changes and the full-screen activation rules, under Xvfb.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/ControllerManager.h"
#include "platform/Inject.h"
#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/TestEngine.h"

namespace {

using testkit::containsInOrder;

// Records every box and answers from a script (then No).
class BoxScript {
  public:
    // The installed answerer keeps a pointer to this object, so the object must stay in place for
    // as long as it can be called. Answers are used in order, one for each box.
    explicit BoxScript(std::vector<Platform::MessageAnswer> answers) : answers_(std::move(answers)) {
        Platform::setMessageBoxAnswerer([this](const Platform::MessageBoxRequest& request) {
            shown.push_back(request.caption + "|" + request.text);
            if (next_ < answers_.size()) return answers_[next_++];
            return Platform::MessageAnswer::No;
        });
    }
    // Puts back the handler that fails a test on an unexpected box, which also drops the pointer
    // to this object.
    ~BoxScript() { testkit::failOnUnexpectedMessageBoxes(); }
    // One entry for each box in the order shown, as the caption, a bar and the text.
    std::vector<std::string> shown;

  private:
    std::vector<Platform::MessageAnswer> answers_;
    size_t next_ = 0;
};

// Written in the caption|text form that BoxScript records, so that it can be compared directly
// with its entries.
const std::string kFullscreenQuestion =
    "Sarvek Dunmoe|The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode "
    "Instead?";
const std::string kWillClose = "ERROR|Program Will Now Close.";

// The screen's present mode, used by the tests below as a full-screen size that will be accepted,
// in contrast to 1234 by 567, which they expect to be refused.
Platform::DisplayMode desktop() {
    Platform::DisplayMode mode;
    Platform::desktopMode(mode);
    return mode;
}

// GTEST_SKIP returns from the function it stands in, so this is a macro to be used in the test
// body itself; inside a helper function it would leave only the helper.
#define REQUIRE_DISPLAY() \
    if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display"

// Checks the state that a plain windowed start leaves behind: log order, capability flags, sizes,
// the window's own render target and the basic GL switches.
TEST(GlRenderer, StartsWindowedWithItsLogLinesStateAndFlags) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start(640, 480));
    Quorvan::GlRenderer& r = *engine.renderer;
    EXPECT_TRUE(containsInOrder(engine.log, {"init renderer: ", "createglwindow: ", "init renderer done: "}));
    EXPECT_TRUE(containsInOrder(engine.log, {"video driver: x11"}));
    EXPECT_TRUE(r.shadersSupported);
    EXPECT_TRUE(r.framebuffersSupported);
    EXPECT_EQ(r.ready, 1);
    EXPECT_FALSE(r.fullscreen);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 480);
    EXPECT_FLOAT_EQ(r.aspect, 640.0f / 480.0f);
    EXPECT_EQ(r.clearColour[0], 1.0f);
    EXPECT_EQ(r.clearColour[3], 0.0f);
    // The list starts with one entry standing for the window. Its framebuffer is 0, GL's name for
    // the default framebuffer, and it has the window's size.
    ASSERT_EQ(r.renderTargets.size(), 1u);
    EXPECT_EQ(r.renderTargets[0].width, 640);
    EXPECT_EQ(r.renderTargets[0].framebuffer, 0u);
    EXPECT_TRUE(r.renderTargets[0].created);
    int w = 0, h = 0;
    ASSERT_TRUE(Platform::clientSize(w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(Platform::windowTitle(), "Sarvek Dunmoe");

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint depthFunc = 0, cullFace = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_EQ(cullFace, GL_BACK);
    // Xvfb offers no swap control: the main loop has to pace itself.
    EXPECT_FALSE(r.vsyncActive);
}

// The aspect is width divided by height, so a height of 0 is raised to 1 first: 800 by 0 gives
// 800, and 0 by 0 gives 0. The width is kept at 0.
TEST(GlRenderer, ResizeKeepsAHeightOfAtLeastOne) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start());
    Quorvan::GlRenderer& r = *engine.renderer;
    r.resize(800, 0);
    EXPECT_EQ(r.height, 1);
    EXPECT_FLOAT_EQ(r.aspect, 800.0f);
    r.resize(0, 0);
    EXPECT_EQ(r.width, 0);
    EXPECT_FLOAT_EQ(r.aspect, 0.0f);
    r.resize(1024, 512);
    EXPECT_FLOAT_EQ(r.aspect, 2.0f);
    // The window's render target and the GL viewport must follow the new size together with the
    // renderer's own fields.
    EXPECT_EQ(r.renderTargets[0].width, 1024);
    EXPECT_EQ(r.renderTargets[0].height, 512);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 512);
}

// Each blended mode must set its factors and stop depth writes. Later steps cover the opaque mode
// with its alpha test and fog, and the additive mode's effect on fog and lighting.
TEST(GlRenderer, BlendModesSetTheirFactorsDepthWritesAndAlphaTest) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start());
    Quorvan::GlRenderer& r = *engine.renderer;
    struct Case {
        int mode;
        int target;
        bool blend;
        GLint src, dst;
    };
    // Mode 10 appears twice because its destination factor depends on the bound target:
    // GL_ONE_MINUS_SRC_ALPHA on target 0, the window, and GL_ONE on target 1.
    const Case cases[] = {
        {1, 0, true, GL_ONE, GL_ONE},
        {2, 0, true, GL_DST_COLOR, GL_ZERO},
        {3, 0, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {4, 0, true, GL_SRC_ALPHA, GL_ONE},
        {5, 0, true, GL_DST_COLOR, GL_ONE},
        {10, 0, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {10, 1, true, GL_SRC_ALPHA, GL_ONE},
    };
    for (const Case& c : cases) {
        // Depth writes are turned on before each mode, so the GL_FALSE read below must come from
        // setBlendMode and not from the previous row.
        glDepthMask(GL_TRUE);
        // Only the renderer's record of the target changes here; no framebuffer is bound, so
        // target 1 need not exist.
        r.boundTarget = c.target;
        r.setBlendMode(c.mode, false, 0.0f, true);
        GLint src = 0, dst = 0;
        GLboolean depthWrites = GL_TRUE;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend) << c.mode;
        EXPECT_EQ(src, c.src) << c.mode << " on target " << c.target;
        EXPECT_EQ(dst, c.dst) << c.mode << " on target " << c.target;
        EXPECT_EQ(depthWrites, GL_FALSE) << c.mode;
    }
    // The record goes back to the window before the remaining checks, which call setBlendMode
    // without choosing a target.
    r.boundTarget = 0;

    // Opaque: no blending, depth writes untouched, fog only where the scene has it.
    glDepthMask(GL_FALSE);
    // Fog is off in GL but wanted by the scene, so finding it on afterwards shows that
    // setBlendMode enabled it.
    glDisable(GL_FOG);
    r.fogEnabled = true;
    // The second argument asks for the alpha test and the third is its reference, so alpha must be
    // greater than 0.25 to pass.
    r.setBlendMode(0, true, 0.25f, true);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint alphaFunc = 0;
    GLfloat alphaRef = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    EXPECT_EQ(alphaFunc, GL_GREATER);
    EXPECT_FLOAT_EQ(alphaRef, 0.25f);

    // The scene still has fog enabled here. Only the last argument, now false, keeps setBlendMode
    // from switching it on.
    glDisable(GL_FOG);
    r.setBlendMode(0, false, 0.0f, false);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    // Additive blending turns fog and lighting off.
    glEnable(GL_FOG);
    // Fog and lighting are both on beforehand, because this mode has to clear them rather than
    // merely leave them off.
    glEnable(GL_LIGHTING);
    r.setBlendMode(1, false, 0.0f, true);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlRenderer, DisablingTextureUnitsStaysWithinTheDriversUnits) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start());
    // Errors left from start-up would be blamed on the call under test. Each glGetError call
    // clears one flag and there may be several, so the loop runs until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }
    engine.renderer->disableTextureUnits();
    // Selecting a unit beyond the driver's limit raises GL_INVALID_ENUM, so a clean error state
    // shows that the loop over the units stopped in time.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    EXPECT_EQ(activeUnit, GL_TEXTURE0);
    // This reads the active unit only, which the line above has just confirmed to be unit 0.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST(GlRenderer, BindingNoShaderUsesTheFixedPipeline) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start());
    // A negative handle and two handles for which this test has loaded no shader must behave
    // alike: program 0 is bound and the current index becomes -1.
    for (int handle : {-1, 0, 57}) {
        engine.renderer->bindShader(handle);
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0) << handle;
        EXPECT_EQ(engine.renderer->currentShaderIndex(), -1) << handle;
    }
}

TEST(GlRenderer, WindowedToWindowedResizesInPlace) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start(640, 480));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name. glIsTexture reports true once the name has been bound,
    // so without this line the check below would fail even in the same context.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Start-up logged its own window creation, so the log is emptied to leave only what the mode
    // change writes.
    engine.log.clear();

    engine.renderer->setVideoMode(false, 800, 600);
    // The new size may arrive later as a window event, so events are pumped up to 50 times with 10
    // ms sleeps, about half a second, before the checks decide.
    for (int i = 0; i < 50 && engine.renderer->width != 800; ++i) {
        Platform::sleepMilliseconds(10);
        engine.pumpEvents();
    }
    EXPECT_EQ(engine.renderer->width, 800);
    EXPECT_EQ(engine.renderer->height, 600);
    // Same context: the texture made before is still there, and no new window was made.
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_TRUE(std::find(engine.log.begin(), engine.log.end(), "createglwindow: ") == engine.log.end());
}

// Goes from a window to full screen and back. Both directions must create a new window, and the
// renderer's flags, the platform's mode and the cursor must agree after each.
TEST(GlRenderer, TheFullPathRecreatesWindowAndContext) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start(640, 480));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Both flags are cleared by hand so that the checks below prove the mode change sets them
    // again.
    engine.renderer->windowShown = false;
    engine.renderer->active = false;
    engine.log.clear();

    Platform::DisplayMode screen = desktop();
    engine.renderer->setVideoMode(true, screen.width, screen.height);
    EXPECT_TRUE(containsInOrder(engine.log, {"createglwindow: "}));
    EXPECT_TRUE(engine.renderer->fullscreen);
    EXPECT_TRUE(Platform::inFullscreenMode());
    EXPECT_FALSE(Platform::cursorShown());
    EXPECT_TRUE(engine.renderer->windowShown);
    EXPECT_TRUE(engine.renderer->active);
    EXPECT_EQ(engine.renderer->width, screen.width);
    EXPECT_TRUE(engine.renderer->shadersSupported);
    // The texture belonged to the old context, so its name means nothing in the new one. GL
    // objects made before such a change have to be created again.
    EXPECT_FALSE(glIsTexture(texture));

    engine.log.clear();
    engine.renderer->setVideoMode(false, 700, 500);
    EXPECT_TRUE(containsInOrder(engine.log, {"createglwindow: "}));
    EXPECT_FALSE(engine.renderer->fullscreen);
    EXPECT_FALSE(Platform::inFullscreenMode());
    EXPECT_TRUE(Platform::cursorShown());
    int w = 0, h = 0;
    ASSERT_TRUE(Platform::clientSize(w, h));
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 500);
}

TEST(GlRenderer, RefusedFullScreenAtStartCanGoWindowed) {
    REQUIRE_DISPLAY();
    // Declared before the engine because the question comes during start. It is also destroyed
    // after the engine, so the script is still installed while the engine shuts down.
    BoxScript boxes({Platform::MessageAnswer::Yes});
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start(1234, 567, true));
    // Exactly one box: accepting windowed mode must not be followed by the closing notice.
    EXPECT_EQ(boxes.shown, std::vector<std::string>{kFullscreenQuestion});
    EXPECT_FALSE(engine.renderer->fullscreen);
    EXPECT_FALSE(Platform::inFullscreenMode());
    // Windowed, no pointer sprite is drawn: the system cursor must show.
    EXPECT_TRUE(Platform::cursorShown());
    EXPECT_TRUE(Platform::hasWindow());
}

TEST(GlRenderer, RefusedFullScreenAtStartAnsweredNoEndsBeforeAnyWindow) {
    REQUIRE_DISPLAY();
    // No refuses windowed mode; Ok then dismisses the closing notice, which is a second box.
    BoxScript boxes({Platform::MessageAnswer::No, Platform::MessageAnswer::Ok});
    testkit::GlEngine engine;
    EXPECT_FALSE(engine.start(1234, 567, true));
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{kFullscreenQuestion, kWillClose}));
    EXPECT_FALSE(Platform::hasWindow());
}

TEST(GlRenderer, RefusedFullScreenModeChangeClosesTheProgram) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start(640, 480));
    // Installed only after the engine has started, so any box during start-up still fails the
    // test.
    BoxScript boxes({Platform::MessageAnswer::No, Platform::MessageAnswer::Ok});
    engine.renderer->setVideoMode(true, 1234, 567);
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{kFullscreenQuestion, kWillClose}));
    EXPECT_FALSE(Platform::hasWindow());
    // No frame may run without a window; the quit comes with the next dispatch.
    EXPECT_FALSE(engine.renderer->windowShown);
    Platform::Event event;
    bool quit = false;
    // Events are polled directly instead of through pumpEvents, so that their kinds can be seen.
    // The queue is read to its end because other events may come before the quit.
    while (Platform::pollEvent(event))
        if (event.kind == Platform::EventKind::Quit) quit = true;
    EXPECT_TRUE(quit);
    // Frame operations are harmless without a window.
    engine.renderer->clearDepth();
    engine.renderer->endFrame();
}

// With Yes the program goes on in a window: the flags must describe a shown, windowed renderer
// although full screen was asked for.
TEST(GlRenderer, RefusedFullScreenModeChangeCanGoWindowed) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start(640, 480));
    BoxScript boxes({Platform::MessageAnswer::Yes});
    engine.renderer->setVideoMode(true, 1234, 567);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{kFullscreenQuestion});
    EXPECT_TRUE(Platform::hasWindow());
    EXPECT_FALSE(engine.renderer->fullscreen);
    EXPECT_TRUE(engine.renderer->windowShown);
    EXPECT_TRUE(Platform::cursorShown());
}

// A Mesa override variable, the value that hides one capability, and the question the user should
// then see, without its "ERROR|" caption.
struct CapabilityCase {
    const char* variable;
    const char* value;
    const char* question;
};

// The flag beside each capability is the user's answer: true to continue, false to stop.
class MissingCapability : public ::testing::TestWithParam<std::tuple<CapabilityCase, bool>> {};

// Mesa reads its override variables once, when the process makes its first context: a check that
// sets one runs in a process of its own, so it holds however the test program is run.
template <typename Check>
void inFreshProcess(Check check) {
    // In this style the child runs the test program anew instead of going on from a fork, so it
    // does not inherit a GL context or override values Mesa has already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failures recorded in the child do not reach the parent's results, so they travel as the exit
    // code: 0 when all checks passed, 1 otherwise. The check returns before the exit, so its
    // engine and box script are destroyed normally.
    EXPECT_EXIT(
        {
            check();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs inside the child process. The override must be set before the engine starts, since that
// makes the first context, and it is removed once start returns.
void checkMissingCapability(const CapabilityCase& capability, bool goOn) {
    setenv(capability.variable, capability.value, 1);
    BoxScript boxes({goOn ? Platform::MessageAnswer::Yes : Platform::MessageAnswer::No});
    testkit::GlEngine engine;
    bool started = engine.start();
    unsetenv(capability.variable);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{std::string("ERROR|") + capability.question});
    EXPECT_EQ(started, goOn);
    if (started) {
        // Both overrides leave framebuffer objects unavailable, the older GL version too, although
        // only one question is shown. Creating a render target must then return -1.
        EXPECT_FALSE(engine.renderer->framebuffersSupported);
        EXPECT_EQ(engine.renderer->createRenderTarget("x", 64, 64), -1);
    }
}

// The display check stays outside the child. Inside it, a skip would only return from the lambda,
// and the child would exit with 0 as if the checks had passed.
TEST_P(MissingCapability, AsksWhetherToGoOn) {
    REQUIRE_DISPLAY();
    const CapabilityCase capability = std::get<0>(GetParam());
    const bool goOn = std::get<1>(GetParam());
    inFreshProcess([&] { checkMissingCapability(capability, goOn); });
}

// Two capabilities times two answers give four tests.
INSTANTIATE_TEST_SUITE_P(
    Capabilities, MissingCapability,
    ::testing::Combine(
        ::testing::Values(CapabilityCase{"MESA_GL_VERSION_OVERRIDE", "1.5",
                                         "Shaders not supported. Continue anyway? (Game will look weird)"},
                          CapabilityCase{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_framebuffer_object",
                                         "FrameBuffer objects not supported.  Continue anyway?"}),
        ::testing::Bool()),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the variable's name is used
        // and not the question. One result is MESA_GL_VERSION_OVERRIDE_Yes.
        std::string name = std::get<0>(info.param).variable;
        name += std::get<1>(info.param) ? "_Yes" : "_No";
        return name;
    });

TEST(GlRenderer, WithoutOpenGl2NoShaderLoads) {
    REQUIRE_DISPLAY();
    inFreshProcess([] {
        setenv("MESA_GL_VERSION_OVERRIDE", "1.5", 1);
        BoxScript boxes({Platform::MessageAnswer::Yes});
        testkit::GlEngine engine;
        // A failed ASSERT here returns only from the lambda; inFreshProcess then finds the failure
        // and exits with 1.
        ASSERT_TRUE(engine.start());
        unsetenv("MESA_GL_VERSION_OVERRIDE");
        EXPECT_FALSE(engine.renderer->shadersSupported);
        EXPECT_EQ(engine.renderer->loadShader("sketchshader"), -1);
        // A load refused for lack of support returns -1 but is not recorded as a shader failure.
        EXPECT_FALSE(engine.renderer->shaderFailed);
    });
}

// Losing focus must leave full-screen mode and stop frames, and regaining it must restore both the
// mode and the size.
TEST(GlRenderer, FullScreenLosingFocusStopsFramesUntilActivatedAgain) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    Platform::DisplayMode screen = desktop();
    ASSERT_TRUE(engine.start(screen.width, screen.height, true));
    // Events from opening the window are handled first, so that none of them can undo the injected
    // focus change.
    engine.pumpEvents();
    ASSERT_TRUE(Platform::inFullscreenMode());
    EXPECT_FALSE(Platform::cursorShown());

    Platform::inject::focus(false);
    engine.pumpEvents();
    EXPECT_FALSE(engine.renderer->windowShown);
    EXPECT_FALSE(engine.renderer->active);
    EXPECT_TRUE(Platform::cursorShown());
    EXPECT_FALSE(Platform::inFullscreenMode());
    // The renderer still remembers that it is a full-screen program while the platform has left
    // that mode; this is what distinguishes it from a plain window when focus returns.
    EXPECT_TRUE(engine.renderer->fullscreen);

    // A wrong size is set while inactive, so the checks after activation show that the screen's
    // size is restored and not merely unchanged.
    engine.renderer->resize(10, 10);
    Platform::inject::focus(true);
    engine.pumpEvents();
    EXPECT_TRUE(engine.renderer->windowShown);
    EXPECT_TRUE(engine.renderer->active);
    EXPECT_FALSE(Platform::cursorShown());
    EXPECT_TRUE(Platform::inFullscreenMode());
    EXPECT_EQ(engine.renderer->width, screen.width);
    EXPECT_EQ(engine.renderer->height, screen.height);
}

// In a window, losing focus clears only the active flag. The windowShown flag stays true, so
// frames go on, unlike in full screen.
TEST(GlRenderer, AWindowLosingFocusKeepsRunning) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start());
    engine.pumpEvents();
    Platform::inject::focus(false);
    engine.pumpEvents();
    EXPECT_TRUE(engine.renderer->windowShown);
    EXPECT_FALSE(engine.renderer->active);
    Platform::inject::focus(true);
    engine.pumpEvents();
    EXPECT_TRUE(engine.renderer->active);
}

// Injected events go through the renderer into the controller manager's table of current codes,
// where 1 means pressed.
TEST(GlRenderer, WindowEventsWriteTheInputCodes) {
    REQUIRE_DISPLAY();
    testkit::GlEngine engine;
    ASSERT_TRUE(engine.start());
    engine.pumpEvents();
    Quorvan::ControllerManager& input = *engine.managers->controllerManager;
    Platform::inject::key(true, "Z");
    // Button 2 is the middle one; the coordinates play no part in the checks.
    Platform::inject::mouseButton(true, 2, 5, 5);
    Platform::inject::mouseWheel(1);
    engine.pumpEvents();
    EXPECT_EQ(input.current[int{'Z'}], 1);
    EXPECT_EQ(input.current[Quorvan::kCodeMouseMiddle], 1);
    EXPECT_EQ(input.current[Quorvan::kCodeWheelAway], 1);
    EXPECT_EQ(input.current[Quorvan::kCodeWheelTowards], 0);
    input.update();  // the step that reads the press, before its release
    Platform::inject::mouseWheel(-1);
    Platform::inject::key(false, "Z");
    engine.pumpEvents();
    EXPECT_EQ(input.current[Quorvan::kCodeWheelTowards], 1);
    EXPECT_EQ(input.current[int{'Z'}], 0);
    // A wheel step has no release event, so endFrame clears both wheel codes. The middle button
    // was not released and must stay at 1.
    input.endFrame();
    EXPECT_EQ(input.current[Quorvan::kCodeWheelAway], 0);
    EXPECT_EQ(input.current[Quorvan::kCodeWheelTowards], 0);
    EXPECT_EQ(input.current[Quorvan::kCodeMouseMiddle], 1);
    Platform::inject::mouseButton(false, 2, 5, 5);

    Platform::inject::windowClose();
    Platform::Event event;
    std::vector<Platform::EventKind> kinds;
    // Polled by hand so that each kind can be recorded before the event goes to the renderer.
    // Handling continues until the queue is empty, and the quit must be the last event seen.
    while (Platform::pollEvent(event)) {
        kinds.push_back(event.kind);
        engine.renderer->handleWindowEvent(event);
    }
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), Platform::EventKind::Quit);
}

}  // namespace
