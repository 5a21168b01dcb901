#pragma once
// Level parts a test owns, put into the game as its session's for the life of the object, so that
// the game objects and the game read them through game/base/Level.h as in a running level; no
// level file is read. The game's own session, if any, is put back afterwards.
#include "game/level/Session.h"

class EventManager;
class Game;
class GameCamera;
class TileMap;

namespace testkit {

class BorrowedLevel {
  public:
    explicit BorrowedLevel(Game& game, GameCamera* camera = nullptr, TileMap* tileMap = nullptr,
                           EventManager* events = nullptr);
    ~BorrowedLevel();
    BorrowedLevel(const BorrowedLevel&) = delete;
    BorrowedLevel& operator=(const BorrowedLevel&) = delete;

    Session session;  // holds the borrowed parts; it frees none of them

  private:
    Game& game_;
    Session* previous_;
};

}  // namespace testkit
