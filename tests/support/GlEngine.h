#pragma once
// A whole engine on the real GL renderer (needs an X display, Xvfb in CI): the Managers
// registry with a GlRenderer, the manual clock, a captured log and a temporary documents folder.
// start() opens the window; everything, window included, is gone when the object goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MaterialManager.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TempDir.h"

namespace testkit {

class GlEngine : public EngineSandbox {
  public:
    GlEngine();
    ~GlEngine();
    GlEngine(const GlEngine&) = delete;
    GlEngine& operator=(const GlEngine&) = delete;

    // Opens the window; false when no display or no context could be had.
    bool start(int width = 640, int height = 480, bool fullscreen = false);
    // Hands every queued platform event to the renderer's window procedure.
    void pumpEvents();

    Quorvan::Managers* managers = nullptr;
    Quorvan::GlRenderer* renderer = nullptr;
};

// A GL test on a started engine (320 x 240) whose working folder is a temporary one; skipped
// without a display. Fixtures that add set-up call GlFolderTest::SetUp first and return when
// it skipped or failed.
class GlFolderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }
    Quorvan::GlRenderer& renderer() { return *engine.renderer; }
    Quorvan::MaterialManager& materials() { return *engine.managers->materialManager; }

    GlEngine engine;
    TempDir folder;
    ScopedWorkingDirectory cwd{folder.path()};
};

// True when an X display can be opened (GL tests skip otherwise).
bool displayAvailable();

// The colour at a pixel of the bound read buffer, 0..255 per channel.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};
Pixel readPixel(int x, int y);
// A rectangle of the bound read buffer, (x0, y0) its bottom-left pixel: RGBA bytes, bottom row first,
// as the GL counts.
std::vector<unsigned char> readRgba(int x0, int y0, int width, int height);
// The pixel at (x, y) given in fractions of a width x height buffer counted from its top left, as
// the GUI and Camera::project count (y down).
Pixel probeAt(float x, float y, int width, int height);
// Every colour channel within tolerance (alpha is not compared).
bool near(const Pixel& pixel, int r, int g, int b, int tolerance = 8);

// The pixel check of the GL tests: near, with a message that gives both colours.
::testing::AssertionResult pixelIs(const Pixel& pixel, int r, int g, int b, int tolerance = 8);

}  // namespace testkit

// EXPECT_PIXEL(pixel, r, g, b) or EXPECT_PIXEL(pixel, r, g, b, tolerance).
#define EXPECT_PIXEL(pixel, ...) EXPECT_TRUE(::testkit::pixelIs(pixel, __VA_ARGS__))
