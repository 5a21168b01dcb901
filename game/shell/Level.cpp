/*
 * Follows pointers down from Game::current() to the running level's services, testing each link
 * first, so a missing game, world or session gives null. Scene hangs off the world; camera, tile
 * map and events hang off the session.
 */
#include "game/shell/Level.h"

#include "game/shell/Game.h"
#include "game/shell/MenuIds.h"
#include "game/shell/MenuStack.h"
#include "game/shell/Session.h"
#include "game/world/World.h"

namespace level {

World* world() {
    Game* game = Game::current();
    return game ? game->world : nullptr;
}

Quorvan::Scene* scene() {
    World* current = world();
    return current ? current->levelScene : nullptr;
}

Session* session() {
    Game* game = Game::current();
    return game ? game->session : nullptr;
}

GameCamera* camera() {
    Session* current = session();
    return current ? current->gameCamera : nullptr;
}

TileMap* tileMap() {
    Session* current = session();
    return current ? current->tileMap : nullptr;
}

EventManager* events() {
    Session* current = session();
    return current ? current->eventManager : nullptr;
}

MenuStack* menus() {
    Game* game = Game::current();
    return game ? game->menuStack : nullptr;
}

// No menu stack counts as no title, so the && must test the pointer before hasMenu() is called.
bool titleShowing() {
    const MenuStack* stack = menus();
    return stack && stack->hasMenu(kMenuTitle);
}

}  // namespace level
