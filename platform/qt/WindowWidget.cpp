#include "qt/WindowWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>

#include "appkit/ActivationToken.h"
#include "appkit/Application.h"
#include "appkit/Cursor.h"
#include "appkit/ScrollView.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "qt/FocusRingPainter.h"
#include "qt/KeyTranslator.h"
#include "qt/PresenterCore.h"
#include "qt/QtDropTarget.h"
#include "qt/QtMenuBar.h"
#include "qt/QtToolbar.h"
#include "qt/ScreenGeometry.h"
#include "qt/ViewPainter.h"

namespace kit::qt {
namespace {

Qt::WindowFlags flagsFor(const Window& window) {
    if (window.isSheet()) {
        return Qt::Sheet | Qt::Dialog;
    }
    if (!(window.styleMask() & kWindowStyleMaskTitled)) {
        return Qt::Tool | Qt::FramelessWindowHint;
    }
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (window.styleMask() & kWindowStyleMaskClosable) {
        flags |= Qt::WindowCloseButtonHint;
    }
    if (window.styleMask() & kWindowStyleMaskMiniaturizable) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (window.styleMask() & kWindowStyleMaskResizable) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

Qt::CursorShape cursorShape(const Ref<Cursor>& cursor) {
    if (cursor == Cursor::pointingHandCursor()) {
        return Qt::PointingHandCursor;
    }
    if (cursor == Cursor::IBeamCursor()) {
        return Qt::IBeamCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace

WindowWidget::WindowWidget(PresenterCore& core, const Ref<Window>& window)
    : QWidget(nullptr, flagsFor(*window)), core_(core), window_(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setWindowModality(modalityWanted());
    if (!window->canBecomeKeyWindow()) {
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    if (QtMenuBar::showsIn(*window)) {
        menuBar_ = std::make_unique<QtMenuBar>(*this);
    }
    toolbar_ = std::make_unique<QtToolbar>(*this);
}

WindowWidget::~WindowWidget() {
    for (auto* child : children()) {
        if (auto* sheet = dynamic_cast<WindowWidget*>(child)) {
            sheet->setParent(nullptr);
        }
    }
}

double WindowWidget::contentHeight() const {
    auto w = window();
    return w ? w->frame().height() + barsHeight() : height();
}

int WindowWidget::barsHeight() const { return appliedMenuBarHeight_ + appliedToolbarHeight_; }

Rect WindowWidget::frameOf(const QRect& geometry) const {
    return ScreenGeometry::frameFromScreen(geometry.adjusted(0, barsHeight(), 0, 0));
}

void WindowWidget::showFromModel() {
    auto w = window();
    if (!w) {
        return;
    }
    // Shown again, the window is painted whole, whatever changed while it was hidden.
    update();
    if (auto parent = w->sheetParent()) {
        if (auto* parentWidget = core_.widgetFor(parent)) {
            applying_ = true;
            setParent(parentWidget, flagsFor(*w));
            applying_ = false;
        }
    }
    syncFromModel();
    applying_ = true;
    setWindowModality(modalityWanted());
    show();
    applying_ = false;
    shown_ = true;
    if (w->isKeyWindow()) {
        activate();
    }
}

void WindowWidget::activate() {
    const std::string token = ActivationToken::take();
    if (!token.empty()) {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // X11: the startup notification's id, which the window carries as it activates.
            using SetStartupId = void (*)(const char*);
            auto* native = QGuiApplication::platformNativeInterface();
            if (auto set = native ? reinterpret_cast<SetStartupId>(native->nativeResourceFunctionForIntegration(
                                        QByteArrayLiteral("setstartupid")))
                                  : nullptr) {
                set(token.c_str());
            }
        } else {
            // Wayland: Qt hands this token to xdg-activation with the next activation request.
            qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
        }
    }
    activateWindow();
}

void WindowWidget::hideFromModel() {
    applying_ = true;
    hide();
    applying_ = false;
}

bool WindowWidget::syncFromModel() {
    auto w = window();
    if (!w) {
        return false;
    }
    if (w->title() != appliedTitle_) {
        appliedTitle_ = w->title();
        setWindowTitle(QString::fromStdString(appliedTitle_));
    }
    setWindowOpacity(w->alphaValue());
    // Qt takes a new modality only as the widget shows.
    if (isVisible() && windowModality() != modalityWanted()) {
        applying_ = true;
        hide();
        setWindowModality(modalityWanted());
        show();
        applying_ = false;
    }
    bool barChanged = false;
    if (menuBar_) {
        menuBar_->sync();
        barChanged = menuBar_->height() != appliedMenuBarHeight_;
        appliedMenuBarHeight_ = menuBar_->height();
    }
    toolbar_->sync(w->toolbar());
    barChanged = barChanged || toolbar_->height() != appliedToolbarHeight_;
    appliedToolbarHeight_ = toolbar_->height();
    toolbar_->setGeometry(appliedMenuBarHeight_, width());
    const bool frameChanged = w->frame() != appliedFrame_ || barChanged;
    if (frameChanged) {
        applyFrame(w->frame());
    }
    // The model made the window key: Qt activates it.
    bool key = w->isKeyWindow();
    if (key && !wasKey_ && isVisible() && !isActiveWindow()) {
        activate();
    }
    const bool keyChanged = key != wasKey_;
    wasKey_ = key;
    return frameChanged || keyChanged;
}

Qt::WindowModality WindowWidget::modalityWanted() const {
    auto w = window();
    if (w && Application::shared()->modalWindow() == w) {
        return Qt::ApplicationModal;  // the window of a modal session alone takes input
    }
    return w && w->isSheet() ? Qt::WindowModal : Qt::NonModal;
}

void WindowWidget::applyFrame(const Rect& frame) {
    const Rect previous = appliedFrame_;
    appliedFrame_ = frame;
    applying_ = true;
    QRect target = ScreenGeometry::frameToScreen(frame);
    // The bars sit above the content, which stays where the model has it.
    target.setTop(target.top() - barsHeight());
    bool moved = false;
    auto w = window();
    if (auto parent = w ? w->sheetParent() : nullptr) {
        // A sheet hangs from the top of its parent, centred.
        if (auto* parentWidget = core_.widgetFor(parent)) {
            QPoint top = parentWidget->mapToGlobal(
                QPoint((parentWidget->width() - target.width()) / 2, parentWidget->barsHeight()));
            target.moveTopLeft(top);
        }
    } else if (w && !w->isPlaced() && !shown_) {
        // A window the model has not placed opens centred on the window the person works
        // in, else on the screen.
        target.moveCenter(placementArea().center());
        moved = true;
    } else if (shown_ && frame.origin == previous.origin && frame.maxY() != previous.maxY()) {
        // A window that grows or shrinks on the screen keeps its top edge.
        target.moveTop(ScreenGeometry::frameToScreen(previous).top() - barsHeight());
        moved = true;
    }
    moved = keepOnScreen(target) || moved;
    // The model's frame is the content rectangle: Qt's geometry without the decorations.
    if (!(w && w->styleMask() & kWindowStyleMaskResizable) || (w && w->isSheet())) {
        setFixedSize(target.size());
    } else if (w) {
        setMinimumSize(int(w->contentMinSize().width), int(w->contentMinSize().height) + barsHeight());
    }
    setGeometry(target);
    if (moved && w && !w->isSheet()) {
        appliedFrame_ = frameOf(target);
        w->setFrameOrigin(appliedFrame_.origin);
    }
    applying_ = false;
}

QRect WindowWidget::placementArea() const {
    auto* active = QApplication::activeWindow();
    if (active && active != this && dynamic_cast<WindowWidget*>(active) && active->isVisible()) {
        return active->frameGeometry();
    }
    auto* screen = QGuiApplication::screenAt(QCursor::pos());
    screen = screen ? screen : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins WindowWidget::decorationMargins() const {
    auto w = window();
    if (!w || !(w->styleMask() & kWindowStyleMaskTitled)) {
        return {};
    }
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (isVisible() && outer != inner) {
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }
    // Not framed by the window manager yet: room for a title bar.
    return {0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0};
}

bool WindowWidget::keepOnScreen(QRect& target) const {
    // Every window, with its title bar and borders, stays inside the free area of its screen
    // (not under panels and docks), so that its controls can be reached; a window larger
    // than that area keeps its top left corner on it.
    auto w = window();
    if (!w || w->isSheet()) {
        return false;
    }
    auto* screen = QGuiApplication::screenAt(target.center());
    screen = screen ? screen : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry().marginsRemoved(decorationMargins()) : QRect();
    if (room.isEmpty() || room.contains(target)) {
        return false;
    }
    const QRect before = target;
    target.moveLeft(std::clamp(target.left(), room.left(), std::max(room.left(), room.right() - target.width() + 1)));
    target.moveTop(std::clamp(target.top(), room.top(), std::max(room.top(), room.bottom() - target.height() + 1)));
    return target != before;
}

void WindowWidget::repaintChanges(bool whole) {
    auto w = window();
    if (!w) {
        return;
    }
    const QRegion changed = damage_.collect(*w, contentHeight(), rect());
    if (whole) {
        update();
    } else if (!changed.isEmpty()) {
        update(changed);
    }
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    auto w = window();
    QColor background = palette().color(QPalette::Window);
    if (w && w->backgroundColor() && w->backgroundColor()->alphaComponent() > 0) {
        background = ViewPainter::color(*w->backgroundColor(), palette());
    }
    // Qt clips the painter to the area asked for; the views outside it are skipped.
    painter.fillRect(event->rect(), background);
    if (w && w->contentView()) {
        ViewPainter views(painter, *this, contentHeight());
        views.paintTree(w->contentView(), event->rect());
        FocusRingPainter::paint(painter, palette(), w);
    }
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    if (menuBar_) {
        menuBar_->setWidth(width());
    }
    toolbar_->setGeometry(appliedMenuBarHeight_, width());
    auto w = window();
    if (applying_ || !w ||
        (size().width() == int(w->frame().width()) && size().height() == int(w->frame().height()) + barsHeight())) {
        return;
    }
    // The user resized the window: the model resizes its content (autoresizing) and lays out.
    Rect frame = frameOf(geometry());
    appliedFrame_ = frame;
    w->setFrame(frame, true);
    core_.runFrame();
}

void WindowWidget::moveEvent(QMoveEvent* event) {
    auto w = window();
    if (applying_ || !w || !isWindow() || w->isSheet()) {
        return;
    }
    Rect frame = frameOf(geometry());
    if (frame.origin != w->frame().origin) {
        appliedFrame_ = Rect(frame.origin, w->frame().size);
        w->setFrameOrigin(frame.origin);
    }
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The close button asks the model, which closes the window when its delegate agrees; the
    // next frame hides the widget of a window that was ordered out.
    event->ignore();
    if (auto w = window()) {
        w->performClose();
        core_.runFrame();
    }
}

void WindowWidget::changeEvent(QEvent* event) {
    // A window back from the minimised state shows everything again: the frames while it was
    // away repainted only what changed, into a picture the screen may have dropped.
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        update();
    }
    if (event->type() == QEvent::ActivationChange) {
        auto w = window();
        if (w && isActiveWindow() && w->canBecomeKeyWindow() && !w->isKeyWindow()) {
            w->makeKeyWindow();
            core_.scheduleFrame();
        } else if (w && !isActiveWindow() && !QApplication::activeWindow() && !QApplication::activePopupWidget()) {
            // The person turned to another program: no window of ours is key any more, so a
            // panel that closes when it resigns key closes as on a click outside it.
            w->resignKeyStatus();
            core_.scheduleFrame();
        }
    }
    QWidget::changeEvent(event);
}

bool WindowWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        auto w = window();
        Ref<View> view = w && w->contentView()
                             ? w->contentView()->hitTest(ScreenGeometry::widgetPointToWindow(help->pos(), contentHeight()))
                             : nullptr;
        while (view && view->toolTip().empty()) {
            view = view->superview();
        }
        if (view) {
            QToolTip::showText(help->globalPos(), QString::fromStdString(view->toolTip()), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // Qt looks up a key's shortcut after this: the menus' items are validated first.
    if (event->type() == QEvent::ShortcutOverride && menuBar_) {
        menuBar_->validate();
    }
    // Tab belongs to the model's key view loop, not to Qt's focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void WindowWidget::sendMouse(EventType type, QPointF position, Qt::KeyboardModifiers modifiers, long clickCount,
                             double deltaX, double deltaY) {
    auto w = window();
    if (!w) {
        return;
    }
    Event::MouseFields fields;
    fields.location = ScreenGeometry::widgetPointToWindow(position, contentHeight());
    fields.modifierFlags = KeyTranslator::modifierFlags(modifiers);
    fields.clickCount = clickCount;
    fields.deltaX = deltaX;
    fields.deltaY = deltaY;
    w->setMouseLocation(fields.location);
    Application::shared()->sendEvent(Event::mouseEvent(type, w, fields));
    switch (type) {
        case EventType::MouseMoved:
        case EventType::LeftMouseDragged:
        case EventType::RightMouseDragged:
            // These come many times a second: what they changed shows at the next frame.
            core_.scheduleFrame();
            break;
        default:
            // A click or a scroll shows at once.
            core_.runFrame();
            break;
    }
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        sendMouse(EventType::RightMouseDown, event->position(), event->modifiers(), 1);
    } else if (auto [scrollView, bar] = scrollerAt(event->position());
               event->button() == Qt::LeftButton && scrollView) {
        // The scroller is drawn by the presenter and dragged here.
        draggedScroller_ = scrollView;
        draggedScrollerRect_ = bar;
        dragScroller(event->position());
    } else if (event->button() == Qt::LeftButton) {
        // Presses in quick succession at one place count up, as the model's click count does.
        bool again = leftPressTime_ != 0 && event->timestamp() - leftPressTime_ <= ulong(QApplication::doubleClickInterval()) &&
                     (event->position() - leftPressPosition_).manhattanLength() <= QApplication::startDragDistance();
        clickCount_ = again ? clickCount_ + 1 : 1;
        leftPressTime_ = event->timestamp();
        leftPressPosition_ = event->position();
        leftDown_ = true;
        sendMouse(EventType::LeftMouseDown, event->position(), event->modifiers(), clickCount_);
    }
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's own double click, when the press before it did not count as the second click.
    if (event->button() == Qt::LeftButton && !(leftDown_ && clickCount_ >= 2)) {
        clickCount_ = 2;
        leftDown_ = true;
        sendMouse(EventType::LeftMouseDown, event->position(), event->modifiers(), clickCount_);
    }
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        sendMouse(EventType::RightMouseUp, event->position(), event->modifiers(), 1);
    } else if (event->button() == Qt::LeftButton && draggedScroller_.lock()) {
        draggedScroller_.reset();
    } else if (event->button() == Qt::LeftButton) {
        leftDown_ = false;
        sendMouse(EventType::LeftMouseUp, event->position(), event->modifiers(), clickCount_);
    }
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    if (draggedScroller_.lock()) {
        dragScroller(event->position());
        return;
    }
    EventType type = event->buttons() & Qt::LeftButton    ? EventType::LeftMouseDragged
                     : event->buttons() & Qt::RightButton ? EventType::RightMouseDragged
                                                          : EventType::MouseMoved;
    sendMouse(type, event->position(), event->modifiers(), 0);
    updateCursor(event->position());
}

void WindowWidget::leaveEvent(QEvent* event) {
    // The pointer left the window: every tracking area it was in sees it leave.
    sendMouse(EventType::MouseMoved, QPointF(-1e6, -1e6), Qt::NoModifier, 0);
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    // Pixel deltas where the device gives them; a wheel notch (120) scrolls three lines.
    QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                    : QPointF(event->angleDelta()) / 120.0 * 3 * 16;
    sendMouse(EventType::ScrollWheel, event->position(), event->modifiers(), 0, delta.x(), delta.y());
    // Other content is under the pointer now: its tracking areas and cursor follow.
    sendMouse(EventType::MouseMoved, event->position(), event->modifiers(), 0);
    updateCursor(event->position());
}

void WindowWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (auto* target = QtDropTarget::shared()) {
        target->dragEnterOrMove(this, *event, true);
    }
}

void WindowWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (auto* target = QtDropTarget::shared()) {
        target->dragEnterOrMove(this, *event, false);
    }
}

void WindowWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    if (auto* target = QtDropTarget::shared()) {
        target->dragLeave(this);
    }
}

void WindowWidget::dropEvent(QDropEvent* event) {
    if (auto* target = QtDropTarget::shared()) {
        target->drop(this, *event);
    }
    // What the drop changed shows at once.
    core_.runFrame();
}

std::pair<Ref<ScrollView>, QRect> WindowWidget::scrollerAt(QPointF position) const {
    auto w = window();
    auto hit = w && w->contentView()
                   ? w->contentView()->hitTest(ScreenGeometry::widgetPointToWindow(position, contentHeight()))
                   : nullptr;
    for (auto view = hit; view; view = view->superview()) {
        auto scrollView = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scrollView || !scrollView->hasVerticalScroller() || !scrollView->documentView() ||
            scrollView->documentView()->frame().height() <= scrollView->contentView()->bounds().height()) {
            continue;
        }
        QRect area = core_.rectInWidget(scrollView);
        int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        QRect bar(area.right() - width + 1, area.top(), width, area.height());
        if (bar.contains(position.toPoint())) {
            return {scrollView, bar};
        }
    }
    return {nullptr, {}};
}

void WindowWidget::dragScroller(QPointF position) {
    auto scrollView = draggedScroller_.lock();
    if (!scrollView || draggedScrollerRect_.height() <= 0) {
        return;
    }
    Rect document = scrollView->documentView()->frame();
    Rect shown = scrollView->contentView()->bounds();
    double fraction = std::clamp((position.y() - draggedScrollerRect_.top()) / draggedScrollerRect_.height(), 0.0, 1.0);
    scrollView->scrollClipViewToPoint({shown.minX(), document.minY() + fraction * document.height() - shown.height() / 2});
    core_.runFrame();
}

void WindowWidget::updateCursor(QPointF position) {
    if (auto w = window()) {
        setCursor(cursorShape(w->cursorAtPoint(ScreenGeometry::widgetPointToWindow(position, contentHeight()))));
    }
}

void WindowWidget::sendKey(EventType type, QKeyEvent* event) {
    auto w = window();
    if (!w) {
        return;
    }
    switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock: {
            // A modifier alone changes the flags; it types nothing.
            Event::MouseFields fields;
            fields.location = w->mouseLocationOutsideOfEventStream();
            fields.modifierFlags = KeyTranslator::modifierFlags(event->modifiers());
            Application::shared()->sendEvent(Event::mouseEvent(EventType::FlagsChanged, w, fields));
            return;
        }
        default:
            break;
    }
    Application::shared()->sendEvent(Event::keyEvent(type, w, KeyTranslator::keyFields(*event)));
    core_.runFrame();
}

void WindowWidget::keyPressEvent(QKeyEvent* event) { sendKey(EventType::KeyDown, event); }

void WindowWidget::keyReleaseEvent(QKeyEvent* event) { sendKey(EventType::KeyUp, event); }

}  // namespace kit::qt
