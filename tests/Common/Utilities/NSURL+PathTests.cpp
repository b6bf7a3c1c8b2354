/*
 * Checks where the program's folders lie by comparing each location with a path built from the
 * temporary home, the bundle identifier and the application group. Some locations are always
 * answered, while those in the shared folder depend on the group identifier and are absent when it
 * is empty. The group is a process-wide setting, so the fixture restores it after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "Common/Utilities/NSURL+Path.h"
#include "ScopedTemporaryHome.h"
#include "foundation/Bundle.h"

namespace {

namespace fs = std::filesystem;

class PathTest : public testing::Test {
protected:
    // Runs after every test, though only one changes the group, so that a failed assertion there
    // cannot leave later tests without shared locations.
    void TearDown() override { Path::setApplicationGroupIdentifier(kVNTApplicationGroupIdentifier); }

    // Takes the identifier with value(), which throws if the main bundle has none, so a missing
    // identifier cannot turn into a wrong expected path.
    fs::path applicationFolder() const {
        return home_.dataHome() / kit::Bundle::mainBundle()->bundleIdentifier().value();
    }
    fs::path sharedFolder() const { return home_.dataHome() / kVNTApplicationGroupIdentifier; }
    // The program's own folder in the temporary folder carries the user id.
    fs::path temporaryFolder() const {
        return home_.temporary() /
               (kit::Bundle::mainBundle()->bundleIdentifier().value() + "-" + std::to_string(::geteuid()));
    }

    ScopedTemporaryHome home_;
};

TEST_F(PathTest, LocationsLieInTheirXdgFolders) {
    // The functions are stored and called only in the loop, where the trace names the location
    // that fails. There are two tables because these functions answer a URL outright and the
    // others an optional one. The api cache lies directly in the cache home, without the bundle
    // identifier.
    const std::vector<std::pair<std::string, std::pair<std::function<kit::URL()>, fs::path>>> plain = {
        {"preferences", {Path::preferencesDirectory, applicationFolder() / "preferences"}},
        {"account", {Path::accountDirectory, applicationFolder() / "account"}},
        {"api cache", {Path::apiCacheDirectory, home_.cacheHome() / "api"}},
    };
    for (const auto& [name, location] : plain) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::path(location.first().path()), location.second);
    }
    // The picker folder has an optional result too, but lies in the temporary folder and not in
    // the shared one.
    const std::vector<std::pair<std::string, std::pair<std::function<std::optional<kit::URL>()>, fs::path>>> shared = {
        {"picker", {Path::pickerTempDirectory, temporaryFolder() / "picker"}},
        {"shared", {Path::sharedDirectory, sharedFolder()}},
        {"shared caches", {Path::sharedCachesDirectory, sharedFolder() / "Cache"}},
        {"account file", {Path::accountSharedDirectory, sharedFolder() / "account"}},
        {"upload", {Path::uploadSharedTempDirectory, sharedFolder() / "upload"}},
        {"shared api cache", {Path::apiCacheSharedDirectory, sharedFolder() / "Cache" / "api"}},
        {"logs", {Path::logsSharedDirectory, sharedFolder() / "logs"}},
        {"application logs", {Path::applicationLogsSharedDirectory, sharedFolder() / "logs" / "application"}},
        {"extension logs", {Path::extensionLogsSharedDirectory, sharedFolder() / "logs" / "extension"}},
        {"verbose marker", {Path::verboseLogsMarker, sharedFolder() / "logs" / "verbose"}},
    };
    for (const auto& [name, location] : shared) {
        SCOPED_TRACE(name);
        auto url = location.first();
        // Stops before the dereference below when a location is absent.
        ASSERT_TRUE(url);
        EXPECT_EQ(fs::path(url->path()), location.second);
    }
    // Only the application folder is ever created by asking for it.
    EXPECT_FALSE(fs::exists(sharedFolder()));
    EXPECT_FALSE(fs::exists(applicationFolder()));
}

TEST_F(PathTest, ApplicationDirectoryIsCreatedEvenWithoutTheDataFolder) {
    // Removes the parent as well, so creating the folder has to make the whole chain and not just
    // the last part.
    fs::remove_all(home_.dataHome());
    kit::URL folder = Path::applicationDirectory();
    EXPECT_EQ(fs::path(folder.path()), applicationFolder());
    EXPECT_TRUE(fs::is_directory(applicationFolder()));
    EXPECT_EQ(Path::applicationDirectory().path(), folder.path());  // an existing folder is fine
}

TEST_F(PathTest, WithoutTheApplicationGroupSharedLocationsAreNone) {
    Path::setApplicationGroupIdentifier("");
    // The braces hold plain function pointers of one type, so a location can join this list only
    // if it has the same optional result.
    for (auto location : {Path::sharedDirectory, Path::sharedCachesDirectory, Path::accountSharedDirectory,
                          Path::uploadSharedTempDirectory, Path::apiCacheSharedDirectory, Path::logsSharedDirectory,
                          Path::applicationLogsSharedDirectory, Path::extensionLogsSharedDirectory,
                          Path::verboseLogsMarker}) {
        EXPECT_FALSE(location());
    }
    // Locations outside the shared folder do not use the group and must stay as they were, the
    // picker folder included, although its result is optional.
    EXPECT_EQ(fs::path(Path::applicationDirectory().path()), applicationFolder());
    EXPECT_EQ(fs::path(Path::pickerTempDirectory().value().path()), temporaryFolder() / "picker");
}

}  // namespace
