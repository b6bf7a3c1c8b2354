#pragma once

#include "appkit/NibAwakening.h"
#include "appkit/View.h"
#include "foundation/NotificationCenter.h"

// Tells, as two observable flags that interface bindings read, whether a view holds the
// keyboard focus (itself, or itself or a view inside it). Made by an interface file; from
// then on it checks again after every window update, and whenever its view is set. Main
// thread only.
class VNTFirstResponderTracker : public kit::Object, public kit::NibAwakening {
public:
    static constexpr const char* kIsViewFirstResponderKey = "isViewFirstResponder";
    static constexpr const char* kIsViewFirstResponderOrDescendantKey = "isViewFirstResponderOrDescendant";

    ~VNTFirstResponderTracker() override;

    const kit::Ref<kit::View>& view() const { return view_; }
    void setView(const kit::Ref<kit::View>& view);
    bool isViewFirstResponder() const { return isViewFirstResponder_; }
    bool isViewFirstResponderOrDescendant() const { return isViewFirstResponderOrDescendant_; }

    // Starts following the updates of every window.
    void awakeFromNib() override;

private:
    void update();
    void setFlag(bool& flag, bool value, const char* key);

    kit::Ref<kit::View> view_;
    bool isViewFirstResponder_ = false;
    bool isViewFirstResponderOrDescendant_ = false;
    kit::NotificationCenter::Token windowUpdates_ = 0;
};
