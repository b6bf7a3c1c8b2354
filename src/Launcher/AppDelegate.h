#pragma once

#include <chrono>
#include <string>

#include "appkit/ApplicationDelegate.h"
#include "foundation/Object.h"

// The launcher's application delegate. Once launched it makes sure the desktop application
// runs and comes forward: when the desktop application's instance answers on the session
// bus it is activated; otherwise the launcher starts the desktop application's executable
// and waits until the new instance answers (or ends, or a bounded time passed), then quits.
//
// Launchers started together (at login, a double click) queue on a lock file in the user's
// runtime folder, so the first starts the desktop application and the others find it.
// Without a session bus "running" means a live process started from the very executable
// file (see kit::RunningApplication).
class AppDelegate : public kit::Object, public kit::ApplicationDelegate {
public:
    // The desktop application's executable name and its name on the session bus.
    static constexpr const char* kDesktopExecutableName = "VantoraDesktop";
    static constexpr const char* kDesktopBusName = "com.vantora.desktop";
    // The argument that keeps a started desktop application running as the user's instance.
    static constexpr const char* kKeepRunningArgument = "--keep-running";

    // Starts the desktop application found beside this program's own executable.
    AppDelegate();
    // Starts the desktop application's executable at the path (made absolute), for hosts
    // and tests that keep it elsewhere.
    explicit AppDelegate(std::string desktopExecutablePath);

    // The build and the install put the programs in one folder: the desktop application's
    // executable lies beside the launcher's.
    static std::string desktopExecutablePathBesideLauncher(const std::string& launcherExecutablePath);
    // The launchers' lock file: in $XDG_RUNTIME_DIR, else in the user's cache folder.
    static std::string lockFilePath();

    const std::string& desktopExecutablePath() const { return desktopExecutablePath_; }

    void applicationDidFinishLaunching(const kit::Notification& notification) override;
    void applicationWillTerminate(const kit::Notification& notification) override {}

    // Starts the desktop application unless it runs, and brings a running one forward when
    // asked. Answers whether its instance answers on the session bus afterwards.
    bool ensureDesktopRuns(bool activate = true) const;

private:
    const std::string desktopExecutablePath_;
};
