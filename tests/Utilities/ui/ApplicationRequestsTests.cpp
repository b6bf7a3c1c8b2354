/*
 * Checks three requests a program makes of its surroundings: delivering a notification, opening a
 * URL and finding the executable to relaunch. The fixture works on the shared notification center
 * and the shared workspace, so it clears delivered notifications on both sides of a test and
 * removes the URL opener afterwards. The relaunch test at the end uses no fixture: it spawns a
 * real process and reads the exe link in that process's /proc directory, so it depends on Linux.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "services/UserNotificationCenter.h"
#include "services/Workspace.h"
#include "Utilities/ui/NSApplication+VantoraUtils.h"
#include "Utilities/ui/VNTViewController.h"

namespace {

class ApplicationRequestsTest : public vnt::testing::ManualClockTest {
protected:
    void SetUp() override {
        vnt::testing::ManualClockTest::SetUp();
        center->setDesktopDeliveryEnabled(false);
        center->removeAllDeliveredNotifications();
    }
    void TearDown() override {
        // A test's opener captures its locals by reference, so it must be gone before another test
        // can open a URL.
        kit::Workspace::sharedWorkspace()->setURLOpener(nullptr);
        center->removeAllDeliveredNotifications();
        vnt::testing::ManualClockTest::TearDown();
    }
    kit::Ref<kit::UserNotificationCenter> center = kit::UserNotificationCenter::defaultUserNotificationCenter();
};

TEST_F(ApplicationRequestsTest, ControllerNotificationIsDeliveredAtOnceWithTheDefaultSound) {
    auto controller = kit::make<VNTViewController>();
    controller->showNotification("Upload finished", "report.pdf is on the server");
    auto delivered = center->deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]->title(), "Upload finished");
    EXPECT_EQ(delivered[0]->informativeText(), "report.pdf is on the server");
    EXPECT_EQ(delivered[0]->soundName(), kit::kUserNotificationDefaultSoundName);
}

TEST_F(ApplicationRequestsTest, OpeningAURLAnswersTheWorkspacesAnswer) {
    std::vector<std::string> opened;
    bool accepts = true;
    // The opener reads accepts through a reference, so flipping the flag changes the answer
    // without installing it again. Both calls are recorded, the refused one too, which gives 2
    // entries.
    kit::Workspace::sharedWorkspace()->setURLOpener([&](const kit::URL& url) {
        opened.push_back(url.absoluteString());
        return accepts;
    });
    auto url = kit::URL::URLWithString("https://files.example.com/d/abc");
    ASSERT_TRUE(url);
    EXPECT_TRUE(VantoraUtils::openURL(kit::Application::shared(), *url));
    accepts = false;
    EXPECT_FALSE(VantoraUtils::openURL(kit::Application::shared(), *url));
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ApplicationRequestsTest, RelaunchStartsThisProgramsOwnExecutable) {
    auto executable = VantoraUtils::relaunchExecutable();
    EXPECT_TRUE(std::filesystem::equivalent(executable, "/proc/self/exe"));
}

// A program updated while it runs: its process link names the removed file, and a relaunch
// starts the program now at its path.
TEST(RelaunchExecutable, AProgramReplacedWhileItRunsIsRelaunchedFromItsPath) {
    // The process id keeps test runs that overlap out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("relaunch-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto program = folder / "program";
    std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
    const std::string path = program.string();
    // The argument list must end with a null pointer. With 30 seconds to sleep, the child is still
    // running during the checks.
    char* arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ), 0);
    const auto link = "/proc/" + std::to_string(child) + "/exe";
    EXPECT_EQ(VantoraUtils::executableBehindLink(link), path);

    std::filesystem::remove(program);
    EXPECT_EQ(VantoraUtils::executableBehindLink(link), "") << "removed and not replaced";
    // The copy is a new file at the old path, while the child still runs the removed one, so the
    // answer has to come from the path and not from the file's identity.
    std::filesystem::copy_file("/bin/sleep", program);
    EXPECT_EQ(VantoraUtils::executableBehindLink(link), path) << "replaced";

    // Killing ends the sleep early, and waitpid collects the child so that no zombie process stays
    // behind.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
