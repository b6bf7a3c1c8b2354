/*
 * Ties a controller to a window that is loaded on demand. Showing the window or reaching its
 * content goes through window(), which loads it if needed, while setWindow() keeps the window's
 * link back to its controller in step.
 */
#include "appkit/WindowController.h"

#include "appkit/ViewController.h"
#include "appkit/Window.h"

namespace kit {

void WindowController::postInit() {
    Responder::postInit();
    // Waits until now because setWindow() calls shared_from_this(), which cannot work inside the
    // constructor.
    if (pendingWindow_) {
        setWindow(std::exchange(pendingWindow_, nullptr));
    }
}

Ref<Window> WindowController::window() {
    // A nested call during windowWillLoad() or loadWindow() gets window_ as it stands, possibly
    // null, instead of recursing. If loading yields null, the next call tries again.
    if (!window_ && !loading_) {
        loading_ = true;
        windowWillLoad();
        loadWindow();
        loading_ = false;
        if (auto scene = storyboardScene()) {
            scene->awakeObjects();
        }
        if (window_) {
            windowDidLoad();
        }
    }
    return window_;
}

void WindowController::setWindow(const Ref<Window>& window) {
    if (window_ == window) {
        return;
    }
    // A window since given to another controller keeps that link.
    if (window_ && window_->windowController().get() == this) {
        window_->setWindowController(nullptr);
    }
    window_ = window;
    if (window_) {
        window_->setWindowController(std::static_pointer_cast<WindowController>(shared_from_this()));
    }
}

void WindowController::loadWindow() {
    auto loader = windowLoader_;
    setWindow(loader ? loader(*this) : make<Window>());
}

Ref<ViewController> WindowController::contentViewController() {
    auto w = window();
    return w ? w->contentViewController() : nullptr;
}

void WindowController::setContentViewController(const Ref<ViewController>& controller) {
    if (auto w = window()) {
        w->setContentViewController(controller);
    }
}

void WindowController::showWindow(const Ref<Object>& sender) {
    if (auto w = window()) {
        w->makeKeyAndOrderFront(sender);
    }
}

void WindowController::close() {
    // Reads window_ directly, so closing never loads a window.
    if (window_) {
        window_->close();
    }
}

}  // namespace kit
