/*
 * Keeps the items in display order; an index past the end appends on insertion and does nothing on
 * removal.
 */
#include "appkit/Toolbar.h"

#include <algorithm>

namespace kit {

void Toolbar::insertItem(const Ref<ToolbarItem>& item, std::size_t index) {
    if (item) {
        items_.insert(items_.begin() + std::ptrdiff_t(std::min(index, items_.size())), item);
    }
}

void Toolbar::removeItemAtIndex(std::size_t index) {
    if (index < items_.size()) {
        items_.erase(items_.begin() + std::ptrdiff_t(index));
    }
}

void Toolbar::validateVisibleItems() {
    // Walks a copy, so an item may change the list while it validates.
    for (const auto& item : std::vector<Ref<ToolbarItem>>(items_)) {
        if (item->autovalidates()) {
            item->validate();
        }
    }
}

}  // namespace kit
