/*
 * Keeps the process's windows, each with a tree of views, and routes input events into that tree.
 * Showing a window puts a strong reference into a shared list and ordering it out drops it, so
 * methods that may hide a window first take a reference to themselves. An event passes through
 * sendEvent, which updates the tracking areas, hands the event to a view, the first responder or a
 * menu, and then posts the update notice. Changes to what is shown gather as damage rectangles and
 * animating views until a requested frame. Cursor rectangles are set again later, in one pass on
 * the main run loop.
 */
#include "appkit/Window.h"

#include <algorithm>

#include "appkit/AnimationContext.h"
#include "appkit/Application.h"
#include "appkit/ButtonCell.h"
#include "appkit/Cursor.h"
#include "appkit/Event.h"
#include "appkit/Menu.h"
#include "appkit/Popover.h"
#include "appkit/Screen.h"
#include "appkit/TextView.h"
#include "appkit/TrackingArea.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/WindowController.h"
#include "appkit/WindowOrderFrontNotification.h"
#include "appkit/WindowServer.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

namespace kit {
namespace {

// Window lists of the process; main thread only.
struct WindowList {
    std::vector<WeakRef<Window>> all;   // every window made, in order
    std::vector<Ref<Window>> shown;     // shown windows are held until they go
    // Weak, so being the key window keeps nothing alive; it is empty while no window is key.
    WeakRef<Window> key;
};

WindowList& windowList() {
    static auto* list = new WindowList();  // lives for the whole process
    return *list;
}

// Lists a view before its subviews. A hidden view cuts off its whole subtree, even subviews whose
// own flag is clear.
void collectVisibleViews(const Ref<View>& view, std::vector<Ref<View>>& out) {
    if (!view || view->isHidden()) {
        return;
    }
    out.push_back(view);
    for (const auto& subview : view->subviews()) {
        collectVisibleViews(subview, out);
    }
}

// Takes hidden views in as well, because the list is cached: shownPointerViews tests visibility at
// each use.
void collectPointerViews(const Ref<View>& view, std::vector<WeakRef<View>>& out) {
    if (!view) {
        return;
    }
    if (!view->trackingAreas().empty() || !view->cursorRects().empty()) {
        out.push_back(view);
    }
    for (const auto& subview : view->subviews()) {
        collectPointerViews(subview, out);
    }
}

}  // namespace

Window::Window(Rect contentRect, unsigned long styleMask)
    : frame_(contentRect), styleMask_(styleMask), placed_(contentRect.origin != Point{0, 0}) {}

// Runs after construction because it needs shared_from_this, which works only once a shared
// pointer owns the window. Entries of windows that are gone are dropped here, so the list does not
// grow with each window ever made.
void Window::postInit() {
    Responder::postInit();
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto& list = windowList();
    std::erase_if(list.all, [](const WeakRef<Window>& w) { return w.expired(); });
    list.all.push_back(self);
    setContentView(make<View>(Rect{{0, 0}, frame_.size}));
    // The close command of a menu (Close Window): the window closes as by its close button,
    // when its delegate allows it. A sheet ends through its own buttons instead.
    registerAction("performClose:", [this](const Ref<Object>& sender) {
        if (!isSheet()) {
            performClose(sender);
        }
    });
}

Ref<Window> Window::windowWithContentViewController(const Ref<ViewController>& controller) {
    auto window = make<Window>();
    window->setContentViewController(controller);
    if (controller) {
        window->setTitle(controller->title());
    }
    return window;
}

// The windows still alive, shown or not, in the order they were made.
std::vector<Ref<Window>> Window::windows() {
    std::vector<Ref<Window>> result;
    for (const auto& weak : windowList().all) {
        if (auto window = weak.lock()) {
            result.push_back(window);
        }
    }
    return result;
}

Ref<Window> Window::keyWindow() { return windowList().key.lock(); }

// ---- content ----

void Window::setContentView(const Ref<View>& view) {
    if (view == contentView_) {
        return;
    }
    auto old = contentView_;
    // Replaced before the old view is moved out, so that code run by that move already finds the
    // new content view.
    contentView_ = view;
    if (old) {
        old->moveToWindow(nullptr);
    }
    if (view) {
        // The view leaves any superview first, since a content view has none, and gets its frame
        // and mask before it joins the window.
        view->removeFromSuperview();
        view->setFrame({{0, 0}, frame_.size});
        view->setAutoresizingMask(kViewWidthSizable | kViewHeightSizable);
        view->moveToWindow(std::static_pointer_cast<Window>(shared_from_this()));
    }
    invalidateRect({{0, 0}, frame_.size});
}

void Window::invalidateRect(const Rect& rect) {
    // Many small areas merge into the one that holds them all.
    constexpr std::size_t kMostAreas = 64;
    // With 64 areas stored, the next one replaces them all by a single union, and counting starts
    // again from one. The union may cover more than was asked for, but leaves out nothing.
    if (damage_.rects.size() >= kMostAreas) {
        Rect all = rect;
        for (const auto& r : damage_.rects) {
            all = all.unionWith(r);
        }
        damage_.rects = {all};
    } else {
        damage_.rects.push_back(rect);
    }
    damage_.asked = true;
    requestFrame();
}

void Window::viewStartedAnimating(const Ref<View>& view) {
    auto& animating = damage_.animating;
    // Expired entries go first and a known view is not added twice, so the list stays as long as
    // the number of live animating views. The frame is requested even for a known view.
    std::erase_if(animating, [](const WeakRef<View>& known) { return known.expired(); });
    if (std::none_of(animating.begin(), animating.end(), [&](const WeakRef<View>& known) { return known.lock() == view; })) {
        animating.push_back(view);
    }
    requestFrame();
}

void Window::setContentViewController(const Ref<ViewController>& controller) {
    contentViewController_ = controller;
    // Without a controller the present content view stays in place.
    if (!controller) {
        return;
    }
    auto view = controller->view();
    // A view with an empty frame has no size to offer, so it takes the window's size instead.
    if (view && !view->frame().isEmpty()) {
        Size size = view->frame().size;
        // The window takes the new view's size; the view it showed leaves first, so that it
        // keeps its own size for when it is shown again.
        setContentView(nullptr);
        // The top edge stays where it was, with y counting upwards: a window at y 100 and 200 high
        // has its top at 300, so a view 150 high puts the origin at y 150.
        setFrame({frame_.origin.x, frame_.maxY() - size.height, size.width, size.height}, true);
    }
    setContentView(view);
}

// ---- frame ----

void Window::setFrame(const Rect& frame, bool display, bool animate) {
    Rect old = frame_;
    frame_ = frame;
    // Each call is recorded, also one that changes nothing.
    frameChanges_.push_back({frame, display, animate});
    if (old.size != frame.size) {
        if (contentView_) {
            // The content view is resized before the notice goes out, so observers find the window
            // and its content in agreement.
            contentView_->setFrameSize(frame.size);
        }
        postNotice(kWindowDidResizeNotification);
    }
    // A new size that keeps the origin or the top edge resizes the window in place; any
    // other change of the origin moves it.
    if (frame.origin.x != old.origin.x || (frame.origin.y != old.origin.y && frame.maxY() != old.maxY())) {
        placed_ = true;
    }
    // Follows any change of the origin, even a resize that keeps the top edge: going from y 0 and
    // height 300 to y 100 and height 200 leaves the top at 300 and placed_ untouched, yet posts
    // the move notice after the resize notice.
    if (old.origin != frame.origin) {
        postNotice(kWindowDidMoveNotification);
    }
}

void Window::animateFrame(const Rect& frame, bool display) {
    // The record holds the target and the duration of the current animation context; the frame
    // itself takes its final value at once in setFrame, so reading it back gives the target.
    animatedChanges_.push_back({"frame", frame, alphaValue_, AnimationContext::currentContext().duration()});
    setFrame(frame, display, true);
}

void Window::animateAlphaValue(double alpha) {
    animatedChanges_.push_back({"alphaValue", frame_, alpha, AnimationContext::currentContext().duration()});
    setAlphaValue(alpha);
}

void Window::setFrameOrigin(Point origin) { setFrame({origin, frame_.size}, true); }

void Window::setContentSize(Size size) {
    // Keeps the top left corner, so the origin moves down as the window grows. The content size is
    // used as the frame size unchanged.
    setFrame({frame_.origin.x, frame_.maxY() - size.height, size.width, size.height}, true);
}

// Window coordinates start at the frame's origin, so conversion is a plain shift: with the origin
// at (100, 50), a rectangle at (10, 20) lies at (110, 70) on the screen.
Rect Window::convertRectToScreen(const Rect& rect) const { return rect.offsetBy(frame_.origin.x, frame_.origin.y); }

Rect Window::convertRectFromScreen(const Rect& rect) const {
    return rect.offsetBy(-frame_.origin.x, -frame_.origin.y);
}

Point Window::convertPointToScreen(Point point) const { return point + frame_.origin; }

Point Window::convertPointFromScreen(Point point) const { return point - frame_.origin; }

Ref<Screen> Window::screen() const {
    Ref<Screen> best;
    double bestArea = 0;
    for (const auto& screen : Screen::screens()) {
        Rect common = screen->frame().intersection(frame_);
        double area = common.width() * common.height();
        // Only a strictly larger share replaces the best one, so the first of two equal screens
        // wins. When no area exceeds zero, the main screen is the answer.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : Screen::mainScreen();
}

// ---- showing and closing ----

void Window::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    // Set before the controllers are told, so that their hooks see the new state and a nested call
    // with the same value returns early.
    visible_ = visible;
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto& shown = windowList().shown;
    if (visible) {
        shown.push_back(self);
    }
    if (contentView_) {
        contentView_->setControllersAppeared(visible);
    }
    // The hold is dropped only after the controllers have heard that their views disappeared; self
    // carries the window through the rest of the method.
    if (!visible) {
        std::erase(shown, self);
    }
    requestFrame();
}

void Window::orderFront(const Ref<Object>& sender) {
    setVisible(true);
    // Posted at each call, also when the window was already shown.
    NotificationCenter::defaultCenter().post(kWindowDidOrderFrontNotification, shared_from_this());
}

void Window::orderOut(const Ref<Object>& sender) {
    auto self = shared_from_this();  // ordering out may drop the list's hold
    // Key status goes first, so the notice of its loss is sent while the window still counts as
    // visible. No other window is made key in its place.
    resignKeyStatus();
    setVisible(false);
}

void Window::resignKeyStatus() {
    if (isKeyWindow()) {
        // The hook runs while the list still names this window as key; the entry is cleared
        // afterwards.
        resignKeyWindow();
        windowList().key.reset();
    }
}

void Window::makeKeyAndOrderFront(const Ref<Object>& sender) {
    orderFront(sender);
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    if (!canBecomeKeyWindow() || isKeyWindow()) {
        return;
    }
    // The previous window only gets the hook, as the list entry is overwritten right after. The
    // new window's hook comes last, when isKeyWindow already answers true for it.
    if (auto previous = keyWindow()) {
        previous->resignKeyWindow();
    }
    windowList().key = std::static_pointer_cast<Window>(shared_from_this());
    becomeKeyWindow();
}

bool Window::isKeyWindow() const { return keyWindow().get() == this; }

void Window::becomeKeyWindow() { postNotice(kWindowDidBecomeKeyNotification); }

void Window::resignKeyWindow() { postNotice(kWindowDidResignKeyNotification); }

void Window::performClose(const Ref<Object>& sender) {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    // Only this path asks the delegate; close itself cannot be refused.
    if (auto d = delegate(); d && !d->windowShouldClose(self)) {
        return;
    }
    close();
}

void Window::close() {
    auto self = shared_from_this();
    // Sent before ordering out, so that observers still find the window as it was shown.
    postNotice(kWindowWillCloseNotification);
    orderOut();
}

void Window::postNotice(const char* name) {
    auto self = shared_from_this();
    // Observers hear before the delegate, which is read only afterwards, so a delegate changed by
    // an observer is the one that gets the call.
    NotificationCenter::defaultCenter().post(name, self);
    auto d = delegate();
    if (!d) {
        return;
    }
    Notification notice{name, self, {}};
    // A std::string makes the comparisons go by text; comparing two C strings directly would
    // compare addresses.
    std::string n = name;
    if (n == kWindowWillCloseNotification) {
        d->windowWillClose(notice);
    } else if (n == kWindowDidResizeNotification) {
        d->windowDidResize(notice);
    } else if (n == kWindowDidMoveNotification) {
        d->windowDidMove(notice);
    } else if (n == kWindowDidBecomeKeyNotification) {
        d->windowDidBecomeKey(notice);
    } else if (n == kWindowDidResignKeyNotification) {
        d->windowDidResignKey(notice);
    }
}

// Goes to the notification center only, not through postNotice, so the delegate gets no call for
// it.
void Window::update() { NotificationCenter::defaultCenter().post(kWindowDidUpdateNotification, shared_from_this()); }

// ---- keyboard focus ----

Ref<Responder> Window::firstResponder() const {
    if (auto responder = firstResponder_.lock()) {
        return responder;
    }
    // The window stands in when no responder is set or the last one is gone, so callers need no
    // null check. The cast is needed because a const method gets a const pointer to itself.
    return std::const_pointer_cast<Responder>(std::static_pointer_cast<const Responder>(shared_from_this()));
}

bool Window::makeFirstResponder(const Ref<Responder>& responder) {
    auto self = std::static_pointer_cast<Responder>(shared_from_this());
    auto current = firstResponder();
    if (current == responder) {
        return true;
    }
    // A refusal by the present responder ends the attempt with nothing changed.
    if (current != self && !current->resignFirstResponder()) {
        return false;
    }
    if (!responder || responder == self) {
        firstResponder_.reset();
        return true;
    }
    if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) {
        // The old responder has already given up the focus here, so a refusal by the new one
        // leaves the window itself as first responder.
        firstResponder_.reset();
        return false;
    }
    // Stored only after becomeFirstResponder has agreed; during that call firstResponder() does
    // not yet answer the new responder.
    firstResponder_ = responder;
    return true;
}

void Window::setDefaultButtonCell(const Ref<ButtonCell>& cell) {
    // The old cell loses its key equivalent only while that is still Return, so one it was given
    // in the meantime survives.
    if (defaultButtonCell_ && defaultButtonCell_ != cell && defaultButtonCell_->keyEquivalent() == "\r") {
        defaultButtonCell_->setKeyEquivalent("");
    }
    // The default button looks different from the others.
    for (const auto& changed : {defaultButtonCell_, cell}) {
        if (auto view = changed ? changed->controlView() : nullptr) {
            view->setNeedsDisplay(true);
        }
    }
    defaultButtonCell_ = cell;
    if (cell) {
        cell->setKeyEquivalent("\r");
        cell->setKeyEquivalentModifierMask(0);
    }
}

// One editor serves the whole window, whichever object asks. It is made at the first request with
// create set; before that, a request without it gets null.
Ref<TextView> Window::fieldEditor(bool create, const Ref<Object>& forObject) {
    if (!fieldEditor_ && create) {
        fieldEditor_ = make<TextView>();
        fieldEditor_->setFieldEditor(true);
        fieldEditor_->setRichText(false);
    }
    return fieldEditor_;
}

// ---- sheets ----

void Window::beginSheet(const Ref<Window>& sheet, std::function<void(ModalResponse)> completion) {
    // A window carries one sheet at a time: while one is attached, a further call does nothing and
    // its completion is not kept.
    if (!sheet || attachedSheet_) {
        return;
    }
    attachedSheet_ = sheet;
    // Linked before the sheet is shown, so that code hearing of it can already find the parent.
    sheet->sheetParent_ = std::static_pointer_cast<Window>(shared_from_this());
    sheetCompletion_ = std::move(completion);
    sheet->orderFront();
    sheet->makeKeyWindow();
}

void Window::endSheet(const Ref<Window>& sheet, ModalResponse returnCode) {
    if (!sheet || sheet != attachedSheet_) {
        return;
    }
    // Taken out and cleared before it runs, so that a completion can begin the next sheet on this
    // window. The explicit null matters because a moved-from std::function has an unspecified
    // value.
    auto completion = std::move(sheetCompletion_);
    sheetCompletion_ = nullptr;
    attachedSheet_.reset();
    sheet->orderOut();
    // Unlinked only after ordering out, so observers of that step can still reach the parent.
    sheet->sheetParent_.reset();
    if (completion) {
        completion(returnCode);
    }
}

// ---- events ----

void Window::sendEvent(const Ref<Event>& event) {
    if (!event) {
        return;
    }
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto application = Application::shared();
    // Kept to be put back at the end, so an event sent from within a handler does not lose the
    // outer current event.
    auto previousEvent = application->currentEvent();
    application->setCurrentEvent(event);
    // Looked up on demand, after tracking areas and popovers have reacted, since their handlers
    // may change the views under the pointer.
    auto hit = [&] { return contentView_ ? contentView_->hitTest(event->locationInWindow()) : nullptr; };
    if (event->isMouseEvent()) {
        updateTrackingAreas(event);
    }
    if (event->type() == EventType::LeftMouseDown || event->type() == EventType::RightMouseDown) {
        Popover::mouseDownInWindow(self);
    }
    switch (event->type()) {
        case EventType::LeftMouseDown:
            if (auto view = hit()) {
                // Remembered until the button goes up, so drags and the release reach the view
                // that took the press even when the pointer has left it. If that view is gone by
                // then, they go to the view under the pointer.
                mouseDownView_ = view;
                if (event->modifierFlags() & kEventModifierFlagControl) {
                    // A control click that finds a menu stops here: the view gets neither the
                    // focus nor mouseDown. Only the view itself is asked, while a right click also
                    // tries its ancestors.
                    if (auto menu = view->menuForEvent(event)) {
                        Menu::popUpContextMenu(menu, event, view);
                        break;
                    }
                }
                if (view->acceptsFirstResponder()) {
                    makeFirstResponder(view);
                }
                view->mouseDown(event);
            }
            break;
        case EventType::LeftMouseDragged:
            if (auto view = mouseDownView_.lock() ? mouseDownView_.lock() : hit()) {
                view->mouseDragged(event);
            }
            break;
        case EventType::LeftMouseUp:
            if (auto view = mouseDownView_.lock() ? mouseDownView_.lock() : hit()) {
                view->mouseUp(event);
            }
            mouseDownView_.reset();
            break;
        case EventType::RightMouseDown:
            if (auto view = hit()) {
                // The menu of the view under the mouse or of its nearest ancestor that has one.
                auto owner = view;
                auto menu = owner->menuForEvent(event);
                while (!menu && owner->superview()) {
                    owner = owner->superview();
                    menu = owner->menuForEvent(event);
                }
                if (menu) {
                    Menu::popUpContextMenu(menu, event, owner);
                } else {
                    // Goes to the view that was hit, not to the last ancestor asked.
                    view->rightMouseDown(event);
                }
            }
            break;
        case EventType::RightMouseUp:
            if (auto view = hit()) {
                view->rightMouseUp(event);
            }
            break;
        case EventType::MouseMoved:
            // Concerns only the first responder; tracking areas that ask for moves were served
            // above, whatever this flag says.
            if (acceptsMouseMovedEvents_) {
                firstResponder()->mouseMoved(event);
            }
            break;
        case EventType::ScrollWheel:
            if (auto view = hit()) {
                view->scrollWheel(event);
            }
            break;
        case EventType::KeyDown:
            // The window's own key equivalents first, then the application menu's, which
            // every window reaches.
            if (!(contentView_ && contentView_->performKeyEquivalent(event)) &&
                !(application->mainMenu() && application->mainMenu()->performKeyEquivalent(event))) {
                // Reached only when neither the views nor the main menu took the key, so a
                // shortcut does not also arrive as typing.
                firstResponder()->keyDown(event);
            }
            break;
        case EventType::KeyUp:
            firstResponder()->keyUp(event);
            break;
        case EventType::FlagsChanged:
            firstResponder()->flagsChanged(event);
            break;
        default:
            break;
    }
    // Restored before the update notice, so its observers see the outer event or none.
    application->setCurrentEvent(previousEvent);
    update();
}

void Window::updateTrackingAreas(const Ref<Event>& cause) {
    bool hadLocation = mouseLocationKnown_;
    Point previous = mouseLocation_;
    Point location = cause->locationInWindow();
    mouseLocation_ = location;
    mouseLocationKnown_ = true;
    // Enter and exit events only refresh the known location; comparing areas for them would
    // produce further enter and exit events.
    if (cause->type() == EventType::MouseEntered || cause->type() == EventType::MouseExited) {
        return;
    }
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    const auto views = shownPointerViews();
    // Keyed by address, with a weak pointer beside it: a new area may get the address of a deleted
    // one, and the expired pointer tells that the old entry is not its own.
    std::map<const TrackingArea*, std::pair<std::weak_ptr<TrackingArea>, bool>> now;
    struct Change {
        Ref<TrackingArea> area;
        bool inside;
    };
    std::vector<Change> changes;
    std::vector<Ref<TrackingArea>> moved;
    for (const auto& view : views) {
        for (const auto& area : view->trackingAreas()) {
            Rect rect = (area->options() & kTrackingInVisibleRect) ? view->visibleRect() : area->rect();
            Rect inWindow = view->convertRectToView(rect, nullptr);
            bool inside = inWindow.contains(location);
            bool wasInside;
            if (auto it = insideAreas_.find(area.get()); it != insideAreas_.end() && !it->second.first.expired()) {
                wasInside = it->second.second;
            } else if (area->options() & kTrackingAssumeInside) {
                // Counting as inside from the start, such an area reports nothing if the pointer
                // is in it, but an exit if the pointer is outside.
                wasInside = true;
            } else {
                // A new area is judged by the pointer's last position. One spanning x 10 to 50
                // reports an entry when the pointer goes from x 5 to 20, but none when it was
                // already at x 15.
                wasInside = hadLocation && inWindow.contains(previous);
            }
            now[area.get()] = {area, inside};
            if (inside != wasInside && (area->options() & kTrackingMouseEnteredAndExited)) {
                changes.push_back({area, inside});
            }
            if (inside && (area->options() & kTrackingMouseMoved) &&
                (cause->type() == EventType::MouseMoved || cause->type() == EventType::LeftMouseDragged)) {
                moved.push_back(area);
            }
        }
    }
    // Stored before any owner is told, and the changes were collected first, so handlers may alter
    // views and areas or send events without disturbing the walk. Areas not visited this time are
    // forgotten without an exit event.
    insideAreas_ = std::move(now);
    for (const auto& change : changes) {
        if (auto owner = change.area->owner()) {
            auto type = change.inside ? EventType::MouseEntered : EventType::MouseExited;
            auto notice = Event::enterExitEvent(type, self, location, change.area);
            if (change.inside) {
                owner->mouseEntered(notice);
            } else {
                owner->mouseExited(notice);
            }
        }
    }
    for (const auto& area : moved) {
        if (auto owner = area->owner()) {
            owner->mouseMoved(cause);
        }
    }
}

// ---- cursor rectangles ----

void Window::invalidateCursorRectsForView(const Ref<View>& view) {
    if (!view) {
        return;
    }
    invalidCursorViews_.push_back(view);
    // Requests made before the pass runs share it. The pass holds the window weakly, so a waiting
    // one does not keep it alive.
    if (cursorPassScheduled_) {
        return;
    }
    cursorPassScheduled_ = true;
    WeakRef<Window> weakSelf = std::static_pointer_cast<Window>(shared_from_this());
    RunLoop::main()->perform([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->processCursorRects();
        }
    });
}

void Window::processCursorRects() {
    cursorPassScheduled_ = false;
    // The flag is cleared and the list taken over first, so a view that asks again from
    // resetCursorRects is queued for a new pass instead of changing the list being walked.
    auto views = std::move(invalidCursorViews_);
    invalidCursorViews_.clear();
    for (const auto& weak : views) {
        auto view = weak.lock();
        // The view may have been deleted or moved to another window since it asked.
        if (view && view->window().get() == this) {
            view->discardCursorRects();
            view->resetCursorRects();
        }
    }
}

void Window::resetCursorRects() {
    // Waiting requests are dropped because the visible views are all done here; a pass already
    // scheduled still runs and finds an empty list.
    invalidCursorViews_.clear();
    std::vector<Ref<View>> views;
    collectVisibleViews(contentView_, views);
    for (const auto& view : views) {
        view->discardCursorRects();
        view->resetCursorRects();
    }
}

// The tree is walked again only when marked stale. Visibility and window are checked at every
// call, and the answer holds strong references, so the views outlive handlers that remove them.
std::vector<Ref<View>> Window::shownPointerViews() const {
    if (pointerViewsStale_) {
        pointerViews_.clear();
        collectPointerViews(contentView_, pointerViews_);
        pointerViewsStale_ = false;
    }
    std::vector<Ref<View>> views;
    for (const auto& weak : pointerViews_) {
        auto view = weak.lock();
        if (view && view->window().get() == this && !view->isHiddenOrHasHiddenAncestor()) {
            views.push_back(std::move(view));
        }
    }
    return views;
}

Ref<Cursor> Window::cursorAtPoint(Point point) const {
    const auto views = shownPointerViews();
    Ref<Cursor> cursor;
    for (const auto& view : views) {
        for (const auto& rect : view->cursorRects()) {
            if (view->convertRectToView(rect.rect, nullptr).contains(point)) {
                // Later matches overwrite earlier ones. As a view is listed before its subviews
                // and its subviews from back to front, the front one wins, and within a view the
                // rectangle added last.
                cursor = rect.cursor;
            }
        }
    }
    return cursor ? cursor : Cursor::arrowCursor();
}

Ref<Responder> Window::naturalNextResponder() const { return windowController(); }

}  // namespace kit
