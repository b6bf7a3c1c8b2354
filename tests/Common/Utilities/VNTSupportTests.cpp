/*
 * Checks the support e-mail by replacing the compose service with a recorder and reading the
 * message it receives. The version comes from an information file written into a temporary bundle,
 * and the logs from a file written into the temporary home, so the whole body can be predicted.
 * The cases are no logs wanted, logs zipped, no logs folder, and an archive that cannot be
 * created. The composer and the main bundle are process-wide and are put back after each test. A
 * last test covers the icon lookup by file extension.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/Utilities/NSURL+Path.h"
#include "Common/Utilities/VNTSupport.h"
#include "Common/Utilities/VNTThumbnails.h"
#include "ScopedTemporaryHome.h"
#include "Utilities/UIDevice.h"
#include "foundation/Bundle.h"
#include "services/SharingService.h"

namespace {

namespace fs = std::filesystem;

// A fresh home, the program's version in the main bundle, and the compose-e-mail service
// replaced by a recorder of the messages it is given.
class SupportMailTest : public testing::Test {
protected:
    void SetUp() override {
        // The recorder captures this, so TearDown must remove it before the fixture is gone.
        kit::SharingService::setComposer([this](const kit::SharingService::Message& message) {
            messages_.push_back(message);
            return true;
        });
        const auto main = kit::Bundle::mainBundle();
        // Both values are read before the main bundle is reconfigured below, because afterwards
        // the original path could no longer be restored.
        savedBundlePath_ = main->bundlePath();
        savedIdentifier_ = main->bundleIdentifier().value_or("");
        const auto bundle = home_.root() / "bundle";
        fs::create_directories(bundle);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the bundle is configured. The identifier stays the same, and only the
        // folder changes.
        std::ofstream(bundle / "Info.json") << R"({"CFBundleShortVersionString": "2.4.1", "CFBundleVersion": "241"})";
        kit::Bundle::configureMainBundle(bundle.string(), savedIdentifier_);
    }
    void TearDown() override {
        kit::Bundle::configureMainBundle(savedBundlePath_, savedIdentifier_);
        kit::SharingService::setComposer(nullptr);
    }

    // The one message the service was given.
    kit::SharingService::Message contact(bool includeLogs) {
        // The counter is checked straight after the call, so the completion must have run exactly
        // once by the time the call returns.
        int completions = 0;
        kit::make<VNTSupport>()->contactAsyncIncludingLogs(includeLogs, [&] { ++completions; });
        EXPECT_EQ(completions, 1);
        // Messages are not cleared, so this helper can be used once in a test. These expectations
        // do not stop the test, which is why the return below guards against an empty list.
        EXPECT_EQ(messages_.size(), 1u);
        return messages_.empty() ? kit::SharingService::Message{} : messages_.back();
    }
    static std::string descriptionLines() {
        const auto device = UIDevice::currentDevice();
        return "Device: " + device->model() + " (" + device->platform() + ").\n" + "System: " + device->systemName() +
               " " + device->systemVersionDescription() + ".\n" + "Application version: 2.4.1 (241).\n";
    }
    // Returns nothing because a fatal assertion needs a void function; if it fails, it leaves only
    // this helper and not the test that called it.
    static void writeLogFile() {
        const auto logs = Path::applicationLogsSharedDirectory();
        ASSERT_TRUE(logs);
        fs::create_directories(logs->path());
        std::ofstream(fs::path(logs->path()) / "vantora.log") << "a line of the log\n";
    }

    ScopedTemporaryHome home_;
    std::vector<kit::SharingService::Message> messages_;
    std::string savedBundlePath_;
    std::string savedIdentifier_;
};

TEST_F(SupportMailTest, WithoutLogsTheBodyDescribesMachineSystemAndVersionAndNothingIsAttached) {
    EXPECT_TRUE(VNTSupport::canContact());
    // The log exists here, so the missing attachment is due to the choice not to include logs and
    // not to a lack of them.
    writeLogFile();
    const auto message = contact(false);
    EXPECT_EQ(message.recipients, std::vector<std::string>{VNTSupport::kSupportAddress});
    EXPECT_EQ(message.subject, "Vantora Mac OS Support (version 2.4.1)");
    EXPECT_EQ(message.body, descriptionLines() + "\n\n");
    EXPECT_TRUE(message.attachmentPaths.empty());
}

TEST_F(SupportMailTest, WithLogsTheZippedLogsFolderIsAttached) {
    writeLogFile();
    const auto message = contact(true);
    EXPECT_EQ(message.body, descriptionLines() + "Logs: attached.\n\n\n");
    ASSERT_EQ(message.attachmentPaths.size(), 1u);
    const fs::path archive = message.attachmentPaths[0];
    EXPECT_EQ(archive.filename(), "Logs.zip");
    std::ifstream file(archive, std::ios::binary);
    // Zip archives begin with the letters PK, so two bytes tell a real archive from an empty or
    // plain file that merely has the right name.
    std::string signature(2, '\0');
    file.read(signature.data(), 2);
    EXPECT_EQ(signature, "PK") << "a zip archive";
}

TEST_F(SupportMailTest, LogsThatCannotBeZippedAreNeitherClaimedNorAttached) {
    // No logs folder at all: the log answers neither an archive nor an error.
    const auto message = contact(true);
    EXPECT_EQ(message.body, descriptionLines() + "Logs: preparing failed.\n\n\n");
    EXPECT_TRUE(message.attachmentPaths.empty());
}

TEST_F(SupportMailTest, AZipErrorIsDescribedInTheBody) {
    writeLogFile();
    // A temporary folder that cannot be made: its parent is a plain file.
    const auto blocker = home_.root() / "not-a-folder";
    std::ofstream(blocker) << "x";
    // A folder cannot be created beneath a plain file, so making the archive's folder fails even
    // when the tests run as a privileged user.
    ASSERT_EQ(::setenv("TMPDIR", (blocker / "tmp").c_str(), 1), 0);  // the home puts TMPDIR back

    const auto message = contact(true);
    const auto prefix = descriptionLines() + "Logs: preparing failed. Error:\n";
    // Only the beginning is compared, since the error's wording comes from elsewhere.
    EXPECT_EQ(message.body.rfind(prefix, 0), 0u) << message.body;
    // The body ends in four line ends, so it has to be more than four characters longer than the
    // prefix before there is any description in it.
    EXPECT_GT(message.body.size(), prefix.size() + 4) << "the error's description follows";
    EXPECT_TRUE(message.body.ends_with("\n\n\n\n")) << message.body;
    EXPECT_EQ(message.body.find("attached"), std::string::npos);
    EXPECT_TRUE(message.attachmentPaths.empty());
}

TEST(VNTThumbnailsTest, TheIconOfATypeIgnoresTheLetterCaseOfItsExtension) {
    const auto thumbnails = VNTThumbnails::shared();
    EXPECT_EQ(thumbnails, VNTThumbnails::shared());
    const auto docx = thumbnails->iconForFileExtension("docx");
    // Without this check, the comparisons below could pass with two absent icons.
    ASSERT_TRUE(docx);
    // Icons are compared as objects, so the other spellings must give the one already handed out;
    // pdf shows that the lookup does not answer the same icon for everything.
    EXPECT_EQ(thumbnails->iconForFileExtension("DOCX"), docx);
    EXPECT_EQ(thumbnails->iconForFileExtension("DocX"), docx);
    EXPECT_NE(thumbnails->iconForFileExtension("pdf"), docx);
}

}  // namespace
