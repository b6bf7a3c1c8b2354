/*
 * Checks that device facts and mail parts reach a composed message unchanged. FakeMachine writes a
 * small system tree under the temporary home and returns a kit::DeviceInfo rooted there, so
 * UIDevice reads known values instead of the host's. The fixture puts a hook into
 * kit::SharingService that stores each message, and the tests compare what was stored with the
 * items they gave to VNTMailComposer. The hook is set through a static call, so it has to be taken
 * out again after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ScopedTemporaryHome.h"
#include "Utilities/UIDevice.h"
#include "Utilities/VNTMailComposer.h"

namespace {

namespace fs = std::filesystem;

// A machine described by files under a folder of the test's own.
class FakeMachine {
public:
    // The trailing newlines and the quotes around PRETTY_NAME are part of the input: the tests
    // expect "ACME Laptop 9" and the bare system name, so the reader has to strip both.
    explicit FakeMachine(const fs::path& root) : root_(root) {
        write("sys/class/dmi/id/sys_vendor", "ACME\n");
        write("sys/class/dmi/id/product_name", "Laptop 9\n");
        write("etc/os-release", "NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    }
    kit::DeviceInfo info() const { return kit::DeviceInfo(root_.string()); }

private:
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything reads the file.
        std::ofstream(root_ / path) << text;
    }
    fs::path root_;
};

TEST(UIDevice, DescribesTheMachineAndAlwaysNamesTheSystemMacOS) {
    ScopedTemporaryHome home;
    UIDevice device(FakeMachine(home.root()).info());
    EXPECT_EQ(device.model(), "ACME Laptop 9");
    // FakeMachine writes no file for the platform, so the expected value comes from a DeviceInfo
    // without a root.
    EXPECT_EQ(device.platform(), kit::DeviceInfo().machine());
    EXPECT_FALSE(device.platform().empty());
    EXPECT_EQ(device.systemName(), "Mac OS");
    EXPECT_EQ(device.systemVersionDescription().rfind("Debian GNU/Linux 12 (bookworm), ", 0), 0u);
    EXPECT_EQ(UIDevice::currentDevice(), UIDevice::shared());
}

// Takes the messages the compose-e-mail service is given, in place of the mail program.
class MailComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::SharingService::setComposer([this](const kit::SharingService::Message& message) {
            messages.push_back(message);
            return true;
        });
    }
    // The hook captures the fixture's this pointer and must not outlive it.
    void TearDown() override { kit::SharingService::setComposer(nullptr); }

    std::vector<kit::SharingService::Message> messages;
    ScopedTemporaryHome home;
};

TEST_F(MailComposerTest, BodyLinesWithDeviceLinesAndTheAttachmentReachTheMessageInOrder) {
    EXPECT_TRUE(VNTMailComposer::canCompose());
    UIDevice device(FakeMachine(home.root()).info());
    auto logs = kit::URL::fileURLWithPath((home.temporary() / "Logs.zip").string());

    auto composer = kit::make<VNTMailComposer>();
    composer->addBodyItem("Device: " + device.model() + " (" + device.platform() + ").");
    composer->addBodyItem("System: " + device.systemName() + " " + device.systemVersionDescription() + ".");
    composer->addBodyItem("Logs: attached.");
    composer->addAttachmentItem(logs);
    // Joining the body items with one newline puts a third newline in front of these two, hence
    // the three at the end of the expected body. The attachment between the items adds no
    // separator.
    composer->addBodyItem("\n\n");
    composer->setToRecipients({"support@vantora.example"});
    composer->setSubject("Vantora Mac OS Support (version 1.0)");
    EXPECT_EQ(composer->bodyTexts().size(), 4u);
    EXPECT_EQ(composer->attachmentsURLs(), std::vector<kit::URL>{logs});
    ASSERT_EQ(composer->items().size(), 5u);
    EXPECT_EQ(std::get<kit::URL>(composer->items()[3]), logs);

    int completions = 0;
    composer->composeAsyncWithCompletion([&] { ++completions; });
    // The completion has already run when the compose call returns, so the counter is read without
    // waiting.
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(messages.size(), 1u);
    const auto& message = messages[0];
    EXPECT_EQ(message.recipients, std::vector<std::string>{"support@vantora.example"});
    EXPECT_EQ(message.subject, "Vantora Mac OS Support (version 1.0)");
    EXPECT_EQ(message.body, "Device: ACME Laptop 9 (" + device.platform() + ").\nSystem: Mac OS " +
                                device.systemVersionDescription() + ".\nLogs: attached.\n\n\n");
    EXPECT_EQ(message.attachmentPaths, std::vector<std::string>{logs.path()});
}

TEST_F(MailComposerTest, ItemsAddedAfterComposingReachNoMessage) {
    auto composer = kit::make<VNTMailComposer>();
    composer->addBodyItem("first");
    composer->composeAsyncWithCompletion();
    composer->addBodyItem("late");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].body, "first");
}

}  // namespace
