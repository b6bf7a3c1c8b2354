/*
 * Checks the file manager's work on folders and files, the errors it gives, and the user folders
 * it derives from the environment. The fixture gives each test a temporary root and a reference to
 * the shared default manager, and failing calls report through an optional Ref<Error>, which the
 * tests reset before using it again. ScopedVariable changes the environment of the whole process
 * and undoes that when its scope ends, so the values hold only within the enclosing braces.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "foundation/FileManager.h"

using namespace kit;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, because the pointer from getenv may no longer be valid once the variable is
            // changed.
            old_ = old;
        }
        // A null value removes the variable, which is not the same as setting it to an empty
        // string.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was not set before is removed again, not left empty.
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name has to outlive the object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

class FileManagerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "fm-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string path(const std::string& name) const { return root_ + "/" + name; }
    void write(const std::string& name, const std::string& contents) const {
        std::ofstream(path(name), std::ios::binary) << contents;
    }

    FileManager& files = *FileManager::defaultManager();
    std::string root_;
};

}  // namespace

TEST_F(FileManagerTest, CreatesFoldersWithAndWithoutIntermediates) {
    Ref<Error> error;
    // Without intermediates only the last folder may be new. Here "a" and "a/b" are missing as
    // well, so the call fails with ENOENT.
    EXPECT_FALSE(files.createDirectoryAtPath(path("a/b/c"), false, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kPOSIXErrorDomain);
    EXPECT_EQ(error->code(), ENOENT);

    EXPECT_TRUE(files.createDirectoryAtPath(path("a/b/c"), true));
    bool isDirectory = false;
    EXPECT_TRUE(files.fileExistsAtPath(path("a/b/c"), &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_TRUE(files.createDirectoryAtPath(path("a/b/c"), true)) << "an existing folder is fine with intermediates";

    error.reset();
    // The same call that succeeded with intermediates fails without them, since the folder is
    // already there.
    EXPECT_FALSE(files.createDirectoryAtPath(path("a/b/c"), false, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), EEXIST);

    write("file", "x");
    error.reset();
    EXPECT_FALSE(files.createDirectoryAtPath(path("file"), true, &error)) << "a plain file is in the way";
    EXPECT_TRUE(error);
}

TEST_F(FileManagerTest, CreatesAPrivateFolderWhenAsked) {
    // 0700 grants nothing to group or others, so a usual umask such as 022 takes nothing away from
    // it.
    ASSERT_TRUE(files.createDirectoryAtPath(path("private"), false, nullptr, 0700));
    auto attributes = files.attributesOfItemAtPath(path("private"));
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->type, FileType::Directory);
    EXPECT_EQ(attributes->posixPermissions, 0700u);
}

TEST_F(FileManagerTest, ListsRemovesCopiesAndMovesItems) {
    ASSERT_TRUE(files.createDirectoryAtPath(path("tree/sub"), true));
    write("tree/b.txt", "bee");
    write("tree/a.txt", "a");
    write("tree/sub/c.txt", "sea");
    // The names come back sorted although b.txt was written first, and the listing stays at one
    // level: c.txt inside sub is not in it.
    EXPECT_EQ(files.contentsOfDirectoryAtPath(path("tree")), (std::vector<std::string>{"a.txt", "b.txt", "sub"}));

    ASSERT_TRUE(files.copyItemAtPath(path("tree"), path("copy")));
    EXPECT_TRUE(files.fileExistsAtPath(path("copy/sub/c.txt")));
    Ref<Error> error;
    // The first copy already made the target, so the second is refused and not merged into it.
    EXPECT_FALSE(files.copyItemAtPath(path("tree"), path("copy"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), EEXIST);

    ASSERT_TRUE(files.moveItemAtPath(path("tree/b.txt"), path("moved.txt")));
    EXPECT_FALSE(files.fileExistsAtPath(path("tree/b.txt")));
    auto attributes = files.attributesOfItemAtPath(path("moved.txt"));
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->size, 3u);
    EXPECT_EQ(attributes->type, FileType::Regular);

    error.reset();
    // A plain rename would silently replace moved.txt, so the target has to be ruled out before
    // the move. The source must still be there after the refusal.
    EXPECT_FALSE(files.moveItemAtPath(path("tree/a.txt"), path("moved.txt"), &error)) << "never replaces";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), EEXIST);
    EXPECT_TRUE(files.fileExistsAtPath(path("tree/a.txt")));

    // The folder still holds a.txt and sub, so removing has to work through its contents.
    EXPECT_TRUE(files.removeItemAtPath(path("tree")));
    EXPECT_FALSE(files.fileExistsAtPath(path("tree")));
}

TEST_F(FileManagerTest, FailuresNameThePathAndTheCause) {
    Ref<Error> error;
    EXPECT_FALSE(files.removeItemAtPath(path("missing"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
    // The description joins the failed action, the path in curly quotes and the system's reason;
    // the reason alone is the failure reason.
    EXPECT_EQ(error->localizedDescription(), "Could not remove “" + path("missing") + "”. No such file or directory.");
    EXPECT_EQ(error->localizedFailureReason(), "No such file or directory.");

    error.reset();
    EXPECT_FALSE(files.contentsOfDirectoryAtPath(path("missing"), &error));
    EXPECT_TRUE(error);
    error.reset();
    EXPECT_FALSE(files.attributesOfItemAtPath(path("missing"), &error));
    EXPECT_TRUE(error);
}

TEST_F(FileManagerTest, UserFoldersFollowTheEnvironmentOnEveryCall) {
    {
        ScopedVariable tmp("TMPDIR", "/some/tmp");
        EXPECT_EQ(files.temporaryDirectory().path(), "/some/tmp");
        EXPECT_TRUE(files.temporaryDirectory().hasDirectoryPath());
    }
    {
        ScopedVariable tmp("TMPDIR", nullptr);
        // With TMPDIR unset the folder falls back to /tmp. The manager is the same object as
        // before, so it cannot have kept the earlier value.
        EXPECT_EQ(files.temporaryDirectory().path(), "/tmp");
    }
    // HOME stays set to the test's root until the test ends, so the two fallbacks below can be
    // told from the real home folder.
    ScopedVariable home("HOME", root_.c_str());
    {
        ScopedVariable cache("XDG_CACHE_HOME", nullptr);
        // The XDG rules accept only absolute paths, so this value counts as unset and the folder
        // falls back to .local/share under HOME.
        ScopedVariable data("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(files.URLsForDirectory(SearchPathDirectory::Caches).at(0).path(), root_ + "/.cache");
        EXPECT_EQ(files.URLsForDirectory(SearchPathDirectory::ApplicationSupport).at(0).path(), root_ + "/.local/share");
    }
    // Absolute values win over the folders under HOME and are used as they are.
    ScopedVariable cache("XDG_CACHE_HOME", "/x/cache");
    ScopedVariable data("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(files.URLsForDirectory(SearchPathDirectory::Caches).at(0).path(), "/x/cache");
    EXPECT_EQ(files.URLsForDirectory(SearchPathDirectory::ApplicationSupport).at(0).path(), "/x/data");
}
