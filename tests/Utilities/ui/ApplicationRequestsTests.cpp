#include <filesystem>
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

}  // namespace
