#include <gtest/gtest.h>

#include "foundation/FileInputStream.h"
#include "foundation/URLRequest.h"

using namespace kit;

TEST(URLRequestTest, HeaderNamesIgnoreCaseAndKeepTheirOrder) {
    URLRequest request(*URL::URLWithString("https://h/x"));
    EXPECT_EQ(request.HTTPMethod(), "GET");
    request.setValue("text/plain", "Content-Type");
    request.setValue("1", "X-One");
    request.setValue("application/json", "content-type");
    request.addValue("gzip", "Accept-Encoding");
    request.addValue("br", "accept-encoding");
    EXPECT_EQ(request.valueForHTTPHeaderField("CONTENT-TYPE"), "application/json");
    URLRequest::HeaderFields expected{{"Content-Type", "application/json"}, {"X-One", "1"}, {"Accept-Encoding", "gzip, br"}};
    EXPECT_EQ(request.allHTTPHeaderFields(), expected);
    request.setValue(std::nullopt, "x-one");
    EXPECT_FALSE(request.valueForHTTPHeaderField("X-One"));
}

TEST(URLRequestTest, BodyBytesAndBodyStreamExcludeEachOther) {
    URLRequest request;
    request.setHTTPBody("{}");
    request.setHTTPBodyStream(make<FileInputStream>("/dev/null"));
    EXPECT_FALSE(request.HTTPBody());
    request.setHTTPBody("abc");
    EXPECT_FALSE(request.HTTPBodyStream());
    EXPECT_EQ(request.HTTPBody(), "abc");
}
