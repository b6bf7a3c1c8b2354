/*
 * Checks that a file approved at one moment is read later only while it is still the same file.
 * CheckedFile::check records what lies at a path, reopen holds the path against that record, and
 * fileURL ties the record to a URL, so that FileInputStream and statusOfFileAtURL refuse a swapped
 * file too. The tests change the item at the path between the check and the read and expect an
 * error instead of the new bytes. The last one covers a stream that has a path but no record.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

#include "foundation/CheckedFile.h"
#include "foundation/FileInputStream.h"

using namespace kit;

namespace {

namespace fs = std::filesystem;

constexpr const char* kApproved = "the approved bytes";
constexpr const char* kSecret = "SECRET KEY 0123456";  // as long as the approved bytes

// A file someone agreed to have read, in a folder of the test's own, and a secret beside it
// that must never be read in its place.
class CheckedFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "checked-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::ofstream(approved()) << kApproved;
        std::ofstream(secret()) << kSecret;
        fs::create_directories(folder_ / "project");
        fs::create_directories(folder_ / "private");
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path approved() const { return folder_ / "invoice.pdf"; }
    fs::path secret() const { return folder_ / "id_ed25519"; }

    // The stream of the URL that stands for the checked file, read to its end; none when it
    // fails.
    static std::optional<std::string> read(const URL& url) {
        FileInputStream stream(url);
        stream.open();
        std::string bytes;
        std::uint8_t buffer[64];
        long count;
        // The stream gives the number of bytes read, 0 at the end and a negative number on
        // failure, so count still tells after the loop which of the two ended it.
        while ((count = stream.read(buffer, sizeof buffer)) > 0) {
            bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
        }
        // Bytes gathered before a failure are dropped. An empty file gives an empty string, which
        // stays distinct from nullopt.
        if (count < 0) {
            EXPECT_TRUE(stream.streamError());
            return std::nullopt;
        }
        return bytes;
    }

    fs::path folder_;
};

TEST_F(CheckedFileTest, OnlyARegularFileOrAFolderIsCheckedAndNeitherALinkNorAPipeNorADevice) {
    const auto link = folder_ / "link.pdf";
    // The link's target would pass the check by itself, so a refusal here shows that the link is
    // judged and not what it points to.
    fs::create_symlink(approved(), link);
    const auto pipe = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        fs::path path;
        bool taken;
        bool folder;
    } cases[] = {
        {approved(), true, false}, {folder_ / "project", true, true}, {link, false, false},
        {pipe, false, false},      {"/dev/null", false, false},       {folder_ / "missing", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // A new error for each case, so that one left by an earlier refusal cannot make a later
        // case look right.
        Ref<Error> error;
        const auto checked = CheckedFile::check(c.path.string(), &error);
        EXPECT_EQ(checked.has_value(), c.taken) << c.path;
        EXPECT_EQ(error == nullptr, c.taken) << c.path;
        if (checked) {
            EXPECT_EQ(checked->isFolder(), c.folder) << c.path;
            EXPECT_EQ(checked->path(), c.path.string());
        }
    }
    const auto file = CheckedFile::check(approved().string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), std::string(kApproved).size());
    // Two separate checks of one path agree: sameness comes from the file and not from the
    // CheckedFile object.
    EXPECT_TRUE(file->isSameFileAs(*CheckedFile::check(approved().string())));
    EXPECT_FALSE(file->isSameFileAs(*CheckedFile::check(secret().string())));
}

// What another program may do to a file between the question and the read: each time the
// stream of the agreed file reads nothing of what now lies at the path.
TEST_F(CheckedFileTest, AFileSwappedAfterItWasCheckedIsNotReadInItsPlace) {
    const struct {
        const char* swap;
        std::function<void(const fs::path&, const fs::path&)> make;
    } swaps[] = {
        {"a link to the secret", [](const fs::path& path, const fs::path& secret) { fs::create_symlink(secret, path); }},
        {"a pipe", [](const fs::path& path, const fs::path&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a copy of the secret", [](const fs::path& path, const fs::path& secret) { fs::copy_file(secret, path); }},
        {"a hard link to the secret of the same size",
         [](const fs::path& path, const fs::path& secret) { fs::create_hard_link(secret, path); }},
    };
    for (const auto& s : swaps) {
        SCOPED_TRACE(s.swap);
        // In the first round this rewrites the fixture's file; in later rounds it creates a new
        // one, because the round before removed what lay at the path.
        std::ofstream(approved()) << kApproved;
        // The file's change time is the clock's coarse tick: the swap comes in a later one, as
        // it does when a person reads the question first.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto checked = CheckedFile::check(approved().string());
        ASSERT_TRUE(checked);
        // The URL shares a copy of the record, while checked itself stays at hand for the direct
        // reopen below.
        const auto url = CheckedFile::fileURL(std::make_shared<CheckedFile>(*checked), approved().string());
        EXPECT_EQ(read(url), std::optional<std::string>(kApproved)) << "read while it is still the agreed file";

        // The path has to be free first, since making a link or a pipe and copying a file all fail
        // on an existing name. Removing the file also frees its inode number, which the file
        // system may give to the next file, so that number alone cannot tell old from new.
        fs::remove(approved());
        s.make(approved(), secret());
        Ref<Error> error;
        EXPECT_FALSE(checked->reopen(&error).valid());
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find(approved().string()), std::string::npos)
            << error->localizedDescription();
        EXPECT_EQ(read(url), std::nullopt);
        // The status is refused as well, so a caller asking for the size does not get that of the
        // swapped file.
        EXPECT_FALSE(statusOfFileAtURL(url).has_value());
        // Without this the next round's write would follow the symbolic link into the secret, or
        // wait at the pipe for a reader.
        fs::remove(approved());
    }
}

TEST_F(CheckedFileTest, AFileThatChangedItsSizeIsRefusedAndAMovedFolderIsNoLongerItsPath) {
    auto file = CheckedFile::check(approved().string());
    ASSERT_TRUE(file);
    // Appending keeps the same file and only lengthens it, from 18 to 27 bytes, so being the same
    // file on disk is not enough to pass.
    std::ofstream(approved(), std::ios::app) << " and more";
    Ref<Error> error;
    EXPECT_FALSE(file->reopen(&error).valid());
    EXPECT_TRUE(error);

    auto project = CheckedFile::check((folder_ / "project").string());
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->reopen(nullptr).valid());
    fs::rename(folder_ / "project", folder_ / "moved");
    // The agreed folder still exists as "moved", and the link in its place leads to a real folder.
    // Following the link would find the right kind of item but the wrong folder.
    fs::create_symlink(folder_ / "private", folder_ / "project");
    EXPECT_FALSE(project->reopen(nullptr).valid());
}

TEST_F(CheckedFileTest, AURLMadeFromACheckedOneNamesAnotherFileAndCarriesNoCheck) {
    auto checked = std::make_shared<CheckedFile>(*CheckedFile::check((folder_ / "project").string()));
    // The path in the URL need not be the one that was checked: here the record is of the project
    // folder, while the URL shows another name.
    const auto url = CheckedFile::fileURL(checked, "/home/ann/shown name");
    EXPECT_EQ(url.path(), "/home/ann/shown name");
    EXPECT_EQ(url.lastPathComponent(), "shown name");
    EXPECT_EQ(CheckedFile::ofURL(url), checked);
    const auto copy = url;
    EXPECT_EQ(CheckedFile::ofURL(copy), checked);
    // A record covers one item, so a path below the checked folder has none. The next line shows
    // that the record is not found by path either: a URL built anew from the same text has lost
    // it.
    EXPECT_EQ(CheckedFile::ofURL(url.URLByAppendingPathComponent("inside")), nullptr);
    EXPECT_EQ(CheckedFile::ofURL(URL::fileURLWithPath(url.path())), nullptr);
    // A token nobody minted stands for nothing.
    EXPECT_EQ(CheckedFile::ofURL(*URL::URLWithString("file:///home/ann/shown%20name#checked-0")), nullptr);
}

TEST_F(CheckedFileTest, AStreamOfAPathRefusesAPipeAtOnceInsteadOfWaitingForAWriter) {
    const auto pipe = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // An ordinary open of a pipe for reading waits until someone opens it for writing. Nobody does
    // here, so a stream that waited would hang this test instead of failing it.
    FileInputStream stream(pipe.string());
    stream.open();
    EXPECT_EQ(stream.streamStatus(), StreamStatus::Error);
    EXPECT_TRUE(stream.streamError());
}

}  // namespace
