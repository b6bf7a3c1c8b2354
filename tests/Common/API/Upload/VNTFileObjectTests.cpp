/*
 * Checks the name, size and display text that a file object derives from a local URL, and the
 * stricter static size lookup. The tests use real files in a temporary home. The object reports
 * size zero for a missing file, whereas the static lookup returns no size and fills in an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Common/API/Upload/VNTFileObject.h"
#include "ScopedTemporaryHome.h"
#include "Utilities/NSString+VantoraUtils.h"

namespace {

class VNTFileObjectTest : public testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const auto path = home.temporary() / name;
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    ScopedTemporaryHome home;
};

TEST_F(VNTFileObjectTest, AFileGivesItsNameSizeAndDisplaySize) {
    const auto path = write("notes.txt", std::string(2500, 'x'));
    const auto file = VNTFileObject::fileObjectWithLocalURL(kit::URL::fileURLWithPath(path.string()));
    EXPECT_EQ(file->name(), "notes.txt");
    EXPECT_EQ(file->size(), 2500u);
    EXPECT_EQ(file->sizeHuman(), VantoraUtils::stringWithFileSize(2500));
}

TEST_F(VNTFileObjectTest, AFolderIsNamedAsItsZipWithNoSizeYet) {
    const auto folder = home.temporary() / "Reports";
    std::filesystem::create_directories(folder);
    // The folder holds three bytes, so the zero size expected below cannot come from an empty
    // folder.
    write("Reports/a.txt", "abc");
    const auto file = VNTFileObject::fileObjectWithLocalURL(kit::URL::fileURLWithPath(folder.string(), true));
    EXPECT_EQ(file->name(), "Reports.zip");
    EXPECT_EQ(file->size(), 0u);
    EXPECT_EQ(file->sizeHuman(), "...");
}

TEST_F(VNTFileObjectTest, AMissingFileHasSizeZero) {
    const auto file =
        VNTFileObject::fileObjectWithLocalURL(kit::URL::fileURLWithPath((home.temporary() / "gone.pdf").string()));
    EXPECT_EQ(file->name(), "gone.pdf");
    EXPECT_EQ(file->size(), 0u);
}

// The size is that of the bytes a read gives: a link counts as the file it points to.
TEST_F(VNTFileObjectTest, FileSizeFollowsLinksAndRefusesWhatIsNoFile) {
    // A symbolic link's own size is the length of its target path, so 70000 can only come from the
    // file behind it.
    const auto target = write("data.bin", std::string(70000, 'y'));
    const auto link = home.temporary() / "link.bin";
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(VNTFileObject::fileSizeAtURL(kit::URL::fileURLWithPath(link.string())), 70000u);

    kit::Ref<kit::Error> error;
    EXPECT_FALSE(VNTFileObject::fileSizeAtURL(kit::URL::fileURLWithPath(home.temporary().string()), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kit::kPOSIXErrorDomain);
    // Cleared so that the next assertion proves the second call set its own error, not that the
    // folder's error is still there.
    error = nullptr;
    EXPECT_FALSE(VNTFileObject::fileSizeAtURL(kit::URL::fileURLWithPath((home.temporary() / "none").string()), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
}

}  // namespace
