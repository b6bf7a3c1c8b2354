#pragma once

#include <vector>

#include "appkit/StatusItem.h"

namespace kit {

// The system's status bar (the menu bar's right side): the items the application put there,
// laid out from the main screen's right edge leftwards in the order they were made.
class StatusBar : public Object {
public:
    static Ref<StatusBar> systemStatusBar();

    double thickness() const { return 24; }
    Ref<StatusItem> statusItemWithLength(double length);
    void removeStatusItem(const Ref<StatusItem>& item);
    const std::vector<Ref<StatusItem>>& items() const { return items_; }

private:
    friend class StatusItem;
    // Moves the windows of the items to their places in the bar.
    void placeItems();

    std::vector<Ref<StatusItem>> items_;
};

}  // namespace kit
