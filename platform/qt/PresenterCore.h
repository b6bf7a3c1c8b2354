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

    void scheduleFrame();
    // The person acted on the window (moved the pointer, scrolled): its next frame repaints
    // it, and no other window on its account.
    void touch(const Window& window);
    // Something that may have changed any window: the next frame repaints them all.
    void touchAll() { touchedAll_ = true; }
    // Asks for a frame from any thread.
    void requestFrame();
    void runFrame();
    // The program's main loop: QApplication::exec until `done` holds.
    void runMainLoop(const std::function<bool()>& done);
    // A modal session's loop, with the user's input, until `ended` holds.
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
    // Clicks, keys, drops and closes anywhere in the program (windows, menus, dialogs) may
    // change any window: the frame after them repaints every window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followScreens();
    void wake();
    void deliverRunLoop();
    void armRunLoopTimer();
    void waitForEvents(std::chrono::steady_clock::time_point until, QEventLoop::ProcessEventsFlags flags);
    void syncWindows();
    void notifyGeometryObservers();

    struct Shown {
        WeakRef<Window> window;
        std::unique_ptr<WindowWidget> widget;
        bool touched = false;
        bool animated = false;  // an animation ran in the last frame: it shows its end too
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
    std::vector<QEventLoop*> waits_;
    QTimer runLoopTimer_;
    QTimer frameTimer_;
    std::chrono::steady_clock::time_point lastFrame_{};
    bool inFrame_ = false;
    bool touchedAll_ = false;
    std::map<const Window*, Shown> shown_;
    std::map<int, Observer> observers_;
    NotificationCenter::Token orderFrontObserver_ = 0;
    std::map<int, std::function<void()>> frameObservers_;
    int nextObserver_ = 1;
};

}  // namespace kit::qt
