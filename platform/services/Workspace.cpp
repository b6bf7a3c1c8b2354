/*
 * Records requests to open URLs and passes them to the installed opener or to xdg-open, and hands
 * out icons per file type or path. One mutex guards the record, the opener and both icon maps, and
 * it is released before an opener runs.
 */
#include "services/Workspace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "services/Task.h"

namespace kit {
namespace {

bool desktopSessionRuns() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no session.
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
    // No error means that the tool was started, not that it managed to open the URL.
    return task->launch() == nullptr;
}

bool Workspace::openURL(const URL& url) {
    URLOpener opener;
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(url);
        // The opener is copied and called outside the lock, since it may call back into the
        // workspace and the mutex is not recursive.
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
            // openURL() stands first so that an earlier success does not skip the remaining files.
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
    // A type seen for the first time gets an empty slot here, filled below; keeping it makes
    // fileTypeOfIcon() work by identity.
    auto& icon = icons_[type];
    if (!icon) {
        icon = make<Image>(Size{32, 32});
    }
    return icon;
}

std::optional<std::string> Workspace::fileTypeOfIcon(const Ref<Image>& image) const {
    std::lock_guard lock(mutex_);
    for (const auto& [type, icon] : icons_) {
        if (icon == image) {
            return type;
        }
    }
    return std::nullopt;
}

bool Workspace::setIcon(const Ref<Image>& image, const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    customIcons_[path] = image;
    return true;
}

Ref<Image> Workspace::iconForFile(const std::string& path) {
    {
        // The lock must end with this block, because iconForFileType() takes the same mutex. A
        // null custom icon falls through to the type's icon.
        std::lock_guard lock(mutex_);
        if (auto custom = customIcons_.find(path); custom != customIcons_.end() && custom->second) {
            return custom->second;
        }
    }
    const auto extension = std::filesystem::path(path).extension().string();
    // Drops the leading dot: "notes.TXT" gives ".TXT", then "TXT".
    return iconForFileType(extension.empty() ? extension : extension.substr(1));
}

}  // namespace kit
