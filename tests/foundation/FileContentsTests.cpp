/*
 * Checks that a file's contents are written as a whole, replaced and read back, and that failures
 * carry the POSIX error. Each test works in a temporary home of its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ScopedTemporaryHome.h"
#include "foundation/FileContents.h"

namespace {

namespace fs = std::filesystem;

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

unsigned mode(const fs::path& path) {
    // Zeroed first, so a stat that fails gives mode 0, which matches neither expected value.
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(FileContentsTest, WritesReplacesAndReadsBack) {
    ScopedTemporaryHome home;
    fs::path file = home.root() / "preferences";

    ASSERT_TRUE(kit::writeFileContentsAtomically(file, "first"));
    EXPECT_EQ(text(*kit::readFileContents(file)), "first");
    EXPECT_EQ(mode(file), 0600u);

    fs::permissions(file, fs::perms(0640));
    // The length is given because a string made from the literal alone would end at the zero byte:
    // 6 + 1 + 5 = 12.
    ASSERT_TRUE(kit::writeFileContentsAtomically(file, std::string("second\0bytes", 12)));
    EXPECT_EQ(text(*kit::readFileContents(file)), std::string("second\0bytes", 12));
    // A replacement keeps the permissions the file had and does not go back to 0600.
    EXPECT_EQ(mode(file), 0640u);

    ASSERT_TRUE(kit::writeFileContentsAtomically(file, ""));
    EXPECT_TRUE(kit::readFileContents(file)->empty());
    // No partial file is left beside it.
    for (const auto& entry : fs::directory_iterator(home.root())) {
        // The dot in the prefix spares the file itself.
        EXPECT_EQ(entry.path().filename().string().rfind("preferences.", 0), std::string::npos) << entry.path();
    }
}

TEST(FileContentsTest, ReportsFailures) {
    ScopedTemporaryHome home;
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(kit::readFileContents(home.root() / "missing", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kit::kPOSIXErrorDomain);
    EXPECT_EQ(error->code(), ENOENT);

    error.reset();
    EXPECT_FALSE(kit::writeFileContentsAtomically(home.root() / "no" / "file", "x", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
}

}  // namespace
