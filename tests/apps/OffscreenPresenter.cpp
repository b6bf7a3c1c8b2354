#include "OffscreenPresenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "HostSupport/OnScreenStart.h"
#include "foundation/RunLoop.h"

// Qt, fontconfig and glib keep caches for the whole process on purpose; only their frames
// are excused from the leak check.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6Core\nleak:libQt6Gui\nleak:libQt6Widgets\nleak:libfontconfig\nleak:libglib-2.0\n"
           "leak:libgobject-2.0\nleak:libqoffscreen\nleak:libdbus-1\nleak:libQt6DBus\n";
}

kit::qt::QtPresenter& OffscreenPresenter::start() {
    if (auto* running = kit::qt::QtPresenter::shared()) {
        return *running;
    }
    // No display is needed: Qt draws into memory. Only this process: the programs that
    // other tests start must not take the platform for a display.
    const bool platformGiven = std::getenv("QT_QPA_PLATFORM") != nullptr;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_apps";
    static char* argv[] = {name, nullptr};
    auto& presenter = OnScreenStart::start(argc, argv);
    if (!platformGiven) {
        unsetenv("QT_QPA_PLATFORM");
    }
    return presenter;
}

bool OffscreenPresenter::pumpUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 20000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        kit::RunLoop::main()->drain();
    }
    return true;
}
