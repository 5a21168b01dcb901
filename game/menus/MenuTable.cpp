#include "game/menus/MenuTable.h"

#include "game/menus/LevelSelectMenu.h"
#include "game/menus/OptionsMenu.h"
#include "game/shell/ClassTable.h"

namespace {

struct MenuClass {
    int key;  // the menu id
    MenuMaker make;
};

bool opensById(int menuId) {
    return menuId >= 0 && menuId < kMenuIdCount && menuId != kMenuNone && menuId != kMenuPopup &&
           menuId != kMenuButtonAssign;
}

// The classes of the ids, one line each as the menu classes join the game, made with
// make<TitleMenu, MenuBase>; a class that takes a mode is made by a small maker of its own (the
// level-start fade opened by id is the one of mode 0).
ClassTable<MenuClass>& menuClasses() {
    static ClassTable<MenuClass> table({
        {kMenuOptions, make<OptionsMenu, MenuBase>},
        {kMenuLevelSelect, make<LevelSelectMenu, MenuBase>},
    });
    return table;
}

}  // namespace

MenuBase* createMenu(int menuId) {
    if (!opensById(menuId)) return nullptr;
    MenuMaker maker = menuClasses().find(menuId);
    return maker ? maker() : nullptr;
}

bool setMenuMaker(int menuId, MenuMaker maker) {
    if (!opensById(menuId)) return false;
    menuClasses().setStandIn(menuId, maker);
    return true;
}
