/*
 * Marks both items of a constraint as needing layout when its constant changes while it is active,
 * or when it is switched on or off; setting an equal value does nothing.
 */
#include "appkit/LayoutConstraint.h"

#include "appkit/View.h"

namespace kit {

void LayoutConstraint::setConstant(double constant) {
    if (constant == constant_) {
        return;
    }
    constant_ = constant;
    if (active_) {
        invalidateItems();
    }
}

void LayoutConstraint::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    invalidateItems();
}

void LayoutConstraint::invalidateItems() {
    for (const auto& item : {firstItem(), secondItem()}) {
        if (item) {
            item->setNeedsLayout(true);
        }
    }
}

}  // namespace kit
