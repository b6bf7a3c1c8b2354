/*
 * Loads a controller's view on first demand, passes on its appearance, and keeps two lists of
 * other controllers: its children and those it presents. Both lists hold strong references, while
 * the links back to a parent, to a presenter and from a view to its controller are weak, so these
 * links form no ownership cycle. A presented controller owns the window or popover that shows it,
 * and dismissal looks there to learn how to take it away.
 */
#include "appkit/ViewController.h"

#include <algorithm>

#include "appkit/View.h"
#include "appkit/Window.h"

namespace kit {

Ref<View> ViewController::view() {
    loadViewIfNeeded();
    return view_;
}

void ViewController::setView(const Ref<View>& view) {
    if (view_ == view) {
        return;
    }
    // The old view's link is cleared only while it still names this controller, since another
    // controller may have taken the view over.
    if (view_ && view_->controller_.lock().get() == this) {
        view_->controller_.reset();
    }
    view_ = view;
    if (view_) {
        view_->controller_ = std::static_pointer_cast<Responder>(shared_from_this());
    }
}

void ViewController::loadViewIfNeeded() {
    // A view set from outside counts as loaded, so neither loadView nor viewDidLoad runs for it.
    // loading_ keeps a loadView that asks for view() from starting over; it gets null until a view
    // is set.
    if (view_ || loading_) {
        return;
    }
    loading_ = true;
    loadView();
    loading_ = false;
    // Covers an override of loadView that sets no view and a loader that answers null.
    if (!view_) {
        setView(make<View>());
    }
    if (auto scene = storyboardScene()) {
        scene->awakeObjects();
    }
    performEmbedSegues();
    viewDidLoad();
}

void ViewController::loadView() {
    // The local copy keeps the running loader alive should it replace the controller's loader.
    auto loader = viewLoader_;
    setView(loader ? loader(*this) : make<View>());
}

void ViewController::setAppeared(bool appeared) {
    if (appeared == appeared_) {
        return;
    }
    // Set before the hooks, so that a call with the same value from inside one of them does
    // nothing.
    appeared_ = appeared;
    if (appeared) {
        viewWillAppear();
        viewDidAppear();
    } else {
        viewWillDisappear();
        viewDidDisappear();
    }
}

void ViewController::addChildViewController(const Ref<ViewController>& child) {
    insertChildViewController(child, children_.size());
}

void ViewController::insertChildViewController(const Ref<ViewController>& child, std::size_t index) {
    if (!child || child.get() == this) {
        return;
    }
    child->removeFromParentViewController();
    // Clamped after the removal, which shortens the list when the child was already here: moving
    // the first of three to index 3 finds two left and puts it at 2, the end.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + std::ptrdiff_t(index), child);
    child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::removeChildViewControllerAtIndex(std::size_t index) {
    if (index >= children_.size()) {
        return;
    }
    auto child = children_[index];
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    child->parent_.reset();
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) {
        return;
    }
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [&](const Ref<ViewController>& c) { return c.get() == this; });
    if (it != parent->children_.end()) {
        parent->removeChildViewControllerAtIndex(std::size_t(it - parent->children_.begin()));
    }
}

void ViewController::presentViewControllerAsSheet(const Ref<ViewController>& controller) {
    auto host = isViewLoaded() ? view_->window() : nullptr;
    if (!controller || !host) {
        return;
    }
    // Set before the window is made, because making it loads the controller's view and viewDidLoad
    // may ask who presents it.
    controller->presenting_ = std::static_pointer_cast<ViewController>(shared_from_this());
    controller->presentationWindow_ = Window::windowWithContentViewController(controller);
    presented_.push_back(controller);
    host->beginSheet(controller->presentationWindow_);
}

void ViewController::presentViewControllerAsModalWindow(const Ref<ViewController>& controller) {
    if (!controller) {
        return;
    }
    controller->presenting_ = std::static_pointer_cast<ViewController>(shared_from_this());
    controller->presentationWindow_ = Window::windowWithContentViewController(controller);
    presented_.push_back(controller);
    controller->presentationWindow_->makeKeyAndOrderFront();
}

void ViewController::presentViewControllerAsPopover(const Ref<ViewController>& controller,
                                                    const Rect& positioningRect, const Ref<View>& positioningView,
                                                    unsigned preferredEdge, PopoverBehavior behavior) {
    if (!controller) {
        return;
    }
    auto popover = make<Popover>();
    popover->setContentViewController(controller);
    popover->setBehavior(behavior);
    controller->presenting_ = std::static_pointer_cast<ViewController>(shared_from_this());
    controller->presentationPopover_ = popover;
    presented_.push_back(controller);
    popover->showRelativeToRect(positioningRect, positioningView, preferredEdge);
}

void ViewController::dismissViewController(const Ref<ViewController>& controller) {
    auto it = std::find(presented_.begin(), presented_.end(), controller);
    if (it == presented_.end()) {
        return;
    }
    presented_.erase(it);
    if (auto popover = std::move(controller->presentationPopover_)) {
        controller->presentationPopover_.reset();
        // Cleared before the close, so that code run by it finds the controller no longer
        // presented.
        controller->presenting_.reset();
        popover->close();
        return;
    }
    auto window = std::move(controller->presentationWindow_);
    controller->presentationWindow_.reset();
    controller->presenting_.reset();
    if (!window) {
        return;
    }
    // A sheet has to end through its parent, which frees its place for the next sheet; closing the
    // window alone would leave that place taken.
    if (auto parent = window->sheetParent()) {
        parent->endSheet(window);
    } else {
        window->close();
    }
}

Ref<Responder> ViewController::naturalNextResponder() const {
    // Reads view_ directly, so that walking the responder chain does not load the view.
    if (!view_) {
        return nullptr;
    }
    if (auto superview = view_->superview()) {
        return superview;
    }
    return view_->window();
}

}  // namespace kit
