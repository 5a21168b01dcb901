#pragma once
// The menu ids: what level events open by number, what MenuStack::hasMenu asks about, and what each
// menu class sets as its MenuBase::menuId. The table that makes a menu of an id is
// game/menus/MenuTable.h.

enum MenuId : int {
    kMenuTitle = 0,
    kMenuOptions = 1,
    kMenuLevelSelect = 2,
    kMenuLevelStart = 3,    // opened by id in mode 0
    kMenuNone = 4,          // no menu has this id
    kMenuPopup = 5,         // needs its text: created by its owners, never by id
    kMenuButtonAssign = 6,  // needs its binding slot: created by its owner, never by id
    kMenuStartLoad = 7,
    kMenuStageClear = 8,
    kMenuPause = 9,
    kMenuDeath = 10,
    kMenuIntroCutscene = 11,
    kMenuSpaceCutscene = 12,
    kMenuEndingCutscene = 13,
    kMenuIdCount = 14,
};
