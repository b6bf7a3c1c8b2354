/*
 * Drives the rolling file sink against a temporary home and a hand-moved clock, so that file age
 * and file size can be set exactly without waiting. A test builds a sink with small limits, writes
 * lines of known length, moves the clock, and then compares the sink's current path with what is
 * really in the folder. Size, age, file count, disk quota, restart and file-name parsing are
 * covered. Sinks in a test share the fixture's folder and clock, so a second sink on the same
 * folder plays the part of the next launch.
 */
#include <gtest/gtest.h>

#include <spdlog/logger.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Common/Utilities/Log/VNTLogFileSink.h"
#include "ScopedTemporaryHome.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class VNTLogFileSinkTest : public testing::Test {
protected:
    // The clock callback reads now_ through this, so moving now_ moves the time of sinks already
    // made; a sink must not outlive its fixture. The bare message pattern keeps timestamps and
    // levels out of the file, which is what makes its size predictable.
    std::shared_ptr<VNTLogFileSink> makeSink(VNTLogFileSink::Limits limits) {
        auto sink = std::make_shared<VNTLogFileSink>(folder(), "com.example.app", limits, [this] { return now_; });
        sink->set_pattern("%v");
        return sink;
    }
    static void write(const std::shared_ptr<VNTLogFileSink>& sink, int count, std::size_t length = 99) {
        spdlog::logger logger("test", sink);
        for (int i = 0; i < count; ++i) {
            logger.info("{}", std::string(length, 'x'));  // plus the line end: length + 1 bytes
        }
    }
    // Directory iteration has no defined order, so the paths are sorted. Names carry their
    // creation time, which puts the newest last as long as the times differ; counters within one
    // millisecond sort as text instead. The folder must already exist, or the iterator throws.
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder())) {
            found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    std::uintmax_t totalSize() const {
        std::uintmax_t total = 0;
        for (const auto& file : files()) {
            total += fs::file_size(file);
        }
        return total;
    }
    fs::path folder() const { return home_.root() / "logs" / "application"; }

    ScopedTemporaryHome home_;
    // This is 2023-11-14 22:13:20 UTC, the same moment that the file-name parsing test spells out.
    std::chrono::system_clock::time_point now_ = std::chrono::system_clock::from_time_t(1700000000);
};

TEST_F(VNTLogFileSinkTest, DefaultLimitsAreADaySevenFilesOneAndTwentyMebibytes) {
    VNTLogFileSink sink(folder(), "com.example.app");
    EXPECT_EQ(sink.limits().rollingFrequency, 86400s);
    EXPECT_EQ(sink.limits().maximumNumberOfLogFiles, 7u);
    EXPECT_EQ(sink.limits().maximumFileSize, 1024u * 1024u);
    EXPECT_EQ(sink.limits().logFilesDiskQuota, 20u * 1024u * 1024u);
}

TEST_F(VNTLogFileSinkTest, StartsANewFileWhenTheCurrentOneIsFull) {
    // The limits are given in order: rolling frequency, number of files, bytes in a file, bytes of
    // the disk quota. With 1000 bytes a file, ten default lines fill one.
    auto sink = makeSink({86400s, 7, 1000, 1 << 20});
    fs::path first = sink->currentFile();
    EXPECT_EQ(first.parent_path(), folder());
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(first.filename().string().rfind("com.example.app ", 0), 0u);
    EXPECT_EQ(first.extension(), ".log");

    write(sink, 10);  // exactly 1000 bytes: the file is full
    // File names resolve to a millisecond, so one step is enough to give the next file a name with
    // a different time.
    now_ += 1ms;
    fs::path second = sink->currentFile();
    EXPECT_NE(second, first);
    EXPECT_EQ(fs::file_size(first), 1000u);
    write(sink, 1);
    EXPECT_EQ(fs::file_size(second), 100u);
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(VNTLogFileSinkTest, KeepsAtMostTheFileCount) {
    auto sink = makeSink({86400s, 7, 1000, 1 << 20});
    for (int file = 0; file < 12; ++file) {
        write(sink, 10);
        now_ += 1ms;
    }
    // The twelve full files are followed by a thirteenth with one line, so six of the oldest must
    // be gone to leave seven. The quota of 1048576 bytes is far from reached and plays no part.
    write(sink, 1);
    EXPECT_EQ(files().size(), 7u);
    EXPECT_EQ(files().back(), sink->currentFile());  // the newest stays
}

TEST_F(VNTLogFileSinkTest, KeepsOlderFilesWithinTheDiskQuota) {
    auto quota = makeSink({86400s, 7, 1000, 2500});
    for (int file = 0; file < 5; ++file) {
        write(quota, 10);
        now_ += 1ms;
    }
    // With 100 bytes in the current file, two full files bring the total to 2100; a third would
    // make it 3100, over the quota of 2500.
    write(quota, 1);
    // The current file and as many whole older files as fit in the quota.
    EXPECT_EQ(files().size(), 3u);
    EXPECT_LE(totalSize(), 2500u + 1000u);
}

TEST_F(VNTLogFileSinkTest, RollsAfterTheRollingFrequency) {
    // The size limit is a mebibyte here, so only age can cause a roll.
    auto sink = makeSink({86400s, 7, 1 << 20, 20 << 20});
    write(sink, 1);
    fs::path first = sink->currentFile();
    // One second short of a day keeps the file. The further second below makes the age exactly
    // 86400 seconds, which already rolls, so the limit itself counts as too old.
    now_ += 86399s;
    write(sink, 1);
    EXPECT_EQ(sink->currentFile(), first);
    now_ += 1s;
    write(sink, 1);
    EXPECT_NE(sink->currentFile(), first);
    EXPECT_EQ(fs::file_size(first), 200u);
}

// Leaving a scope destroys the sink, as the end of a process would. At the second launch the file
// is an hour old with 200 bytes and is continued; at the third it holds 1000 bytes and is not,
// though still young.
TEST_F(VNTLogFileSinkTest, NextLaunchContinuesAYoungSmallFileOnly) {
    fs::path first;
    {
        auto sink = makeSink({86400s, 7, 1000, 1 << 20});
        write(sink, 2);
        first = sink->currentFile();
    }
    now_ += 1h;
    {
        auto sink = makeSink({86400s, 7, 1000, 1 << 20});
        EXPECT_EQ(sink->currentFile(), first);
        write(sink, 8);  // now full
    }
    now_ += 1h;
    {
        auto sink = makeSink({86400s, 7, 1000, 1 << 20});
        EXPECT_NE(sink->currentFile(), first);
    }
    now_ += 25h;
    // Read before the next sink exists, because asking that sink for its current file adds a newer
    // one. This file is empty, so only its age of 25 hours rules it out.
    fs::path third = files().back();
    auto sink = makeSink({86400s, 7, 1000, 1 << 20});
    EXPECT_NE(sink->currentFile(), third);
}

TEST_F(VNTLogFileSinkTest, FilesOfTheSameMillisecondKeepTheirCreationOrder) {
    // Twelve full files without the clock moving: the eleven later ones carry counters.
    auto sink = makeSink({86400s, 3, 1000, 1 << 20});
    std::vector<fs::path> made;
    for (int file = 0; file < 12; ++file) {
        made.push_back(sink->currentFile());
        write(sink, 10);
    }
    made.push_back(sink->currentFile());
    // The limit is three files, so the last three paths made must be the ones left, including the
    // last, which exists although nothing was written to it.
    std::vector<fs::path> expected(made.end() - 3, made.end());
    // Sorted as text to match files(); creation order can differ, since a counter of 10 sorts
    // before 9 as text.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
    auto stamp = [](const fs::path& file) {
        return VNTLogFileSink::stampOfFileName(file.filename().string(), "com.example.app");
    };
    // Parsed stamps must order by creation where plain names would not, so the comparison is made
    // early and again further along the row of counters.
    EXPECT_LT(*stamp(made[1]), *stamp(made[2]));
    EXPECT_LT(*stamp(made[9]), *stamp(made[10]));
}

TEST_F(VNTLogFileSinkTest, NamesWithTimesTheClockCannotCountAreNoLogFiles) {
    // The year field takes four characters, which "-999" fills too. A clock counting 64-bit
    // nanoseconds reaches only about 292 years either side of 1970, so none of these years can be
    // represented.
    for (const char* name : {"com.example.app 0000-01-01--00-00-00-000.log", "com.example.app 9999-12-31--23-59-59-999.log",
                             "com.example.app -999-01-01--00-00-00-000.log"}) {
        EXPECT_FALSE(VNTLogFileSink::stampOfFileName(name, "com.example.app")) << name;
    }
    // The tail reads as 5 milliseconds and counter 7; the time is taken as UTC.
    auto stamp = VNTLogFileSink::stampOfFileName("com.example.app 2023-11-14--22-13-20-005-7.log", "com.example.app");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->created, std::chrono::system_clock::from_time_t(1700000000) + 5ms);
    EXPECT_EQ(stamp->counter, 7u);

    // A planted file of year 0 is passed over: the sink makes and keeps its own.
    fs::create_directories(folder());
    std::ofstream(folder() / "com.example.app 0000-01-01--00-00-00-000.log") << "planted";
    auto sink = makeSink({86400s, 7, 1000, 1 << 20});
    write(sink, 1);
    EXPECT_EQ(fs::file_size(sink->currentFile()), 100u);
}

}  // namespace
