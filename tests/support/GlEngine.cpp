/*
 * Runs the engine on a real GL window and reads colours back for checks. The constructor makes the
 * managers, and start() then opens the window through their renderer. After a test has drawn,
 * probeAt turns fractions into a pixel for readPixel, and pixelIs compares the result.
 */
#include "tests/support/GlEngine.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Platform.h"

namespace testkit {

GlEngine::GlEngine() {
    managers = new Quorvan::Managers();
    renderer = static_cast<Quorvan::GlRenderer*>(managers->renderer);
}

GlEngine::~GlEngine() {
    // The managers go before the window, while there is still a GL context for their clean-up.
    managers->destroyManagers();
    delete managers;
    Platform::destroyWindow();
}

bool GlEngine::start(int width, int height, bool fullscreen) {
    if (!displayAvailable()) return false;
    return renderer->init("test", width, height, 32, fullscreen);
}

void GlEngine::pumpEvents() {
    Platform::Event event;
    while (Platform::pollEvent(event)) renderer->handleWindowEvent(event);
}

void GlFolderTest::SetUp() {
    if (!displayAvailable()) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(engine.start(320, 240));
}

bool displayAvailable() {
    const char* display = std::getenv("DISPLAY");
    return display && *display && Platform::initVideo();
}

Pixel readPixel(int x, int y) {
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<unsigned char> readRgba(int x0, int y0, int width, int height) {
    // A negative side counts as 0, so an empty rectangle returns no bytes and makes no GL call.
    std::vector<unsigned char> rgba(static_cast<size_t>(std::max(width, 0)) *
                                    static_cast<size_t>(std::max(height, 0)) * 4);
    if (rgba.empty()) return rgba;
    // With a pack alignment of 8, rows of 3 pixels (12 bytes) would start every 16 bytes and run
    // past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

Pixel probeAt(float x, float y, int width, int height) {
    // GL counts rows from the bottom, so y is flipped: (0.25, 0.25) of 320 x 240 reads pixel (80,
    // 180). Keep x below 1 and y above 0, as y = 0 gives row 240, outside 0 to 239.
    return readPixel(static_cast<int>(x * static_cast<float>(width)),
                     static_cast<int>((1.0f - y) * static_cast<float>(height)));
}

bool near(const Pixel& pixel, int r, int g, int b, int tolerance) {
    return std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance &&
           std::abs(pixel.b - b) <= tolerance;
}

::testing::AssertionResult pixelIs(const Pixel& pixel, int r, int g, int b, int tolerance) {
    if (near(pixel, r, g, b, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << pixel.r << ", " << pixel.g << ", " << pixel.b << ", want " << r << ", " << g << ", "
           << b << " (within " << tolerance << ")";
}

}  // namespace testkit
