#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/Thread.h"
#include "qt/QtPresenter.h"
#include "qt/web/QtWeb.h"

// The browser engine's library leaks at exit and mixes sized deletes inside itself (so do
// libraries it loads); the sanitizers pass over exactly that. Its page processes run
// unsanitized anyway.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libudev.so\nleak:libdbus-1\nleak:libQt6DBus\n";
}
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

// The web engine's tests run on screen with Qt's offscreen platform: the engine is prepared
// before the presenter makes the application and handed to it, as the programs do. The engine
// refuses to run its sandbox as root (as CI runs), so there, and only in this test process, it
// goes without.
int main(int argc, char** argv) {
    kit::Thread::markCurrentAsMain();
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    kit::qt::QtPresenter::start(argc, argv, {.webEngine = kit::qtweb::prepareEngine()});
    const int status = RUN_ALL_TESTS();
    kit::qt::QtPresenter::stop();
    return status;
}
