#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "appkit/Color.h"
#include "appkit/ModalResponse.h"
#include "appkit/Rect.h"
#include "appkit/Responder.h"
#include "appkit/WindowDelegate.h"

namespace kit {

class View;
class ViewController;
class WindowController;
class Screen;
class Cursor;
class Event;
class ButtonCell;
class TextView;
class Toolbar;
class TrackingArea;

// Notices of a window; the window is the notice's object.
inline constexpr const char* kWindowWillCloseNotification = "NSWindowWillCloseNotification";
inline constexpr const char* kWindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
inline constexpr const char* kWindowDidResignKeyNotification = "NSWindowDidResignKeyNotification";
inline constexpr const char* kWindowDidResizeNotification = "NSWindowDidResizeNotification";
inline constexpr const char* kWindowDidMoveNotification = "NSWindowDidMoveNotification";
inline constexpr const char* kWindowDidUpdateNotification = "NSWindowDidUpdateNotification";

// Style mask bits, with the platform's values.
inline constexpr unsigned long kWindowStyleMaskBorderless = 0;
inline constexpr unsigned long kWindowStyleMaskTitled = 1ul << 0;
inline constexpr unsigned long kWindowStyleMaskClosable = 1ul << 1;
inline constexpr unsigned long kWindowStyleMaskMiniaturizable = 1ul << 2;
inline constexpr unsigned long kWindowStyleMaskResizable = 1ul << 3;
inline constexpr unsigned long kWindowStyleMaskNonactivatingPanel = 1ul << 7;
inline constexpr unsigned long kWindowStyleMaskFullScreen = 1ul << 14;
inline constexpr unsigned long kWindowStyleMaskFullSizeContentView = 1ul << 15;

// A headless window: a content view tree, a frame on the screens, a first responder, a key
// state, sheets and a delegate. Nothing is shown; what the window was asked to do is kept
// (its frame changes are recorded one by one), and tests play the user by sending it
// events. The frame and the content rectangle are the same rectangle. A window that is
// shown is held by the window list until it is ordered out or closed. Main thread only.
class Window : public Responder {
public:
    explicit Window(Rect contentRect = {0, 0, 480, 270},
                    unsigned long styleMask = kWindowStyleMaskTitled | kWindowStyleMaskClosable |
                                              kWindowStyleMaskMiniaturizable | kWindowStyleMaskResizable);
    void postInit() override;

    // A titled window whose content is the controller's view, sized to it, with the
    // controller's title.
    static Ref<Window> windowWithContentViewController(const Ref<ViewController>& controller);
    // The windows that exist, in the order they were made.
    static std::vector<Ref<Window>> windows();
    static Ref<Window> keyWindow();

    // Content.
    Ref<View> contentView() const { return contentView_; }
    void setContentView(const Ref<View>& view);
    Ref<ViewController> contentViewController() const { return contentViewController_; }
    // Makes the controller's view the content view and sizes the window to it, keeping the
    // window's top edge where it was.
    void setContentViewController(const Ref<ViewController>& controller);
    Ref<WindowController> windowController() const { return windowController_.lock(); }
    void setWindowController(const Ref<WindowController>& controller) { windowController_ = controller; }
    Ref<WindowDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<WindowDelegate>& delegate) { delegate_ = delegate; }

    // Frame.
    Rect frame() const { return frame_; }
    void setFrame(const Rect& frame, bool display, bool animate = false);
    void setFrameOrigin(Point origin);
    void setContentSize(Size size);
    struct FrameChange {
        Rect frame;
        bool display;
        bool animate;
    };
    // Whether the window was given its place on the screen: made with an origin other than
    // the screen's corner, or moved since (a resize that keeps its origin or its top edge
    // does not place it). A presenter chooses the place of a window that was not placed.
    bool isPlaced() const { return placed_; }
    // Every frame the window was given, in order.
    const std::vector<FrameChange>& frameChanges() const { return frameChanges_; }
    // Changes through the window's animator, made inside an animation grouping: the window
    // takes the end value at once (a frame change counts as animated) and records the change
    // with the grouping's duration.
    struct AnimatedChange {
        std::string key;  // "frame" or "alphaValue"
        Rect frame;
        double alphaValue = 0;
        double duration = 0;
    };
    void animateFrame(const Rect& frame, bool display);
    void animateAlphaValue(double alpha);
    const std::vector<AnimatedChange>& animatedChanges() const { return animatedChanges_; }
    // The smallest size the person can make the window's content; none by default.
    Size contentMinSize() const { return contentMinSize_; }
    void setContentMinSize(Size size) { contentMinSize_ = size; }
    Rect convertRectToScreen(const Rect& rect) const;
    Rect convertRectFromScreen(const Rect& rect) const;
    Point convertPointToScreen(Point point) const;
    Point convertPointFromScreen(Point point) const;
    // The screen that holds most of the window, else the main screen.
    Ref<Screen> screen() const;

    // Plain state.
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    unsigned long styleMask() const { return styleMask_; }
    void setStyleMask(unsigned long mask) { styleMask_ = mask; }
    long level() const { return level_; }
    void setLevel(long level) { level_ = level; }
    double alphaValue() const { return alphaValue_; }
    void setAlphaValue(double alpha) { alphaValue_ = alpha; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = std::move(color); }
    bool acceptsMouseMovedEvents() const { return acceptsMouseMovedEvents_; }
    void setAcceptsMouseMovedEvents(bool value) { acceptsMouseMovedEvents_ = value; }
    // The toolbar along the top of the window, above its content; none by default.
    Ref<Toolbar> toolbar() const { return toolbar_; }
    void setToolbar(const Ref<Toolbar>& toolbar) { toolbar_ = toolbar; }
    // A window that stands for a dialog the system shows in its place (an alert, a file
    // chooser): a presenter shows that dialog and makes no window of its own for it.
    bool isPresentedBySystem() const { return presentedBySystem_; }
    void setPresentedBySystem(bool value) { presentedBySystem_ = value; }

    // Showing and closing. Showing the window makes the view controllers of its content
    // appear; ordering it out or closing it makes them disappear.
    bool isVisible() const { return visible_; }
    void orderFront(const Ref<Object>& sender = nullptr);
    void orderOut(const Ref<Object>& sender = nullptr);
    void makeKeyAndOrderFront(const Ref<Object>& sender = nullptr);
    void makeKeyWindow();
    // Gives up key status with no other window of the program taking it: the window is
    // ordered out, or the person turned to another program.
    void resignKeyStatus();
    bool isKeyWindow() const;
    // Borderless windows cannot become key unless a subclass says otherwise.
    virtual bool canBecomeKeyWindow() const { return (styleMask_ & kWindowStyleMaskTitled) != 0; }
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    // Closes the window when its delegate agrees (the close button).
    void performClose(const Ref<Object>& sender = nullptr);
    // Closes the window: the will-close notice, then it is ordered out.
    virtual void close();

    // Keyboard focus. None makes the window itself the first responder.
    Ref<Responder> firstResponder() const;
    bool makeFirstResponder(const Ref<Responder>& responder);
    Ref<View> initialFirstResponder() const { return initialFirstResponder_.lock(); }
    void setInitialFirstResponder(const Ref<View>& view) { initialFirstResponder_ = view; }
    // The button that Return presses; setting it gives its cell Return as key equivalent.
    Ref<ButtonCell> defaultButtonCell() const { return defaultButtonCell_; }
    void setDefaultButtonCell(const Ref<ButtonCell>& cell);
    // The text view that edits a text field's text while the field is first responder;
    // one per window, made on first request.
    Ref<TextView> fieldEditor(bool create, const Ref<Object>& forObject);

    // Sheets.
    void beginSheet(const Ref<Window>& sheet, std::function<void(ModalResponse)> completion = nullptr);
    void endSheet(const Ref<Window>& sheet, ModalResponse returnCode = kModalResponseStop);
    Ref<Window> attachedSheet() const { return attachedSheet_; }
    Ref<Window> sheetParent() const { return sheetParent_.lock(); }
    bool isSheet() const { return sheetParent() != nullptr; }

    // Events, as the event stream delivers them: mouse presses go to the view under the
    // mouse, key presses to the key equivalents and then to the first responder, and
    // every mouse event moves the pointer across the tracking areas.
    virtual void sendEvent(const Ref<Event>& event);
    Point mouseLocationOutsideOfEventStream() const { return mouseLocation_; }
    void setMouseLocation(Point location) { mouseLocation_ = location; }

    // Cursor rectangles: a view asks for its rectangles to be made again; the window does
    // so on its next pass of the main run loop (or at once with resetCursorRects).
    void invalidateCursorRectsForView(const Ref<View>& view);
    void resetCursorRects();
    // The cursor of the topmost cursor rectangle at a point in window coordinates.
    Ref<Cursor> cursorAtPoint(Point point) const;

    // A view of the window added or removed tracking areas or cursor rectangles, or such a
    // view came, left or moved in front of its siblings: the window gathers those views again
    // at the next mouse event, which otherwise looks at them alone.
    void pointerViewsChanged() { pointerViewsStale_ = true; }

    // Posts the window-did-update notice (the platform does so after each event).
    void update();

    // Display: the areas the views asked to show anew, in window coordinates, and the views
    // whose look runs by itself (a layer's animation, a spinning indicator), as they come
    // until a presenter takes them; apart, whether views asked for display or layout since
    // the last layout and display pass of the window's views.
    void invalidateRect(const Rect& rect);
    void viewStartedAnimating(const Ref<View>& view);
    void viewAskedForPass() { damage_.asked = true; }
    struct Damage {
        std::vector<Rect> rects;
        std::vector<WeakRef<View>> animating;
        bool asked = false;
    };
    bool takeViewsAsked() { return std::exchange(damage_.asked, false); }
    Damage takeDamage() { return {std::exchange(damage_.rects, {}), std::exchange(damage_.animating, {}), false}; }

protected:
    Ref<Responder> naturalNextResponder() const override;

private:
    void setVisible(bool visible);
    void postNotice(const char* name);
    void updateTrackingAreas(const Ref<Event>& cause);
    // The views with tracking areas or cursor rectangles, back to front, that show now.
    std::vector<Ref<View>> shownPointerViews() const;
    void processCursorRects();

    Rect frame_;
    unsigned long styleMask_;
    bool placed_;
    Size contentMinSize_;
    std::vector<FrameChange> frameChanges_;
    std::vector<AnimatedChange> animatedChanges_;
    Ref<View> contentView_;
    Ref<ViewController> contentViewController_;
    WeakRef<WindowController> windowController_;
    std::weak_ptr<WindowDelegate> delegate_;
    std::string title_;
    long level_ = 0;
    double alphaValue_ = 1;
    bool opaque_ = true;
    std::optional<Color> backgroundColor_;
    Ref<Toolbar> toolbar_;
    bool acceptsMouseMovedEvents_ = false;
    bool presentedBySystem_ = false;
    bool visible_ = false;
    WeakRef<Responder> firstResponder_;
    WeakRef<View> initialFirstResponder_;
    Ref<ButtonCell> defaultButtonCell_;
    Ref<TextView> fieldEditor_;
    Ref<Window> attachedSheet_;
    WeakRef<Window> sheetParent_;
    std::function<void(ModalResponse)> sheetCompletion_;
    Point mouseLocation_;
    bool mouseLocationKnown_ = false;
    WeakRef<View> mouseDownView_;
    std::map<const TrackingArea*, std::pair<std::weak_ptr<TrackingArea>, bool>> insideAreas_;
    std::vector<WeakRef<View>> invalidCursorViews_;
    bool cursorPassScheduled_ = false;
    Damage damage_;
    mutable std::vector<WeakRef<View>> pointerViews_;
    mutable bool pointerViewsStale_ = true;
};

}  // namespace kit
