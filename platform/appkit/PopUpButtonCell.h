#pragma once

#include "appkit/ButtonCell.h"
#include "appkit/Menu.h"

namespace kit {

// The menu of a pop-up button and its selected item.
class PopUpButtonCell : public ButtonCell {
public:
    Ref<Menu> menu() const { return menu_; }
    void setMenu(const Ref<Menu>& menu) { menu_ = menu ? menu : make<Menu>(); redraw(); }
    // -1 when no item is selected.
    long indexOfSelectedItem() const { return selected_; }
    void selectItemAtIndex(long index) { selected_ = index >= 0 && index < menu_->numberOfItems() ? index : -1; redraw(); }
    bool pullsDown() const { return pullsDown_; }
    void setPullsDown(bool value) { pullsDown_ = value; redraw(); }

private:
    Ref<Menu> menu_ = make<Menu>();
    long selected_ = -1;
    bool pullsDown_ = false;
};

}  // namespace kit
