#pragma once

#include <optional>
#include <string>

#include "appkit/Button.h"
#include "appkit/FromInterfaceFile.h"
#include "foundation/URL.h"

// A button that opens a link with the desktop. Made by an interface file it is its own
// target with the action "touchUpInside:"; the cursor over it is always the pointing hand.
// Main thread only.
class VNTOpenUrlButton : public kit::Button {
public:
    VNTOpenUrlButton() = default;
    explicit VNTOpenUrlButton(kit::FromInterfaceFile) : fromInterfaceFile_(true) {}
    void postInit() override;

    const std::optional<kit::URL>& url() const { return url_; }
    void setUrl(std::optional<kit::URL> url) { url_ = std::move(url); }
    // The URL's absolute string; empty without a URL.
    std::string urlString() const { return url_ ? url_->absoluteString() : std::string(); }
    // Text that is not a URL leaves the button without one.
    void setUrlString(const std::string& string) { url_ = kit::URL::URLWithString(string); }

    // Opens the URL; the workspace's answer is not looked at.
    void touchUpInside(const kit::Ref<kit::Object>& sender);
    void resetCursorRects() override;

private:
    bool fromInterfaceFile_ = false;
    std::optional<kit::URL> url_;
};
