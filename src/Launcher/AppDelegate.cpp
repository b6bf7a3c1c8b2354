#include "Launcher/AppDelegate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "appkit/Application.h"
#include "services/ApplicationService.h"
#include "services/RunningApplication.h"
#include "services/Task.h"

namespace {

namespace fs = std::filesystem;

// How long a launcher waits for a desktop application it started to answer.
constexpr auto kStartWait = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

std::string absolutePath(const std::string& path) {
    std::error_code code;
    const auto absolute = fs::absolute(path, code);
    return (code ? fs::path(path) : absolute).lexically_normal().string();
}

std::string ownExecutable() {
    std::error_code error;
    const auto path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

// Held from construction to destruction; a file that cannot be opened locks nothing.
class LockFile {
public:
    explicit LockFile(const std::string& path)
        : fd_(path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~LockFile() {
        if (fd_ >= 0) {
            ::close(fd_);  // releases the lock
        }
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

private:
    int fd_;
};

bool startedFrom(const std::string& executable) {
    return !kit::RunningApplication::runningApplicationsWithExecutablePath(executable).empty();
}

}  // namespace

AppDelegate::AppDelegate() : AppDelegate(desktopExecutablePathBesideLauncher(ownExecutable())) {}

AppDelegate::AppDelegate(std::string desktopExecutablePath)
    : desktopExecutablePath_(absolutePath(desktopExecutablePath)) {}

std::string AppDelegate::desktopExecutablePathBesideLauncher(const std::string& launcherExecutablePath) {
    return (fs::path(absolutePath(launcherExecutablePath)).parent_path() / kDesktopExecutableName).string();
}

std::string AppDelegate::lockFilePath() {
    const std::string name = std::string(kDesktopBusName) + ".launcher.lock";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        return (fs::path(runtime) / name).string();
    }
    fs::path cache;
    if (const char* folder = std::getenv("XDG_CACHE_HOME"); folder && folder[0] == '/') {
        cache = folder;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        cache = fs::path(home) / ".cache";
    } else {
        return {};
    }
    std::error_code error;
    fs::create_directories(cache, error);
    return (cache / name).string();
}

void AppDelegate::applicationDidFinishLaunching(const kit::Notification&) {
    ensureDesktopRuns();
    kit::Application::shared()->terminate(nullptr);
}

bool AppDelegate::ensureDesktopRuns(bool activate) const {
    const LockFile lock(lockFilePath());
    if (kit::ApplicationService::isRunning(kDesktopBusName)) {
        if (activate) {
            kit::ApplicationService::activate(kDesktopBusName, false);
        }
        return true;
    }
    // A process already started from the executable is an instance still starting: it is
    // waited for, not started again.
    kit::Ref<kit::Task> task;
    if (!startedFrom(desktopExecutablePath_)) {
        // Started from the argument vector, never through a shell; a start that fails (no
        // program at the path) is not reported: the launcher quits all the same.
        task = kit::Task::launchedTask(desktopExecutablePath_, {kKeepRunningArgument});
        if (!task) {
            return false;
        }
    }
    if (!kit::ApplicationService::sessionBusAnswers()) {
        return false;  // a live process is all there is to know
    }
    const auto alive = [&] { return task ? task->isRunning() : startedFrom(desktopExecutablePath_); };
    // The lock is held until the instance answers, so a launcher waiting for it finds the
    // instance instead of starting another.
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (alive() && std::chrono::steady_clock::now() < deadline &&
           !kit::ApplicationService::isRunning(kDesktopBusName)) {
        std::this_thread::sleep_for(kPollInterval);
    }
    return kit::ApplicationService::isRunning(kDesktopBusName);
}
