/*
 * Launches real programs and checks what reaches them and what comes back: arguments, environment,
 * working folder, inherited descriptors, output, exit status and launch errors. Most tests
 * configure a task, launch it, wait for its exit and only then read the captured output. The
 * termination test instead relies on a handler and a condition variable, because it follows a
 * process that is stopped from outside.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "services/Task.h"

using namespace kit;

namespace {

TEST(TaskTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
    const std::vector<std::string> arguments = {"a b", "$(echo hacked)", "; rm -rf /", "`id`", "*", "'quoted'", ""};
    auto task = make<Task>();
    task->setExecutablePath("printf");
    // The printf program repeats its format until the arguments run out, so each argument lands in
    // its own brackets. A split, expanded or dropped argument would change the output; the empty
    // last one must still give "[]".
    std::vector<std::string> argv{"[%s]"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    task->setArguments(argv);
    task->setCapturesOutput(true);
    ASSERT_EQ(task->launch(), nullptr);
    task->waitUntilExit();
    EXPECT_EQ(task->standardOutput(), "[a b][$(echo hacked)][; rm -rf /][`id`][*]['quoted'][]");
    EXPECT_EQ(task->terminationStatus(), 0);
    EXPECT_FALSE(task->isRunning());
}

TEST(TaskTest, ExitCodeAndErrorOutputAreKept) {
    auto task = make<Task>();
    task->setExecutablePath("/bin/sh");
    task->setArguments({"-c", "echo out; echo err >&2; exit 3"});
    task->setCapturesOutput(true);
    ASSERT_EQ(task->launch(), nullptr);
    task->waitUntilExit();
    EXPECT_EQ(task->terminationStatus(), 3);
    EXPECT_EQ(task->standardOutput(), "out\n");
    EXPECT_EQ(task->standardError(), "err\n");
}

TEST(TaskTest, TheProgramInheritsOnlyTheStandardStreams) {
    // A descriptor this process holds open without close-on-exec, as a socket to a helper
    // process may be.
    const int held = ::dup(STDIN_FILENO);
    // A value from 0 to 2 would be a standard stream, which the program is meant to inherit, and
    // the check would prove nothing.
    ASSERT_GE(held, 3);
    auto task = make<Task>();
    task->setExecutablePath("/bin/sh");
    // In the shell, $$ is its own process id, so the test looks into the descriptor table of the
    // launched program and not of this process.
    task->setArguments({"-c", "test -e /proc/$$/fd/" + std::to_string(held) + " && echo open || echo closed"});
    task->setCapturesOutput(true);
    ASSERT_EQ(task->launch(), nullptr);
    task->waitUntilExit();
    ::close(held);
    EXPECT_EQ(task->standardOutput(), "closed\n");
}

TEST(TaskTest, MissingExecutableFailsWithAPOSIXError) {
    Ref<Error> error;
    EXPECT_EQ(Task::launchedTask("no-such-program-anywhere", {}, &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), kPOSIXErrorDomain);
    EXPECT_EQ(error->code(), ENOENT);
    auto plain = std::filesystem::temp_directory_path() / ("plain-" + std::to_string(::getpid()));
    std::ofstream(plain) << "echo not a program\n";
    // The file exists but has no execute permission, so finding it by path is not enough to launch
    // it.
    std::filesystem::permissions(plain, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Task::findExecutable(plain.string()), std::nullopt);
    EXPECT_EQ(Task::launchedTask(plain.string(), {}, &error), nullptr);
    std::filesystem::remove(plain);
}

TEST(TaskTest, EnvironmentAndFolderAreTheOnesGiven) {
    auto task = make<Task>();
    task->setExecutablePath("/bin/sh");
    task->setArguments({"-c", "echo \"$ONLY:$HOME\"; pwd"});
    // The given map replaces the inherited environment instead of adding to it: HOME expands to
    // nothing and the first line is "this:".
    task->setEnvironment(std::map<std::string, std::string>{{"ONLY", "this"}});
    task->setCurrentDirectoryPath("/tmp");
    task->setCapturesOutput(true);
    ASSERT_EQ(task->launch(), nullptr);
    task->waitUntilExit();
    EXPECT_EQ(task->standardOutput(), "this:\n/tmp\n");
    EXPECT_NE(task->launch(), nullptr);  // once only
}

TEST(TaskTest, TerminationHandlerRunsWhenTheProcessEnds) {
    std::mutex mutex;
    std::condition_variable ended;
    int status = -1;
    auto task = make<Task>();
    task->setExecutablePath("sleep");
    task->setArguments({"30"});
    task->setTerminationHandler([&](const Ref<Task>& t) {
        // The handler may run on another thread, so the status is written under the lock.
        // Notifying while still holding it keeps the test from returning and destroying the
        // condition variable during the call.
        std::lock_guard lock(mutex);
        status = t->terminationStatus();
        ended.notify_all();
    });
    ASSERT_EQ(task->launch(), nullptr);
    EXPECT_TRUE(task->isRunning());
    task->terminate();
    std::unique_lock lock(mutex);
    // The predicate covers a handler that finished before this wait began. The wait blocks this
    // thread, so a handler that depended on this thread's run loop would never be called.
    ended.wait(lock, [&] { return status != -1; });
    // Death by a signal is reported as 128 plus its number, as shells do: SIGTERM is 15, giving
    // 143.
    EXPECT_EQ(status, 128 + 15);
}

}  // namespace
