#include "Launcher/AppDelegate.h"

#include <filesystem>

#include "appkit/Application.h"
#include "foundation/Bundle.h"
#include "services/RunningApplication.h"
#include "services/Task.h"

namespace {

namespace fs = std::filesystem;

std::string absolutePath(const std::string& path) {
    std::error_code code;
    const auto absolute = fs::absolute(path, code);
    return (code ? fs::path(path) : absolute).lexically_normal().string();
}

}  // namespace

AppDelegate::AppDelegate()
    : AppDelegate(desktopExecutablePathForLauncherBundle(kit::Bundle::mainBundle()->bundlePath())) {}

AppDelegate::AppDelegate(std::string desktopExecutablePath)
    : desktopExecutablePath_(absolutePath(desktopExecutablePath)) {}

std::string AppDelegate::desktopExecutablePathForLauncherBundle(const std::string& launcherBundlePath) {
    fs::path contents = fs::path(absolutePath(launcherBundlePath));
    if (!contents.has_filename()) {
        contents = contents.parent_path();  // a trailing "/" names no further level
    }
    for (int level = 0; level < 3; ++level) {
        contents = contents.parent_path();
    }
    return (contents / "MacOS" / kDesktopExecutableName).string();
}

void AppDelegate::applicationDidFinishLaunching(const kit::Notification&) {
    if (kit::RunningApplication::runningApplicationsWithExecutablePath(desktopExecutablePath_).empty()) {
        // Started from the argument vector, never through a shell; a start that fails (no
        // program at the path) is not reported: the launcher quits all the same.
        kit::Task::launchedTask(desktopExecutablePath_, {});
    }
    kit::Application::shared()->terminate(nullptr);
}
