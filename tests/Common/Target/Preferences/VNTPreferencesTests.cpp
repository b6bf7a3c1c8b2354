/*
 * Checks how the preferences move between an object and their archive file, and what setting them
 * does outside the object. A new object that loads stands for a new process, so tests save with
 * one and read with another, or write and read the archive directly to see what is stored. Each
 * test has its own temporary home, which also holds the login item's entry file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "ScopedTemporaryHome.h"
#include "foundation/FileContents.h"
#include "foundation/KeyedArchiver.h"

namespace {

namespace fs = std::filesystem;
using kit::ArchiveValue;

class VNTPreferencesTest : public testing::Test {
protected:
    // Log lines of the test reach its files before its home goes away.
    void TearDown() override { VNTLog::shared()->flush(); }

    // The preferences as a new process loads them.
    kit::Ref<VNTPreferences> loaded() {
        auto preferences = kit::make<VNTPreferences>();
        preferences->load();
        return preferences;
    }
    fs::path preferencesFile() const { return Path::preferencesDirectory().path(); }
    // Writes an archive without going through the setters, so a test can store what a setter would
    // change or act upon. Entries left out of the argument are missing in the file.
    void writeFile(const ArchiveValue::Dictionary& entries) {
        fs::create_directories(preferencesFile().parent_path());
        auto bytes = kit::KeyedArchiver::archivedData(ArchiveValue::dictionary(entries));
        ASSERT_TRUE(kit::writeFileContentsAtomically(preferencesFile(), std::string(bytes->begin(), bytes->end())));
    }
    ArchiveValue::Dictionary fileEntries() const {
        auto bytes = kit::readFileContents(preferencesFile());
        // A file that cannot be read is handled as empty bytes. Anything without a dictionary at
        // its root fails the expectation below and gives an empty dictionary, so the caller never
        // dereferences null.
        auto root = kit::KeyedArchiver::unarchivedValue(bytes.value_or(kit::KeyedArchiver::Bytes{}),
                                                        {"NSDictionary", "NSDate", "NSNumber", "NSString"});
        EXPECT_TRUE(root && root->asDictionary());
        return root && root->asDictionary() ? *root->asDictionary() : ArchiveValue::Dictionary{};
    }
    // Asks the login item and not the preferences, so the two can differ: once the entry file is
    // deleted this is false while launchAtLogin() is still true.
    bool helperRegistered() const { return VNTPreferences::helperLoginItem().isEnabled(); }

    ScopedTemporaryHome home_;
};

TEST_F(VNTPreferencesTest, NoFileGivesTheDefaults) {
    auto preferences = loaded();
    EXPECT_TRUE(preferences->showNotifications());
    EXPECT_FALSE(preferences->launchAtLogin());
    EXPECT_EQ(preferences->availability(), 3u);
    EXPECT_FALSE(preferences->limitUploadSpeed());
    EXPECT_EQ(preferences->requestedUploadSpeed(), 100u);
    EXPECT_TRUE(preferences->showMessageWillBeSentOnLastFileUpload());
    EXPECT_FALSE(preferences->lastUpdateDateByExternalService());
    EXPECT_TRUE(preferences->firstLaunch());
    EXPECT_FALSE(helperRegistered());
}

// A file exists here but cannot be used, and the launch still counts as the first. The mere
// presence of a file is not enough to make it a later one.
TEST_F(VNTPreferencesTest, MalformedFileGivesTheDefaults) {
    fs::create_directories(preferencesFile().parent_path());
    kit::writeFileContentsAtomically(preferencesFile(), "not an archive");
    auto preferences = loaded();
    EXPECT_TRUE(preferences->showNotifications());
    EXPECT_EQ(preferences->availability(), 3u);
    EXPECT_TRUE(preferences->firstLaunch());
}

TEST_F(VNTPreferencesTest, SavedValuesComeBackInTheNextProcess) {
    auto preferences = loaded();
    ASSERT_FALSE(fs::exists(preferencesFile().parent_path()));  // the save makes the folder
    preferences->setShowNotifications(false);
    preferences->setAvailability(VNTPreferences::kAvailabilityDock);
    preferences->setLimitUploadSpeed(true);
    preferences->setRequestedUploadSpeed(250);
    preferences->setShowMessageWillBeSentOnLastFileUpload(false);
    // The time ends in 123 milliseconds, so an archive that kept only whole seconds would fail the
    // comparisons below.
    auto date = std::chrono::system_clock::time_point(std::chrono::milliseconds(1718000000123));
    preferences->setLastUpdateDateByExternalService(date);
    preferences->save();

    auto entries = fileEntries();
    // The object that saved still reports a first launch; the file already holds the answer for
    // the next process.
    EXPECT_TRUE(entries["firstLaunch"] == ArchiveValue::boolean(false));
    EXPECT_TRUE(entries["availability"] == ArchiveValue::integer(2));
    EXPECT_TRUE(entries["lastUpdateDateByExternalService"] == ArchiveValue::date(date));
    // Six values were set above; launchAtLogin and firstLaunch make eight. Values left at their
    // default are written too.
    EXPECT_EQ(entries.size(), 8u);

    auto next = loaded();
    EXPECT_FALSE(next->firstLaunch());
    EXPECT_FALSE(next->showNotifications());
    EXPECT_EQ(next->availability(), 2u);
    EXPECT_TRUE(next->limitUploadSpeed());
    EXPECT_EQ(next->requestedUploadSpeed(), 250u);
    EXPECT_FALSE(next->showMessageWillBeSentOnLastFileUpload());
    EXPECT_EQ(next->lastUpdateDateByExternalService(), date);

    next->setLastUpdateDateByExternalService(std::nullopt);
    next->save();
    // An unset date is left out of the archive, not stored as an empty value.
    EXPECT_EQ(fileEntries().count("lastUpdateDateByExternalService"), 0u);
}

// The first load settles the answer for that object. Saving and loading again keeps it true
// although the file now says false, while a new object that loads the same file gets false.
TEST_F(VNTPreferencesTest, FirstLaunchIsFixedByTheFirstLoadOfTheProcess) {
    auto preferences = loaded();
    EXPECT_TRUE(preferences->firstLaunch());
    preferences->save();
    preferences->load();
    EXPECT_TRUE(preferences->firstLaunch());
    EXPECT_EQ(preferences->firstLaunchNumber(), true);
    EXPECT_FALSE(loaded()->firstLaunch());
    EXPECT_FALSE(kit::make<VNTPreferences>()->firstLaunch());  // nothing loaded yet
}

TEST_F(VNTPreferencesTest, RequestedUploadSpeedHasAFloorWhenSetOnly) {
    auto preferences = loaded();
    // Pairs of the speed asked for and the speed kept: 10 is raised to the minimum of 32, 32
    // stays, and 33 passes unchanged.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {{0, 32}, {10, 32}, {32, 32}, {33, 33}};
    for (const auto& [requested, stored] : cases) {
        preferences->setRequestedUploadSpeed(requested);
        EXPECT_EQ(preferences->requestedUploadSpeed(), stored) << requested;
    }
    EXPECT_EQ(VNTPreferences::minimumRequestedUploadSpeed, 32u);

    // The value 10 gets into the file without the setter and comes back as 10, so loading does not
    // apply the minimum.
    writeFile({{"requestedUploadSpeed", ArchiveValue::integer(10)}});
    EXPECT_EQ(loaded()->requestedUploadSpeed(), 10u);
}

TEST_F(VNTPreferencesTest, StoredLaunchAtLoginRegistersTheHelperOncePerProcess) {
    writeFile({{"launchAtLogin", ArchiveValue::boolean(true)}});
    auto preferences = loaded();
    EXPECT_TRUE(preferences->launchAtLogin());
    ASSERT_TRUE(helperRegistered());
    std::ifstream entry(VNTPreferences::helperLoginItem().entryPath());
    std::stringstream text;
    text << entry.rdbuf();
    EXPECT_NE(text.str().find("VantoraHelper"), std::string::npos);

    // Deleting the entry behind the object's back makes a second registration visible: if the load
    // asked for one, the file would be there again.
    fs::remove(VNTPreferences::helperLoginItem().entryPath());
    preferences->load();  // the value is unchanged: nothing is asked of the service
    EXPECT_FALSE(helperRegistered());

    // Setting true over true is no change and registers nothing. Only going through false makes
    // the next true a change, which brings the entry back.
    preferences->setLaunchAtLogin(true);
    EXPECT_FALSE(helperRegistered());
    preferences->setLaunchAtLogin(false);
    preferences->setLaunchAtLogin(true);
    EXPECT_TRUE(helperRegistered());
    preferences->setLaunchAtLogin(false);
    EXPECT_FALSE(helperRegistered());
}

TEST_F(VNTPreferencesTest, ARefusedRegistrationIsLoggedAndTheValueKept) {
    // The log needs its file before the refusal happens, as the test reads the message from there.
    VNTLog::shared()->setup();
    // A plain file takes the name of the folder that the entry needs, so writing the entry must
    // fail.
    std::ofstream(home_.configHome() / "autostart") << "a file where the folder belongs";

    auto preferences = loaded();
    preferences->setLaunchAtLogin(true);
    EXPECT_TRUE(preferences->launchAtLogin());

    VNTLog::shared()->flush();
    std::ifstream log(VNTLog::shared()->fileURL()->path());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("setLaunchAtLogin: Error Domain=VNTErrorDomain Code=101 "
                              "\"Could not add Helper App to launch at login item list\""),
              std::string::npos)
        << text.str();
}

class ChangeRecorder : public kit::Object {
public:
    // Keeps only the key, in the order of arrival, so a repeated or missing notice shows in the
    // list.
    void observeValueForKeyPath(const std::string& key, kit::Object*, const kit::KeyValueChange&, void*) override {
        keys.push_back(key);
    }
    std::vector<std::string> keys;
};

TEST_F(VNTPreferencesTest, AvailabilityAndLaunchAtLoginSendChangeNotices) {
    auto preferences = loaded();
    auto recorder = kit::make<ChangeRecorder>();
    preferences->addObserver(recorder, "availability");
    preferences->addObserver(recorder, "launchAtLogin");
    preferences->setAvailability(1);
    preferences->setLaunchAtLogin(true);
    preferences->setLaunchAtLogin(true);  // unchanged: no notice
    // Three calls give two notices, in the order of the calls. The list is compared before the
    // value is set back, as that change sends a notice too.
    EXPECT_EQ(recorder->keys, (std::vector<std::string>{"availability", "launchAtLogin"}));
    preferences->setLaunchAtLogin(false);
    // Each addObserver call is matched by one removal for the same key, while the recorder still
    // exists.
    preferences->removeObserver(recorder.get(), "availability");
    preferences->removeObserver(recorder.get(), "launchAtLogin");
}

}  // namespace
