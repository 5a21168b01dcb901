#pragma once
// The level events that act on the game once: open a menu, change the music, set an option.

#include <string>

#include "game/level/Event.h"

struct EventBlock;

class OpenMenuEvent : public Event {
  public:
    explicit OpenMenuEvent(const EventBlock& block);

    void activate() override;

    int menuId = 0;
};

// Changes the music with a fade; an empty name (written "_" in the file) fades to silence.
class MusicEvent : public Event {
  public:
    explicit MusicEvent(const EventBlock& block);

    void activate() override;

    std::string musicName;
};

// Option 0 sets the session's physics factor (read by the player when it spawns); other options do
// nothing.
class OptionEvent : public Event {
  public:
    explicit OptionEvent(const EventBlock& block);

    void activate() override;

    int option = 0;
    float value = 0.0f;
};
