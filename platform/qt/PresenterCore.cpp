#include "qt/PresenterCore.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "appkit/ScrollView.h"
#include "appkit/TableView.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "appkit/WindowOrderFrontNotification.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "qt/PngFile.h"
#include "qt/ScreenGeometry.h"
#include "qt/WindowWidget.h"

namespace kit::qt {
namespace {

// Posted to the core when the main run loop has work; at most one is queued at a time.
const QEvent::Type kRunLoopWakeEvent = QEvent::Type(QEvent::User + 731);
// Posted to the core when a thread other than the main one asks for a frame.
const QEvent::Type kFrameRequestEvent = QEvent::Type(QEvent::User + 732);
// A frame at most this often: the screen's usual refresh.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// A wait as a Qt timer's interval, which is an int of milliseconds (24.8 days at most): a
// longer wait ends early at that bound, where the loop looks again and waits on.
int timerInterval(std::chrono::steady_clock::time_point until, std::chrono::steady_clock::time_point now) {
    if (until <= now) {
        return 0;
    }
    constexpr std::chrono::milliseconds kLongest(std::numeric_limits<int>::max());
    return until - now >= kLongest ? int(kLongest.count())
                                   : int(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
}

// Tables make the views of the rows that show now (after scrolls and resizes); a scroll view
// whose document got taller than it makes room for its scroller, and its tables lay their
// rows out again in the narrower width.
void tileTables(const Ref<View>& view) {
    if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
        table->tile();
        return;
    }
    for (const auto& subview : std::vector<Ref<View>>(view->subviews())) {
        tileTables(subview);
    }
    if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(view); scrollView && scrollView->tile()) {
        tileTables(scrollView->contentView());
    }
}

}  // namespace

PresenterCore::PresenterCore() {
    runLoopTimer_.setSingleShot(true);
    runLoopTimer_.setTimerType(Qt::PreciseTimer);
    connect(&runLoopTimer_, &QTimer::timeout, this, [this] { deliverRunLoop(); });
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { runFrame(); });
    RunLoop::main()->setEventSource(
        [this] { wake(); },
        // A wait on the main thread that is no modal session: Qt keeps every click and key
        // queued until it is over, so none reaches the model in the middle of the work that waits.
        [this](std::chrono::steady_clock::time_point until) { waitForEvents(until); });
    followScreens();
    // The model leaves the scroller's room beside what scrolls.
    ScrollView::setScrollerWidth(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The model brings a window forward; the screen follows, also for a window that already
    // showed (behind another program's) and already was key.
    orderFrontObserver_ = NotificationCenter::defaultCenter().addObserver(
        kWindowDidOrderFrontNotification, nullptr, [this](const Notification& notice) {
            auto window = std::dynamic_pointer_cast<Window>(notice.object);
            auto shown = window ? shown_.find(window.get()) : shown_.end();
            if (shown != shown_.end() && shown->second.widget && shown->second.widget->isVisible()) {
                WindowWidget* widget = shown->second.widget.get();
                // A minimised window comes back as it was before.
                if (widget->isMinimized()) {
                    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
                }
                widget->raise();
                if (window->isKeyWindow()) {
                    widget->activate();
                }
            }
        });
    deliverRunLoop();
}

void PresenterCore::followScreens() {
    // Screens plugged in, unplugged, moved or resized while running reach the model.
    auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &ScreenGeometry::installScreens);
        connect(screen, &QScreen::availableGeometryChanged, this, &ScreenGeometry::installScreens);
    };
    for (auto* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    auto* app = qGuiApp;
    connect(app, &QGuiApplication::screenAdded, this, [watch](QScreen* screen) {
        watch(screen);
        ScreenGeometry::installScreens();
    });
    // Qt may still list a screen while it tells of its removal: the model looks afterwards.
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenGeometry::installScreens, Qt::QueuedConnection);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenGeometry::installScreens);
}

PresenterCore::~PresenterCore() {
    NotificationCenter::defaultCenter().removeObserver(orderFrontObserver_);
    RunLoop::main()->setEventSource(nullptr, nullptr);
    shown_.clear();
}

void PresenterCore::wake() {
    if (!wakePosted_.exchange(true)) {
        QCoreApplication::postEvent(this, new QEvent(kRunLoopWakeEvent));
    }
}

bool PresenterCore::event(QEvent* event) {
    if (event->type() == kRunLoopWakeEvent) {
        wakePosted_ = false;
        deliverRunLoop();
        return true;
    }
    if (event->type() == kFrameRequestEvent) {
        framePosted_ = false;
        scheduleFrame();
        return true;
    }
    return QObject::event(event);
}

void PresenterCore::deliverRunLoop() {
    RunLoop::main()->drain();
    armRunLoopTimer();
    // Whatever ran may have changed what the windows show.
    scheduleFrame();
    // The innermost wait returns, so that its caller looks at what it waits for; a modal
    // session looks at its end as its loop goes idle.
    if (!waits_.empty() && !waits_.back().modal) {
        waits_.back().loop->quit();
    }
}

void PresenterCore::armRunLoopTimer() {
    auto next = RunLoop::main()->nextTimerDate();
    // With the manual clock, advancing it wakes the loop; nothing to wait for in real time.
    if (!next || Clock::isManual()) {
        runLoopTimer_.stop();
        return;
    }
    runLoopTimer_.start(timerInterval(*next, Clock::now()));
}

void PresenterCore::waitForEvents(std::chrono::steady_clock::time_point until) {
    // Qt keeps every click and key queued until the wait is over, so none reaches the model
    // in the middle of the work that waits.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timerInterval(until, std::chrono::steady_clock::now()));
    // Once the loop woke for something and dispatched it, the caller looks again.
    bool woke = false;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, [&woke] { woke = true; });
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [this, &loop, &woke] {
        if (woke && waits_.back().loop == &loop) {
            loop.quit();
        }
    });
    waits_.push_back({&loop, false});
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    waits_.pop_back();
}

void PresenterCore::runModalSession(const std::function<bool()>& ended) {
    // The session's loop takes the user's input; Qt keeps it to the session's window, which
    // shows application modal. It ends when it has nothing left to dispatch and the session
    // ended: an idle session sleeps.
    if (ended()) {
        return;
    }
    QEventLoop loop;
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
            [this, &loop, &ended] {
                if (waits_.back().loop == &loop && ended()) {
                    loop.quit();
                }
            });
    waits_.push_back({&loop, true});
    loop.exec(QEventLoop::AllEvents);
    waits_.pop_back();
}

void PresenterCore::runMainLoop(const std::function<bool()>& done) {
    // Qt's own loop runs the program; it ends when it would wait with `done` holding, and not
    // from inside a wait.
    auto idle = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                        [this, &done] {
                            if (waits_.empty() && done()) {
                                QCoreApplication::exit(0);
                            }
                        });
    wake();
    QApplication::exec();
    disconnect(idle);
}

void PresenterCore::requestFrame() {
    if (QThread::currentThread() == thread()) {
        scheduleFrame();
    } else if (!framePosted_.exchange(true)) {
        // The frame timer belongs to the main thread.
        QCoreApplication::postEvent(this, new QEvent(kFrameRequestEvent));
    }
}

void PresenterCore::scheduleFrame() {
    if (inFrame_) {
        frameAgain_ = true;
        return;
    }
    if (frameTimer_.isActive()) {
        return;
    }
    frameTimer_.start(timerInterval(lastFrame_ + kFrameInterval, std::chrono::steady_clock::now()));
}

void PresenterCore::runFrame() {
    if (inFrame_) {
        frameAgain_ = true;
        return;
    }
    inFrame_ = true;
    frameAgain_ = false;
    frameTimer_.stop();
    lastFrame_ = std::chrono::steady_clock::now();
    syncWindows();
    bool animating = false;
    for (auto& [key, shown] : shown_) {
        auto window = shown.window.lock();
        if (!window || !shown.widget->isVisible()) {
            continue;
        }
        const bool changed = shown.widget->syncFromModel();
        // The layout and display pass where views asked for one or the window changed.
        const bool asked = window->takeViewsAsked();
        if (auto content = window->contentView(); content && (changed || asked)) {
            tileTables(content);
            content->layoutSubtreeIfNeeded();
            content->displayIfNeeded();
        }
        // A new frame or key state shows everywhere in the window; else only what changed.
        shown.widget->repaintChanges(changed);
        animating = animating || shown.widget->animating();
    }
    notifyGeometryObservers();
    inFrame_ = false;
    if (animating || frameAgain_) {
        scheduleFrame();
    }
}

void PresenterCore::syncWindows() {
    for (const auto& window : Window::windows()) {
        if (window->isVisible()) {
            widgetFor(window);
        }
    }
    for (auto it = shown_.begin(); it != shown_.end();) {
        auto window = it->second.window.lock();
        if (!window) {
            it = shown_.erase(it);
            continue;
        }
        if (!window->isVisible() && it->second.widget->isVisible()) {
            it->second.widget->hideFromModel();
        }
        ++it;
    }
}

WindowWidget* PresenterCore::widgetFor(const Ref<Window>& window) {
    // Alerts and file panels show as the platform pieces' own dialogs.
    if (!window || !window->isVisible() || window->isPresentedBySystem()) {
        return nullptr;
    }
    auto& shown = shown_[window.get()];
    if (!shown.widget || shown.window.lock() != window) {
        shown.window = window;
        shown.widget = std::make_unique<WindowWidget>(*this, window);
        if (auto content = window->contentView()) {
            tileTables(content);
            content->layoutSubtreeIfNeeded();
            content->display();
        }
    }
    if (!shown.widget->isVisible()) {
        shown.widget->showFromModel();
    }
    return shown.widget.get();
}

Ref<Window> PresenterCore::windowFor(const QWidget* widget) const {
    for (const auto& [key, shown] : shown_) {
        if (shown.widget.get() == widget) {
            return shown.window.lock();
        }
    }
    return nullptr;
}

QRect PresenterCore::rectInWidget(const Ref<View>& view) const {
    return view ? rectInWidget(view, view->bounds()) : QRect();
}

QRect PresenterCore::rectInWidget(const Ref<View>& view, const Rect& rect) const {
    auto window = view ? view->window() : nullptr;
    if (!window || !window->isVisible()) {
        return {};
    }
    Rect inWindow = view->convertRectToView(rect, nullptr);
    // Mapped as the widget maps its content, below the window's menu bar when it shows one.
    auto shown = shown_.find(window.get());
    double contentHeight = shown != shown_.end() && shown->second.widget ? shown->second.widget->contentHeight()
                                                                         : window->frame().size.height;
    return ScreenGeometry::windowRectToWidget(inWindow, contentHeight).toAlignedRect();
}

int PresenterCore::addGeometryObserver(const Ref<View>& view, std::function<void()> changed) {
    int id = nextObserver_++;
    Observer observer{view, std::move(changed), rectInWidget(view), view && !view->isHiddenOrHasHiddenAncestor()};
    observers_.emplace(id, std::move(observer));
    return id;
}

void PresenterCore::removeGeometryObserver(int id) { observers_.erase(id); }

int PresenterCore::addFrameObserver(std::function<void()> framed) {
    int id = nextObserver_++;
    frameObservers_.emplace(id, std::move(framed));
    return id;
}

void PresenterCore::removeFrameObserver(int id) { frameObservers_.erase(id); }

void PresenterCore::notifyGeometryObservers() {
    std::vector<std::function<void()>> calls;
    for (auto& [id, observer] : observers_) {
        auto view = observer.view.lock();
        QRect rect = rectInWidget(view);
        bool visible = view && view->window() && view->window()->isVisible() && !view->isHiddenOrHasHiddenAncestor();
        if (rect != observer.last || visible != observer.visible) {
            observer.last = rect;
            observer.visible = visible;
            calls.push_back(observer.changed);
        }
    }
    for (const auto& [id, framed] : frameObservers_) {
        calls.push_back(framed);
    }
    // An observer may remove others or itself; each runs as it stood when the frame ended.
    for (auto& call : calls) {
        call();
    }
}

bool PresenterCore::grab(const Ref<Window>& window, const std::string& pngPath) {
    runFrame();
    auto* widget = widgetFor(window);
    if (!widget) {
        return false;
    }
    return PngFile::write(widget->grab(), pngPath);
}

}  // namespace kit::qt
