/*
 * Starts a child process with posix_spawn and gathers its output and exit status on a watcher
 * thread. launch resolves the executable, prepares pipes and descriptors, spawns, and starts the
 * watcher, which runs collect and then the termination handler. collect drains the pipes, reaps
 * the child and publishes the results under mutex_, which the accessors for state and results also
 * take. Callers of waitUntilExit run the same collect, and collectMutex_ makes them queue behind
 * whoever is already collecting.
 */
#include "services/Task.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "foundation/POSIXError.h"

extern char** environ;

namespace kit {
namespace {

// Requires a regular file, because a directory usually carries execute bits as well.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // The mode bits count too: access() lets root "execute" any file.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0 &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

Task::~Task() {
    if (watcher_.joinable()) {
        // The watcher's closure owns a reference to the task, so the last one may be dropped on
        // the watcher thread itself. A thread cannot join itself, hence the detach.
        if (watcher_.get_id() == std::this_thread::get_id()) {
            watcher_.detach();
        } else {
            watcher_.join();
        }
    }
    if (outFd_ >= 0) {
        ::close(outFd_);
    }
    if (errFd_ >= 0) {
        ::close(errFd_);
    }
}

std::optional<std::string> Task::findExecutable(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    // A name with a slash skips the PATH search, as in a shell.
    if (name.find('/') != std::string::npos) {
        return isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // With PATH "/usr/bin:/bin" (13 characters) and "ls", this tries "/usr/bin/ls", moves start to
    // 9, tries "/bin/ls", then sets start to 14 and stops. Empty entries are skipped, not read as
    // the current folder.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            if (isExecutableFile(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

Ref<Error> Task::launch() {
    // Held until launch returns, so the new watcher waits at its first lock in collect until the
    // pid and descriptors are stored.
    std::lock_guard lock(mutex_);
    if (launched_) {
        return Error::make(kCocoaErrorDomain, 3072, {{kLocalizedDescriptionKey, std::string("The task was already launched.")}});
    }
    auto path = findExecutable(executable_);
    if (!path) {
        return makePOSIXError(ENOENT, "launch", executable_);
    }
    // argv[0] is the resolved path. The pointers taken below point into these strings, so
    // argvStorage must not change again before the spawn; the same holds for envStorage.
    std::vector<std::string> argvStorage{*path};
    argvStorage.insert(argvStorage.end(), arguments_.begin(), arguments_.end());
    std::vector<char*> argv;
    for (auto& a : argvStorage) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStorage;
    std::vector<char*> envp;
    char** envArray = environ;
    if (environment_) {
        for (const auto& [key, value] : *environment_) {
            envStorage.push_back(key + "=" + value);
        }
        for (auto& e : envStorage) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        envArray = envp.data();
    }

    // -1 marks an end that was never opened, so the cleanup closes only what exists when the
    // second pipe fails after the first succeeded.
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (captures_ && (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)) {
        // Saved first, since close may overwrite errno.
        int code = errno;
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return makePOSIXError(code, "launch", *path);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captures_) {
        // The pipe ends are close-on-exec, but the copies made by dup2 are not, so just
        // descriptors 1 and 2 carry them into the program.
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (!directory_.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());
    }
    // The program gets the three standard streams only: a descriptor of this process left
    // open in it (a socket to a helper process of the browser engine, say) would keep the
    // other end waiting for as long as the program runs.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    int result = ::posix_spawn(&pid, path->c_str(), &actions, nullptr, argv.data(), envArray);
    posix_spawn_file_actions_destroy(&actions);
    // This process must give up its write ends, or the reads in collect would never see end of
    // file.
    if (captures_) {
        ::close(outPipe[1]);
        ::close(errPipe[1]);
    }
    // posix_spawn returns the error code itself rather than setting errno. launched_ is still
    // false here, so a failed launch can be tried again.
    if (result != 0) {
        if (captures_) {
            ::close(outPipe[0]);
            ::close(errPipe[0]);
        }
        return makePOSIXError(result, "launch", *path);
    }
    launched_ = true;
    pid_ = pid;
    if (captures_) {
        outFd_ = outPipe[0];
        errFd_ = errPipe[0];
    }
    // Watched from the start: the output is read as it comes, so a child never blocks on a
    // full pipe, and isRunning turns false as soon as the process has ended.
    auto self = std::static_pointer_cast<Task>(shared_from_this());
    // The captured reference keeps the task alive until the process has ended and the handler has
    // returned. The handler runs after the results are stored and with neither mutex held, so it
    // can query the task.
    watcher_ = std::thread([self] {
        self->waitUntilExit();
        if (self->terminationHandler_) {
            self->terminationHandler_(self);
        }
    });
    return nullptr;
}

Ref<Task> Task::launchedTask(const std::string& executable, const std::vector<std::string>& arguments,
                             Ref<Error>* error) {
    auto task = make<Task>();
    task->setExecutablePath(executable);
    task->setArguments(arguments);
    auto failure = task->launch();
    // Written on success too, which clears an error left in the caller's variable.
    if (error) {
        *error = failure;
    }
    return failure ? nullptr : task;
}

void Task::collect() {
    // A second caller blocks here until the first has finished, then finds exited_ set and
    // returns, so the child is reaped by one caller only.
    std::lock_guard collecting(collectMutex_);
    int outFd, errFd;
    pid_t pid;
    {
        // Held just for the copies: keeping mutex_ through the blocking reads would stall
        // isRunning and terminate until the child ended.
        std::lock_guard lock(mutex_);
        if (!launched_ || exited_) {
            return;
        }
        outFd = outFd_;
        errFd = errFd_;
        pid = pid_;
    }
    // Both pipes are read together, so that a child filling one cannot block on it.
    std::string out, err;
    std::vector<pollfd> fds;
    if (outFd >= 0) {
        fds.push_back({outFd, POLLIN, 0});
    }
    if (errFd >= 0) {
        fds.push_back({errFd, POLLIN, 0});
    }
    char buffer[4096];
    // Without captured output the list is empty and control goes straight to waitpid. Otherwise
    // the loop lasts until both pipes are done, which can outlast the child if a process it
    // started still holds a write end.
    while (!fds.empty()) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (auto it = fds.begin(); it != fds.end();) {
            // A hang-up also sets revents, so the read below gets its 0 and the pipe is dropped
            // from the list.
            if (it->revents == 0) {
                ++it;
                continue;
            }
            ssize_t n = ::read(it->fd, buffer, sizeof buffer);
            if (n > 0) {
                (it->fd == outFd ? out : err).append(buffer, std::size_t(n));
                ++it;
            } else if (n < 0 && errno == EINTR) {
                ++it;
            } else {
                // End of file or a real error ends this pipe; the other one is still read.
                it = fds.erase(it);
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output, status and exited_ change under one lock, so whoever sees isRunning turn false can
    // read the complete results.
    std::lock_guard lock(mutex_);
    out_ = std::move(out);
    err_ = std::move(err);
    // Exit code 3 gives 3; an end by SIGTERM (15) gives 128 + 15 = 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : status;
    exited_ = true;
}

void Task::waitUntilExit() { collect(); }

bool Task::isRunning() const {
    std::lock_guard lock(mutex_);
    return launched_ && !exited_;
}

int Task::terminationStatus() const {
    std::lock_guard lock(mutex_);
    // Also 0 before the launch and while the process runs, so 0 means success only once the
    // process has ended.
    return status_;
}

// Sends the signal and returns without waiting. The child may handle or ignore SIGTERM; its end is
// recorded by collect.
void Task::terminate() {
    std::lock_guard lock(mutex_);
    if (launched_ && !exited_ && pid_ > 0) {
        ::kill(pid_, SIGTERM);
    }
}

std::string Task::standardOutput() const {
    std::lock_guard lock(mutex_);
    // Empty until the process has ended, because collect stores the text in one go at the end.
    return out_;
}

std::string Task::standardError() const {
    std::lock_guard lock(mutex_);
    return err_;
}

}  // namespace kit
