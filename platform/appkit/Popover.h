#pragma once

#include "appkit/PopoverDelegate.h"
#include "appkit/Rect.h"
#include "appkit/Responder.h"

namespace kit {

class View;
class ViewController;
class Window;

inline constexpr const char* kPopoverWillShowNotification = "NSPopoverWillShowNotification";
inline constexpr const char* kPopoverDidShowNotification = "NSPopoverDidShowNotification";
inline constexpr const char* kPopoverWillCloseNotification = "NSPopoverWillCloseNotification";
inline constexpr const char* kPopoverDidCloseNotification = "NSPopoverDidCloseNotification";

// Edges of a rectangle, with the platform's values.
inline constexpr unsigned kRectEdgeMinX = 0;
inline constexpr unsigned kRectEdgeMinY = 1;
inline constexpr unsigned kRectEdgeMaxX = 2;
inline constexpr unsigned kRectEdgeMaxY = 3;

enum class PopoverBehavior { ApplicationDefined = 0, Transient = 1, Semitransient = 2 };

// A bubble of content next to a view. Showing it puts its controller's view into a window
// of its own, which is shown while the popover is; the popover remembers where it was asked
// to point. A shown popover is held until it closes. A transient popover closes when the
// user clicks outside it (userClickOutside). Main thread only.
class Popover : public Responder {
public:
    Ref<ViewController> contentViewController() const { return contentViewController_; }
    void setContentViewController(const Ref<ViewController>& controller) { contentViewController_ = controller; }
    PopoverBehavior behavior() const { return behavior_; }
    void setBehavior(PopoverBehavior behavior) { behavior_ = behavior; }
    bool animates() const { return animates_; }
    void setAnimates(bool value) { animates_ = value; }
    Ref<PopoverDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<PopoverDelegate>& delegate) { delegate_ = delegate; }

    void showRelativeToRect(const Rect& rect, const Ref<View>& view, unsigned preferredEdge);
    bool isShown() const { return shown_; }
    // Closes the popover when the delegate agrees.
    void performClose(const Ref<Object>& sender = nullptr);
    void close();

    Rect positioningRect() const { return positioningRect_; }
    Ref<View> positioningView() const { return positioningView_.lock(); }
    unsigned preferredEdge() const { return preferredEdge_; }
    // The window that holds the content while the popover is shown.
    Ref<Window> window() const { return window_; }

    // The user clicks somewhere outside the popover.
    void userClickOutside();
    // A mouse press in the window: the transient popovers shown outside that window close
    // (as a click outside them would close them).
    static void mouseDownInWindow(const Ref<Window>& window);

private:
    void postNotice(const char* name);

    Ref<ViewController> contentViewController_;
    PopoverBehavior behavior_ = PopoverBehavior::ApplicationDefined;
    bool animates_ = true;
    std::weak_ptr<PopoverDelegate> delegate_;
    bool shown_ = false;
    Rect positioningRect_;
    WeakRef<View> positioningView_;
    unsigned preferredEdge_ = kRectEdgeMinY;
    Ref<Window> window_;
};

}  // namespace kit
