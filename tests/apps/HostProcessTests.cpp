/*
 * Checks where a program looks for its resources and that preparing a program gives the support
 * mail a version. The first test builds an install tree in a temporary home; the second swaps the
 * process-wide main bundle and mail composer for its own and puts them back before it checks what
 * was recorded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Common/Utilities/VNTSupport.h"
#include "HostSupport/HostProcess.h"
#include "ScopedTemporaryHome.h"
#include "foundation/Bundle.h"
#include "services/SharingService.h"

namespace {

namespace fs = std::filesystem;

TEST(HostProcessTest, AnInstalledProgramFindsItsResourcesUnderShareAndABuiltOneBesideItself) {
    ScopedTemporaryHome home;
    const auto prefix = home.root() / "prefix";
    fs::create_directories(prefix / "bin");
    // The same call is made before and after the shared folder is created, so the answer has to
    // come from the disk each time and not from an earlier result.
    EXPECT_EQ(HostProcess::resourceFolder(prefix / "bin"), prefix / "bin");
    fs::create_directories(prefix / "share" / "vantora" / "UtilsBundleOSX.bundle");
    EXPECT_EQ(HostProcess::resourceFolder(prefix / "bin"), prefix / "share" / "vantora");
}

// The support mail names the version of the program's build, as the bundle's short version
// string and its build number.
TEST(HostProcessTest, APreparedProgramCarriesTheVersionOfItsBuildIntoTheSupportMail) {
    ScopedTemporaryHome home;
    const auto main = kit::Bundle::mainBundle();
    const auto savedPath = main->bundlePath();
    const auto savedIdentifier = main->bundleIdentifier().value_or("");
    std::vector<kit::SharingService::Message> messages;
    // The composer keeps a reference to the local vector, so it is removed before the test ends;
    // the mail must therefore be composed within the contact call.
    kit::SharingService::setComposer([&](const kit::SharingService::Message& message) {
        messages.push_back(message);
        return true;
    });
    ASSERT_EQ(HostProcess::prepare(true, "", "com.vantora.tests.version"), std::nullopt);
    kit::make<VNTSupport>()->contactAsyncIncludingLogs(false, nullptr);
    kit::SharingService::setComposer(nullptr);
    kit::Bundle::configureMainBundle(savedPath, savedIdentifier);

    ASSERT_EQ(messages.size(), 1u);
    // The whole subject has to match, while the body is only searched; "Application version: 1.2.3
    // (45a)." would do there, as the build may contain letters.
    EXPECT_TRUE(std::regex_match(messages[0].subject, std::regex(R"(Vantora Mac OS Support \(version \d+\.\d+\.\d+\))")))
        << messages[0].subject;
    EXPECT_TRUE(std::regex_search(messages[0].body, std::regex(R"(Application version: \d+\.\d+\.\d+ \(\w+\)\.)")))
        << messages[0].body;
}

}  // namespace
