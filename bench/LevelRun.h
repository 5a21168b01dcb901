#pragma once
// The bench kit: the game on the real renderer at 1280 x 720 with level000 loaded and no menu
// open, as the benchmarks and the screenshot tool drive it, and the helpers they share.
//
// One LevelRun lives for the whole process (it owns the window, the Managers registry and the
// game). It works in the run folder and keeps the settings in a temporary documents folder of its
// own, so every run starts at the game's default settings. Run it under Xvfb.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {
class Managers;
class Unit;
}  // namespace Quorvan
class Game;

namespace Bench {

// The renderer thread count the software renderer will use: LP_NUM_THREADS as given, set to 4
// when it is not. Must run before the first GL context is made (LevelRun does it).
std::string fixRendererThreads();

// The process's resident memory now and at its peak, in megabytes.
double residentMegabytes();
double peakResidentMegabytes();

class LevelRun {
  public:
    // Opens the window, makes the game and starts level000 with super-sampling superSample; the
    // steps settle the camera before the first frame. `ok` is false without a display.
    explicit LevelRun(int superSample = 1, int settleSteps = 30);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    bool ok() const { return game != nullptr; }

    // One update step of dt seconds on the manual step, as Game::update runs it: the menus, then the
    // session unless a menu blocks it.
    void step(float dt);
    // The frame after the update steps as Game::update draws it (level chain, the depth clear after
    // the direct chain, the overlay's two passes, present), finished by the driver before it returns.
    void frame();
    // Only the back buffer's clear and the present.
    void emptyFrame();
    // The back buffer as the frame left it, before the present: RGB rows from the top.
    std::vector<unsigned char> readPicture();

    // Level frame settings: super-sampling 0..2 and the post chain (1) or the direct one (0).
    void setSuperSample(int value);
    void setPostProcessing(int value);

    // Scenery units in the level scene: a grid of count units of the mesh filling the camera's
    // view at depth z, and the units of the running animation (null for none) laid out the same.
    std::vector<Quorvan::Unit*> addUnitsInView(const std::string& mesh, int count, float z,
                                               const char* animation);
    void removeUnits(std::vector<Quorvan::Unit*>& units);

    Quorvan::Managers* managers = nullptr;
    std::unique_ptr<Game> game;
    std::string rendererThreads;

  private:
    std::string documents_;
};

}  // namespace Bench
