#include "qt/PresenterCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

#include "appkit/Layer.h"
#include "appkit/TableView.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "qt/ScreenGeometry.h"
#include "qt/WindowWidget.h"

namespace kit::qt {
namespace {

// Posted to the core when the main run loop has work; at most one is queued at a time.
const QEvent::Type kRunLoopWakeEvent = QEvent::Type(QEvent::User + 731);
// A frame at most this often: the screen's usual refresh.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);

// Tables make the views of the rows that show now (after scrolls and resizes).
void tileTables(const Ref<View>& view) {
    if (auto table = std::dynamic_pointer_cast<TableView>(view)) {
        table->tile();
        return;
    }
    for (const auto& subview : std::vector<Ref<View>>(view->subviews())) {
        tileTables(subview);
    }
}

bool hasRunningAnimations(const Ref<Layer>& layer) {
    if (!layer) {
        return false;
    }
    if (!layer->animationKeys().empty()) {
        return true;
    }
    for (const auto& sublayer : layer->sublayers()) {
        if (hasRunningAnimations(sublayer)) {
            return true;
        }
    }
    return false;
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
        [this] {
            if (!wakePosted_.exchange(true)) {
                QCoreApplication::postEvent(this, new QEvent(kRunLoopWakeEvent));
            }
        },
        [this](std::chrono::steady_clock::time_point until) { waitForEvents(until); });
    deliverRunLoop();
}

PresenterCore::~PresenterCore() {
    RunLoop::main()->setEventSource(nullptr, nullptr);
    shown_.clear();
}

bool PresenterCore::event(QEvent* event) {
    if (event->type() == kRunLoopWakeEvent) {
        wakePosted_ = false;
        deliverRunLoop();
        return true;
    }
    return QObject::event(event);
}

void PresenterCore::deliverRunLoop() {
    RunLoop::main()->drain();
    armRunLoopTimer();
    // Whatever ran may have changed what the windows show.
    scheduleFrame();
}

void PresenterCore::armRunLoopTimer() {
    auto next = RunLoop::main()->nextTimerDate();
    // With the manual clock, advancing it wakes the loop; nothing to wait for in real time.
    if (!next || Clock::isManual()) {
        runLoopTimer_.stop();
        return;
    }
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    runLoopTimer_.start(int(std::max<std::int64_t>(0, wait.count())));
}

void PresenterCore::waitForEvents(std::chrono::steady_clock::time_point until) {
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(int(std::max<std::int64_t>(0, wait.count())));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void PresenterCore::scheduleFrame() {
    if (frameTimer_.isActive() || inFrame_) {
        return;
    }
    auto since = std::chrono::steady_clock::now() - lastFrame_;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kFrameInterval - since);
    frameTimer_.start(int(std::max<std::int64_t>(0, wait.count())));
}

void PresenterCore::runFrame() {
    if (inFrame_) {
        return;
    }
    inFrame_ = true;
    frameTimer_.stop();
    lastFrame_ = std::chrono::steady_clock::now();
    syncWindows();
    bool animating = false;
    for (auto& [key, shown] : shown_) {
        auto window = shown.window.lock();
        if (!window || !shown.widget->isVisible()) {
            continue;
        }
        if (auto content = window->contentView()) {
            tileTables(content);
            content->layoutSubtreeIfNeeded();
            content->displayIfNeeded();
            animating = animating || hasRunningAnimations(content->layer());
        }
        shown.widget->syncFromModel();
        shown.widget->update();
    }
    notifyGeometryObservers();
    inFrame_ = false;
    if (animating) {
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
    QFileInfo info(QString::fromStdString(pngPath));
    QDir().mkpath(info.absolutePath());
    return widget->grab().save(info.absoluteFilePath(), "PNG");
}

}  // namespace kit::qt
