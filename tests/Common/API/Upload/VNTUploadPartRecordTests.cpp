#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "../ApiTestSupport.h"
#include "Common/API/Upload/VNTUploadPartRecord.h"
#include "Utilities/NSURL+VantoraUtils.h"

namespace {

namespace fs = std::filesystem;

const VNTUploadPartRecord::FileVersion kVersion{300000000, 1700000000123456789};
const std::string kDigest(64, 'a');

class UploadPartRecordTest : public ApiTest {
protected:
    static fs::path folder() { return fs::path(VantoraUtils::cachesDirectory().path()) / "upload_parts"; }
    // The path of the one record there is, made by writing one.
    static fs::path writeOneRecord() {
        VNTUploadPartRecord::forFile("Big.iso", 3, kVersion).setSentDigest(0, kDigest);
        for (const auto& entry : fs::directory_iterator(folder())) return entry.path();
        return {};
    }
    static unsigned mode(const fs::path& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }
};

// The records name files the user sent: they are the user's alone, whatever the umask.
TEST_F(UploadPartRecordTest, RecordsAndTheirFolderAreTheUsersAlone) {
    const auto saved = ::umask(022);
    const auto path = writeOneRecord();
    ::umask(saved);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(mode(folder()), 0700u);
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(VNTUploadPartRecord::forFile("Big.iso", 3, kVersion).sentDigest(0), kDigest);
}

// Whatever a damaged record holds, the upload reads what is sound in it and goes on.
TEST_F(UploadPartRecordTest, ADamagedRecordIsReadForItsSoundEntriesOnly) {
    const auto path = writeOneRecord();
    ASSERT_FALSE(path.empty());
    const auto withParts = [](const std::string& parts) {
        return R"({"size":300000000,"modified":1700000000123456789,"parts":)" + parts + "}";
    };
    const struct {
        const char* name;
        std::string content;
        bool keepsPartOne;
    } cases[] = {
        {"index that is no number", withParts(R"({"x":"bad","1":")" + kDigest + R"("})"), true},
        {"index beyond any number", withParts(R"({"99999999999999999999999":"bad","1":")" + kDigest + R"("})"), true},
        {"index with trailing text", withParts(R"({"2x":"bad","1":")" + kDigest + R"("})"), true},
        {"index beyond the part count", withParts(R"({"7":"bad","1":")" + kDigest + R"("})"), true},
        {"digest that is no text", withParts(R"({"0":17,"1":")" + kDigest + R"("})"), true},
        {"parts that are a list", withParts("[1,2]"), false},
        {"size as text", R"({"size":"300000000","modified":1700000000123456789,"parts":{"1":")" + kDigest + R"("}})",
         false},
        {"not JSON", "{\"size\":", false},
        {"a list", "[]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::trunc) << c.content;
        const auto record = VNTUploadPartRecord::forFile("Big.iso", 3, kVersion);
        EXPECT_EQ(record.sentDigest(0), std::nullopt);
        EXPECT_EQ(record.sentDigest(1), c.keepsPartOne ? std::optional(kDigest) : std::nullopt);
        EXPECT_EQ(record.sentDigest(7), std::nullopt);
    }
}

// A FIFO, a link or a huge file in place of a record is not read: the upload starts at once
// with no part counted as sent.
TEST_F(UploadPartRecordTest, WhatIsNoSmallRegularFileCountsAsNoRecord) {
    const auto path = writeOneRecord();
    ASSERT_FALSE(path.empty());
    const auto elsewhere = folder().parent_path() / "elsewhere.json";
    fs::copy_file(path, elsewhere);

    fs::remove(path);
    fs::create_symlink(elsewhere, path);
    EXPECT_EQ(VNTUploadPartRecord::forFile("Big.iso", 3, kVersion).sentDigest(0), std::nullopt);

    fs::remove(path);
    {
        std::ofstream huge(path);
        huge << R"({"size":300000000,"modified":1700000000123456789,"parts":{"0":")" << kDigest << R"("}})";
        huge << std::string(17 * 1024 * 1024, ' ');
    }
    EXPECT_EQ(VNTUploadPartRecord::forFile("Big.iso", 3, kVersion).sentDigest(0), std::nullopt);

    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [] { return VNTUploadPartRecord::forFile("Big.iso", 3, kVersion).sentDigest(0); });
    const bool finished = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!finished) {
        // Releases a reader blocked on the FIFO, so that the failure ends the test cleanly.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    EXPECT_TRUE(finished) << "the reader waited on the FIFO";
    EXPECT_EQ(read.get(), std::nullopt);
}

// A record no upload touched for longer than a resume is worth waiting for goes when the next
// record is read; a recent one stays.
TEST_F(UploadPartRecordTest, RecordsLeftForDaysAreRemoved) {
    const auto recent = writeOneRecord();
    ASSERT_FALSE(recent.empty());
    const auto stale = folder() / "stale.json";
    fs::copy_file(recent, stale);
    fs::last_write_time(stale, fs::file_time_type::clock::now() - VNTUploadPartRecord::kLifetime -
                                   std::chrono::hours(1));

    VNTUploadPartRecord::forFile("Other.iso", 2, kVersion);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(recent));
}

}  // namespace
