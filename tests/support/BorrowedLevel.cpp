#include "tests/support/BorrowedLevel.h"

#include "game/shell/Game.h"

namespace testkit {

BorrowedLevel::BorrowedLevel(Game& game, GameCamera* camera, TileMap* tileMap, EventManager* events)
    : game_(game), previous_(game.session) {
    session.gameCamera = camera;
    session.tileMap = tileMap;
    session.eventManager = events;
    game.session = &session;
}

BorrowedLevel::~BorrowedLevel() {
    game_.session = previous_;
    // The parts are the test's: the session's tear-down must find nothing to free.
    session.gameCamera = nullptr;
    session.tileMap = nullptr;
    session.eventManager = nullptr;
}

}  // namespace testkit
