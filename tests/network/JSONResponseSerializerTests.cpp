/*
 * Feeds made-up responses and bodies straight into the response serializers, without a network,
 * and checks the object and the error that come back. The two results are independent: an answer
 * can give either one, both or neither. Further tests look at what the error carries and at the
 * serializer that leaves the body unparsed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "network/JSONResponseSerializer.h"
#include "network/NetworkError.h"

using kit::HTTPURLResponse;
using kit::Ref;

namespace {

// A null contentType leaves the header out altogether. The address holds a key in its query so
// that a test can see whether it leaks into an error.
Ref<HTTPURLResponse> answer(long status, const char* contentType) {
    kit::URLRequest::HeaderFields headers;
    if (contentType != nullptr) {
        headers.emplace_back("Content-Type", contentType);
    }
    return kit::make<HTTPURLResponse>(*kit::URL::URLWithString("https://host/api?api_key=secret"), status, headers);
}

// An expected result; errorCode is only looked at when errorDomain is set.
struct ParseCase {
    long status;
    const char* contentType;
    const char* body;
    bool givesObject;
    const char* errorDomain;  // none: no error
    long errorCode;
};

// An empty or blank body with a good status gives neither object nor error. A bad status gives an
// error in each case, but a JSON body is still parsed, as with 404 and {"error":"gone"}. The wrong
// content type is reported on its own only when the status is good.
TEST(JSONResponseSerializerTest, AnswersBecomeObjectsOrErrors) {
    const ParseCase cases[] = {
        {200, "application/json", R"({"a":1})", true, nullptr, 0},
        {201, "text/json; charset=utf-8", "[1,2]", true, nullptr, 0},
        {200, "application/json", "", false, nullptr, 0},
        {200, "application/json", " \r\n", false, nullptr, 0},
        {204, nullptr, "", false, nullptr, 0},
        {200, "application/json", "not json", false, kit::kCocoaErrorDomain, kit::kPropertyListReadCorruptError},
        {200, "text/html", "<html></html>", false, kit::kURLErrorDomain, kit::kURLErrorCannotDecodeContentData},
        {404, "application/json", R"({"error":"gone"})", true, kit::kURLErrorDomain, kit::kURLErrorBadServerResponse},
        {401, "application/json", "", false, kit::kURLErrorDomain, kit::kURLErrorBadServerResponse},
        {500, "text/html", "<html></html>", false, kit::kURLErrorDomain, kit::kURLErrorBadServerResponse},
    };
    kit::JSONResponseSerializer serializer;
    for (const auto& c : cases) {
        // A null pointer cannot be appended to a string, hence the dash for a missing content
        // type.
        SCOPED_TRACE(std::to_string(c.status) + " " + (c.contentType ? c.contentType : "-") + " " + c.body);
        Ref<kit::Error> error;
        auto object = serializer.responseObjectForResponse(answer(c.status, c.contentType), c.body, &error);
        EXPECT_EQ(object.has_value(), c.givesObject);
        if (c.givesObject) {
            EXPECT_EQ(std::any_cast<nlohmann::json>(object), nlohmann::json::parse(c.body));
        }
        if (c.errorDomain == nullptr) {
            EXPECT_EQ(error, nullptr);
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->domain(), c.errorDomain);
            EXPECT_EQ(error->code(), c.errorCode);
        }
    }
}

// The body breaks off after the colon. The expected text contains typographic apostrophes, so a
// plain ASCII one would not match.
TEST(JSONResponseSerializerTest, AMalformedBodySaysWhyInItsDescription) {
    kit::JSONResponseSerializer serializer;
    Ref<kit::Error> error;
    serializer.responseObjectForResponse(answer(200, "application/json"), "{\"a\":", &error);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedDescription(), "The data couldn’t be read because it isn’t in the correct format.");
}

// This answer fails twice, by status and by content type. The status makes the outer error and the
// content type becomes the underlying one. The failing address is kept, with the key's value
// replaced.
TEST(JSONResponseSerializerTest, RefusalErrorCarriesTheAnswerAndItsBodyButNotTheKey) {
    kit::JSONResponseSerializer serializer;
    Ref<kit::Error> error;
    auto response = answer(500, "text/html");
    serializer.responseObjectForResponse(response, "<html>oops</html>", &error);
    ASSERT_NE(error, nullptr);

    EXPECT_EQ(error->localizedDescription(), "Request failed: internal server error (500)");
    EXPECT_EQ(std::any_cast<Ref<HTTPURLResponse>>(error->userInfo().at(kit::kURLResponseErrorKey)), response);
    EXPECT_EQ(std::any_cast<std::string>(error->userInfo().at(kit::kURLResponseDataErrorKey)), "<html>oops</html>");
    EXPECT_EQ(error->stringForKey(kit::kURLErrorFailingURLStringErrorKey), "https://host/api?api_key=<redacted>");
    ASSERT_NE(error->underlyingError(), nullptr);
    EXPECT_EQ(error->underlyingError()->code(), kit::kURLErrorCannotDecodeContentData);
}

TEST(JSONResponseSerializerTest, PlainParserAnswersTheRawBody) {
    kit::HTTPResponseSerializer serializer;
    Ref<kit::Error> error;
    // The length is given because the body contains a zero byte; without it the string would end
    // after "raw", 3 of 9 bytes.
    const std::string body("raw\0bytes", 9);
    auto object = serializer.responseObjectForResponse(answer(200, "application/octet-stream"), body, &error);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(std::any_cast<std::string>(object), body);
}

}  // namespace
