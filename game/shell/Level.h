#pragma once
// The running level's services, the one way game objects and level events reach them: the world,
// the current session and the parts it owns (game camera, tile map, events), and the menu stack.
//
// Each answer is read afresh from the registered Game at every call and is null while there is no
// game, or (all but the world and the menus) no session, as in the tests of a single object; callers
// test for null. Never keep an answer across updates: a restart keeps the parts, but a new level
// replaces every one of them except the world and the menus.

class EventManager;
class GameCamera;
class MenuStack;
class Session;
class TileMap;
class World;

namespace level {

World* world();
Session* session();
GameCamera* camera();
TileMap* tileMap();
EventManager* events();
MenuStack* menus();

// The title menu is open over a live level: its players and the boss clone then keep still instead of
// following the controls. False while there is no game.
bool titleShowing();

}  // namespace level
