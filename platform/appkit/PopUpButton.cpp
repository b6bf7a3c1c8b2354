/*
 * Keeps a pop-up button's menu, its selected index and the on mark of the selected item in step.
 * The menu and the index live in the cell; selection changes go through selectItemAtIndex, which
 * moves the mark and asks for a redraw. Code that selects sends no action; only
 * userSelectItemAtIndex does.
 */
#include "appkit/PopUpButton.h"

namespace kit {

void PopUpButton::setMenu(const Ref<Menu>& menu) {
    popUpCell()->setMenu(menu);
    // A new menu starts with its first item selected, or with no selection when it is empty.
    selectItemAtIndex(numberOfItems() > 0 ? 0 : -1);
}

void PopUpButton::addItemWithTitle(const std::string& title) {
    // Titles are unique in a pop-up: adding one that exists moves it to the end.
    if (auto existing = itemWithTitle(title)) {
        menu()->removeItem(existing);
    }
    menu()->addItemWithTitle(title, "");
    if (indexOfSelectedItem() < 0) {
        selectItemAtIndex(0);
    }
}

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles) {
    for (const auto& title : titles) {
        addItemWithTitle(title);
    }
}

// The index counts after an item of the same title has been taken out: inserting A at 2 into A, B,
// C first leaves B, C and then gives B, C, A.
void PopUpButton::insertItemWithTitle(const std::string& title, long index) {
    if (auto existing = itemWithTitle(title)) {
        menu()->removeItem(existing);
    }
    menu()->insertItem(make<MenuItem>(title), index);
    if (indexOfSelectedItem() < 0) {
        selectItemAtIndex(0);
    }
}

void PopUpButton::removeItemAtIndex(long index) {
    long selected = indexOfSelectedItem();
    menu()->removeItemAtIndex(index);
    // Items behind the removed one move up by one, so with item 3 selected, removing item 1 makes
    // the selection 2 and the same item stays chosen. If the selected item itself goes, the first
    // remaining one takes over.
    if (selected > index) {
        selectItemAtIndex(selected - 1);
    } else if (selected == index) {
        selectItemAtIndex(numberOfItems() > 0 ? 0 : -1);
    }
    keepSelectionInBounds();
}

void PopUpButton::removeAllItems() {
    menu()->removeAllItems();
    selectItemAtIndex(-1);
}

std::vector<std::string> PopUpButton::itemTitles() const {
    std::vector<std::string> titles;
    for (const auto& item : menu()->items()) {
        titles.push_back(item->title());
    }
    return titles;
}

// The old item loses its mark before the cell's index changes, as it is found through that index.
// The cell turns an index outside the menu into -1, so asking for 5 in a menu of three clears the
// selection.
void PopUpButton::selectItemAtIndex(long index) {
    auto cell = popUpCell();
    long previous = cell->indexOfSelectedItem();
    if (auto old = itemAtIndex(previous)) {
        old->setState(kControlStateValueOff);
    }
    cell->selectItemAtIndex(index);
    if (auto item = selectedItem()) {
        item->setState(kControlStateValueOn);
    }
    setNeedsDisplay(true);
}

void PopUpButton::selectItemWithTitle(const std::string& title) {
    auto item = itemWithTitle(title);
    // An unknown title clears the selection and does not keep the old one.
    selectItemAtIndex(item ? menu()->indexOfItem(item) : -1);
}

std::string PopUpButton::titleOfSelectedItem() const {
    auto item = selectedItem();
    return item ? item->title() : std::string();
}

std::string PopUpButton::title() const { return pullsDown() ? Button::title() : titleOfSelectedItem(); }

void PopUpButton::userSelectItemAtIndex(long index) {
    if (!isEnabled() || !itemAtIndex(index) || !itemAtIndex(index)->isEnabled()) {
        return;
    }
    // Selected before the action goes out, so the target already reads the new choice. Choosing
    // the item that is already selected sends the action again.
    selectItemAtIndex(index);
    sendAction(action(), target());
}

// In an unflipped button 22 points high the menu opens at y = 22, in a flipped one at y = 0; both
// are the upper edge. A pull-down passes no item to line up with.
void PopUpButton::performClick(const Ref<Object>& sender) {
    if (!isEnabled() || numberOfItems() == 0) {
        return;
    }
    // The selected item sits over the button: the menu opens at the button's top left.
    Point topLeft{0, isFlipped() ? 0 : bounds().height()};
    menu()->popUpMenuPositioningItem(pullsDown() ? nullptr : selectedItem(), topLeft,
                                     std::static_pointer_cast<View>(shared_from_this()));
}

// For an empty menu the last index works out as -1, which is also the cell's value for no
// selection.
void PopUpButton::keepSelectionInBounds() {
    if (indexOfSelectedItem() >= numberOfItems()) {
        selectItemAtIndex(numberOfItems() - 1);
    }
}

}  // namespace kit
