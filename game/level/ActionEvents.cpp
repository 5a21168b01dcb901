#include "game/level/ActionEvents.h"

#include "engine/core/Managers.h"
#include "engine/sound/SoundManager.h"
#include "game/level/EventBlock.h"
#include "game/level/EventClasses.h"
#include "game/shell/Game.h"
#include "game/shell/MenuStack.h"
#include "game/shell/Session.h"

OpenMenuEvent::OpenMenuEvent(const EventBlock& block) : menuId(block.menuId) {
    position = block.position;
}

void OpenMenuEvent::activate() {
    Game* game = Game::current();
    if (game && game->menuStack) game->menuStack->openMenu(menuId);
}

MusicEvent::MusicEvent(const EventBlock& block) : musicName(block.musicName == "_" ? "" : block.musicName) {
    position = block.position;
}

void MusicEvent::activate() {
    if (Quorvan::gManagers && Quorvan::gManagers->soundManager)
        Quorvan::gManagers->soundManager->fadeToMusic(musicName);
}

OptionEvent::OptionEvent(const EventBlock& block) : option(block.option), value(block.value) {
    position = block.position;
}

void OptionEvent::activate() {
    Game* game = Game::current();
    if (option == 0 && game && game->session) game->session->physicsFactor = value;
}

Event* createOpenMenuEvent(const EventBlock& block) {
    return new OpenMenuEvent(block);
}
Event* createMusicEvent(const EventBlock& block) {
    return new MusicEvent(block);
}
Event* createOptionEvent(const EventBlock& block) {
    return new OptionEvent(block);
}
