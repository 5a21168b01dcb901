#pragma once
// The running level's services, the one way game objects and level events reach them: the world and
// its level scene, the current session and the parts it owns (game camera, tile map, events), the
// menu stack, the settings, and what the menus ask of the game (GameControl.h).
//
// The game above everything installs what answers (level::Services); each answer is read afresh
// from the registered Game at every call. Never keep one across updates,
// and ask for it at the moment of use (in a destructor too): a restart keeps the parts, but a new
// level replaces every one of them except the world and the menus.
//
// When an answer is null:
//   - world(), menus(), settings() and control(): while no Game is registered;
//   - scene(): also while the world has no level scene (no session has handed it one);
//   - session(), camera(), tileMap() and events(): also while the game has no session.
// The game always has a Game, and a session while a level runs, but the tests of a single object,
// of a bare World or of a level without a session run the same code without some of these: so game
// objects and level events test every answer. A menu and its controls live only on the menu stack,
// which the registered Game owns: menu code takes menus(), settings() and control() untested (they
// answer from the menu's making to its end), and tests the others.

namespace Quorvan {
class Scene;
}

class EventManager;
class GameCamera;
class GameControl;
class MenuStack;
class Session;
class Settings;
class TileMap;
class World;

namespace level {

// What answers: the Game, which installs it before anything below can ask. Each call reads its
// part afresh; null where the part is missing.
class Services {
  public:
    virtual World* world() const = 0;
    virtual Quorvan::Scene* scene() const = 0;
    virtual Session* session() const = 0;
    virtual GameCamera* camera() const = 0;
    virtual TileMap* tileMap() const = 0;
    virtual EventManager* events() const = 0;
    virtual MenuStack* menus() const = 0;
    virtual Settings* settings() const = 0;
    virtual GameControl* control() const = 0;

  protected:
    ~Services() = default;
};
// Installs what answers from now on; null makes every answer null.
void installServices(const Services* services);

World* world();
// The world's level scene, where objects put their units and effects.
Quorvan::Scene* scene();
Session* session();
GameCamera* camera();
TileMap* tileMap();
EventManager* events();
MenuStack* menus();
Settings* settings();
GameControl* control();

// The title menu is open over a live level: its players and the boss clone then keep still instead of
// following the controls. False while there is no game.
bool titleShowing();

}  // namespace level
