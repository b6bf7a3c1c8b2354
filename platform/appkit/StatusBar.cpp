#include "appkit/StatusBar.h"

#include <algorithm>

namespace kit {

Ref<StatusBar> StatusBar::systemStatusBar() {
    static auto bar = make<StatusBar>();  // main thread only
    return bar;
}

Ref<StatusItem> StatusBar::statusItemWithLength(double length) {
    auto item = make<StatusItem>(length);
    item->statusBar_ = std::static_pointer_cast<StatusBar>(shared_from_this());
    items_.push_back(item);
    return item;
}

void StatusBar::removeStatusItem(const Ref<StatusItem>& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) {
        (*it)->statusBar_.reset();
        items_.erase(it);
    }
}

}  // namespace kit
