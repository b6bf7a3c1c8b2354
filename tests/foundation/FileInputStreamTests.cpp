/*
 * Checks reading files through FileInputStream: whole, by a range of offset and length, and from a
 * position set as a property. The order is open, read until 0, close; open returns nothing, so the
 * tests learn of a failure from streamStatus, streamError and a read of -1. writeFile and readAll
 * supply the two ends, and the files live in a folder made for each test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/FileInputStream.h"

using namespace kit;

namespace {

class FileInputStreamTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "fis-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string writeFile(const std::string& name, const std::string& contents) {
        std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    static std::string readAll(InputStream& stream, std::size_t bufferSize) {
        std::string result;
        std::string buffer(bufferSize, '\0');
        long count;
        while ((count = stream.read(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size())) > 0) {
            result.append(buffer.data(), static_cast<std::size_t>(count));
        }
        // The loop also ends on a negative count, so this separates a normal end from a read
        // error.
        EXPECT_EQ(count, 0);
        return result;
    }

    std::filesystem::path folder_;
};

}  // namespace

TEST_F(FileInputStreamTest, ReadsAWholeFileInSmallPieces) {
    FileInputStream stream(writeFile("a", "hello, world"));
    stream.open();
    EXPECT_EQ(stream.streamStatus(), StreamStatus::Open);
    // Twelve bytes through a buffer of five take at least three reads before the one that returns
    // 0.
    EXPECT_EQ(readAll(stream, 5), "hello, world");
    EXPECT_EQ(stream.streamStatus(), StreamStatus::AtEnd);
    stream.close();
    EXPECT_EQ(stream.streamStatus(), StreamStatus::Closed);
}

TEST_F(FileInputStreamTest, ReadsOnlyItsRangeAndStopsAtTheFileEnd) {
    std::string path = writeFile("r", "0123456789");
    // The numbers are offset and length, so the range covers bytes 3 to 6. With a buffer of three,
    // a later read has to stop at the range's end although the file goes on.
    FileInputStream middle(path, 3, 4);
    middle.open();
    EXPECT_EQ(readAll(middle, 3), "3456");

    // The range asks for 100 bytes from offset 8, but the file has ten, so two are left; a range
    // past the end is cut short and is not an error.
    FileInputStream pastEnd(path, 8, 100);
    pastEnd.open();
    EXPECT_EQ(readAll(pastEnd, 64), "89");
}

TEST_F(FileInputStreamTest, ReadsARangeFarIntoASparseFile) {
    std::string path = (folder_ / "sparse").string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::uint64_t offset = 200ull * 1024 * 1024;
    // Growing the file this way leaves a hole, so 200 MiB take up hardly any disk space. The extra
    // 1000 bytes let the range of 100 lie wholly inside the file.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(offset + 1000)), 0);
    ASSERT_EQ(::pwrite(fd, "marker", 6, static_cast<off_t>(offset)), 6);
    ::close(fd);

    FileInputStream stream(path, offset, 100);
    stream.open();
    std::string bytes = readAll(stream, 4096);
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes.substr(0, 6), "marker");
    // Unwritten parts of a sparse file read as zeros: 100 bytes less the six of the marker leave
    // 94.
    EXPECT_EQ(bytes.substr(6), std::string(94, '\0'));
}

TEST_F(FileInputStreamTest, OffsetPropertyMovesTheReadPosition) {
    FileInputStream stream(writeFile("o", "abcdef"));
    // Set before open, which has to keep it. The value must be a std::uint64_t: the same number as
    // a string is refused, as is an unknown key.
    EXPECT_TRUE(stream.setProperty(std::uint64_t{4}, kStreamFileCurrentOffsetKey));
    EXPECT_FALSE(stream.setProperty(std::string("4"), kStreamFileCurrentOffsetKey));
    EXPECT_FALSE(stream.setProperty(std::uint64_t{4}, "other"));
    stream.open();
    EXPECT_EQ(readAll(stream, 16), "ef");
    // The offset is counted from the start of the file: 4 set plus 2 read gives 6.
    EXPECT_EQ(std::any_cast<std::uint64_t>(stream.propertyForKey(kStreamFileCurrentOffsetKey)), 6u);
}

TEST_F(FileInputStreamTest, AMissingFileFailsWithAPOSIXError) {
    FileInputStream stream((folder_ / "missing").string());
    stream.open();
    EXPECT_EQ(stream.streamStatus(), StreamStatus::Error);
    std::uint8_t byte;
    EXPECT_EQ(stream.read(&byte, 1), -1);
    ASSERT_TRUE(stream.streamError());
    EXPECT_EQ(stream.streamError()->domain(), kPOSIXErrorDomain);
    EXPECT_EQ(stream.streamError()->code(), ENOENT);
    EXPECT_NE(stream.streamError()->localizedDescription().find("missing"), std::string::npos);
}

TEST_F(FileInputStreamTest, ReadingBeforeOpeningFails) {
    FileInputStream stream(writeFile("n", "x"));
    std::uint8_t byte;
    // A read does not open the stream by itself, even though the file exists.
    EXPECT_EQ(stream.read(&byte, 1), -1);
}
