#pragma once
// The one class table (game/base/ClassTable.h) that turns a menu id (game/base/MenuIds.h) into a
// menu object: MenuStack::openMenu (the game, level events) creates menus only through createMenu.

#include "game/base/MenuIds.h"

class MenuBase;

// A new menu of that id (created with new; the caller pushes it), or null for the ids that name
// no menu made by id (4, 5, 6, anything outside 0..13) and for ids whose class the game lacks.
MenuBase* createMenu(int menuId);

// Tests stand a small menu in for an id that the table opens (a null maker takes the stand-in
// out again). Ids never opened by id are refused: the result is false. A class maker makes the
// menu of one line (createMenu, the stack's MenuStack::MenuMaker, makes that of any id).
using MenuClassMaker = MenuBase* (*)();
bool setMenuMaker(int menuId, MenuClassMaker maker);
// The table's own maker of an id, whatever stands in for it (null as for createMenu): a stand-in
// that only watches a menu open makes the real one through it.
MenuClassMaker tableMenuMaker(int menuId);
