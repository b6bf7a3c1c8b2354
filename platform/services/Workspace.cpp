#include "services/Workspace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "services/Task.h"

namespace kit {
namespace {

bool desktopSessionRuns() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

Ref<Workspace> Workspace::sharedWorkspace() {
    static auto workspace = make<Workspace>();
    return workspace;
}

bool Workspace::openWithDesktop(const URL& url) {
    if (!desktopSessionRuns()) {
        return false;
    }
    auto task = make<Task>();
    task->setExecutablePath("xdg-open");
    task->setArguments({url.absoluteString()});
    task->setTerminationHandler([](const Ref<Task>&) {});  // reaps the child
    return task->launch() == nullptr;
}

bool Workspace::openURL(const URL& url) {
    URLOpener opener;
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(url);
        opener = opener_;
    }
    return opener ? opener(url) : openWithDesktop(url);
}

std::vector<URL> Workspace::openedURLs() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

bool Workspace::activateFileViewerSelectingURLs(const std::vector<URL>& urls) {
    bool opened = false;
    for (const auto& url : urls) {
        if (url.isFileURL()) {
            opened = openURL(url.URLByDeletingLastPathComponent()) || opened;
        }
    }
    return opened;
}

void Workspace::setURLOpener(URLOpener opener) {
    std::lock_guard lock(mutex_);
    opener_ = std::move(opener);
}

Ref<Image> Workspace::iconForFileType(const std::string& extension) {
    std::string type = extension;
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::lock_guard lock(mutex_);
    auto& icon = icons_[type];
    if (!icon) {
        icon = make<Image>(Size{32, 32});
    }
    return icon;
}

}  // namespace kit
