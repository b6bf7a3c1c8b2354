/*
 * Checks the comparison of two addresses by scheme, host and port, which decides whether they
 * belong to the same server. One parameterized test takes a pair of addresses and the expected
 * answer from a table.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/API/NSURL+VNTServerOrigin.h"

namespace {

// Two addresses and the expected answer; the name becomes the suffix of the test's name.
struct OriginCase {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};

class ServerOriginTest : public testing::TestWithParam<OriginCase> {};

TEST_P(ServerOriginTest, ComparesSchemeHostAndPort) {
    const auto& c = GetParam();
    EXPECT_EQ(VantoraCommon::isSameServer(std::string(c.a), std::string(c.b)), c.same);
    // Swapped, because the answer must not depend on which address comes first.
    EXPECT_EQ(VantoraCommon::isSameServer(std::string(c.b), std::string(c.a)), c.same);
}

// A port left out counts as the scheme's default, 443 for https and 80 for http. Text before an @
// is user information, so the host in that row is the part after it. An address without a host
// matches nothing, which is why two empty texts are equal and still not the same server.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerOriginTest,
    testing::Values(OriginCase{"PathsDiffer", "https://vault.example/api/v1", "https://vault.example/other", true},
                    OriginCase{"LetterCase", "HTTPS://Vault.Example/api", "https://vault.example/api", true},
                    OriginCase{"DefaultHttpsPort", "https://vault.example:443/api", "https://vault.example/api", true},
                    OriginCase{"DefaultHttpPort", "http://vault.example:80/", "http://vault.example/", true},
                    OriginCase{"OtherPort", "https://vault.example:8443/api", "https://vault.example/api", false},
                    OriginCase{"OtherScheme", "http://vault.example/api", "https://vault.example/api", false},
                    OriginCase{"OtherHost", "https://vault.example/api", "https://vault.example.evil/api", false},
                    OriginCase{"UserInfoDoesNotFoolIt", "https://vault.example@evil.example/api",
                               "https://vault.example/api", false},
                    OriginCase{"NoHost", "vault.example/api", "https://vault.example/api", false},
                    OriginCase{"Empty", "", "", false}),
    [](const testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

}  // namespace
