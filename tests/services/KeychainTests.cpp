/*
 * Stores, replaces and removes secrets through two keychain implementations and swaps the
 * process-wide default between them. The Secret Service tests share a fixture that first probes
 * the live service, skips the test if the probe reports an error, and afterwards deletes the two
 * accounts the tests write to. The other tests need no answering service: one checks which object
 * is the default, the other how the in-memory keychain behaves while it is told to fail.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "services/Keychain.h"
#include "services/MemoryKeychain.h"
#include "services/SecretServiceKeychain.h"

namespace {

// Talks to the session's Secret Service; skips when none answers (the test command starts
// a private keyring daemon).
class SecretServiceKeychainTest : public testing::Test {
protected:
    void SetUp() override {
        kit::Ref<kit::Error> error;
        // Looking up an account that was never stored gives no value and no error, so an error
        // here means the service itself could not be used.
        keychain_.secret(service_, "probe", &error);
        if (error) {
            GTEST_SKIP() << "No Secret Service answers on the session bus: "
                         << error->localizedFailureReason().value_or(error->localizedDescription());
        }
    }
    // GoogleTest calls this even after a skip or a failed ASSERT. The results are ignored because
    // either account may be absent by then.
    void TearDown() override {
        keychain_.removeSecret(service_, "");
        keychain_.removeSecret(service_, "other");
    }

    kit::SecretServiceKeychain keychain_;
    // A service of its own per run, so parallel runs do not meet.
    std::string service_ = "kit.tests.keychain." + std::to_string(getpid());
};

TEST_F(SecretServiceKeychainTest, StoresReplacesAndRemovesASecret) {
    EXPECT_FALSE(keychain_.secret(service_, ""));

    kit::Ref<kit::Error> error;
    ASSERT_TRUE(keychain_.setSecret(service_, "", "first-key", &error)) << error->localizedDescription();
    EXPECT_EQ(keychain_.secret(service_, ""), "first-key");

    ASSERT_TRUE(keychain_.setSecret(service_, "", "second-key"));
    EXPECT_EQ(keychain_.secret(service_, ""), "second-key");

    // An empty secret is a stored value: the lookup must return "" rather than no value.
    ASSERT_TRUE(keychain_.setSecret(service_, "", ""));
    EXPECT_EQ(keychain_.secret(service_, ""), "");

    EXPECT_TRUE(keychain_.removeSecret(service_, ""));
    // Cleared so that the null check below judges this lookup alone.
    error.reset();
    EXPECT_FALSE(keychain_.secret(service_, "", &error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(keychain_.removeSecret(service_, ""));
}

TEST_F(SecretServiceKeychainTest, KeepsAccountsApart) {
    ASSERT_TRUE(keychain_.setSecret(service_, "", "main"));
    ASSERT_TRUE(keychain_.setSecret(service_, "other", "ünïcödé secret"));
    EXPECT_EQ(keychain_.secret(service_, ""), "main");
    EXPECT_EQ(keychain_.secret(service_, "other"), "ünïcödé secret");
    EXPECT_FALSE(keychain_.secret(service_ + ".unknown", ""));

    ASSERT_TRUE(keychain_.removeSecret(service_, "other"));
    EXPECT_EQ(keychain_.secret(service_, ""), "main");
}

TEST(KeychainTest, DefaultKeychainCanBeReplacedAndRestored) {
    auto system = kit::Keychain::defaultKeychain();
    EXPECT_TRUE(std::dynamic_pointer_cast<kit::SecretServiceKeychain>(system));

    auto memory = std::make_shared<kit::MemoryKeychain>();
    kit::Keychain::setDefaultKeychain(memory);
    EXPECT_EQ(kit::Keychain::defaultKeychain(), memory);

    // Passing null brings the system keychain back. The default outlives this test, so leaving the
    // memory keychain in place would affect later tests in the process.
    kit::Keychain::setDefaultKeychain(nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<kit::SecretServiceKeychain>(kit::Keychain::defaultKeychain()));
}

TEST(KeychainTest, FailingMemoryKeychainChangesNothing) {
    kit::MemoryKeychain keychain;
    ASSERT_TRUE(keychain.setSecret("s", "", "kept"));
    keychain.setFailing(true);
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(keychain.setSecret("s", "", "lost", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kit::kOSStatusErrorDomain);
    EXPECT_FALSE(keychain.removeSecret("s", ""));
    keychain.setFailing(false);
    EXPECT_EQ(keychain.secret("s", ""), "kept");
}

}  // namespace
