#pragma once

#include "foundation/Object.h"

namespace kit {

class View;

// A relation between two views that the layout keeps. Only its items and its active state
// are modelled: changing the state marks both items as needing layout, so that the next
// layout pass places them anew. The items are held weakly. Main thread only.
class LayoutConstraint : public Object {
public:
    LayoutConstraint(const Ref<View>& firstItem, const Ref<View>& secondItem, double constant = 0)
        : firstItem_(firstItem), secondItem_(secondItem), constant_(constant) {}

    Ref<View> firstItem() const { return firstItem_.lock(); }
    Ref<View> secondItem() const { return secondItem_.lock(); }
    double constant() const { return constant_; }
    void setConstant(double constant);

    bool isActive() const { return active_; }
    void setActive(bool active);

private:
    void invalidateItems();

    WeakRef<View> firstItem_;
    WeakRef<View> secondItem_;
    double constant_;
    bool active_ = false;
};

}  // namespace kit
