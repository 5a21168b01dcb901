/*
 * Each event copies what it needs from its block at construction, so activate works without the
 * block and only passes the values on to the menus, the sound manager or the session.
 */
#include "game/level/ActionEvents.h"

#include "engine/core/Managers.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/EventBlock.h"
#include "game/level/Session.h"

OpenMenuEvent::OpenMenuEvent(const EventBlock& block) : menuId(block.menuId) {
    position = block.position;
}

void OpenMenuEvent::activate() {
    if (MenuStack* menus = level::menus()) menus->openMenu(menuId);
}

MusicEvent::MusicEvent(const EventBlock& block) : musicName(block.musicName == "_" ? "" : block.musicName) {
    position = block.position;
}

void MusicEvent::activate() {
    Quorvan::gManagers->soundManager->fadeToMusic(musicName);
}

OptionEvent::OptionEvent(const EventBlock& block) : option(block.option), value(block.value) {
    position = block.position;
}

void OptionEvent::activate() {
    Session* session = level::session();
    // Without a session the value is dropped, not kept for a later one.
    if (option == 0 && session) session->physicsFactor = value;
}
