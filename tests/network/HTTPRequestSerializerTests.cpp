#include <gtest/gtest.h>

#include "network/HTTPRequestSerializer.h"
#include "network/JSONRequestSerializer.h"
#include "network/NetworkError.h"

using kit::HTTPRequestSerializer;
using nlohmann::json;

namespace {

struct QueryCase {
    json parameters;
    const char* query;
};

TEST(HTTPRequestSerializerTest, QueryStringEncodesNamesAndValuesSoNoneCanSplitAnother) {
    const QueryCase cases[] = {
        {{{"b", "2"}, {"a", "1"}}, "a=1&b=2"},
        {{{"name", "a b&c=d+e/f?g#h"}}, "name=a%20b%26c%3Dd%2Be/f?g%23h"},
        {{{"filter", {{"kind", "x"}, {"ids", {1, 2}}}}}, "filter%5Bids%5D%5B%5D=1&filter%5Bids%5D%5B%5D=2&filter%5Bkind%5D=x"},
        {{{"flag", true}, {"none", nullptr}, {"limit", 25}}, "flag=true&limit=25&none"},
        {{{"text", "é"}}, "text=%C3%A9"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HTTPRequestSerializer::queryStringFromParameters(c.parameters), c.query) << c.parameters.dump();
    }
}

TEST(HTTPRequestSerializerTest, QueryParametersFollowAQueryTheURLAlreadyHas) {
    HTTPRequestSerializer serializer;
    auto request = serializer.requestWithMethod("GET", "https://host/path?x=1", {{"y", 2}});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->URL()->absoluteString(), "https://host/path?x=1&y=2");
    EXPECT_FALSE(request->HTTPBody());
}

TEST(HTTPRequestSerializerTest, FormBodyCarriesTheParametersOfAPost) {
    HTTPRequestSerializer serializer;
    auto request = serializer.requestWithMethod("POST", "https://host/login", {{"api_key", "k"}, {"b", "x y"}});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->URL()->absoluteString(), "https://host/login");
    EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request->HTTPBody(), "api_key=k&b=x%20y");
}

TEST(HTTPRequestSerializerTest, JSONBuilderSendsAJSONBodyButKeepsTheQueryForGET) {
    kit::JSONRequestSerializer serializer;
    auto post = serializer.requestWithMethod("POST", "https://host/message", {{"message", {{"subject", "Hi"}}}});
    ASSERT_TRUE(post);
    EXPECT_EQ(post->valueForHTTPHeaderField("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(*post->HTTPBody()), json({{"message", {{"subject", "Hi"}}}}));

    auto get = serializer.requestWithMethod("GET", "https://host/messages", {{"limit", 5}});
    ASSERT_TRUE(get);
    EXPECT_EQ(get->URL()->absoluteString(), "https://host/messages?limit=5");
    EXPECT_FALSE(get->HTTPBody());
}

TEST(HTTPRequestSerializerTest, BuilderHeadersJoinEveryRequestWithoutReplacingItsOwn) {
    HTTPRequestSerializer serializer;
    serializer.setAuthorizationHeaderField("key", "x");
    serializer.setValue("application/json", "Accept");
    serializer.setValue("text/plain", "Content-Type");

    kit::URLRequest own(*kit::URL::URLWithString("https://host/upload"));
    own.setHTTPMethod("POST");
    own.setValue("image/png", "content-type");
    auto request = serializer.requestBySerializingRequest(own, nullptr);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->valueForHTTPHeaderField("Authorization"), "Basic a2V5Ong=");
    EXPECT_EQ(request->valueForHTTPHeaderField("Accept"), "application/json");
    EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type"), "image/png");

    serializer.clearAuthorizationHeader();
    EXPECT_FALSE(serializer.requestWithMethod("GET", "https://host/", nullptr)->valueForHTTPHeaderField("Authorization"));
}

TEST(HTTPRequestSerializerTest, TextThatIsNoURLOrParametersThatAreNoObjectGiveAnError) {
    HTTPRequestSerializer serializer;
    kit::Ref<kit::Error> error;
    EXPECT_FALSE(serializer.requestWithMethod("GET", "no url at all", nullptr, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), kit::kURLErrorBadURL);

    error = nullptr;
    EXPECT_FALSE(serializer.requestWithMethod("GET", "https://host/", json::array({1, 2}), &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedDescription(), "The parameters of a query or form must be an object.");
}

}  // namespace
