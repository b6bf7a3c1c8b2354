/*
 * Checks how an account is kept in two places: server path, user name, known hosts and the scheme
 * choice in an archive file, the key in a keychain under the server's origin. save() writes the
 * file, while setToken() writes the key at once, so the server has to be set before the key. Tests
 * change one account object and then load a second one to see what was really stored. The later
 * suite repeats the tie between key and server with a keychain in memory and with the desktop's
 * Secret Service.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Common/API/VNTAccount.h"
#include "Common/Utilities/NSURL+Path.h"
#include "ScopedTemporaryHome.h"
#include "foundation/FileContents.h"
#include "foundation/KeyedArchiver.h"
#include "services/MemoryKeychain.h"
#include "services/SecretServiceKeychain.h"

namespace {

namespace fs = std::filesystem;
using kit::ArchiveValue;

constexpr const char* kServer = "https://files.example.com/api/v1";
// The keychain item's account: the server's origin.
constexpr const char* kServerOrigin = "https://files.example.com";

class VNTAccountTest : public testing::Test {
protected:
    // The keychain has to be in place before the first account loads. Every account in a test
    // shares this one object, which is how a second account finds the key the first one stored.
    void SetUp() override { kit::Keychain::setDefaultKeychain(keychain_); }
    // Both settings are static and would carry over into later tests; one test here changes the
    // group identifier.
    void TearDown() override {
        kit::Keychain::setDefaultKeychain(nullptr);
        Path::setApplicationGroupIdentifier(kVNTApplicationGroupIdentifier);
    }

    // The account as a new process loads it.
    kit::Ref<VNTAccount> loaded() {
        auto account = kit::make<VNTAccount>();
        account->load();
        return account;
    }
    fs::path accountFile() const { return Path::accountSharedDirectory()->path(); }
    ArchiveValue::Dictionary fileEntries() const {
        auto bytes = kit::readFileContents(accountFile());
        EXPECT_TRUE(bytes);
        // If the file could not be read, empty bytes go in and an empty dictionary comes out, so
        // the test fails on its checks instead of crashing. The class list covers what a saved
        // account holds; a value of another class makes the unarchiving fail.
        auto root = kit::KeyedArchiver::unarchivedValue(bytes.value_or(kit::KeyedArchiver::Bytes{}),
                                                        {"NSDictionary", "NSSet", "NSNumber", "NSString"});
        EXPECT_TRUE(root && root->asDictionary());
        return root && root->asDictionary() ? *root->asDictionary() : ArchiveValue::Dictionary{};
    }
    // No value means there is no item; an empty string means an item with an empty key. Several
    // tests depend on the difference.
    std::optional<std::string> storedKey() { return keychain_->secret(kVNTMakerPrefix, kServerOrigin); }
    // Returns void because ASSERT_TRUE needs that. A failure leaves only this helper, and the
    // calling test goes on.
    static void writeArchive(const fs::path& path, const ArchiveValue::Dictionary& entries) {
        fs::create_directories(path.parent_path());
        auto bytes = kit::KeyedArchiver::archivedData(ArchiveValue::dictionary(entries));
        ASSERT_TRUE(kit::writeFileContentsAtomically(path, std::string(bytes->begin(), bytes->end())));
    }

    ScopedTemporaryHome home_;
    std::shared_ptr<kit::MemoryKeychain> keychain_ = std::make_shared<kit::MemoryKeychain>();
};

TEST_F(VNTAccountTest, NothingStoredLoadsSignedOut) {
    auto account = loaded();
    EXPECT_EQ(account->serverPath(), "");
    EXPECT_EQ(account->username(), "");
    EXPECT_EQ(account->token(), "");
    EXPECT_FALSE(account->serverPathSchemeAutoSelect());
    EXPECT_EQ(account->knownHosts(), std::set<std::string>());
    EXPECT_FALSE(account->authenticated());
}

TEST_F(VNTAccountTest, SavesTheFileWithoutTheKeyAndLoadsItBack) {
    auto account = loaded();
    // The server comes first because setToken() files the key under the origin of the current
    // server path.
    account->setApiUrlString(kServer, true);
    account->setUsername("ann@example.com");
    account->addKnownHost("files.example.com");
    account->setToken("secret-api-key");
    account->save();

    auto entries = fileEntries();
    // Exactly four entries leave no room for one that holds the key. The search through the raw
    // bytes below also covers a key that slipped into one of the four.
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries["autoselect"] == ArchiveValue::boolean(true));
    EXPECT_TRUE(entries["serverPath"] == ArchiveValue::string(kServer));
    EXPECT_TRUE(entries["username"] == ArchiveValue::string("ann@example.com"));
    EXPECT_TRUE(entries["knownHosts"] == ArchiveValue::set({ArchiveValue::string("files.example.com")}));
    auto bytes = kit::readFileContents(accountFile());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()).find("secret-api-key"), std::string::npos);
    EXPECT_EQ(storedKey(), "secret-api-key");

    auto next = loaded();
    EXPECT_EQ(next->serverPath(), kServer);
    EXPECT_TRUE(next->serverPathSchemeAutoSelect());
    EXPECT_EQ(next->username(), "ann@example.com");
    EXPECT_EQ(next->knownHosts(), std::set<std::string>{"files.example.com"});
    EXPECT_EQ(next->token(), "secret-api-key");
    EXPECT_TRUE(next->authenticated());
}

TEST_F(VNTAccountTest, AutomaticSchemeChoiceIsWrittenOnlyWhenOn) {
    auto account = loaded();
    account->setApiUrlString(kServer, false);
    account->save();
    // Off is stored as a missing entry, and a missing entry loads as false, so the value survives
    // the round trip without being written.
    EXPECT_EQ(fileEntries().count("autoselect"), 0u);
    EXPECT_FALSE(loaded()->serverPathSchemeAutoSelect());
}

TEST_F(VNTAccountTest, CopiesTheOlderFileIntoTheSharedFolderOnce) {
    fs::path old = Path::accountDirectory().path();
    writeArchive(old, {{"serverPath", ArchiveValue::string(kServer)}, {"username", ArchiveValue::string("old@x")}});
    // The copy happens only while the shared file is missing, so a leftover one would make the
    // rest of this test meaningless.
    ASSERT_FALSE(fs::exists(accountFile()));

    auto account = loaded();
    EXPECT_EQ(account->serverPath(), kServer);
    EXPECT_EQ(account->username(), "old@x");
    // The older file is copied and not moved, so it stays where it was.
    EXPECT_TRUE(fs::exists(old));
    EXPECT_TRUE(fs::exists(accountFile()));

    // Later launches read the shared file, whatever the older one says.
    writeArchive(old, {{"serverPath", ArchiveValue::string("https://other.example.com")}});
    EXPECT_EQ(loaded()->serverPath(), kServer);
}

TEST_F(VNTAccountTest, AKeyWithoutAServerPathLoadsSignedOut) {
    // The key is stored, but without an account file there is no server path and so no origin to
    // look it up by.
    keychain_->setSecret(kVNTMakerPrefix, kServerOrigin, "orphan-key");
    auto account = loaded();
    EXPECT_EQ(account->token(), "");
    EXPECT_FALSE(account->authenticated());

    // Once the file names the server, the same key is found. No user name is stored here, so
    // server path and key are enough to count as authenticated.
    writeArchive(accountFile(), {{"serverPath", ArchiveValue::string(kServer)}});
    EXPECT_TRUE(loaded()->authenticated());
}

TEST_F(VNTAccountTest, MalformedOrMistypedFilesLoadAsEmpty) {
    // The next line writes the file directly, without writeArchive, which would have made the
    // folder.
    fs::create_directories(accountFile().parent_path());
    kit::writeFileContentsAtomically(accountFile(), "bplist00 not really");
    EXPECT_EQ(loaded()->serverPath(), "");

    // A date is not among the classes an account file may hold.
    writeArchive(accountFile(), {{"serverPath", ArchiveValue::string(kServer)},
                                 {"when", ArchiveValue::date(std::chrono::system_clock::now())}});
    // One value of a forbidden class rejects the whole file, so the server path beside it is lost
    // too, although it is well formed.
    EXPECT_EQ(loaded()->serverPath(), "");

    // Here the archive itself is valid and its classes are allowed, but the values have the wrong
    // type for their names: a number for the path and a string where a set belongs. Both are
    // treated as missing.
    writeArchive(accountFile(), {{"serverPath", ArchiveValue::integer(5)}, {"knownHosts", ArchiveValue::string("h")}});
    auto account = loaded();
    EXPECT_EQ(account->serverPath(), "");
    EXPECT_EQ(account->knownHosts(), std::set<std::string>());
}

TEST_F(VNTAccountTest, SettingTheSameKeyWritesNothingAndNoKeyWritesAnEmptyPassword) {
    auto account = loaded();
    account->setServerPath(kServer);
    account->setToken("key-1");
    // The count is taken after the first write, so the check covers the repeated setToken() alone.
    int writes = keychain_->writeCount();
    account->setToken("key-1");
    EXPECT_EQ(keychain_->writeCount(), writes);

    account->setToken("");
    // Setting an empty key overwrites the item and leaves it in the keychain, whereas logOut()
    // removes it. Either way the account is no longer authenticated.
    EXPECT_EQ(storedKey(), "");
    EXPECT_TRUE(keychain_->contains(kVNTMakerPrefix, kServerOrigin));
    EXPECT_FALSE(account->authenticated());
}

TEST_F(VNTAccountTest, LogOutDeletesTheKeyOnly) {
    auto account = loaded();
    account->setApiUrlString(kServer, false);
    account->setUsername("ann@example.com");
    account->setToken("key-1");
    account->save();

    // No save() follows. The next load still finds server and user name because logging out leaves
    // the file as it was.
    account->logOut();
    EXPECT_FALSE(keychain_->contains(kVNTMakerPrefix, kServerOrigin));
    EXPECT_EQ(account->token(), "");
    auto next = loaded();
    EXPECT_EQ(next->serverPath(), kServer);
    EXPECT_EQ(next->username(), "ann@example.com");
    EXPECT_FALSE(next->authenticated());
}

TEST_F(VNTAccountTest, UnauthorizedAndForbiddenAnswersClearAndSaveAtOnce) {
    auto account = loaded();
    account->setApiUrlString(kServer, false);
    account->setUsername("ann@example.com");
    account->setToken("key-1");
    account->save();

    // The generation passed in must be the current one for the call to act. A forbidden answer
    // drops the key and keeps the user name; the unauthorized answer further down drops both.
    EXPECT_TRUE(account->forgetTokenAfterForbidden(account->signInGeneration()));
    EXPECT_EQ(account->token(), "");
    // The stored key is overwritten with an empty one, not removed.
    EXPECT_EQ(storedKey(), "");
    EXPECT_EQ(loaded()->username(), "ann@example.com");

    account->setToken("key-2");
    EXPECT_TRUE(account->forgetCredentialsAfterUnauthorized(account->signInGeneration()));
    EXPECT_EQ(account->token(), "");
    EXPECT_EQ(account->username(), "");
    // The test calls no save() after the unauthorized answer, so the missing user name in the file
    // shows that the method wrote it. The server path stays for the next sign-in.
    auto entries = fileEntries();
    EXPECT_EQ(entries.count("username"), 0u);
    EXPECT_TRUE(entries["serverPath"] == ArchiveValue::string(kServer));
    EXPECT_EQ(storedKey(), "");
}

TEST_F(VNTAccountTest, ALateAnswerOfAnEarlierSignInLeavesTheNewOneAlone) {
    auto account = loaded();
    account->setApiUrlString(kServer, false);
    account->setUsername("ann@example.com");
    account->setToken("old-key");
    // Token and generation are taken together, so an answer that arrives later can be matched to
    // the sign-in that sent the request.
    auto request = account->credentials();  // a request of the first sign-in takes its key
    EXPECT_EQ(request.token, "old-key");

    account->logOut();
    account->setUsername("bob@example.com");
    account->setToken("new-key");

    // Logging out and setting a new key have moved the generation on. Both calls return false and
    // change neither memory nor keychain; otherwise a late answer to Ann's request would sign Bob
    // out.
    EXPECT_FALSE(account->forgetCredentialsAfterUnauthorized(request.generation));
    EXPECT_FALSE(account->forgetTokenAfterForbidden(request.generation));
    EXPECT_EQ(account->token(), "new-key");
    EXPECT_EQ(account->username(), "bob@example.com");
    EXPECT_EQ(storedKey(), "new-key");
}

TEST_F(VNTAccountTest, ALoadThatFindsAnotherKeyStartsANewSignIn) {
    writeArchive(accountFile(), {{"serverPath", ArchiveValue::string(kServer)}});
    keychain_->setSecret(kVNTMakerPrefix, kServerOrigin, "key-1");
    auto account = loaded();
    auto generation = account->signInGeneration();
    // Loading again into the same object compares the stored key with the one in memory. An
    // unchanged key must keep the generation, or answers to requests already under way would be
    // ignored as outdated.
    account->load();
    EXPECT_EQ(account->signInGeneration(), generation);  // the same key: the same sign-in

    keychain_->setSecret(kVNTMakerPrefix, kServerOrigin, "key-2");  // the other program signed in anew
    account->load();
    EXPECT_NE(account->signInGeneration(), generation);
    EXPECT_EQ(account->token(), "key-2");
}

TEST_F(VNTAccountTest, WithoutTheApplicationGroupNothingIsWritten) {
    Path::setApplicationGroupIdentifier("");
    auto account = loaded();
    account->setApiUrlString(kServer, false);
    // Without a group identifier save() leaves no folder behind, and the load that follows finds
    // no server path. TearDown puts the identifier back.
    account->save();
    EXPECT_FALSE(fs::exists(home_.dataHome() / kVNTApplicationGroupIdentifier));
    EXPECT_EQ(loaded()->serverPath(), "");
}

// ---- the key tied to its server, in memory and in the desktop's keyring ----

enum class Store { Memory, SecretService };

// Runs each test once per Store value, so both keychains have to behave alike.
class KeyOfItsServerTest : public testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        if (GetParam() == Store::SecretService) {
            // The keyring of the test session (the test command starts a throwaway one).
            keychain_ = std::make_shared<kit::SecretServiceKeychain>();
            kit::Ref<kit::Error> error;
            // A trial lookup whose result is ignored. The error tells a service that does not
            // answer from an item that is merely absent, and only the former skips the test.
            keychain_->secret(kVNTMakerPrefix, kServerOrigin, &error);
            if (error) {
                GTEST_SKIP() << "No Secret Service answers on the session bus: "
                             << error->localizedFailureReason().value_or(error->localizedDescription());
            }
        } else {
            keychain_ = std::make_shared<kit::MemoryKeychain>();
        }
        kit::Keychain::setDefaultKeychain(keychain_);
    }
    void TearDown() override {
        // Items in a real keyring outlive the fixture, so each account name the test uses is
        // removed: the empty one of the old item and both origins. This also runs after a skip,
        // which is why keychain_ is assigned before the trial lookup.
        for (const char* account : {"", kServerOrigin, kOtherOrigin}) {
            keychain_->removeSecret(kVNTMakerPrefix, account);
        }
        kit::Keychain::setDefaultKeychain(nullptr);
    }
    // Replaces the account file with one that holds nothing but the server path and loads a new
    // account from it, as if the file had been edited on disk. The keychain is left alone, so the
    // key found depends on the server named.
    kit::Ref<VNTAccount> loadedFor(const std::string& serverPath) {
        fs::path file = Path::accountSharedDirectory()->path();
        fs::create_directories(file.parent_path());
        auto bytes = kit::KeyedArchiver::archivedData(
            ArchiveValue::dictionary({{"serverPath", ArchiveValue::string(serverPath)}}));
        EXPECT_TRUE(kit::writeFileContentsAtomically(file, std::string(bytes->begin(), bytes->end())));
        auto account = kit::make<VNTAccount>();
        account->load();
        return account;
    }

    static constexpr const char* kOtherServer = "https://elsewhere.example:8443/api/v1";
    // The port is part of the origin because 8443 is not the default for https; the path is not.
    static constexpr const char* kOtherOrigin = "https://elsewhere.example:8443";
    ScopedTemporaryHome home_;
    kit::Ref<kit::Keychain> keychain_;
};

TEST_P(KeyOfItsServerTest, AnEditedAccountFileGetsNoKeyAndAnOldItemMovesToItsServerOnce) {
    // The item of an earlier version, which names no server.
    ASSERT_TRUE(keychain_->setSecret(kVNTMakerPrefix, "", "old-key"));
    auto account = loadedFor(kServer);
    // No item exists under this server's origin, so the load takes the one without a server,
    // stores it under the origin and deletes the old one. If it stayed, the next server named in
    // the file would get the key as well.
    EXPECT_EQ(account->token(), "old-key");
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, kServerOrigin), "old-key");
    EXPECT_FALSE(keychain_->secret(kVNTMakerPrefix, ""));

    // The account file now names another server: the key stays with its own.
    account = loadedFor(kOtherServer);
    EXPECT_EQ(account->token(), "");
    EXPECT_FALSE(account->authenticated());
    EXPECT_FALSE(keychain_->secret(kVNTMakerPrefix, kOtherOrigin));
    EXPECT_EQ(loadedFor("HTTPS://FILES.example.com:443/other/path")->token(), "old-key");

    // A sign-in to the other server stores its key for it; moving away drops it from memory.
    account->setToken("other-key");
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, kOtherOrigin), "other-key");
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, kServerOrigin), "old-key");
    account->setServerPath(kServer);
    // The key of the first server is still in the keychain, but setServerPath() does not fetch it.
    // The token is empty until a load or a new sign-in.
    EXPECT_EQ(account->token(), "");
    EXPECT_EQ(account->credentials().token, "");

    // Signing out removes the item of the account's server.
    account = loadedFor(kOtherServer);
    // The fresh account loaded other-key. Logging out deletes that item alone, and the first
    // server's key remains.
    account->logOut();
    EXPECT_FALSE(keychain_->secret(kVNTMakerPrefix, kOtherOrigin));
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, kServerOrigin), "old-key");
}

// The function names the two runs Memory and SecretService; without it they would be listed by
// number.
INSTANTIATE_TEST_SUITE_P(Stores, KeyOfItsServerTest, testing::Values(Store::Memory, Store::SecretService),
                         [](const testing::TestParamInfo<Store>& info) {
                             return info.param == Store::Memory ? "Memory" : "SecretService";
                         });

}  // namespace
