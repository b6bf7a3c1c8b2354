#include "Utilities/ui/NSApplication+VantoraUtils.h"

#include <filesystem>
#include <system_error>

#include "services/Task.h"
#include "services/Workspace.h"

namespace VantoraUtils {

bool openURL(const kit::Ref<kit::Application>&, const kit::URL& url) {
    return kit::Workspace::sharedWorkspace()->openURL(url);
}

std::string relaunchExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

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
