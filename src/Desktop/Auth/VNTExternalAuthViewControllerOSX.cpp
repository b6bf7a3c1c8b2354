/*
 * Relays page-load events to two replaceable callbacks and closes the hosting window after the
 * base class has closed. The mutex covers only the copying of the callbacks, not their execution.
 */
#include "Desktop/Auth/VNTExternalAuthViewControllerOSX.h"

#include "appkit/View.h"
#include "appkit/Window.h"

VNTExternalAuthViewControllerOSX::URLCallback VNTExternalAuthViewControllerOSX::didBeginFunc() const {
    std::lock_guard lock(callbacksMutex_);
    return didBeginFunc_;
}

void VNTExternalAuthViewControllerOSX::setDidBeginFunc(URLCallback callback) {
    std::lock_guard lock(callbacksMutex_);
    didBeginFunc_ = std::move(callback);
}

VNTExternalAuthViewControllerOSX::URLCallback VNTExternalAuthViewControllerOSX::didFinishFunc() const {
    std::lock_guard lock(callbacksMutex_);
    return didFinishFunc_;
}

void VNTExternalAuthViewControllerOSX::setDidFinishFunc(URLCallback callback) {
    std::lock_guard lock(callbacksMutex_);
    didFinishFunc_ = std::move(callback);
}

void VNTExternalAuthViewControllerOSX::close() {
    VNTExternalAuthViewController::close();
    // Checking isViewLoaded() first means view() is reached only when a view exists; a view
    // outside any window leaves nothing to close.
    if (auto window = isViewLoaded() ? view()->window() : nullptr) {
        window->close();
    }
}

void VNTExternalAuthViewControllerOSX::didBegin(const std::optional<kit::URL>& url) {
    // The getter returns a copy and releases the lock, so the callback may itself replace
    // didBeginFunc without deadlocking on the non-recursive mutex.
    if (auto callback = didBeginFunc()) {
        callback(url);
    }
}

void VNTExternalAuthViewControllerOSX::didFinish(const std::optional<kit::URL>& url) {
    if (auto callback = didFinishFunc()) {
        callback(url);
    }
}
