/*
 * Runs the file helpers on real files: making temporary folders, copying byte ranges, creating
 * folders and emptying them. Each test works below a root folder of its own, which SetUp creates
 * and TearDown deletes, with TMPDIR pointing inside it. Failures are provoked with missing
 * folders, planted links, permissions and a full device, and the checks cover the returned value,
 * the reported error and what is left on disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "Utilities/NSFileManager+VantoraUtils.h"

using namespace VantoraUtils;
using kit::Error;
using kit::Range;
using kit::Ref;

namespace {

// Points TMPDIR at a folder of the test's own, so temporary folders can be counted.
class NSFileManagerVantoraUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // final name is read back from the same string.
        std::string pattern = (std::filesystem::temp_directory_path() / "nsfm-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The value is copied before setenv runs, because the pointer from getenv may become
        // invalid once the environment changes.
        if (const char* old = std::getenv("TMPDIR")) {
            oldTmp_ = old;
        }
        std::filesystem::create_directories(root_ + "/tmp");
        ::setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    }
    void TearDown() override {
        // If TMPDIR was not set before, it is removed again; an empty value would be a different
        // state for later tests.
        oldTmp_ ? ::setenv("TMPDIR", oldTmp_->c_str(), 1) : ::unsetenv("TMPDIR");
        std::filesystem::remove_all(root_);
    }

    std::string path(const std::string& name) const { return root_ + "/" + name; }
    void write(const std::string& name, const std::string& contents) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Parent folders are not created, and existing contents are replaced.
        std::ofstream(path(name), std::ios::binary) << contents;
    }
    // A missing file reads as an empty string, so where that difference matters a test must check
    // existence as well.
    std::string read(const std::string& name) const {
        std::ifstream file(path(name), std::ios::binary);
        std::stringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }
    std::size_t temporaryEntries() const {
        // Counts direct entries only; the {} becomes a default-made iterator, which marks the end.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(root_ + "/tmp"), {}));
    }

    kit::FileManager& files = *kit::FileManager::defaultManager();
    std::string root_;
    // Empty when TMPDIR was not set before the test.
    std::optional<std::string> oldTmp_;
};

}  // namespace

TEST_F(NSFileManagerVantoraUtilsTest, TemporaryFoldersAreNewPrivateAndDistinct) {
    Ref<Error> error;
    kit::URL first = createTempDirectory(files, &error);
    kit::URL second = createTempDirectory(files, &error);
    EXPECT_FALSE(error);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.URLByDeletingLastPathComponent().path(), path("tmp"));
    EXPECT_EQ(first.lastPathComponent().size(), 36u);
    auto attributes = files.attributesOfItemAtPath(first.path());
    ASSERT_TRUE(attributes);
    // Only the owner may list, enter or change the folder.
    EXPECT_EQ(attributes->posixPermissions, 0700u);
}

TEST_F(NSFileManagerVantoraUtilsTest, TemporaryFolderInAMissingFolderReportsButAnswersItsURL) {
    Ref<Error> error;
    kit::URL folder = createTempDirectoryAtURL(files, kit::URL::fileURLWithPath(path("missing"), true), &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
    // The URL comes back even though no folder was made, so a caller has to look at the error and
    // not at the URL.
    EXPECT_EQ(folder.URLByDeletingLastPathComponent().path(), path("missing"));
}

TEST_F(NSFileManagerVantoraUtilsTest, ScopedTemporaryFolderIsRemovedWithItsContents) {
    std::string seen;
    Ref<Error> error;
    tempDirectory(
        files,
        [&](const std::string& folder) {
            // The path is copied out of the block so that the folder's removal can be checked
            // after the call returns.
            seen = folder;
            std::filesystem::create_directories(folder + "/sub");
            std::ofstream(folder + "/sub/left-behind") << "x";
        },
        &error);
    EXPECT_FALSE(error);
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(std::filesystem::exists(seen));
    EXPECT_EQ(temporaryEntries(), 0u);
}

TEST_F(NSFileManagerVantoraUtilsTest, ScopedTemporaryFolderThatCannotBeMadeSkipsTheBlock) {
    ::setenv("TMPDIR", path("missing").c_str(), 1);
    bool ran = false;
    Ref<Error> error;
    // TMPDIR was changed after SetUp, so this also relies on the variable being read anew for the
    // call. TearDown puts the old value back.
    tempDirectory(files, [&](const std::string&) { ran = true; }, &error);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(error);
    tempDirectory(files, [&](const std::string&) { ran = true; }, nullptr);
    EXPECT_FALSE(ran) << "also without an error pointer";
}

TEST_F(NSFileManagerVantoraUtilsTest, CopiesByteRanges) {
    write("source", "0123456789");
    struct Case {
        Range range;
        const char* expected;
    };
    // Each range is a start and a length, cut off at the end of the file: {7, 100} yields the
    // three bytes "789". A start at or beyond the end, as in {10, 5} and {50, 5}, is a success
    // with an empty part.
    for (const Case& c : {Case{{0, 10}, "0123456789"}, Case{{2, 3}, "234"}, Case{{7, 100}, "789"}, Case{{10, 5}, ""},
                          Case{{50, 5}, ""}, Case{{0, 0}, ""}}) {
        // Longer than any expected part, so old bytes would remain visible if the copy did not
        // shorten the target first.
        write("part", "old contents that must go");
        Ref<Error> error;
        EXPECT_TRUE(copyItemAtPath(files, path("source"), path("part"), c.range, &error))
            << c.range.location << "+" << c.range.length;
        EXPECT_FALSE(error);
        EXPECT_EQ(read("part"), c.expected) << c.range.location << "+" << c.range.length;
    }
}

TEST_F(NSFileManagerVantoraUtilsTest, CopiesARangeFarIntoASparseFile) {
    // The file is 203 MiB long but only eight bytes are written; the gaps read as zeros. The range
    // asks for 100 MiB from 200 MiB on, of which 3 MiB exist.
    const std::uint64_t offset = 200ull * 1024 * 1024;
    int fd = ::open(path("sparse").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(offset + 3 * 1024 * 1024)), 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, static_cast<off_t>(offset)), 4);
    ASSERT_EQ(::pwrite(fd, "tail", 4, static_cast<off_t>(offset + 3 * 1024 * 1024 - 4)), 4);
    ::close(fd);

    Ref<Error> error;
    ASSERT_TRUE(copyItemAtPath(files, path("sparse"), path("part"), Range{offset, 100 * 1024 * 1024}, &error));
    std::string part = read("part");
    ASSERT_EQ(part.size(), 3u * 1024 * 1024) << "what exists past the start, not the whole range";
    EXPECT_EQ(part.substr(0, 4), "head");
    EXPECT_EQ(part.substr(part.size() - 4), "tail");
    // The first byte after "head" that is not zero must be the start of "tail", which proves that
    // everything between was copied as zeros and nothing was shifted.
    EXPECT_EQ(part.find_first_not_of('\0', 4), part.size() - 4);
}

TEST_F(NSFileManagerVantoraUtilsTest, AFailingSourceFailsTheCopyWithoutAPart) {
    std::filesystem::create_directories(path("folder"));
    // The two sources can fail at different points: a missing file cannot be opened, while on
    // POSIX systems a folder can be opened for reading and then fails at the first read. In both
    // cases no target may remain.
    for (const std::string source : {path("missing"), path("folder")}) {
        Ref<Error> error;
        EXPECT_FALSE(copyItemAtPath(files, source, path("part"), Range{0, 10}, &error)) << source;
        ASSERT_TRUE(error) << source;
        EXPECT_EQ(error->domain(), kit::kPOSIXErrorDomain);
        EXPECT_NE(error->localizedDescription().find(source), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(path("part"))) << source;
    }
}

TEST_F(NSFileManagerVantoraUtilsTest, AFailingWriteFailsTheCopy) {
    write("source", std::string(3 * 1024 * 1024, 'x'));
    Ref<Error> error;
    EXPECT_FALSE(copyItemAtPath(files, path("source"), path("missing/part"), Range{0, 10}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);

    // Linux offers this device, where writes fail with ENOSPC; other systems may lack it, hence
    // the test for its existence.
    if (std::filesystem::exists("/dev/full")) {
        // Cleared so that the ENOENT from the first copy cannot pass for the new error.
        error.reset();
        EXPECT_FALSE(copyItemAtPath(files, path("source"), "/dev/full", Range{0, 3 * 1024 * 1024}, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), ENOSPC);
        EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
    }
}

TEST_F(NSFileManagerVantoraUtilsTest, CreatesAFolderOnlyWhereNothingIs) {
    Ref<Error> error;
    // The flag asks for missing parent folders to be made too. Without it, "x/y" fails further
    // down because "x" does not exist.
    EXPECT_TRUE(createDirectoryIfNeededAtPath(files, path("a/b"), true, &error));
    EXPECT_TRUE(std::filesystem::is_directory(path("a/b")));
    write("a/b/keep", "x");
    EXPECT_TRUE(createDirectoryIfNeededAtPath(files, path("a/b"), false, &error));
    EXPECT_TRUE(std::filesystem::exists(path("a/b/keep")));

    write("plain", "data");
    // Success means that something exists at the path, not that it is a folder.
    EXPECT_TRUE(createDirectoryIfNeededAtPath(files, path("plain"), false, &error));
    EXPECT_FALSE(error) << "an existing file is left alone and nothing is reported";
    EXPECT_EQ(read("plain"), "data");

    EXPECT_FALSE(createDirectoryIfNeededAtPath(files, path("x/y"), false, &error));
    EXPECT_TRUE(error);
}

TEST_F(NSFileManagerVantoraUtilsTest, CleanupEmptiesAFolderAndKeepsIt) {
    std::filesystem::create_directories(path("dir/sub/deeper"));
    write("dir/file", "x");
    write("dir/sub/deeper/file", "y");
    Ref<Error> error;
    EXPECT_TRUE(cleanupDirectoryAtPath(files, path("dir"), &error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(std::filesystem::is_directory(path("dir")));
    EXPECT_TRUE(std::filesystem::is_empty(path("dir")));
    EXPECT_TRUE(cleanupDirectoryAtPath(files, path("dir"), &error)) << "an empty folder";

    EXPECT_FALSE(cleanupDirectoryAtPath(files, path("missing"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
}

// Someone who can write to a shared folder plants a link where the clean-up looks: neither a
// link in the folder's place nor a link inside it leads the clean-up to what it points at.
TEST_F(NSFileManagerVantoraUtilsTest, CleanupFollowsNoLink) {
    std::filesystem::create_directories(path("victim/sub"));
    write("victim/keep", "mine");
    write("victim/sub/keep", "mine too");
    // Three links lead to the victim: one in the place of the folder to clean, one directly inside
    // a real folder and one a level deeper, so the recursion is covered too.
    std::filesystem::create_directory_symlink(path("victim"), path("planted"));
    std::filesystem::create_directories(path("dir/nested"));
    write("dir/file", "x");
    std::filesystem::create_directory_symlink(path("victim"), path("dir/link"));
    std::filesystem::create_directory_symlink(path("victim/sub"), path("dir/nested/link"));

    Ref<Error> error;
    EXPECT_FALSE(cleanupDirectoryAtPath(files, path("planted"), &error));
    ASSERT_TRUE(error);
    // Refusing to follow a link while opening a folder is reported as either code, depending on
    // the system and the flags used.
    EXPECT_TRUE(error->code() == ELOOP || error->code() == ENOTDIR) << error->code();
    EXPECT_TRUE(std::filesystem::is_symlink(path("planted")));

    error = nullptr;
    EXPECT_TRUE(cleanupDirectoryAtPath(files, path("dir"), &error));
    EXPECT_FALSE(error);
    // The links themselves are removed like other entries; the reads that follow show that their
    // targets kept their contents.
    EXPECT_TRUE(std::filesystem::is_empty(path("dir")));

    EXPECT_EQ(read("victim/keep"), "mine");
    EXPECT_EQ(read("victim/sub/keep"), "mine too");
}

TEST_F(NSFileManagerVantoraUtilsTest, CleanupGoesOnPastAFailedRemoval) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    std::filesystem::create_directories(path("dir/locked"));
    // With mode 0500 the owner can list the folder but not delete from it, so this file keeps
    // "locked" in place and its removal must fail.
    write("dir/locked/inside", "x");
    write("dir/after", "y");
    ::chmod(path("dir/locked").c_str(), 0500);
    Ref<Error> error;
    EXPECT_FALSE(cleanupDirectoryAtPath(files, path("dir"), &error));
    ::chmod(path("dir/locked").c_str(), 0700);
    // The mode was put back to 0700 right after the call, as otherwise TearDown could not delete
    // the tree.
    EXPECT_TRUE(error);
    EXPECT_FALSE(std::filesystem::exists(path("dir/after")));
}
