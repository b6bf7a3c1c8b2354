/*
 * Keeps the items of the one shared bar and positions their windows. Adding or removing an item
 * changes the list and then lays out all items again, because one item's width decides where the
 * later ones go.
 */
#include "appkit/StatusBar.h"

#include <algorithm>

#include "appkit/Screen.h"
#include "appkit/Window.h"

namespace kit {

Ref<StatusBar> StatusBar::systemStatusBar() {
    static auto bar = make<StatusBar>();  // main thread only
    return bar;
}

Ref<StatusItem> StatusBar::statusItemWithLength(double length) {
    auto item = make<StatusItem>(length);
    item->statusBar_ = std::static_pointer_cast<StatusBar>(shared_from_this());
    items_.push_back(item);
    placeItems();
    return item;
}

void StatusBar::removeStatusItem(const Ref<StatusItem>& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) {
        (*it)->statusBar_.reset();
        items_.erase(it);
        placeItems();
    }
}

void StatusBar::placeItems() {
    auto screen = Screen::mainScreen();
    const Rect screenFrame = screen ? screen->frame() : Rect{};
    double right = screenFrame.maxX();
    // On a screen ending at x 1000, items of 30 and 50 start at 970 and 920. An item without a
    // window still takes up its length.
    for (const auto& item : items_) {
        right -= item->length();
        if (auto window = item->window()) {
            window->setFrame({right, screenFrame.maxY() - thickness(), item->length(), thickness()}, true);
        }
    }
}

}  // namespace kit
