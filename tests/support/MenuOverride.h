#pragma once
// The one way a test stands a menu of its own in for a menu id of the menu table: a guard that puts
// its maker in force while it lives and takes it out when it goes (the table's own maker of the id
// makes that menu again), so a test stopped by a failed ASSERT leaves the table as it found it. One
// guard of an id at a time. An id the table never opens by id refuses the maker: accepted() is false,
// and the guard's end changes nothing.

#include "game/menus/MenuTable.h"

namespace testkit {

class MenuOverride {
  public:
    MenuOverride(int menuId, MenuClassMaker maker)
        : menuId_(menuId), accepted_(setMenuMaker(menuId, maker)) {}
    ~MenuOverride() {
        if (accepted_) setMenuMaker(menuId_, nullptr);
    }
    MenuOverride(const MenuOverride&) = delete;
    MenuOverride& operator=(const MenuOverride&) = delete;

    bool accepted() const { return accepted_; }

  private:
    int menuId_;
    bool accepted_;
};

}  // namespace testkit
