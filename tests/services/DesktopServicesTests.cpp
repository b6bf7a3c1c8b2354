#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/utsname.h>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "services/DeviceInfo.h"
#include "services/SharingService.h"
#include "services/Sound.h"
#include "services/UserNotificationCenter.h"
#include "services/Workspace.h"

using namespace kit;

namespace {

namespace fs = std::filesystem;

TEST(WorkspaceTest, EveryOpenIsRecordedAndGoesToTheOpener) {
    auto workspace = make<Workspace>();
    std::vector<std::string> opened;
    workspace->setURLOpener([&](const URL& url) {
        opened.push_back(url.absoluteString());
        // Accepting https alone lets the test see that openURL() passes on the opener's answer,
        // and that a refused address is recorded all the same.
        return url.scheme() == "https";
    });
    auto web = *URL::URLWithString("https://files.example.com/l/abc");
    auto other = *URL::URLWithString("ftp://example.com/");
    EXPECT_TRUE(workspace->openURL(web));
    EXPECT_FALSE(workspace->openURL(other));
    EXPECT_EQ(workspace->openedURLs(), (std::vector<URL>{web, other}));
    EXPECT_EQ(opened.size(), 2u);
    // Showing a file means opening the folder that holds it, so /tmp/x/report.pdf is recorded as
    // /tmp/x. The result is false because the opener turns down the file scheme.
    EXPECT_TRUE(workspace->activateFileViewerSelectingURLs({URL::fileURLWithPath("/tmp/x/report.pdf")}) == false);
    EXPECT_EQ(workspace->openedURLs().back().path(), "/tmp/x");
}

TEST(WorkspaceTest, IconsAreSharedPerTypeWhateverTheCase) {
    auto workspace = make<Workspace>();
    EXPECT_EQ(workspace->iconForFileType("DOCX"), workspace->iconForFileType("docx"));
    // Without this check, one icon handed out for everything would pass the line above.
    EXPECT_NE(workspace->iconForFileType("pdf"), workspace->iconForFileType("docx"));
}

class SharingServiceTest : public ::testing::Test {
protected:
    // The composer outlives the test unless it is taken out, and the one set below refers to a
    // local vector.
    void TearDown() override { SharingService::setComposer(nullptr); }
};

TEST_F(SharingServiceTest, ComposerGetsRecipientsSubjectBodyAndAttachmentsInOrder) {
    std::vector<SharingService::Message> composed;
    SharingService::setComposer([&](const SharingService::Message& m) {
        composed.push_back(m);
        return true;
    });
    auto service = SharingService::sharingServiceNamed(kSharingServiceNameComposeEmail);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(SharingService::sharingServiceNamed("com.example.other"), nullptr);
    service->setRecipients({"support@example.com"});
    service->setSubject("Vantora Mac OS Support (version 1.0)");
    EXPECT_TRUE(service->performWithItems(
        {std::string("Device: x."), std::string("System: y."), URL::fileURLWithPath("/tmp/Logs.zip"), std::string("\n\n")}));
    ASSERT_EQ(composed.size(), 1u);
    // The texts are joined with a line feed, and the attachment between them adds none. "Device:
    // x.", "System: y." and the item of two line feeds therefore end in three: one from joining
    // and two of its own.
    EXPECT_EQ(composed[0].body, "Device: x.\nSystem: y.\n\n\n");
    EXPECT_EQ(composed[0].attachmentPaths, std::vector<std::string>{"/tmp/Logs.zip"});
    // An address on the web is neither text nor a file to attach, so the whole request is refused.
    EXPECT_FALSE(service->performWithItems({*URL::URLWithString("https://example.com/")}));
}

TEST_F(SharingServiceTest, RecipientsThatAreNotPlainAddressesAreRefused) {
    // The subject may begin with dashes because it follows --subject as that option's value. A
    // recipient stands on its own at the end, where a leading dash would make it look like an
    // option.
    SharingService::Message message{{"a@example.com"}, "--subject-like", "body", {"/tmp/f"}};
    auto arguments = SharingService::xdgEmailArguments(message);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(*arguments, (std::vector<std::string>{"--subject", "--subject-like", "--body", "body", "--attach",
                                                    "/tmp/f", "a@example.com"}));
    // The cases are a leading dash, the ? and & that would add header fields to a mail address, a
    // space, a missing @, a comma that makes two recipients, and a doubled @.
    for (const char* bad : {"-x@example.com", "a@example.com?bcc=evil@example.com", "a@b&cc=c@d", "two words@x",
                            "no-at-sign", "a@b,c@d", "a@@b"}) {
        message.recipients = {bad};
        EXPECT_FALSE(SharingService::xdgEmailArguments(message)) << bad;
    }
    // The good recipient is put back so that the relative path is the only thing left to refuse.
    message.recipients = {"a@example.com"};
    message.attachmentPaths = {"relative/path"};
    EXPECT_FALSE(SharingService::xdgEmailArguments(message));
}

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the test's notices off the desktop of whoever runs it. The list of played sounds
        // is static, so sounds from an earlier test would otherwise be counted here.
        center->setDesktopDeliveryEnabled(false);
        Sound::clearPlayedSounds();
    }
    Ref<UserNotificationCenter> center = make<UserNotificationCenter>();
};

TEST_F(NotificationTest, DeliveredNoticesAreKeptAndPlayTheirSound) {
    struct Delegate : UserNotificationCenterDelegate {
        std::vector<std::string> log;
        bool userNotificationCenterShouldPresentNotification(const Ref<UserNotificationCenter>&,
                                                             const Ref<UserNotification>& n) override {
            // Refusing "quiet" stops its presentation and its sound, but not its delivery.
            return n->title() != "quiet";
        }
        void userNotificationCenterDidDeliverNotification(const Ref<UserNotificationCenter>&,
                                                          const Ref<UserNotification>& n) override {
            log.push_back("delivered " + n->title());
        }
        void userNotificationCenterDidActivateNotification(const Ref<UserNotificationCenter>&,
                                                           const Ref<UserNotification>& n) override {
            log.push_back("clicked " + n->title());
        }
    };
    auto delegate = std::make_shared<Delegate>();
    center->setDelegate(delegate);
    auto shown = make<UserNotification>();
    shown->setTitle("Upload finished");
    shown->setInformativeText("report.pdf");
    shown->setSoundName(std::string(kUserNotificationDefaultSoundName));
    auto quiet = make<UserNotification>();
    quiet->setTitle("quiet");
    quiet->setSoundName(std::string(kUserNotificationDefaultSoundName));
    center->deliverNotification(shown);
    center->deliverNotification(quiet);
    center->userActivate(shown);

    EXPECT_EQ(center->deliveredNotifications(), (std::vector<Ref<UserNotification>>{shown, quiet}));
    EXPECT_TRUE(shown->isPresented());
    EXPECT_FALSE(quiet->isPresented());
    // Both notices name the default sound, yet it was played once, for the notice that was
    // presented.
    EXPECT_EQ(Sound::playedSounds(), std::vector<std::string>{kUserNotificationDefaultSoundName});
    EXPECT_EQ(delegate->log,
              (std::vector<std::string>{"delivered Upload finished", "delivered quiet", "clicked Upload finished"}));
    center->removeAllDeliveredNotifications();
    EXPECT_TRUE(center->deliveredNotifications().empty());
}

TEST_F(NotificationTest, ScheduledNoticeIsDeliveredAtItsDate) {
    // Time has to be manual before the notice is scheduled, so that its wait is driven by the
    // advances below.
    Clock::setManual(true);
    auto later = make<UserNotification>();
    later->setDeliveryDate(std::chrono::system_clock::now() + std::chrono::seconds(60));
    center->scheduleNotification(later);
    EXPECT_EQ(center->scheduledNotifications().size(), 1u);
    Clock::advance(secondsF(30));
    RunLoop::current()->drain();
    EXPECT_TRUE(center->deliveredNotifications().empty());
    // 30 and 31 seconds make 61, just past the 60 that were asked for; after the first 30 the
    // notice must still be waiting.
    Clock::advance(secondsF(31));
    RunLoop::current()->drain();
    // The clock is shared, so later tests need real time back.
    Clock::setManual(false);
    EXPECT_EQ(center->deliveredNotifications(), std::vector<Ref<UserNotification>>{later});
    EXPECT_TRUE(center->scheduledNotifications().empty());
}

TEST(DeviceInfoTest, ModelFromTheFirmwareTablesAndSystemFromOsRelease) {
    // Stands in for the root of the file system, so the expected model does not depend on the
    // machine running the test.
    fs::path root = fs::temp_directory_path() / ("device-" + std::to_string(::getpid()));
    fs::create_directories(root / "sys/class/dmi/id");
    fs::create_directories(root / "etc");
    std::ofstream(root / "sys/class/dmi/id/sys_vendor") << "LENOVO\n";
    std::ofstream(root / "sys/class/dmi/id/product_name") << "20XWCTO1WW\n";
    std::ofstream(root / "etc/os-release") << "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
    DeviceInfo device(root.string());
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);

    EXPECT_EQ(device.model(), "LENOVO 20XWCTO1WW");
    EXPECT_EQ(device.systemValue("hw.model"), "LENOVO 20XWCTO1WW");
    // The machine type and the kernel release come from the running system and not from the file
    // tree, so they are compared with uname.
    EXPECT_EQ(device.systemValue("hw.machine"), std::string(names.machine));
    EXPECT_EQ(device.operatingSystemVersionString(),
              std::string("Debian GNU/Linux 12 (bookworm), Linux ") + names.release);
    EXPECT_EQ(device.systemValue("hw.unknown"), std::nullopt);

    // The same object must give the new answer, so the files are read again and not remembered.
    // With the vendor gone and the product name just a maker's filler text, nothing usable is left
    // and the model is "Unknown".
    std::ofstream(root / "sys/class/dmi/id/product_name") << "To be filled by O.E.M.\n";
    fs::remove(root / "sys/class/dmi/id/sys_vendor");
    EXPECT_EQ(device.model(), "Unknown");
    fs::remove_all(root);
}

}  // namespace
