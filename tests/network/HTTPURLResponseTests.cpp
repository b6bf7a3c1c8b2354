/*
 * Checks how a response reads its header fields: lookup, joining of repeats, and the values
 * derived from content type and length.
 */
#include <gtest/gtest.h>

#include "network/HTTPURLResponse.h"

namespace {

// Four fields go in but three remain, because Set-Cookie and set-cookie are one name, joined as
// "a=1, b=2". The stored value keeps its case, while MIME type and charset come out in lower case
// and without quotes.
TEST(HTTPURLResponseTest, HeaderFieldsAreFoundWithoutRegardToCaseAndRepeatsAreJoined) {
    kit::HTTPURLResponse response(*kit::URL::URLWithString("https://h/p"), 201,
                                  {{"Content-Type", "Application/JSON; Charset=\"UTF-8\""},
                                   {"Content-Length", "42"},
                                   {"Set-Cookie", "a=1"},
                                   {"set-cookie", "b=2"}});
    EXPECT_EQ(response.statusCode(), 201);
    EXPECT_EQ(response.valueForHTTPHeaderField("content-type"), "Application/JSON; Charset=\"UTF-8\"");
    EXPECT_EQ(response.valueForHTTPHeaderField("SET-COOKIE"), "a=1, b=2");
    EXPECT_EQ(response.allHeaderFields().size(), 3u);
    EXPECT_EQ(response.MIMEType(), "application/json");
    EXPECT_EQ(response.textEncodingName(), "utf-8");
    EXPECT_EQ(response.expectedContentLength(), 42);
    EXPECT_FALSE(response.valueForHTTPHeaderField("Location"));
}

// "12x" is rejected as a whole, not read as 12; -1 stands for an unknown length.
TEST(HTTPURLResponseTest, MissingOrMalformedFieldsGiveNothing) {
    kit::HTTPURLResponse response(*kit::URL::URLWithString("https://h/p"), 200, {{"Content-Length", "12x"}});
    EXPECT_FALSE(response.MIMEType());
    EXPECT_FALSE(response.textEncodingName());
    EXPECT_EQ(response.expectedContentLength(), -1);
}

}  // namespace
