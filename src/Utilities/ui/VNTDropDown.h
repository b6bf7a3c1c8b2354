#pragma once

#include <string>
#include <vector>

#include "appkit/PopUpButton.h"

// Fills a pop-up button with item titles and selects an item by index. It does not read
// the user's choice back: the interface keeps selectedItemIndex in step with the pop-up.
// Main thread only.
class VNTDropDown : public kit::Object {
public:
    const std::vector<std::string>& items() const { return items_; }
    // Replaces the pop-up's items with one item per title, in order.
    void setItems(std::vector<std::string> items);
    unsigned long selectedItemIndex() const { return selectedItemIndex_; }
    void setSelectedItemIndex(unsigned long index);
    kit::Ref<kit::PopUpButton> popUpButton() const { return popUpButton_.lock(); }
    void setPopUpButton(const kit::Ref<kit::PopUpButton>& button) { popUpButton_ = button; }

private:
    std::vector<std::string> items_;
    unsigned long selectedItemIndex_ = 0;
    kit::WeakRef<kit::PopUpButton> popUpButton_;
};
