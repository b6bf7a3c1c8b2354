#pragma once

#include <string>
#include <vector>

#include "appkit/Button.h"
#include "appkit/PopUpButtonCell.h"

namespace kit {

// A button that shows one of its menu's items and lets the user choose another. Its title
// is the selected item's title (pull-down buttons keep their own title). A click opens the
// menu with the selected item over the button; the item chosen there is selected, its own
// action (if any) and then the button's action are sent.
class PopUpButton : public Button {
public:
    using Button::Button;

    Ref<Cell> makeCell() const override { return make<PopUpButtonCell>(); }
    Ref<PopUpButtonCell> popUpCell() const { return std::dynamic_pointer_cast<PopUpButtonCell>(cell()); }

    Ref<Menu> menu() const { return popUpCell()->menu(); }
    void setMenu(const Ref<Menu>& menu) override;
    bool pullsDown() const { return popUpCell()->pullsDown(); }
    void setPullsDown(bool value) { popUpCell()->setPullsDown(value); }

    void addItemWithTitle(const std::string& title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void insertItemWithTitle(const std::string& title, long index);
    void removeItemAtIndex(long index);
    void removeAllItems();
    long numberOfItems() const { return menu()->numberOfItems(); }
    std::vector<std::string> itemTitles() const;
    Ref<MenuItem> itemAtIndex(long index) const { return menu()->itemAtIndex(index); }
    Ref<MenuItem> itemWithTitle(const std::string& title) const { return menu()->itemWithTitle(title); }

    void selectItemAtIndex(long index);
    void selectItemWithTitle(const std::string& title);
    long indexOfSelectedItem() const { return popUpCell()->indexOfSelectedItem(); }
    Ref<MenuItem> selectedItem() const { return itemAtIndex(indexOfSelectedItem()); }
    std::string titleOfSelectedItem() const;
    std::string title() const override;

    // The user chooses the item at the index: it is selected and the action is sent.
    void userSelectItemAtIndex(long index);
    // Opens the menu over the button.
    void performClick(const Ref<Object>& sender) override;

private:
    void keepSelectionInBounds();
};

}  // namespace kit
