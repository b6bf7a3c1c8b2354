#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "foundation/Object.h"

namespace kit {

// A program that runs in the user's session, known by its process and by the executable
// file the kernel started it from (/proc/<pid>/exe): a process cannot change that by
// renaming itself, as it can its name or its arguments.
class RunningApplication : public Object {
public:
    RunningApplication(pid_t processIdentifier, std::string executablePath)
        : processIdentifier_(processIdentifier), executablePath_(std::move(executablePath)) {}

    pid_t processIdentifier() const { return processIdentifier_; }
    // The executable's full path with links resolved; still the old path when the file was
    // replaced or removed while the program runs.
    const std::string& executablePath() const { return executablePath_; }

    // The live processes of this user (ended ones not yet collected are left out), read
    // from /proc.
    static std::vector<Ref<RunningApplication>> runningApplications();
    // Those of them started from the executable at the path (links resolved); none when
    // there is no file at the path.
    static std::vector<Ref<RunningApplication>> runningApplicationsWithExecutablePath(const std::string& path);

private:
    pid_t processIdentifier_;
    std::string executablePath_;
};

}  // namespace kit
