#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Launcher/AppDelegate.h"
#include "ScopedTemporaryHome.h"
#include "appkit/Application.h"
#include "services/RunningApplication.h"
#include "services/Task.h"

namespace {

namespace fs = std::filesystem;

// Waits, bounded, until the condition holds; answers whether it did.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A desktop application in a folder of the test's own: a copy of the stand-in program at
// <root>/Desktop.app/Contents/MacOS/Vantora, with the launcher's place inside it. Every
// stand-in still running at the end is ended.
class LauncherTest : public testing::Test {
protected:
    void SetUp() override {
        const auto macOS = desktopApp() / "Contents" / "MacOS";
        fs::create_directories(macOS);
        fs::copy_file(VNT_DESKTOP_STAND_IN, desktopExecutable());
        fs::create_directories(launcherBundle());
    }
    void TearDown() override {
        for (const auto& running : runningDesktops()) {
            const pid_t pid = running->processIdentifier();
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);  // collects the ones this process started
        }
        EXPECT_TRUE(eventually([&] { return runningDesktops().empty(); }));
        kit::Application::setShared(nullptr);
    }

    fs::path desktopApp() const { return home_.root() / "Desktop.app"; }
    fs::path desktopExecutable() const { return desktopApp() / "Contents" / "MacOS" / "Vantora"; }
    fs::path launcherBundle() const { return desktopApp() / "Contents" / "Library" / "LoginItems" / "Launcher.app"; }

    std::vector<kit::Ref<kit::RunningApplication>> runningDesktops() const {
        return kit::RunningApplication::runningApplicationsWithExecutablePath(desktopExecutable().string());
    }
    std::vector<pid_t> runningDesktopIds() const {
        std::vector<pid_t> ids;
        for (const auto& running : runningDesktops()) {
            ids.push_back(running->processIdentifier());
        }
        return ids;
    }

    // Launches a launcher as its program does, in a fresh application; answers whether it
    // quit.
    bool launch(const kit::Ref<AppDelegate>& delegate) {
        auto application = kit::make<kit::Application>();
        kit::Application::setShared(application);
        application->setDelegate(delegate);
        application->run();
        return application->isTerminated() && !application->isRunning();
    }

    ScopedTemporaryHome home_;
};

TEST_F(LauncherTest, StartsTheDesktopApplicationOnceAndNotAgainWhileItRuns) {
    const auto fromItsPlace = AppDelegate::desktopExecutablePathForLauncherBundle(launcherBundle().string());
    ASSERT_EQ(fromItsPlace, desktopExecutable().string());

    EXPECT_TRUE(launch(kit::make<AppDelegate>(fromItsPlace)));
    const auto started = runningDesktopIds();
    ASSERT_EQ(started.size(), 1u) << "exactly one start";

    EXPECT_TRUE(launch(kit::make<AppDelegate>(fromItsPlace)));
    EXPECT_EQ(runningDesktopIds(), started) << "a running desktop application is not started again";

    ::kill(started[0], SIGTERM);
    ::waitpid(started[0], nullptr, 0);
    ASSERT_TRUE(runningDesktopIds().empty());
    EXPECT_TRUE(launch(kit::make<AppDelegate>(fromItsPlace)));
    const auto restarted = runningDesktopIds();
    ASSERT_EQ(restarted.size(), 1u) << "once it has ended it is started again";
    EXPECT_NE(restarted, started);
}

TEST_F(LauncherTest, ALauncherMovedOutOfTheDesktopApplicationStartsNothingAndStillQuits) {
    const auto moved = home_.root() / "Applications" / "Tools" / "Extras" / "Launcher.app";
    fs::create_directories(moved);
    const auto delegate = kit::make<AppDelegate>(AppDelegate::desktopExecutablePathForLauncherBundle(moved.string()));
    EXPECT_EQ(delegate->desktopExecutablePath(), (home_.root() / "Applications" / "MacOS" / "Vantora").string());
    EXPECT_TRUE(launch(delegate));
    EXPECT_TRUE(runningDesktops().empty());

    EXPECT_TRUE(launch(kit::make<AppDelegate>((home_.root() / "nothing-here" / "Vantora").string())));
    EXPECT_TRUE(runningDesktops().empty());
}

TEST(LauncherPathTest, TheDesktopExecutableLiesThreeLevelsAboveTheLauncherBundle) {
    const std::string current = fs::current_path().string();
    const struct {
        std::string launcher;
        std::string expected;
    } cases[] = {
        {"/Apps/Vantora.app/Contents/Library/LoginItems/Launcher.app",
         "/Apps/Vantora.app/Contents/MacOS/Vantora"},
        {"/Apps/Vantora.app/Contents/Library/LoginItems/Launcher.app/",
         "/Apps/Vantora.app/Contents/MacOS/Vantora"},
        {"/Apps/Vantora.app/Contents/Library/./LoginItems/Launcher.app",
         "/Apps/Vantora.app/Contents/MacOS/Vantora"},
        {"Vantora.app/Contents/Library/LoginItems/Launcher.app", current + "/Vantora.app/Contents/MacOS/Vantora"},
        {"/Launcher.app", "/MacOS/Vantora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launcher);
        EXPECT_EQ(AppDelegate::desktopExecutablePathForLauncherBundle(c.launcher), c.expected);
    }
}

// The launcher program itself, run as a separate process.
class LauncherProgramTest : public LauncherTest {
protected:
    // Runs the program to its end; answers its exit status.
    static int runProgram(const std::string& program, const std::vector<std::string>& arguments) {
        kit::Ref<kit::Error> error;
        auto task = kit::Task::launchedTask(program, arguments, &error);
        EXPECT_FALSE(error) << (error ? error->localizedDescription() : "");
        if (!task) {
            return -1;
        }
        task->waitUntilExit();
        return task->terminationStatus();
    }
};

TEST_F(LauncherProgramTest, FindsTheDesktopApplicationFromItsOwnPlaceAndQuits) {
    const auto program = launcherBundle() / "VantoraLauncher";
    fs::copy_file(VNT_LAUNCHER_PROGRAM, program);
    EXPECT_EQ(runProgram(program.string(), {}), 0);
    EXPECT_EQ(runningDesktops().size(), 1u);
    EXPECT_EQ(runProgram(program.string(), {}), 0);
    EXPECT_EQ(runningDesktops().size(), 1u);
}

TEST_F(LauncherProgramTest, TakesTheDesktopApplicationFromItsArgument) {
    EXPECT_EQ(runProgram(VNT_LAUNCHER_PROGRAM, {"--desktop-application", desktopExecutable().string()}), 0);
    EXPECT_EQ(runningDesktops().size(), 1u);
    EXPECT_EQ(runProgram(VNT_LAUNCHER_PROGRAM, {"--desktop-application"}), 2);
    EXPECT_EQ(runProgram(VNT_LAUNCHER_PROGRAM, {"--verbose"}), 2);
    EXPECT_EQ(runningDesktops().size(), 1u);
}

}  // namespace
