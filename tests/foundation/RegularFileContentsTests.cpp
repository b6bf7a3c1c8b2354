#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "ScopedTemporaryHome.h"
#include "foundation/RegularFileContents.h"

namespace {

namespace fs = std::filesystem;

TEST(RegularFileContentsTest, ReadsARegularFileUpToTheCap) {
    ScopedTemporaryHome home;
    const auto file = home.root() / "record";
    std::ofstream(file) << "12345";

    const auto bytes = kit::readRegularFileContents(file, 5);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "12345");

    kit::Ref<kit::Error> error;
    EXPECT_FALSE(kit::readRegularFileContents(file, 4, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), EFBIG);
}

// Whatever stands at the path in place of a file is refused at once: a FIFO without a writer
// would otherwise hang the reader, a link could point anywhere.
TEST(RegularFileContentsTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
    ScopedTemporaryHome home;
    const auto target = home.root() / "target";
    std::ofstream(target) << "secret";
    const auto link = home.root() / "link";
    fs::create_symlink(target, link);
    const auto fifo = home.root() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = home.root() / "folder";
    fs::create_directory(folder);

    const struct {
        fs::path path;
        int code;
    } cases[] = {
        {link, ELOOP},
        {fifo, EINVAL},
        {folder, EINVAL},
        {"/dev/zero", EINVAL},
        {home.root() / "missing", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        kit::Ref<kit::Error> error;
        EXPECT_FALSE(kit::readRegularFileContents(c.path, 1024, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
    }
}

// A link the caller agreed to follow is followed, also through a second link, and what it
// reaches is held to the same rules as a file at the path: a regular file up to the cap,
// nothing waited on.
TEST(RegularFileContentsTest, AFollowedLinkReachesOnlyASmallRegularFile) {
    ScopedTemporaryHome home;
    const auto good = home.root() / "good";
    std::ofstream(good) << "12345";
    const auto big = home.root() / "big";
    std::ofstream(big) << std::string(2048, 'x');
    const auto fifo = home.root() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = home.root() / "folder";
    fs::create_directory(folder);
    fs::create_symlink(good, home.root() / "first");

    const struct {
        const char* name;
        fs::path target;
        int code;  // 0: read
    } cases[] = {
        {"a regular file", good, 0},
        {"a link to a regular file", home.root() / "first", 0},
        {"a file above the cap", big, EFBIG},
        {"a FIFO", fifo, EINVAL},
        {"a device", "/dev/zero", EINVAL},
        {"a folder", folder, EINVAL},
        {"nothing", home.root() / "missing", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto link = home.root() / "link";
        fs::remove(link);
        fs::create_symlink(c.target, link);
        kit::Ref<kit::Error> error;
        const auto bytes = kit::readRegularFileContents(link, 1024, &error, kit::SymbolicLinks::Followed);
        if (c.code == 0) {
            ASSERT_TRUE(bytes);
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "12345");
        } else {
            EXPECT_FALSE(bytes);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), c.code);
        }
    }
}

}  // namespace
