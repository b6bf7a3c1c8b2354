/*
 * Checks when an https address may stand in for an http one, and which address results. The first
 * test covers the yes or no decision, the second the address built from it; both compare two
 * parsed addresses, the known one and the proposed one.
 */
#include <gtest/gtest.h>

#include "network/DefaultPorts.h"
#include "network/SecureUpgrade.h"

namespace {

struct UpgradeCase {
    const char* from;
    const char* to;
    bool sameServer;
};

// The standard HTTPS port is 443 here; 8443 is another server unless the address names it.
TEST(SecureUpgradeTest, OnlyHttpsOnTheSameHostAndTheStandardOrTypedPortIsTheSameServer) {
    // The default ports are shared by the whole program, so they are put back before the cases
    // rely on them.
    kit::DefaultPorts::reset();
    // Host names match in any case, but a subdomain is another host, and paths play no part. From
    // port 8080, https on 443 is accepted while 8443 is not; 8443 is accepted only when the old
    // address names it. An address that is https already is no upgrade.
    const UpgradeCase cases[] = {
        {"http://vault.example/api", "https://vault.example/api", true},
        {"http://vault.example/api", "https://VAULT.example:443/api/", true},
        {"HTTP://vault.example/api", "HTTPS://vault.example/login", true},
        {"http://vault.example:8443/api", "https://vault.example:8443/api", true},
        {"http://vault.example:8080/api", "https://vault.example/api", true},
        {"http://vault.example/api", "https://vault.example:8443/api", false},
        {"http://vault.example:8080/api", "https://vault.example:8443/api", false},
        {"http://vault.example/api", "https://files.vault.example/api", false},
        {"http://vault.example/api", "http://vault.example:8080/api", false},
        {"https://vault.example/api", "https://vault.example/api", false},
        {"https://vault.example/api", "http://vault.example/api", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const auto from = kit::URL::URLWithString(c.from);
        const auto to = kit::URL::URLWithString(c.to);
        ASSERT_TRUE(from && to);
        EXPECT_EQ(kit::SecureUpgrade::isSameHostUpgrade(*from, *to), c.sameServer);
    }
}

// The path comes from the old address, so /api/v1 does not gain the other's trailing slash, and
// the standard port 443 is left out of the result. When isSameHostUpgrade() would say no, there is
// no address at all.
TEST(SecureUpgradeTest, TheUpgradedAddressKeepsItsPathAndTakesTheSecurePort) {
    kit::DefaultPorts::reset();
    const auto address = *kit::URL::URLWithString("http://vault.example/api/v1");
    EXPECT_EQ(kit::SecureUpgrade::upgradedAddress(address, *kit::URL::URLWithString("https://vault.example:443/api/v1/"))
                  ->absoluteString(),
              "https://vault.example/api/v1");
    EXPECT_FALSE(kit::SecureUpgrade::upgradedAddress(address, *kit::URL::URLWithString("https://vault.example:8443/")));
    EXPECT_FALSE(kit::SecureUpgrade::upgradedAddress(address, address));

    // A port typed in the old address is kept in the new one.
    const auto typedPort = *kit::URL::URLWithString("http://vault.example:8443/api/v1");
    EXPECT_EQ(kit::SecureUpgrade::upgradedAddress(typedPort, *kit::URL::URLWithString("https://vault.example:8443/"))
                  ->absoluteString(),
              "https://vault.example:8443/api/v1");
}

}  // namespace
