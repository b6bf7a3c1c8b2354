/*
 * Passes made-up HTTP answers to the API's JSON serializers and checks the object or error that
 * comes out. The base serializer is tested first: how it finds the server's error text, drops
 * nulls and limits nesting. The tests of the sign-in, client info and features serializers then
 * check what each takes from the cleaned answer and what it refuses. The helper parse() returns
 * both outcomes together, so a test can check that a failure leaves no object behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTClientInfoJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTFeaturesJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTRetrieveApiKeyJsonSerializer.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using nlohmann::json;

kit::Ref<kit::HTTPURLResponse> answer(long status, const std::string& type = "application/json; charset=utf-8") {
    return kit::make<kit::HTTPURLResponse>(*kit::URL::URLWithString("https://files.example.com/api/v1/account"), status,
                                           kit::URLRequest::HeaderFields{{"Content-Type", type}});
}

// The two outcomes of one parse. The object is an empty std::any on failure and also for an empty
// body, so having no error does not mean there is an object to cast.
struct Parsed {
    std::any object;
    kit::Ref<kit::Error> error;
};

Parsed parse(const VNTApiJsonSerializer& serializer, long status, const std::string& body,
             const std::string& type = "application/json; charset=utf-8") {
    Parsed parsed;
    parsed.object = serializer.responseObjectForResponse(answer(status, type), body, &parsed.error);
    return parsed;
}

struct ErrorTextCase {
    const char* name;
    long status;
    const char* body;
    const char* reason;  // the server's text; null when the HTTP client's own error stands
};

class ServerErrorText : public testing::TestWithParam<ErrorTextCase> {};

// With a usable server text, the error takes the HTTP status as its code and the text as its
// reason, and keeps the HTTP client's error underneath. Without one, the client's error is
// returned directly.
TEST_P(ServerErrorText, BecomesTheReasonOfAnHttpDomainError) {
    const auto& c = GetParam();
    auto parsed = parse(VNTApiJsonSerializer(), c.status, c.body);
    ASSERT_TRUE(parsed.error);
    EXPECT_FALSE(parsed.object.has_value());
    if (c.reason) {
        EXPECT_EQ(parsed.error->domain(), VNTHttpErrorDomain);
        EXPECT_EQ(parsed.error->code(), c.status);
        EXPECT_EQ(parsed.error->localizedFailureReason(), c.reason);
        ASSERT_TRUE(parsed.error->underlyingError());
        EXPECT_EQ(parsed.error->underlyingError()->domain(), kit::kURLErrorDomain);
    } else {
        EXPECT_EQ(parsed.error->domain(), kit::kURLErrorDomain);
    }
}

// The first element of "errors" wins over "error", but only if it holds text: with null, an empty
// text or an empty array, "error" is used. An array answer is judged by its first element. A
// dictionary becomes one "field: text" line for each entry, and a number is turned into text, so
// 42 gives "42".
INSTANTIATE_TEST_SUITE_P(
    Answers, ServerErrorText,
    testing::Values(ErrorTextCase{"ErrorText", 401, R"({"error":"Invalid API key"})", "Invalid API key"},
                    ErrorTextCase{"ErrorsWinOverError", 422, R"({"error":"ignored","errors":["first","second"]})",
                                  "first"},
                    ErrorTextCase{"ArrayFirstElement", 400, R"([{"error":"from the array"},{"error":"not this"}])",
                                  "from the array"},
                    ErrorTextCase{"EmptyArray", 400, R"([])", nullptr},
                    ErrorTextCase{"FieldDictionary", 422, R"({"error":{"email":"is taken","name":"is blank"}})",
                                  "email: is taken\nname: is blank"},
                    ErrorTextCase{"NumberText", 500, R"({"error":42})", "42"},
                    ErrorTextCase{"NoErrorKey", 404, R"({"message":"nope"})", nullptr},
                    ErrorTextCase{"EmptyErrorsArrayKeepsError", 400, R"({"error":"kept","errors":[]})", "kept"},
                    ErrorTextCase{"NullFirstErrorKeepsError", 422, R"({"error":"kept","errors":[null]})", "kept"},
                    ErrorTextCase{"EmptyFirstErrorKeepsError", 422, R"({"error":"kept","errors":[""]})", "kept"},
                    ErrorTextCase{"EmptyErrorGivesWayToErrors", 422, R"({"error":"","errors":["from errors"]})",
                                  "from errors"},
                    ErrorTextCase{"OnlyEmptyTextsLeaveTheClientsOwnError", 500, R"({"error":"","errors":[null]})",
                                  nullptr},
                    ErrorTextCase{"NotJson", 502, "<html>Bad gateway</html>", nullptr},
                    ErrorTextCase{"TruncatedJson", 500, R"({"error":"cut of)", nullptr}),
    [](const testing::TestParamInfo<ErrorTextCase>& info) { return std::string(info.param.name); });

TEST(VNTApiJsonSerializer, ErrorTextIsReadAlsoFromABodyOfTheWrongContentType) {
    auto parsed = parse(VNTApiJsonSerializer(), 403, R"({"error":"Forbidden here"})", "text/plain");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->domain(), VNTHttpErrorDomain);
    EXPECT_EQ(parsed.error->localizedFailureReason(), "Forbidden here");
    EXPECT_TRUE(VantoraUtils::containsAuthError(parsed.error));
}

// Nulls go from objects and arrays alike, but containers they leave empty stay. So "b" shrinks
// from three elements to two, "d" becomes [] and "f" becomes {}. Array positions can therefore
// shift, and subclasses see an absent key where the server sent null.
TEST(VNTApiJsonSerializer, RemovesNullsAtEveryDepthBeforeTheSubclassSeesTheAnswer) {
    auto parsed = parse(VNTApiJsonSerializer(), 200,
                        R"({"a":null,"b":[1,null,{"c":null,"d":[null,null],"e":"x"}],"f":{"g":null}})");
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(std::any_cast<json>(parsed.object), json::parse(R"({"b":[1,{"d":[],"e":"x"}],"f":{}})"));
}

TEST(VNTApiJsonSerializer, EmptyBodyWithStatus200GivesNoObjectAndNoError) {
    auto parsed = parse(VNTApiJsonSerializer(), 200, "");
    EXPECT_FALSE(parsed.error);
    EXPECT_FALSE(parsed.object.has_value());
}

TEST(VNTApiJsonSerializer, UnparseableSuccessGivesTheParseError) {
    auto parsed = parse(VNTApiJsonSerializer(), 200, R"({"user":{"email":"a@b.c")");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->domain(), kit::kCocoaErrorDomain);
    EXPECT_FALSE(parsed.object.has_value());
}

// A body nested 200000 deep must end in an ordinary error, both as a success and inside an error
// answer. In the second case its text cannot be read, so the HTTP client's own error stands. The
// limit is inclusive: nesting of exactly kMaximumDepth is accepted.
TEST(VNTApiJsonSerializer, AnswersNestedDeeperThanTheLimitAreRefusedWithoutExhaustingTheStack) {
    const std::size_t depth = 200000;
    std::string deep = std::string(depth, '[') + std::string(depth, ']');
    auto parsed = parse(VNTApiJsonSerializer(), 200, deep);
    ASSERT_TRUE(parsed.error);
    EXPECT_FALSE(parsed.object.has_value());

    std::string deepError = R"({"error":)" + deep + "}";
    auto refused = parse(VNTApiJsonSerializer(), 500, deepError);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain(), kit::kURLErrorDomain);

    std::string allowed =
        std::string(VNTApiJsonSerializer::kMaximumDepth, '[') + std::string(VNTApiJsonSerializer::kMaximumDepth, ']');
    EXPECT_FALSE(parse(VNTApiJsonSerializer(), 200, allowed).error);
}

// The user name is sent under "email", inside "user". The password has spaces at both ends and a
// quote to show that it is neither trimmed nor damaged by escaping, and the body is written
// without line breaks.
TEST(VNTRetrieveApiKeyJsonSerializer, WritesTheSignInBodyFromUserNameAndPassword) {
    VNTRetrieveApiKeyJsonSerializer serializer;
    kit::Ref<kit::Error> error;
    auto body = serializer.requestBodyForData(json{{"username", "ann@example.com"}, {"password", " p\"w "}}, &error);
    ASSERT_TRUE(body);
    EXPECT_FALSE(error);
    EXPECT_EQ(json::parse(*body), json::parse(R"({"user":{"email":"ann@example.com","password":" p\"w "}})"));
    EXPECT_EQ(body->find('\n'), std::string::npos);
}

TEST(VNTRetrieveApiKeyJsonSerializer, AnswersTheKeyInsideUser) {
    auto parsed = parse(VNTRetrieveApiKeyJsonSerializer(), 200, R"({"user":{"email":"a@b.c","api_key":"k-123"}})");
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(std::any_cast<std::string>(parsed.object), "k-123");
}

TEST(VNTRetrieveApiKeyJsonSerializer, AnAnswerWithoutAUsableKeyFails) {
    // The bodies in turn have no key, a key that is a number, a "user" that is not an object, an
    // array at the top, and an empty key. The last matters because an empty text would otherwise
    // pass as a key.
    for (const char* body : {R"({"user":{"email":"a@b.c"}})", R"({"user":{"api_key":17}})", R"({"user":"k"})",
                             R"(["k"])", R"({"user":{"api_key":""}})"}) {
        auto parsed = parse(VNTRetrieveApiKeyJsonSerializer(), 200, body);
        EXPECT_TRUE(parsed.error) << body;
        EXPECT_FALSE(parsed.object.has_value()) << body;
    }
}

// The object under "user" is returned without its nulls. Any other shape, including a bare text or
// number at the top, is an error of the application's own domain, since the JSON itself was
// readable.
TEST(VNTClientInfoJsonSerializer, AnswersTheUserObjectAndRefusesAnythingElse) {
    auto parsed = parse(VNTClientInfoJsonSerializer(), 200, R"({"user":{"can_use_messages":true,"x":null}})");
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(std::any_cast<json>(parsed.object), json::parse(R"({"can_use_messages":true})"));

    for (const char* body : {R"({"user":"text"})", R"({"user":[1]})", R"({"account":{}})", R"("user")", "42"}) {
        auto refused = parse(VNTClientInfoJsonSerializer(), 200, body);
        ASSERT_TRUE(refused.error) << body;
        EXPECT_EQ(refused.error->domain(), VNTErrorDomain) << body;
        EXPECT_FALSE(refused.object.has_value()) << body;
    }
}

TEST(VNTFeaturesJsonSerializer, AnswersTheSettingsObject) {
    auto parsed = parse(VNTFeaturesJsonSerializer(), 200, R"({"settings":{"api_enabled":true}})");
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(std::any_cast<json>(parsed.object), json::parse(R"({"api_enabled":true})"));
    // A null "settings" counts as a missing one and gives an error, not an empty settings object.
    EXPECT_TRUE(parse(VNTFeaturesJsonSerializer(), 200, R"({"settings":null})").error);
}

}  // namespace
