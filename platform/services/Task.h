#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Error.h"
#include "foundation/Object.h"

namespace kit {

// A child process started from an argument vector: the executable gets the arguments as
// they are, never through a shell, so no argument can change what runs. Standard input is
// empty; standard output and error are collected when asked for, else discarded. A task is
// launched once; a background thread waits for its end from the launch on.
class Task : public Object {
public:
    ~Task() override;

    // The executable: a path, or a name looked up in PATH.
    const std::string& executablePath() const { return executable_; }
    void setExecutablePath(std::string path) { executable_ = std::move(path); }
    const std::vector<std::string>& arguments() const { return arguments_; }
    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    // The child's environment; none inherits this process's.
    const std::optional<std::map<std::string, std::string>>& environment() const { return environment_; }
    void setEnvironment(std::optional<std::map<std::string, std::string>> environment) {
        environment_ = std::move(environment);
    }
    const std::string& currentDirectoryPath() const { return directory_; }
    void setCurrentDirectoryPath(std::string path) { directory_ = std::move(path); }
    bool capturesOutput() const { return captures_; }
    void setCapturesOutput(bool value) { captures_ = value; }
    // Runs on a background thread once the process has ended.
    void setTerminationHandler(std::function<void(const Ref<Task>& task)> handler) {
        terminationHandler_ = std::move(handler);
    }

    // Starts the process; answers the failure (an executable that is not there or cannot
    // run, a task already launched), none on success.
    Ref<Error> launch();
    // A task that was started, or none with the error set.
    static Ref<Task> launchedTask(const std::string& executable, const std::vector<std::string>& arguments,
                                  Ref<Error>* error = nullptr);

    // Blocks until the process has ended (collecting its output).
    void waitUntilExit();
    bool isRunning() const;
    // The exit code, or 128 plus the signal that ended it.
    int terminationStatus() const;
    pid_t processIdentifier() const { return pid_; }
    void terminate();
    std::string standardOutput() const;
    std::string standardError() const;

    // The full path of an executable name found in PATH; a name with a slash is taken as a
    // path. None when it is not an executable file.
    static std::optional<std::string> findExecutable(const std::string& name);

private:
    void collect();

    std::string executable_;
    std::vector<std::string> arguments_;
    std::optional<std::map<std::string, std::string>> environment_;
    std::string directory_;
    bool captures_ = false;
    std::function<void(const Ref<Task>&)> terminationHandler_;

    mutable std::mutex mutex_;
    std::mutex collectMutex_;  // one collector at a time
    pid_t pid_ = -1;
    bool launched_ = false;
    bool exited_ = false;
    int status_ = 0;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::thread watcher_;
};

}  // namespace kit
