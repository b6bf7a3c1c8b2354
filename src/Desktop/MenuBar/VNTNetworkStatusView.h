#pragma once

#include <optional>

#include "appkit/Color.h"
#include "appkit/View.h"
#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"

// A dot that shows whether the account's server can be reached: green when it can, red
// when not (or the colours the interface file sets). It starts from the monitor's current
// state and follows every reachability notice. Main thread only.
class VNTNetworkStatusView : public kit::View {
public:
    using kit::View::View;
    ~VNTNetworkStatusView() override;

    bool networkIsReachable() const { return networkIsReachable_; }
    void setNetworkIsReachable(bool reachable) { networkIsReachable_ = reachable; }
    // Green when unset.
    kit::Color enabledColor() const { return enabledColor_.value_or(kit::Color::green()); }
    void setEnabledColor(std::optional<kit::Color> color) { enabledColor_ = std::move(color); }
    // Red when unset.
    kit::Color disabledColor() const { return disabledColor_.value_or(kit::Color::red()); }
    void setDisabledColor(std::optional<kit::Color> color) { disabledColor_ = std::move(color); }

    // Reads the current state and starts following the notices.
    void awakeFromNib() override;
    void networkReachabilityChanged(const kit::Notification& notification);
    // The dot: an oval inset by one point in the bounds.
    void drawRect(const kit::Rect& dirtyRect) override;

private:
    bool networkIsReachable_ = false;
    std::optional<kit::Color> enabledColor_;
    std::optional<kit::Color> disabledColor_;
    std::optional<kit::NotificationCenter::Token> reachabilityObservation_;
};
