/*
 * Hands URLs to the workspace and restarts the program from the link the system keeps to the
 * running executable. The new process is started first, and the application terminates only after
 * that has succeeded.
 */
#include "Utilities/ui/NSApplication+VantoraUtils.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "services/Task.h"
#include "services/Workspace.h"

namespace VantoraUtils {

bool openURL(const kit::Ref<kit::Application>&, const kit::URL& url) {
    return kit::Workspace::sharedWorkspace()->openURL(url);
}

std::string executableBehindLink(const std::string& link) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(link, error).string();
    if (error) {
        return {};
    }
    // The kernel names a file removed since the process started with this suffix.
    constexpr std::string_view kRemoved = " (deleted)";
    // The full name is tried first, so an existing file whose real name ends this way is kept.
    // Otherwise "/opt/app (deleted)" becomes "/opt/app", which is answered if a file is there now.
    if (!std::filesystem::exists(target, error) && target.ends_with(kRemoved)) {
        const auto replaced = target.substr(0, target.size() - kRemoved.size());
        return std::filesystem::exists(replaced, error) ? replaced : std::string();
    }
    return target;
}

std::string relaunchExecutable() { return executableBehindLink("/proc/self/exe"); }

kit::Ref<kit::Error> relaunch(const kit::Ref<kit::Application>& application) {
    kit::Ref<kit::Error> failure;
    auto task = kit::Task::launchedTask(relaunchExecutable(), {}, &failure);
    if (!task) {
        return failure;
    }
    if (application) {
        application->terminate();
    }
    return nullptr;
}

}  // namespace VantoraUtils
