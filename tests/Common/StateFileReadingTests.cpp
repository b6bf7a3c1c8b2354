#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "Common/API/VNTAccount.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/NSURL+Path.h"
#include "ScopedTemporaryHome.h"
#include "services/MemoryKeychain.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kServer = "https://files.example.com/api/v1";

// What another program may put in place of a state file: a pipe, a link to a good file
// elsewhere, or a file far larger than any the client writes. None of them is read, and none
// holds up the start.
class StateFileReadingTest : public testing::Test {
protected:
    void SetUp() override { kit::Keychain::setDefaultKeychain(keychain_); }
    void TearDown() override { kit::Keychain::setDefaultKeychain(nullptr); }

    // Runs the load on a thread of its own; a load that waits on a pipe is let go by opening
    // the pipe's other end, and then fails the test.
    static void loadsWithoutWaiting(const fs::path& path, const std::function<void()>& load) {
        auto loading = std::async(std::launch::async, load);
        if (loading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the load waits on " << path;
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        loading.get();
    }
    // The account file of a signed-in user, moved to the path given.
    fs::path goodAccountFileAt(const fs::path& path) {
        auto account = kit::make<VNTAccount>();
        account->setApiUrlString(kServer, true);
        account->setUsername("ann@example.com");
        account->save();
        fs::create_directories(path.parent_path());
        fs::rename(accountFile(), path);
        return path;
    }
    static fs::path accountFile() { return Path::accountSharedDirectory()->path(); }

    ScopedTemporaryHome home_;
    std::shared_ptr<kit::MemoryKeychain> keychain_ = std::make_shared<kit::MemoryKeychain>();
};

TEST_F(StateFileReadingTest, AnAccountFileThatIsNoSmallRegularFileIsNotRead) {
    const auto elsewhere = goodAccountFileAt(home_.root() / "elsewhere" / "account");
    const struct {
        const char* what;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a good file", [&](const fs::path& p) { fs::create_symlink(elsewhere, p); }},
        {"a file of 2 MiB", [](const fs::path& p) { std::ofstream(p) << std::string(2 * 1024 * 1024, 'x'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(accountFile());
        fs::create_directories(accountFile().parent_path());
        c.plant(accountFile());
        auto account = kit::make<VNTAccount>();
        loadsWithoutWaiting(accountFile(), [&] { account->load(); });
        EXPECT_EQ(account->serverPath(), "");
        EXPECT_EQ(account->username(), "");
    }
    // The good file itself is read.
    fs::remove(accountFile());
    fs::copy_file(elsewhere, accountFile());
    auto account = kit::make<VNTAccount>();
    account->load();
    EXPECT_EQ(account->username(), "ann@example.com");
}

TEST_F(StateFileReadingTest, AnOlderAccountFileThatIsAPipeIsNeitherReadNorCopied) {
    Path::applicationDirectory();
    const fs::path older = Path::accountDirectory().path();
    ASSERT_EQ(::mkfifo(older.c_str(), 0600), 0);
    auto account = kit::make<VNTAccount>();
    loadsWithoutWaiting(older, [&] { account->load(); });
    EXPECT_EQ(account->serverPath(), "");
    EXPECT_FALSE(fs::exists(accountFile()));
}

TEST_F(StateFileReadingTest, APipeInPlaceOfThePreferencesGivesTheDefaults) {
    Path::applicationDirectory();
    const fs::path file = Path::preferencesDirectory().path();
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    auto preferences = kit::make<VNTPreferences>();
    loadsWithoutWaiting(file, [&] { preferences->load(); });
    EXPECT_EQ(preferences->availability(), 3u);
    EXPECT_EQ(preferences->requestedUploadSpeed(), 100u);
}

// People keep the preferences in a dotfile manager, as a link to its file: the link is read,
// and a save keeps it a link. A link to what is no small regular file gives the defaults.
TEST_F(StateFileReadingTest, PreferencesKeptAsALinkAreReadAndSavedThroughIt) {
    Path::applicationDirectory();
    const fs::path file = Path::preferencesDirectory().path();
    const fs::path kept = home_.root() / "dotfiles" / "vantora-preferences";
    fs::create_directories(kept.parent_path());
    {
        auto preferences = kit::make<VNTPreferences>();
        preferences->setRequestedUploadSpeed(256);
        preferences->save();
    }
    fs::rename(file, kept);
    fs::create_symlink(kept, file);

    auto preferences = kit::make<VNTPreferences>();
    preferences->load();
    EXPECT_EQ(preferences->requestedUploadSpeed(), 256u);
    preferences->setRequestedUploadSpeed(512);
    preferences->save();
    EXPECT_TRUE(fs::is_symlink(file));
    auto again = kit::make<VNTPreferences>();
    again->load();
    EXPECT_EQ(again->requestedUploadSpeed(), 512u);

    const fs::path pipe = home_.root() / "dotfiles" / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path big = home_.root() / "dotfiles" / "big";
    std::ofstream(big) << std::string(2 * 1024 * 1024, 'x');
    for (const auto& target : {pipe, big, fs::path("/dev/zero")}) {
        SCOPED_TRACE(target.string());
        fs::remove(file);
        fs::create_symlink(target, file);
        auto linked = kit::make<VNTPreferences>();
        loadsWithoutWaiting(target, [&] { linked->load(); });
        EXPECT_EQ(linked->requestedUploadSpeed(), 100u);
    }
}

}  // namespace
