#include <gtest/gtest.h>

#include "foundation/URL.h"
#include "foundation/URLComponents.h"

using namespace kit;

TEST(URLComponentsTest, ReadsQueryItemsInOrderDecoded) {
    auto components = URLComponents::componentsWithString("http://h/p?a=1&b=x%20y&flag&=empty&c=d=e&e=");
    ASSERT_TRUE(components);
    auto items = components->queryItems();
    ASSERT_TRUE(items);
    std::vector<URLQueryItem> expected{{"a", "1"},     {"b", "x y"},  {"flag", std::nullopt},
                                       {"", "empty"}, {"c", "d=e"}, {"e", ""}};
    EXPECT_EQ(*items, expected);
}

TEST(URLComponentsTest, NoQueryIsNoneAndAnEmptyQueryHasNoItems) {
    EXPECT_FALSE(URLComponents::componentsWithString("http://h/p")->queryItems());
    auto empty = URLComponents::componentsWithString("http://h/p?")->queryItems();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(URLComponentsTest, EncodesQueryItemsForTheQuery) {
    auto components = URLComponents::componentsWithString("https://h/upload");
    ASSERT_TRUE(components);
    components->setQueryItems(std::vector<URLQueryItem>{
        {"file name", "a&b=c+d #1/ä"}, {"x=y", std::nullopt}, {"k", "?:@!$'()*,;"}});
    // Reserved characters are encoded in names and values alike: "+" never reads as a space.
    EXPECT_EQ(components->percentEncodedQuery(),
              "file%20name=a%26b%3Dc%2Bd%20%231/%C3%A4&x%3Dy&k=?%3A%40%21%24%27%28%29%2A%2C%3B");
    auto url = components->URL();
    ASSERT_TRUE(url);
    auto back = url->components().queryItems();
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0], (URLQueryItem{"file name", "a&b=c+d #1/ä"}));
    EXPECT_EQ((*back)[1], (URLQueryItem{"x=y", std::nullopt}));
}

TEST(URLComponentsTest, BuildsAURLFromParts) {
    URLComponents components;
    components.setScheme("https");
    components.setHost("example.com");
    components.setPort(444);
    components.setUser("a b");
    components.setPath("/dir/a file");
    components.setFragment("frag ment");
    EXPECT_EQ(components.string(), "https://a%20b@example.com:444/dir/a%20file#frag%20ment");
    ASSERT_TRUE(components.URL());
    EXPECT_EQ(components.URL()->path(), "/dir/a file");
}

TEST(URLComponentsTest, PartsThatFormNoURLAnswerNone) {
    URLComponents relativePathAfterHost;
    relativePathAfterHost.setHost("h");
    relativePathAfterHost.setPath("relative");
    EXPECT_FALSE(relativePathAfterHost.string());

    URLComponents doubleSlashWithoutHost;
    doubleSlashWithoutHost.setPath("//x");
    EXPECT_FALSE(doubleSlashWithoutHost.string());

    URLComponents badScheme;
    badScheme.setScheme("1http");
    EXPECT_FALSE(badScheme.URL());
}

TEST(URLComponentsTest, KeepsARelativeReferenceUnresolved) {
    auto components = URLComponents::componentsWithString("../x?q=1");
    ASSERT_TRUE(components);
    EXPECT_FALSE(components->scheme());
    EXPECT_EQ(components->percentEncodedPath(), "../x");
    EXPECT_EQ(components->string(), "../x?q=1");
}
