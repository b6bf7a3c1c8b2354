/*
 * Starts and stops the process's one presenter and forwards its work to the core. The start builds
 * the core, installs the presenter as the model's window server and then makes the platform
 * pieces; the stop undoes this in reverse. Between the two, queries, observers, frames and both
 * kinds of waiting loop go straight to the core, so they need a started presenter.
 */
#include "qt/QtPresenter.h"

#include <QApplication>

#include "appkit/Application.h"
#include "appkit/Window.h"
#include "foundation/Thread.h"
#include "qt/PresenterCore.h"
#include "qt/QtPlatformPieces.h"
#include "qt/ScreenGeometry.h"
#include "qt/WindowWidget.h"

namespace kit::qt {
namespace {

// Set before the pieces are made and cleared after they are gone, since they reach the presenter
// through shared() in both phases.
QtPresenter* running = nullptr;

}  // namespace

QtPresenter::QtPresenter() = default;

QtPresenter::~QtPresenter() = default;

QtPresenter& QtPresenter::start(int& argc, char** argv, StartOptions options) {
    if (running) {
        return *running;
    }
    Thread::markCurrentAsMain();
    if (!QApplication::instance()) {
        // Qt keeps referring to argc and argv, so both must outlive the application object.
        new QApplication(argc, argv);  // lives for the process, as Qt expects
    }
    // Windows close through the model; the application ends when the model terminates.
    QApplication::setQuitOnLastWindowClosed(false);
    ScreenGeometry::installScreens();
    running = new QtPresenter();
    running->core_ = std::make_unique<PresenterCore>();
    WindowServer::install(running);
    // The core must exist by now: the status item piece adds a frame observer in its constructor.
    // pieces_ stays null until all are made.
    running->pieces_ = std::make_unique<QtPlatformPieces>(std::move(options));
    running->setNeedsFrame();
    return *running;
}

QtPresenter* QtPresenter::shared() { return running; }

void QtPresenter::stop() {
    if (!running) {
        return;
    }
    // The pieces go first, while the core can still take their observers back.
    running->pieces_.reset();
    WindowServer::install(nullptr);
    delete running;
    running = nullptr;
}

int QtPresenter::exec() {
    Application::shared()->run();
    // The exit code is 0 however the run ended.
    return 0;
}

QWidget* QtPresenter::widgetForWindow(const Ref<Window>& window) { return core_->widgetFor(window); }

Ref<Window> QtPresenter::windowForWidget(const QWidget* widget) const { return core_->windowFor(widget); }

QRect QtPresenter::rectInWidget(const Ref<View>& view) const { return core_->rectInWidget(view); }

QRect QtPresenter::rectInWidget(const Ref<View>& view, const Rect& rect) const {
    return core_->rectInWidget(view, rect);
}

int QtPresenter::addGeometryObserver(const Ref<View>& view, std::function<void()> changed) {
    return core_->addGeometryObserver(view, std::move(changed));
}

void QtPresenter::removeGeometryObserver(int id) { core_->removeGeometryObserver(id); }

int QtPresenter::addFrameObserver(std::function<void()> framed) { return core_->addFrameObserver(std::move(framed)); }

void QtPresenter::removeFrameObserver(int id) { core_->removeFrameObserver(id); }

void QtPresenter::flushFrame() { core_->runFrame(); }

bool QtPresenter::grabWindow(const Ref<Window>& window, const std::string& pngPath) {
    return core_->grab(window, pngPath);
}

void QtPresenter::runMain(const std::function<bool()>& done) { core_->runMainLoop(done); }

void QtPresenter::runModal(const std::function<bool()>& ended) { core_->runModalSession(ended); }

void QtPresenter::setNeedsFrame() {
    if (core_) {
        core_->requestFrame();
    }
}

}  // namespace kit::qt
