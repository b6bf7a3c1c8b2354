#pragma once

#include <string>

#include "appkit/ApplicationDelegate.h"
#include "foundation/Object.h"

// The launcher's application delegate. Once launched it makes sure the desktop application
// runs: when a process of this user runs the desktop application's executable it quits at
// once; otherwise it starts that executable, without arguments, and quits whether or not
// the start succeeded.
//
// "Already running" means a live process started from the very executable file (see
// kit::RunningApplication): it needs nothing from the desktop application, which is not
// part of this program, and unlike a lock file it cannot be left stale by a crash.
class AppDelegate : public kit::Object, public kit::ApplicationDelegate {
public:
    // The desktop application's executable name.
    static constexpr const char* kDesktopExecutableName = "Vantora";

    // Starts the desktop application at the place derived from the launcher's own bundle.
    AppDelegate();
    // Starts the desktop application's executable at the path (made absolute), for hosts
    // and tests that keep it elsewhere.
    explicit AppDelegate(std::string desktopExecutablePath);

    // The launcher's bundle sits three levels below the desktop application's "Contents"
    // folder (<app>/Contents/Library/LoginItems/<launcher>); the executable is
    // <app>/Contents/MacOS/Vantora.
    static std::string desktopExecutablePathForLauncherBundle(const std::string& launcherBundlePath);

    const std::string& desktopExecutablePath() const { return desktopExecutablePath_; }

    void applicationDidFinishLaunching(const kit::Notification& notification) override;
    void applicationWillTerminate(const kit::Notification& notification) override {}

private:
    const std::string desktopExecutablePath_;
};
