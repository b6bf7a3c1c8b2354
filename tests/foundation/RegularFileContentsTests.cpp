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

}  // namespace
