#pragma once
// Test kit of the menus and their controls: a headless game whose menu stack, settings and
// input the menus reach as they do in play.
//
// - The engine records the menus' 3D pass (MenuKit.h); the working folder holds the font
//   description (so captions have their real widths) and test sounds, and the mixer is open for
//   reading, so a test can tell which named sounds a step started.
// - The Game is made with its loading menu closed and the display modes 800x600, 1280x720 and
//   1920x1080; the menu camera is left as a frame of the menus in the window (1280 x 720 unless
//   the test gives another, WindowShapes.h) leaves it.
// - With Meshes::Sample the menus' units are the sample content's meshes of the build's run folder
//   (so they have their real shapes and boxes); without, they draw nothing.
// - Input goes in as the window procedure writes it (key and button codes, the pointer), or as
//   events through the platform's injection that the main loop's first step hands over; a step is
//   one update step of a one-step frame unless a test runs several steps in one frame.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "tests/support/MenuKit.h"
#include "tests/support/TempDir.h"

class Game;
class MenuButton3D;
class MenuStack;
class Settings;
namespace Quorvan {
class Camera;
class ControllerManager;
class GuiSceneWorkspace;
}  // namespace Quorvan

namespace testkit {

constexpr int kVkBackspace = 8;
constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kMouseLeft = 512;

// A key pressed for one update and released for the next, as the window procedure writes it, for
// fixtures that run the menus themselves: update() runs one step between the input's frame edges.
void tapKey(Quorvan::ControllerManager& input, int code, const std::function<void()>& update);

class MenuRig {
  public:
    enum class Meshes { None, Sample };
    MenuRig() : MenuRig(1280, 720) {}
    MenuRig(int width, int height, Meshes meshes = Meshes::None);
    ~MenuRig();
    MenuRig(const MenuRig&) = delete;
    MenuRig& operator=(const MenuRig&) = delete;

    Game& game() { return *game_; }
    // Destroys the game now, which writes the settings file; the rig's other parts stay.
    void endGame();
    MenuStack& stack();
    Settings& settings();
    Quorvan::ControllerManager& input();
    Quorvan::Camera& camera();

    // Input as it stands in the next step.
    void pointAt(float x, float y);
    void pointAt(Quorvan::Vec3 screen) { pointAt(screen.x, screen.y); }
    void mouse(bool down) { key(kMouseLeft, down); }
    void key(int code, bool down);
    // The key (or kMouseLeft) pressed and released within one pass of the event pump, through the
    // platform's injection and the window procedure, as a tap shorter than a frame reaches the game.
    void tapInOnePass(int code);
    // The pointer moved to a screen point (fractions) through the platform's injection, then the
    // left button's presses (true) and releases (false) there in that order, all in one pass of the
    // event pump, which the main loop's own first step hands to the game (the events, then the
    // pointer where they leave it).
    void moveInOnePass(Quorvan::Vec3 screen, std::initializer_list<bool> button = {});

    // One update step in a frame of its own: the timer "main" advances by dt, the input update
    // runs, then body, then the end of the frame.
    void step(float dt, const std::function<void(float time, float dt)>& body);
    // The same with the menu stack's update as the body.
    void stepStack(float dt = 1.0f / 60.0f);
    // A key held for one step of the menu stack and released in the next.
    void tap(int code, float dt = 1.0f / 60.0f);
    // Total seconds of the timer "main".
    float time() const;

    // Screen point of a world point of the menu scene, and of a GUI point of a scene workspace.
    Quorvan::Vec3 screenOf(Quorvan::Vec3 world);
    Quorvan::Vec3 screenOf(const Quorvan::GuiSceneWorkspace& workspace, Quorvan::Vec3 gui);
    // The middle of a 3D button's caption box on the screen.
    Quorvan::Vec3 captionCentre(const MenuButton3D& button);

    // True when a step since the last forgetSounds started the named sound ("fullballoon",
    // "dropballoon", "shot1").
    bool played(const std::string& name);
    bool playedAny();
    void forgetSounds();

    MenuEngine engine;
    TempDir folder;

  private:
    ScopedWorkingDirectory cwd_{folder.path()};
    std::unique_ptr<Game> game_;
};

}  // namespace testkit
