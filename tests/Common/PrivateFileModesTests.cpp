#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "Common/API/VNTAccount.h"
#include "Common/Utilities/Log/VNTLogFileSink.h"
#include "Common/Utilities/NSURL+Path.h"
#include "ScopedTemporaryHome.h"
#include "services/MemoryKeychain.h"

namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Under a umask that gives new files and folders to everyone, what the client keeps (the
// server, the user, the names of the user's files) stays the user's alone.
class PrivateFileModesTest : public testing::Test {
protected:
    void SetUp() override {
        savedUmask_ = ::umask(0);
        kit::Keychain::setDefaultKeychain(keychain_);
    }
    void TearDown() override {
        kit::Keychain::setDefaultKeychain(nullptr);
        ::umask(savedUmask_);
    }

    ScopedTemporaryHome home_;
    std::shared_ptr<kit::MemoryKeychain> keychain_ = std::make_shared<kit::MemoryKeychain>();
    mode_t savedUmask_ = 0;
};

TEST_F(PrivateFileModesTest, LogFilesAndTheirFoldersAreTheUsersAlone) {
    const auto logs = home_.dataHome() / "group" / "logs";
    VNTLogFileSink sink(logs / "application", "Vantora");
    const auto file = sink.currentFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(logs / "application"), 0700u);
    EXPECT_EQ(modeOf(logs), 0700u);

    // A log file an older version left open to others is closed to them when continued.
    VNTLogFileSink reopened(logs / "application", "Vantora");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(reopened.currentFile(), file);
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(PrivateFileModesTest, TheAccountFileAndTheDataFoldersAreTheUsersAlone) {
    auto account = kit::make<VNTAccount>();
    account->setApiUrlString("https://files.example.com/api/v1", true);
    account->setUsername("ann@example.com");
    account->save();
    const fs::path file = Path::accountSharedDirectory()->path();
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);

    // A file someone opened to others stays closed after the next save.
    fs::permissions(file, fs::perms::all);
    account->save();
    EXPECT_EQ(modeOf(file), 0600u);

    fs::remove_all(home_.dataHome());
    const fs::path folder = Path::applicationDirectory().path();
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(home_.dataHome()), 0700u) << "the data folder made on the way too";
}

}  // namespace
