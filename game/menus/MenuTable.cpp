#include "game/menus/MenuTable.h"

#include "game/base/ClassTable.h"
#include "game/menus/DeathMenu.h"
#include "game/menus/EndingCutscene.h"
#include "game/menus/IntroCutscene.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/LevelStartMenu.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/SpaceCutscene.h"
#include "game/menus/StageClearMenu.h"
#include "game/menus/StartLoadMenu.h"
#include "game/menus/TitleMenu.h"

namespace {

struct MenuClass {
    int key;  // the menu id
    MenuClassMaker make;
};

bool opensById(int menuId) {
    return menuId >= 0 && menuId < kMenuIdCount && menuId != kMenuNone && menuId != kMenuPopup &&
           menuId != kMenuButtonAssign;
}

// The level-start fade opened by id is the one of mode 0.
MenuBase* makeLevelStart() {
    return new LevelStartMenu(LevelStartMenu::kNewSession);
}

// The classes of the ids, one line each, made with make<TitleMenu, MenuBase>; a class that takes
// a mode is made by a small maker of its own.
ClassTable<MenuClass>& menuClasses() {
    static ClassTable<MenuClass> table({
        {kMenuTitle, make<TitleMenu, MenuBase>},
        {kMenuOptions, make<OptionsMenu, MenuBase>},
        {kMenuLevelSelect, make<LevelSelectMenu, MenuBase>},
        {kMenuLevelStart, makeLevelStart},
        {kMenuStartLoad, make<StartLoadMenu, MenuBase>},
        {kMenuStageClear, make<StageClearMenu, MenuBase>},
        {kMenuPause, make<PauseMenu, MenuBase>},
        {kMenuDeath, make<DeathMenu, MenuBase>},
        {kMenuIntroCutscene, make<IntroCutscene, MenuBase>},
        {kMenuSpaceCutscene, make<SpaceCutscene, MenuBase>},
        {kMenuEndingCutscene, make<EndingCutscene, MenuBase>},
    });
    return table;
}

}  // namespace

MenuBase* createMenu(int menuId) {
    if (!opensById(menuId)) return nullptr;
    MenuClassMaker maker = menuClasses().find(menuId);
    return maker ? maker() : nullptr;
}

MenuClassMaker tableMenuMaker(int menuId) {
    if (!opensById(menuId)) return nullptr;
    const MenuClass* line = menuClasses().line(menuId);
    return line ? line->make : nullptr;
}

bool setMenuMaker(int menuId, MenuClassMaker maker) {
    if (!opensById(menuId)) return false;
    menuClasses().setStandIn(menuId, maker);
    return true;
}
