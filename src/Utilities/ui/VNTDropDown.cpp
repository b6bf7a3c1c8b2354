/*
 * Stores the titles and the index even without a pop-up button; one attached later shows them only
 * once the setters run again.
 */
#include "Utilities/ui/VNTDropDown.h"

void VNTDropDown::setItems(std::vector<std::string> items) {
    items_ = std::move(items);
    if (auto button = popUpButton()) {
        button->removeAllItems();
        for (const auto& title : items_) {
            button->addItemWithTitle(title);
        }
    }
}

void VNTDropDown::setSelectedItemIndex(unsigned long index) {
    selectedItemIndex_ = index;
    if (auto button = popUpButton()) {
        button->selectItemAtIndex(long(index));
    }
}
