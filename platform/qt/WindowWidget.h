#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>

#include "appkit/Event.h"
#include "appkit/Rect.h"
#include "foundation/Object.h"
#include "qt/ViewDamage.h"

namespace kit {
class Window;
class ScrollView;
}

namespace kit::qt {

class PresenterCore;
class QtMenuBar;
class QtToolbar;

// The top-level widget of one shown window: it takes the window's title, frame and kind,
// paints the window's views and turns Qt's input into the model's events. The user's
// moves, resizes, activation and close button go through the model (the close button asks
// the window's delegate through performClose).
class WindowWidget : public QWidget {
public:
    WindowWidget(PresenterCore& core, const Ref<Window>& window);
    // The widgets of sheets are children of their parent's widget but owned by the core.
    ~WindowWidget() override;

    Ref<Window> window() const { return window_.lock(); }
    void showFromModel();
    void hideFromModel();
    // Activates the window; with the desktop's token of the request that asked for it (see
    // kit::ActivationToken), the window manager lets it take the focus from the program the
    // person works in.
    void activate();
    // Takes what the model changed since the last frame: title, frame, activation, the
    // application's menu. Answers whether the frame or the key state changed, which the
    // window's views show.
    bool syncFromModel();
    // Repaints what changed in the window since it was last painted; all of it when whole.
    void repaintChanges(bool whole);
    // Whether something in the window moves by itself (a running animation, a spinning
    // indicator), so that frames should come at the screen's refresh.
    bool animating() const { return damage_.animating(); }
    // The height of the menu bar and the toolbar above the window's content; 0 without them.
    int barsHeight() const;
    // The height of the window's content with the bars above it: the window's y runs up
    // from the widget's bottom edge.
    double contentHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Drags from this and other programs go to the presenter's drop target.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override { return false; }
    bool event(QEvent* event) override;

private:
    // Application modal while the window's modal session runs, window modal for a sheet.
    Qt::WindowModality modalityWanted() const;
    void applyFrame(const Rect& frame);
    // The model's frame of a geometry of the widget: its content, below the bars.
    Rect frameOf(const QRect& geometry) const;
    // Moves the target geometry of a window that is no sheet onto the free area of its
    // screen; answers whether it moved.
    bool keepOnScreen(QRect& target) const;
    // Where a window the model has not placed is centred: the active window of the program,
    // else the free area of the screen under the pointer.
    QRect placementArea() const;
    // The window manager's title bar and borders around the widget.
    QMargins decorationMargins() const;
    void sendMouse(EventType type, QPointF position, Qt::KeyboardModifiers modifiers, long clickCount,
                   double deltaX = 0, double deltaY = 0);
    void sendKey(EventType type, QKeyEvent* event);
    void updateCursor(QPointF position);
    // The scroll view whose vertical scroller is under the point, with the scroller's
    // rectangle; none elsewhere.
    std::pair<Ref<ScrollView>, QRect> scrollerAt(QPointF position) const;
    // Scrolls so that the scroller's thumb is centred at the point.
    void dragScroller(QPointF position);

    PresenterCore& core_;
    WeakRef<Window> window_;
    Rect appliedFrame_;      // the model's frame as last given to Qt
    std::string appliedTitle_;
    bool applying_ = false;  // Qt's echo of a change from the model is not sent back
    bool shown_ = false;     // shown once: the window has its place on the screen
    long clickCount_ = 1;
    ulong leftPressTime_ = 0;
    QPointF leftPressPosition_;
    bool leftDown_ = false;
    WeakRef<ScrollView> draggedScroller_;
    QRect draggedScrollerRect_;
    bool wasKey_ = false;
    ViewDamage damage_;
    // The application's menu, for windows that show it.
    std::unique_ptr<QtMenuBar> menuBar_;
    int appliedMenuBarHeight_ = 0;
    std::unique_ptr<QtToolbar> toolbar_;
    int appliedToolbarHeight_ = 0;
};

}  // namespace kit::qt
