#pragma once

#include <QRect>
#include <functional>
#include <memory>
#include <string>

#include "appkit/Rect.h"
#include "appkit/WindowServer.h"
#include "foundation/Object.h"

class QWidget;

namespace kit {
class Window;
class View;
class WebView;
class WebViewEngine;
}  // namespace kit

namespace kit::qt {

class PresenterCore;
class QtPlatformPieces;

// Shows the interface model in real windows with Qt and feeds real input back into it. The
// main thread runs Qt's event loop: the application runs QApplication::exec with the main
// run loop's actions, timers and clock wake-ups delivered through it, and each waiting pass
// runs a local QEventLoop: a modal session's takes the user's input for its window alone,
// every other wait (for an operation, a script) leaves the input queued until it is over. Every window the model orders in becomes a
// top-level widget; once per frame the model gets its layout and display pass and each
// widget repaints the areas whose views changed (none when nothing did). One presenter per process, on the main thread.
class QtPresenter : public WindowServer {
public:
    // What the program hands the presenter's platform pieces when it starts.
    struct StartOptions {
        // The application's name as people know it ("Vantora", not the program's file
        // name), which titles the alerts; none leaves their titles empty.
        std::string applicationName;
        // The browser engine the web views made while the presenter runs load in (a
        // WebView::EngineFactory); none leaves them headless.
        std::function<std::unique_ptr<WebViewEngine>(const Ref<WebView>&)> webEngine;
    };

    // Starts presenting on the calling thread, which becomes the main thread: makes the
    // QApplication from the program's arguments when none exists, hooks the main run loop
    // into Qt's loop and puts the platform pieces in place. Later calls answer the running
    // presenter (their options are not used).
    static QtPresenter& start(int& argc, char** argv, StartOptions options = {});
    // The running presenter; none before start and after stop.
    static QtPresenter* shared();
    static bool isRunning() { return shared() != nullptr; }
    // Ends presenting: gives every platform piece back to the model, closes the widgets and
    // hands the main run loop back to itself.
    static void stop();

    // Runs the application (kit::Application::run) in QApplication::exec until it stops or
    // terminates; answers the exit code. Windows the model orders
    // in (makeKeyAndOrderFront) show on their own.
    int exec();

    // The top-level widget that shows the window; made at once for a window that is
    // ordered in, none for a window that is not shown.
    QWidget* widgetForWindow(const Ref<Window>& window);
    // The window a top-level widget shows; none for other widgets.
    Ref<Window> windowForWidget(const QWidget* widget) const;
    // The view's frame in its window widget's coordinates (top-left origin, Qt's
    // device-independent pixels); an empty rectangle for a view outside a shown window.
    QRect rectInWidget(const Ref<View>& view) const;
    // A rectangle in the view's coordinates in its window widget's coordinates.
    QRect rectInWidget(const Ref<View>& view, const Rect& rect) const;
    // Calls back after each frame in which the view's rectangle in its widget or its
    // visibility changed (also when it scrolled or its window moved between widgets), so
    // that a Qt widget placed over it can follow. Answers an id for removeGeometryObserver.
    int addGeometryObserver(const Ref<View>& view, std::function<void()> changed);
    void removeGeometryObserver(int id);
    // Calls back after every frame: for what the model changes without a notice of its own
    // (a menu it closed, a status item's drawing). Answers an id for removeFrameObserver.
    int addFrameObserver(std::function<void()> framed);
    void removeFrameObserver(int id);

    // Runs a frame now: widgets made or hidden for windows ordered in or out, the layout
    // and display pass, the widgets repainted. Frames also run on their own.
    void flushFrame();
    // Paints the window as shown now into a PNG file (made with its folders; see PngFile
    // for how a file at the path is replaced); answers whether it was written.
    bool grabWindow(const Ref<Window>& window, const std::string& pngPath);

    void setNeedsFrame() override;

    // The platform pieces (field editor, drop target, status items, ...); none while they are
    // being put in place or given back.
    QtPlatformPieces* pieces() const { return pieces_.get(); }

    ~QtPresenter() override;

protected:
    void runMain(const std::function<bool()>& done) override;
    void runModal(const std::function<bool()>& ended) override;

private:
    QtPresenter();
    std::unique_ptr<PresenterCore> core_;
    std::unique_ptr<QtPlatformPieces> pieces_;
};

}  // namespace kit::qt
