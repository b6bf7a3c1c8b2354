#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Launcher/AppDelegate.h"
#include "Eventually.h"
#include "PrivateSessionBus.h"
#include "ScopedTemporaryHome.h"
#include "appkit/Application.h"
#include "services/ApplicationService.h"
#include "services/RunningApplication.h"
#include "services/Task.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// How long a test waits for what the programs it started do.
constexpr auto kPatience = std::chrono::seconds(20);

// The build's layout in a folder of the test's own: the launcher program and a stand-in of
// the desktop application side by side, with a session bus of the test's own. The stand-in
// notes each start and each activation in a log. Every stand-in still running at the end
// is ended.
class LauncherTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(programs());
        fs::copy_file(VNT_DESKTOP_STAND_IN, desktopExecutable());
        fs::copy_file(VNT_LAUNCHER_PROGRAM, launcherProgram());
        // Programs started from here inherit the variable and so find the log.
        setenv("VNT_STAND_IN_LOG", log().c_str(), 1);
    }
    void TearDown() override {
        for (const auto& running : runningDesktops()) {
            const pid_t pid = running->processIdentifier();
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);  // collects the ones this process started
        }
        EXPECT_TRUE(eventually([&] { return runningDesktops().empty(); }, kPatience));
        unsetenv("VNT_STAND_IN_LOG");
        kit::Application::setShared(nullptr);
    }

    fs::path programs() const { return home_.root() / "bin"; }
    fs::path desktopExecutable() const { return programs() / AppDelegate::kDesktopExecutableName; }
    fs::path launcherProgram() const { return programs() / "VantoraLauncher"; }
    fs::path log() const { return home_.root() / "stand-in.log"; }

    // A log that doesn't exist yet reads as no lines.
    Lines logged() const {
        Lines lines;
        std::ifstream in(log());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<kit::Ref<kit::RunningApplication>> runningDesktops() const {
        return kit::RunningApplication::runningApplicationsWithExecutablePath(desktopExecutable().string());
    }

    // Launches a launcher as its program does, in a fresh application; answers whether it
    // quit.
    bool launch(const kit::Ref<AppDelegate>& delegate) {
        auto application = kit::make<kit::Application>();
        kit::Application::setShared(application);
        // The delegate must be in place before run(), which comes back once the application has
        // quit.
        application->setDelegate(delegate);
        application->run();
        return application->isTerminated() && !application->isRunning();
    }
    // Runs a program to its end; answers its exit status.
    static int runProgram(const std::string& program, const std::vector<std::string>& arguments) {
        auto task = kit::Task::launchedTask(program, arguments);
        if (!task) {
            // Marks a program that couldn't be started, distinct from the 0 and 2 that the
            // launcher answers.
            return -1;
        }
        task->waitUntilExit();
        return task->terminationStatus();
    }

    // Declared before bus_, whose folder lies inside it: members are built in this order and
    // destroyed in reverse.
    ScopedTemporaryHome home_;
    PrivateSessionBus bus_{home_.root() / "bus"};
};

TEST(LauncherPathTest, TheDesktopApplicationLiesBesideTheLauncher) {
    const std::string current = fs::current_path().string();
    const struct {
        std::string launcher;
        std::string expected;
    } cases[] = {
        {"/usr/bin/VantoraLauncher", "/usr/bin/VantoraDesktop"},
        {"/opt/vantora/./bin/VantoraLauncher", "/opt/vantora/bin/VantoraDesktop"},
        {"build/apps/VantoraLauncher", current + "/build/apps/VantoraDesktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launcher);
        // The result is absolute and normalised: the relative build/apps/VantoraLauncher is taken
        // from the current directory, and the ./ in the second case is dropped.
        EXPECT_EQ(AppDelegate::desktopExecutablePathBesideLauncher(c.launcher), c.expected);
    }
}

TEST_F(LauncherTest, StartsTheDesktopApplicationOnceThenActivatesTheRunningOne) {
    ASSERT_TRUE(bus_.started());
    EXPECT_TRUE(launch(kit::make<AppDelegate>(desktopExecutable().string())));
    EXPECT_TRUE(kit::ApplicationService::isRunning(AppDelegate::kDesktopBusName)) << "it waited for the instance";
    ASSERT_EQ(runningDesktops().size(), 1u);

    EXPECT_TRUE(launch(kit::make<AppDelegate>(desktopExecutable().string())));
    EXPECT_TRUE(eventually([&] { return logged().size() == 2; }, kPatience));
    EXPECT_EQ(logged(), (Lines{"started", "activate"}));
    EXPECT_EQ(runningDesktops().size(), 1u) << "a running desktop application is not started again";
}

TEST_F(LauncherTest, TwoLaunchersStartedTogetherStartOneDesktopApplication) {
    ASSERT_TRUE(bus_.started());
    auto first = kit::Task::launchedTask(launcherProgram().string(), {});
    auto second = kit::Task::launchedTask(launcherProgram().string(), {});
    ASSERT_TRUE(first && second);
    first->waitUntilExit();
    second->waitUntilExit();
    EXPECT_EQ(first->terminationStatus(), 0);
    EXPECT_EQ(second->terminationStatus(), 0);
    EXPECT_EQ(logged(), (Lines{"started", "activate"})) << "the later launcher found the first one's instance";
    EXPECT_EQ(runningDesktops().size(), 1u);
}

TEST_F(LauncherTest, WithoutASessionBusARunningProcessCountsAsRunning) {
    // No bus answers at this address, so the launcher can neither look up the bus name nor
    // activate anything; it has the running process to go by.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home_.root() / "no-bus").string()).c_str(), 1);
    EXPECT_TRUE(launch(kit::make<AppDelegate>(desktopExecutable().string())));
    // Without a bus name to wait for, the launcher may quit before the process shows up; a second
    // launch made too early might not find it.
    ASSERT_TRUE(eventually([&] { return runningDesktops().size() == 1; }, kPatience));
    EXPECT_TRUE(launch(kit::make<AppDelegate>(desktopExecutable().string())));
    EXPECT_EQ(runningDesktops().size(), 1u);
    EXPECT_TRUE(eventually([&] { return !logged().empty(); }, kPatience));
    EXPECT_EQ(logged(), Lines{"started"});
}

TEST_F(LauncherTest, AMissingDesktopApplicationStartsNothingAndTheLauncherStillQuits) {
    EXPECT_TRUE(launch(kit::make<AppDelegate>((home_.root() / "nothing-here" / "VantoraDesktop").string())));
    EXPECT_TRUE(runningDesktops().empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(LauncherTest, TheProgramAnswersHelpAndRefusesAWrongCommandLine) {
    EXPECT_EQ(runProgram(launcherProgram().string(), {"--help"}), 0);
    // A wrong command line gives 2, be it an option without its value or an unknown one.
    EXPECT_EQ(runProgram(launcherProgram().string(), {"--desktop-application"}), 2);
    EXPECT_EQ(runProgram(launcherProgram().string(), {"--verbose"}), 2);
    EXPECT_TRUE(runningDesktops().empty());
}

TEST_F(LauncherTest, TheProgramTakesTheDesktopApplicationFromItsArgument) {
    const auto elsewhere = home_.root() / "elsewhere" / "Desktop";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(VNT_DESKTOP_STAND_IN, elsewhere);
    EXPECT_EQ(runProgram(launcherProgram().string(), {"--desktop-application", elsewhere.string()}), 0);
    EXPECT_EQ(kit::RunningApplication::runningApplicationsWithExecutablePath(elsewhere.string()).size(), 1u);
    for (const auto& running : kit::RunningApplication::runningApplicationsWithExecutablePath(elsewhere.string())) {
        ::kill(running->processIdentifier(), SIGTERM);
    }
    EXPECT_TRUE(eventually(
        [&] { return kit::RunningApplication::runningApplicationsWithExecutablePath(elsewhere.string()).empty(); },
        kPatience));
}

}  // namespace
