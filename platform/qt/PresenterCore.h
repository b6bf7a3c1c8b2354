#pragma once

#include <QEventLoop>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appkit/Rect.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Object.h"

class QWidget;

namespace kit {
class Window;
class View;
}  // namespace kit

namespace kit::qt {

class WindowWidget;

// The presenter's state on the main thread: carries the main run loop on Qt's loop (the
// program runs QApplication::exec, a wait runs a local QEventLoop), keeps
// one top-level widget per shown window and runs the frames (window sync, layout and
// display pass, repaint, geometry observers).
class PresenterCore : public QObject {
public:
    PresenterCore();
    ~PresenterCore() override;

    // Asks for a frame at the screen's next refresh; asked for while a frame runs, the next
    // frame follows it.
    void scheduleFrame();
    // Asks for a frame from any thread.
    void requestFrame();
    // A frame: windows follow the model, get their layout and display pass, and repaint what
    // changed; then the geometry and frame observers run, once each.
    void runFrame();
    // The program's main loop: QApplication::exec until `done` holds.
    void runMainLoop(const std::function<bool()>& done);
    // A modal session's loop, with the user's input, until `ended` holds: one local loop,
    // which looks at `ended` each time it has dispatched what came and would wait.
    void runModalSession(const std::function<bool()>& ended);

    WindowWidget* widgetFor(const Ref<Window>& window);
    Ref<Window> windowFor(const QWidget* widget) const;
    QRect rectInWidget(const Ref<View>& view) const;
    QRect rectInWidget(const Ref<View>& view, const Rect& rect) const;
    int addGeometryObserver(const Ref<View>& view, std::function<void()> changed);
    void removeGeometryObserver(int id);
    int addFrameObserver(std::function<void()> framed);
    void removeFrameObserver(int id);
    bool grab(const Ref<Window>& window, const std::string& pngPath);

    bool event(QEvent* event) override;

private:
    void followScreens();
    void wake();
    void deliverRunLoop();
    void armRunLoopTimer();
    // A nested wait of the main run loop: returns at the deadline, at the run loop's work, or
    // once it dispatched an event (which may have changed what its caller waits for).
    void waitForEvents(std::chrono::steady_clock::time_point until);
    void syncWindows();
    void notifyGeometryObservers();

    struct Shown {
        WeakRef<Window> window;
        std::unique_ptr<WindowWidget> widget;
    };
    // A local loop that runs for the main run loop: a wait ends at the run loop's work, a
    // modal session only when it ended.
    struct Wait {
        QEventLoop* loop;
        bool modal;
    };
    struct Observer {
        WeakRef<View> view;
        std::function<void()> changed;
        QRect last;
        bool visible = false;
    };

    std::atomic<bool> wakePosted_{false};
    std::atomic<bool> framePosted_{false};
    // The main run loop's waits in progress, innermost last.
    std::vector<Wait> waits_;
    QTimer runLoopTimer_;
    QTimer frameTimer_;
    std::chrono::steady_clock::time_point lastFrame_{};
    bool inFrame_ = false;
    bool frameAgain_ = false;  // asked for while a frame ran
    std::map<const Window*, Shown> shown_;
    std::map<int, Observer> observers_;
    NotificationCenter::Token orderFrontObserver_ = 0;
    std::map<int, std::function<void()>> frameObservers_;
    int nextObserver_ = 1;
};

}  // namespace kit::qt
