#include "game/menus/MenuTable.h"

#include "game/menus/LevelSelectMenu.h"
#include "game/menus/OptionsMenu.h"

namespace {

MenuMaker gStandIns[kMenuIdCount] = {};

bool opensById(int menuId) {
    return menuId >= 0 && menuId < kMenuIdCount && menuId != kMenuNone && menuId != kMenuPopup &&
           menuId != kMenuButtonAssign;
}

// The classes of the ids, one line each as the menu classes join the game
// (case kMenuTitle: return new TitleMenu(); ... case kMenuLevelStart: return new LevelStartMenu(0);).
MenuBase* createGameMenu(int menuId) {
    switch (menuId) {
        case kMenuOptions:
            return new OptionsMenu();
        case kMenuLevelSelect:
            return new LevelSelectMenu();
        default:
            return nullptr;
    }
}

}  // namespace

MenuBase* createMenu(int menuId) {
    if (!opensById(menuId)) return nullptr;
    if (gStandIns[menuId]) return gStandIns[menuId]();
    return createGameMenu(menuId);
}

bool setMenuMaker(int menuId, MenuMaker maker) {
    if (!opensById(menuId)) return false;
    gStandIns[menuId] = maker;
    return true;
}
