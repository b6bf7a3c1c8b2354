/*
 * Runs the shared log as a series of simulated launches in a temporary home and reads back the
 * file it writes. A launch resets the global level and calls setup(), which decides the level from
 * the verbose marker; log calls then pass the level check, are scrubbed of secrets and reach the
 * file. Lines may wait in a queue, so most checks flush before reading. The log object, the global
 * level and the application group are shared by the whole process, so the fixture puts the level
 * and the group back after each test.
 */
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "ScopedTemporaryHome.h"
#include "network/Redaction.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing log shows up as missing text
// and not as an exception.
std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A final line end adds no empty element, so back() is the last line really written. Text without
// content gives an empty vector, on which back() must not be called.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

// A set is returned so that the order of entries in the archive does not matter. An archive that
// cannot be opened gives the empty set, which fails a comparison with expected names.
std::set<std::string> archiveNames(const fs::path& path) {
    std::set<std::string> names;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) {
        return names;
    }
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[512] = {};
        unzGetCurrentFileInfo64(zip, nullptr, name, sizeof(name), nullptr, 0, nullptr, 0);
        names.insert(name);
    }
    unzClose(zip);
    return names;
}

// Each test is a fresh launch: a new home, and the global level as a new process has it.
class VNTLogTest : public testing::Test {
protected:
    void SetUp() override { VNTGlobalLogLevel = VNTDefaultLogLevel.load(); }
    // The flush comes first, while the home still exists: home_ is destroyed only after TearDown,
    // and queued lines belong in its folder. The group is restored because one test empties it.
    void TearDown() override {
        VNTLog::shared()->flush();
        VNTGlobalLogLevel = VNTDefaultLogLevel.load();
        Path::setApplicationGroupIdentifier(kVNTApplicationGroupIdentifier);
    }

    // A new launch: the level that a new process starts with, then set-up.
    void launch() {
        // Without the reset, a level raised by an earlier launch in the same process would carry
        // over, which a real new process could not see.
        VNTGlobalLogLevel = VNTDefaultLogLevel.load();
        VNTLog::shared()->setup();
    }
    // Flushes before reading so that queued lines are included, and gives an empty string when the
    // log has no file.
    std::string logText() {
        VNTLog::shared()->flush();
        auto url = VNTLog::shared()->fileURL();
        return url ? contents(url->path()) : std::string();
    }
    // Needs the application group to be set, since without it there is no marker location to
    // dereference.
    fs::path marker() const { return Path::verboseLogsMarker()->path(); }

    ScopedTemporaryHome home_;
};

// A value without a name of its own, such as 12, is shown as a number. The last check reads the
// global level without a fixture, so it relies on other tests restoring it.
TEST(VNTLogLevelTest, NamesEveryLevel) {
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {VNTLogLevelOff, "VNTLogLevelOff"},         {VNTLogLevelError, "VNTLogLevelError"},
        {VNTLogLevelWarning, "VNTLogLevelWarning"}, {VNTLogLevelInfo, "VNTLogLevelInfo"},
        {VNTLogLevelDebug, "VNTLogLevelDebug"},     {VNTLogLevelVerbose, "VNTLogLevelVerbose"},
        {VNTLogLevelAll, "VNTLogLevelAll"},         {12, "VNTLogLevel: 12"},
    };
    for (const auto& [level, name] : cases) {
        EXPECT_EQ(logLevelName(level), name);
    }
    EXPECT_EQ(VNTGlobalLogLevel.load(), 7u);
}

TEST_F(VNTLogTest, WritesTheKindsOfTheLevelWithTheirSource) {
    launch();
    auto file = VNTLog::shared()->fileURL();
    ASSERT_TRUE(file);
    EXPECT_EQ(fs::path(file->path()).parent_path(), fs::path(Path::applicationLogsSharedDirectory()->path()));

    // Keep these five calls and the line that sets callLine directly together, with nothing
    // inserted between them: it subtracts 5 from its own line number to find this first call. The
    // debug and verbose calls are above the launch level and must leave no line.
    VNTLogError("an error {}", 1);
    VNTLogWarn("a warning");
    VNTLogInfo("an info");
    VNTLogDebug("a debug");
    VNTLogVerbose("a verbose");
    int callLine = __LINE__ - 5;

    auto written = lines(logText());
    // The set-up announcement comes first, then the error, the warning and the info.
    ASSERT_EQ(written.size(), 4u);
    EXPECT_NE(written[0].find("--------------- Logging set up to: VNTLogLevelInfo ---------------"),
              std::string::npos);
    EXPECT_NE(written[1].find("an error 1"), std::string::npos);
    EXPECT_NE(written[2].find("a warning"), std::string::npos);
    EXPECT_NE(written[3].find("an info"), std::string::npos);
    // A line names its source as file, line and function before the message; TestBody is the
    // function into which the test framework puts a test's code.
    std::string source = "VNTLogTests.cpp:" + std::to_string(callLine) + " TestBody: an error 1";
    EXPECT_NE(written[1].find(source), std::string::npos) << written[1];
}

// Reads the file directly, because logText() would flush and hide whether the error call itself
// had waited for the write.
TEST_F(VNTLogTest, AnErrorIsInTheFileWhenTheCallReturns) {
    launch();
    VNTLogInfo("queued first");
    VNTLogError("must be there");
    // No flush: the error, and everything queued before it, is already written.
    std::string text = contents(VNTLog::shared()->fileURL()->path());
    EXPECT_NE(text.find("queued first"), std::string::npos);
    EXPECT_NE(text.find("must be there"), std::string::npos);
}

TEST_F(VNTLogTest, NoLineHoldsTheAccountsKeyOrAnApiKeyValue) {
    launch();
    // Two separate routes are checked: a registered secret is replaced wherever it stands in the
    // text, while the value after api_key= is replaced by its parameter name though it was never
    // registered. The harmless limit=1 must survive.
    const std::string key = "log-scrub-key-7Hq2Lm";
    kit::Redaction::registerSecret(key);
    VNTLogError("server said: key {} is invalid; GET https://h/a?limit=1&api_key=other-value", key);
    auto text = logText();
    EXPECT_EQ(text.find(key), std::string::npos);
    EXPECT_EQ(text.find("other-value"), std::string::npos);
    EXPECT_NE(text.find("server said: key <redacted> is invalid; GET https://h/a?limit=1&api_key=<redacted>"),
              std::string::npos)
        << text;
}

TEST_F(VNTLogTest, ArgumentsOfAKindThatIsOffAreNotEvaluated) {
    launch();
    int evaluated = 0;
    // The counter changes only if the argument expression runs, so it shows that the level check
    // comes before evaluation and not just before writing.
    auto count = [&] { return ++evaluated; };
    VNTLogDebug("{}", count());
    EXPECT_EQ(evaluated, 0);
    VNTLogInfo("{}", count());
    EXPECT_EQ(evaluated, 1);
}

TEST_F(VNTLogTest, VerboseMarkerLastsForOneLaunch) {
    launch();
    VNTLog::shared()->setVerboseEnabled(true);
    // Switching on again must not announce the change a second time; the search below continues
    // one character past the first hit to prove it.
    VNTLog::shared()->setVerboseEnabled(true);
    EXPECT_TRUE(fs::exists(marker()));
    EXPECT_EQ(fs::file_size(marker()), 0u);
    EXPECT_FALSE(VNTLog::shared()->verboseEnabled());  // only from the next launch
    std::string text = logText();
    std::string announcement = "Logging level after relaunch will be changed to: VNTLogLevelVerbose";
    auto first = text.find(announcement);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(announcement, first + 1), std::string::npos);

    // Set-up consumes the marker: it raises the level for this launch and deletes the file, so the
    // launch after this one is back to normal without anybody switching it off.
    launch();  // the launch after switching on
    EXPECT_TRUE(VNTLog::shared()->verboseEnabled());
    EXPECT_EQ(VNTGlobalLogLevel.load(), 31u);
    EXPECT_FALSE(fs::exists(marker()));
    VNTLogVerbose("now visible");
    text = logText();
    EXPECT_NE(text.find("Logging set up to: VNTLogLevelVerbose"), std::string::npos);
    EXPECT_NE(text.find("now visible"), std::string::npos);

    launch();  // and the one after that
    EXPECT_FALSE(VNTLog::shared()->verboseEnabled());
    VNTLogVerbose("hidden again");
    // The set-up line being the last one shows that the verbose call after it wrote nothing.
    EXPECT_NE(lines(logText()).back().find("Logging set up to: VNTLogLevelInfo"), std::string::npos);
}

TEST_F(VNTLogTest, SwitchingVerboseOffActsAtOnce) {
    launch();
    VNTLog::shared()->setVerboseEnabled(true);
    // Switching on only writes the marker, so the level is raised by hand. Switching off must then
    // undo both, the marker for the next launch and the level of this one.
    VNTGlobalLogLevel = VNTLogLevelVerbose;  // as in a verbose launch
    VNTLog::shared()->setVerboseEnabled(false);
    EXPECT_FALSE(fs::exists(marker()));
    EXPECT_EQ(VNTGlobalLogLevel.load(), 7u);
    EXPECT_NE(lines(logText()).back().find("--------------- Logging level have changed to: VNTLogLevelInfo"),
              std::string::npos);
}

TEST_F(VNTLogTest, ZipsTheWholeLogsFolderIntoANewFolderEachTime) {
    launch();
    // Creates the empty marker file in the logs folder, so that the archive has something beside
    // the log file itself.
    VNTLog::shared()->setVerboseEnabled(true);
    VNTLogInfo("in the archive");
    VNTLog::shared()->flush();

    kit::Ref<kit::Error> error;
    auto first = VNTLog::shared()->zip(&error);
    auto second = VNTLog::shared()->zip(&error);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_FALSE(error);
    EXPECT_EQ(first->lastPathComponent(), "Logs.zip");
    // Separate parent folders mean that a second archive does not overwrite one already handed out
    // under the same name.
    EXPECT_NE(fs::path(first->path()).parent_path(), fs::path(second->path()).parent_path());

    std::string logName = "application/" + fs::path(VNTLog::shared()->fileURL()->path()).filename().string();
    // Entry names are relative to the logs folder. The exact comparison also shows that folders
    // get no entries of their own.
    EXPECT_EQ(archiveNames(first->path()), (std::set<std::string>{logName, "verbose"}));
}

TEST_F(VNTLogTest, WithoutTheApplicationGroupOnlyTheSystemLogIsWritten) {
    Path::setApplicationGroupIdentifier("");
    launch();
    EXPECT_FALSE(VNTLog::shared()->directory());
    EXPECT_FALSE(VNTLog::shared()->fileURL());
    VNTLogError("to the system log only");
    VNTLog::shared()->setVerboseEnabled(true);  // no marker to write: logged, not fatal

    kit::Ref<kit::Error> error;
    // Neither an archive nor an error comes back, so a caller cannot take a missing error as
    // success.
    EXPECT_FALSE(VNTLog::shared()->zip(&error));
    EXPECT_FALSE(error);
}

}  // namespace
