/*
 * Checks that keys, passwords and authorization headers are replaced by <redacted> in addresses,
 * header values, request descriptions and errors, while everything around them stays readable.
 * Some secrets are recognised by their place, such as a query parameter; others must first be
 * registered and are then found in any text.
 */
#include <gtest/gtest.h>

#include "network/Redaction.h"

namespace {

struct RedactionCase {
    const char* text;
    const char* redacted;
};

// Only the value goes; the parameter's name keeps its spelling. The name matches in any case but
// as a whole, so API_KEY is hidden and my_api_key is not. A value ends at & or #, a user name
// without a password stays, and addresses inside a sentence are treated one by one.
TEST(RedactionTest, KeyParametersAndPasswordsAreHidden) {
    const RedactionCase cases[] = {
        {"https://h/p?api_key=abc&x=1", "https://h/p?api_key=<redacted>&x=1"},
        {"https://h/p?x=1&api_key=abc#top", "https://h/p?x=1&api_key=<redacted>#top"},
        {"https://h/p?x=1&API_KEY=a%20b", "https://h/p?x=1&API_KEY=<redacted>"},
        {"https://h/p?my_api_key=abc", "https://h/p?my_api_key=abc"},
        {"https://user:pw@h/p?q=1", "https://user:<redacted>@h/p?q=1"},
        {"https://user@h/p", "https://user@h/p"},
        {"GET https://h/p?api_key=abc failed; retry https://u:s@h/p", "GET https://h/p?api_key=<redacted> failed; retry https://u:<redacted>@h/p"},
        {"https://h/p", "https://h/p"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::Redaction::url(c.text), c.redacted) << c.text;
    }
}

// Header names match in any case, and the whole value is replaced, including the scheme word.
TEST(RedactionTest, AuthorizationHeadersAreHidden) {
    EXPECT_EQ(kit::Redaction::headerValue("authorization", "Basic a2V5Ong="), "<redacted>");
    EXPECT_EQ(kit::Redaction::headerValue("Proxy-Authorization", "Basic a2V5Ong="), "<redacted>");
    EXPECT_EQ(kit::Redaction::headerValue("Accept", "application/json"), "application/json");
}

// The key is given both in the query and in a header, and neither may show in the description.
TEST(RedactionTest, RequestDescriptionHidesTheKeyWhereverItTravels) {
    kit::URLRequest request(*kit::URL::URLWithString("https://h/p?api_key=abc&limit=5"));
    request.setHTTPMethod("DELETE");
    request.setValue("Basic a2V5Ong=", "Authorization");
    request.setValue("application/json", "Accept");
    EXPECT_EQ(kit::Redaction::request(request),
              "DELETE https://h/p?api_key=<redacted>&limit=5 [Authorization: <redacted>, Accept: application/json]");
}

TEST(RedactionTest, RegisteredSecretsAreHiddenInAnyTextAndError) {
    const std::string secret = "registered-secret-Qx81vT";
    const std::string echoed = "The key " + secret + " is not valid for this server";
    // Before registration the text passes unchanged, which proves that the later result comes from
    // registering.
    EXPECT_EQ(kit::Redaction::url(echoed), echoed);
    // Registration works through a static call and is not undone here, so the secret is a string
    // that other tests' texts will not contain.
    kit::Redaction::registerSecret(secret);
    kit::Redaction::registerSecret("");  // ignored: it would match everywhere
    EXPECT_EQ(kit::Redaction::url(echoed), "The key <redacted> is not valid for this server");
    EXPECT_EQ(kit::Redaction::url(secret + secret), "<redacted><redacted>");

    // The secret sits in the outer error's reason and in the nested error's description, so the
    // redaction has to go down the chain.
    auto underlying = kit::Error::make("Inner", 2, {{kit::kLocalizedDescriptionKey, "api_key=" + secret}});
    auto error = kit::Error::make("Outer", 1,
                                  {{kit::kLocalizedFailureReasonErrorKey, echoed},
                                   {kit::kUnderlyingErrorKey, underlying},
                                   {"count", 3}});
    auto hidden = kit::Redaction::error(error);
    // A changed error is a new object. Its domain, its code and values that are not text, such as
    // the count of 3, must carry over.
    ASSERT_NE(hidden, error);
    EXPECT_EQ(hidden->domain(), "Outer");
    EXPECT_EQ(hidden->code(), 1);
    EXPECT_EQ(hidden->localizedFailureReason(), "The key <redacted> is not valid for this server");
    EXPECT_EQ(hidden->underlyingError()->localizedDescription(), "api_key=<redacted>");
    EXPECT_EQ(std::any_cast<int>(hidden->userInfo().at("count")), 3);

    // An error without a secret stays the same object.
    auto clean = kit::Error::make("Outer", 1, {{kit::kLocalizedDescriptionKey, std::string("nothing secret")}});
    EXPECT_EQ(kit::Redaction::error(clean), clean);
}

}  // namespace
