/*
 * Reads ranges of a file through the upload body stream and checks the bytes, the value of the
 * last read and the error state. Tests place a file at the shared path, build a stream over it and
 * drain it with readAll, which can record the return value of every read. The last recorded value
 * separates a proper end, 0, from a failure, -1. The throttle test swaps real time for a manual
 * clock, so it waits for nothing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../TestLogFolder.h"
#include "Common/API/Upload/VNTInputStream.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "foundation/FileInputStream.h"
#include "ScopedTemporaryHome.h"
#include "UploadTestFile.h"

namespace {

using namespace std::chrono_literals;

class VNTInputStreamTest : public testing::Test {
protected:
    // The manual clock is a static switch that outlives the fixture. Resetting it here also covers
    // a test that an ASSERT ended early.
    void TearDown() override { kit::Clock::setManual(false); }

    kit::Ref<VNTInputStream> stream(kit::Range range, std::int64_t rate = 0) {
        return std::make_shared<VNTInputStream>(std::make_shared<kit::FileInputStream>(path().string()), range, rate);
    }
    std::filesystem::path path() const { return home.temporary() / "body.bin"; }

    // Reads like the HTTP client's body reader: pieces of 64 KiB until 0 or an error.
    std::string readAll(VNTInputStream& body, std::vector<long>* counts = nullptr) {
        std::string bytes;
        std::vector<std::uint8_t> piece(64 * 1024);
        body.open();
        for (;;) {
            const long got = body.read(piece.data(), piece.size());
            // The value is recorded before the loop can end, so the closing 0 or -1 is the last
            // entry. Bytes read before an error are still returned.
            if (counts) counts->push_back(got);
            if (got <= 0) break;
            bytes.append(reinterpret_cast<const char*>(piece.data()), static_cast<size_t>(got));
        }
        body.close();
        return bytes;
    }

    ScopedTemporaryHome home;
};

TEST_F(VNTInputStreamTest, ARangeDeepInAFileReadsExactlyItsBytes) {
    // The range starts 200 MiB into a 300 MiB file. The letters repeat every 26 bytes, so a wrong
    // offset shows, and the text written right behind the range would show a read that goes too
    // far.
    UploadTestFile file(path(), 300ull * 1024 * 1024);
    const std::uint64_t at = 200ull * 1024 * 1024;
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += static_cast<char>('a' + i % 26);
    file.write(at, expected);
    file.write(at + 100, "NOT PART OF THE RANGE");

    auto body = stream({at, 100});
    EXPECT_FALSE(body->throttling()) << "no limit, no throttle";
    std::vector<long> counts;
    EXPECT_EQ(readAll(*body, &counts), expected);
    EXPECT_EQ(counts.back(), 0);
    EXPECT_EQ(body->bytesRemaining(), 0u);
}

// The body reader takes 0 for the end: with a throttle every read before the end answers
// bytes, after the throttle has waited for its window.
TEST_F(VNTInputStreamTest, AThrottledBodyIsNeverCutShortAndKeepsToTheRate) {
    kit::Clock::setManual(true);
    const std::string content(300000, 'z');
    UploadTestFile file(path(), content.size());
    file.write(0, content);

    auto body = stream({0, content.size()}, 32768);
    ASSERT_TRUE(body->throttling());
    EXPECT_EQ(body->throttling()->byterate(), 32768);
    // Adds up the time the throttle asks to sleep. Of 300000 bytes the first 32768 go at once; the
    // other 267232 need about 8.2 seconds at 32768 per second, and the last check accepts one
    // second less.
    kit::Clock::duration slept{};
    // Replaces the stream's own throttle with one of the same rate whose sleep moves the manual
    // clock forward. Without that step time would stand still and the window would never pass.
    body->setThrottling(kit::make<Throttling>(32768, [&](kit::Clock::duration d) {
        slept += d;
        kit::Clock::advance(d);
    }));
    std::vector<long> counts;
    EXPECT_EQ(readAll(*body, &counts), content);

    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts.back(), 0);
    // The loop leaves out the last entry, the closing 0. The reader offers 65536 bytes, yet no
    // read may return more than one second's 32768.
    for (size_t i = 0; i + 1 < counts.size(); ++i) {
        EXPECT_GT(counts[i], 0) << "read " << i;
        EXPECT_LE(counts[i], 32768);
    }
    // The first second's budget goes at once; every further 32 KiB waits for the window.
    EXPECT_GE(slept, kit::seconds(std::chrono::duration<double>((300000.0 - 32768) / 32768)) - 1s);
}

TEST_F(VNTInputStreamTest, AFileShorterThanTheRangeFailsTheBody) {
    UploadTestFile file(path(), 1000);
    auto body = stream({0, 5000});
    std::vector<long> counts;
    // The 1000 bytes that exist are delivered first, and the missing 4000 then turn into -1
    // instead of 0.
    EXPECT_EQ(readAll(*body, &counts).size(), 1000u);
    EXPECT_EQ(counts.back(), -1) << "an early end must not pass for the end of the body";
    ASSERT_TRUE(body->streamError());
    EXPECT_EQ(body->streamError()->code(), 101);
    EXPECT_EQ(body->streamStatus(), kit::StreamStatus::Error);
}

TEST_F(VNTInputStreamTest, AReadErrorOfTheFileIsAnsweredAsItComes) {
    auto body = stream({0, 10});  // no file at the path
    std::vector<long> counts;
    readAll(*body, &counts);
    // The list holds a single -1: the very first read fails, with no 0 before it that would look
    // like an empty body.
    EXPECT_EQ(counts, (std::vector<long>{-1}));
    EXPECT_TRUE(body->streamError());
}

// Reading a part of many buffers writes one verbose line, not one per buffer: on a large file
// those would push everything else out of the log.
TEST_F(VNTInputStreamTest, AWholeRangeLogsOneReadLine) {
    const auto level = VNTGlobalLogLevel.load();
    VNTGlobalLogLevel = VNTLogLevelVerbose;
    const auto readLines = [] {
        // Lines still held by the logger have to reach the files before they are counted.
        VNTLog::shared()->flush();
        std::size_t lines = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(TestLogFolder::folder())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) lines += line.find("READ. ") != std::string::npos ? 1 : 0;
        }
        return lines;
    };
    // The log folder may already hold such lines from earlier tests, so the check is on the
    // difference and not on the total.
    const auto before = readLines();
    UploadTestFile file(path(), 4 * 1024 * 1024);
    auto body = stream({0, file.size()});
    std::vector<long> counts;
    EXPECT_EQ(readAll(*body, &counts).size(), file.size());
    VNTGlobalLogLevel = level;
    // 4 MiB in pieces of 64 KiB make 64 reads plus the closing 0. This confirms that many buffers
    // were read behind the one log line.
    EXPECT_GT(counts.size(), 60u);
    EXPECT_EQ(readLines(), before + 1);
}

}  // namespace
