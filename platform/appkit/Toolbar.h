#pragma once

#include <string>
#include <vector>

#include "appkit/ToolbarItem.h"

namespace kit {

// The items along the top of a window.
class Toolbar : public Object {
public:
    explicit Toolbar(std::string identifier = {}) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    const std::vector<Ref<ToolbarItem>>& items() const { return items_; }
    void insertItem(const Ref<ToolbarItem>& item, std::size_t index);
    void removeItemAtIndex(std::size_t index);
    // The item shown as chosen, such as the pane a preferences window shows; empty for none.
    const std::string& selectedItemIdentifier() const { return selectedItemIdentifier_; }
    void setSelectedItemIdentifier(std::string identifier) { selectedItemIdentifier_ = std::move(identifier); }
    bool isVisible() const { return visible_; }
    void setVisible(bool value) { visible_ = value; }
    // Validates each item that validates itself.
    void validateVisibleItems();

private:
    std::string identifier_;
    std::vector<Ref<ToolbarItem>> items_;
    std::string selectedItemIdentifier_;
    bool visible_ = true;
};

}  // namespace kit
