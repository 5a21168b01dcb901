#pragma once
// The menu ids and the one class table (game/shell/ClassTable.h) that turns an id into a menu object:
// MenuStack::openMenu (the game, level events) creates menus only through createMenu. Each menu class
// sets its MenuBase::menuId to its id here.

class MenuBase;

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

// A new menu of that id (created with new; the caller pushes it), or null for the ids that name
// no menu made by id (4, 5, 6, anything outside 0..13) and for ids whose class the game lacks.
MenuBase* createMenu(int menuId);

// Tests stand a small menu in for an id that the table opens (a null maker takes the stand-in
// out again). Ids never opened by id are refused: the result is false.
using MenuMaker = MenuBase* (*)();
bool setMenuMaker(int menuId, MenuMaker maker);
// The table's own maker of an id, whatever stands in for it (null as for createMenu): a stand-in
// that only watches a menu open makes the real one through it.
MenuMaker tableMenuMaker(int menuId);
