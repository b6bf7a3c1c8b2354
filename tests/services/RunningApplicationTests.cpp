/*
 * Looks for the test process itself among the running applications, first in the full list and
 * then by executable path. The path lookup must follow symbolic links to the program but tell a
 * byte-for-byte copy apart from it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "ScopedTemporaryHome.h"
#include "services/RunningApplication.h"

namespace {

namespace fs = std::filesystem;

bool includesThisProcess(const std::vector<kit::Ref<kit::RunningApplication>>& applications) {
    return std::any_of(applications.begin(), applications.end(),
                       [](const auto& application) { return application->processIdentifier() == ::getpid(); });
}

TEST(RunningApplicationTest, ProcessesAreFoundByTheExecutableTheyRunThroughAnyLinkToIt) {
    // The kernel's link gives the real path of the running binary, which is the form the results
    // are compared with below.
    const auto executable = fs::read_symlink("/proc/self/exe");
    EXPECT_TRUE(includesThisProcess(kit::RunningApplication::runningApplications()));
    const auto running = kit::RunningApplication::runningApplicationsWithExecutablePath(executable.string());
    EXPECT_TRUE(includesThisProcess(running));
    // Other processes may run the same binary, so every match is checked, not just this one.
    for (const auto& application : running) {
        EXPECT_EQ(application->executablePath(), executable.string());
    }

    ScopedTemporaryHome home;
    const auto link = home.root() / "linked-program";
    fs::create_symlink(executable, link);
    EXPECT_TRUE(includesThisProcess(kit::RunningApplication::runningApplicationsWithExecutablePath(link.string())));

    // A copy is another program, and a path without a file runs nothing.
    const auto copy = home.root() / "copied-program";
    // The content is identical but no process was started from this file, so matching must go by
    // the file and not by what it holds.
    fs::copy_file(executable, copy);
    EXPECT_TRUE(kit::RunningApplication::runningApplicationsWithExecutablePath(copy.string()).empty());
    EXPECT_TRUE(
        kit::RunningApplication::runningApplicationsWithExecutablePath((home.root() / "none").string()).empty());
}

}  // namespace
