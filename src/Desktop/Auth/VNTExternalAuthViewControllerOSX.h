#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "Common/API/UI/Auth/Controller/VNTExternalAuthViewController.h"

// The content of the web sign-in window: passes the start and end of each page load to the
// window's toolbar and closes the window when the sign-in is done. Main thread only.
class VNTExternalAuthViewControllerOSX : public VNTExternalAuthViewController {
public:
    using URLCallback = std::function<void(const std::optional<kit::URL>& url)>;
    using VNTExternalAuthViewController::VNTExternalAuthViewController;

    URLCallback didBeginFunc() const;
    void setDidBeginFunc(URLCallback callback);
    URLCallback didFinishFunc() const;
    void setDidFinishFunc(URLCallback callback);

    void close() override;
    void didBegin(const std::optional<kit::URL>& url) override;
    void didFinish(const std::optional<kit::URL>& url) override;

private:
    mutable std::mutex callbacksMutex_;
    URLCallback didBeginFunc_;
    URLCallback didFinishFunc_;
};
