#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/Bundle.h"
#include "Utilities/NSArray+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"

using namespace VantoraUtils;

TEST(NSURLVantoraUtilsTest, AppendsQueryParametersAfterTheExistingOnes) {
    auto url = URLWithString("https://host/a/attachments/upload?keep=a%2Bb&x", {{"filename", "My File+1.txt"}, {"chunk", "0"}});
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://host/a/attachments/upload?keep=a%2Bb&x&chunk=0&filename=My%20File+1.txt");
    auto items = url->components().queryItems();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 4u);
    EXPECT_EQ((*items)[0], (kit::URLQueryItem{"keep", "a+b"}));
    EXPECT_EQ((*items)[3], (kit::URLQueryItem{"filename", "My File+1.txt"}));

    auto plain = URLWithString("https://host/p", {{"a&b", "c=d&e#f"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->absoluteString(), "https://host/p?a%26b=c=d%26e%23f");
    EXPECT_EQ(plain->components().queryItems()->at(0), (kit::URLQueryItem{"a&b", "c=d&e#f"}));

    EXPECT_EQ(URLWithString("https://host/p#frag", {{"k", "v"}})->absoluteString(), "https://host/p?k=v#frag");
    EXPECT_EQ(URLWithString("https://host/p?", {{"k", "v"}})->absoluteString(), "https://host/p?k=v");
    EXPECT_EQ(URLWithString("https://host/p", {})->absoluteString(), "https://host/p");
    EXPECT_FALSE(URLWithString("not a url", {{"k", "v"}}));
}

TEST(NSURLVantoraUtilsTest, SchemeCountsOnlyBeforeSlashes) {
    struct Case {
        const char* text;
        std::optional<std::string> scheme;
    };
    for (const Case& c : {Case{"https://host", "https"}, Case{"HTTP://host/x", "HTTP"}, Case{"file:///tmp/a", "file"},
                          Case{"mailto:someone@example.com", std::nullopt}, Case{"host.example.com", std::nullopt},
                          Case{"host.example.com:8080", std::nullopt}, Case{"vantora:open", std::nullopt}}) {
        auto url = kit::URL::URLWithString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(schemeValidated(*url), c.scheme) << c.text;
    }
}

TEST(NSURLVantoraUtilsTest, TypeIdentifierOfThePathExtension) {
    EXPECT_EQ(uttype(kit::URL::fileURLWithPath("/x/Photo.JPG")), "public.jpeg");
    EXPECT_EQ(uttype(*kit::URL::URLWithString("https://h/doc.pdf?x=1")), "com.adobe.pdf");
    EXPECT_FALSE(uttype(kit::URL::fileURLWithPath("/x/file.unknownext")));
    EXPECT_FALSE(uttype(kit::URL::fileURLWithPath("/x/noextension")));
}

TEST(NSURLVantoraUtilsTest, ProgramFoldersFollowTheEnvironmentAndTheBundle) {
    std::optional<std::string> oldTmp, oldCache;
    if (const char* value = std::getenv("TMPDIR")) {
        oldTmp = value;
    }
    if (const char* value = std::getenv("XDG_CACHE_HOME")) {
        oldCache = value;
    }
    ::setenv("TMPDIR", "/scratch", 1);
    ::setenv("XDG_CACHE_HOME", "/home/u/.cache-here", 1);
    std::string identifier = kit::Bundle::mainBundle()->bundleIdentifier().value_or("");
    EXPECT_EQ(temporaryDirectory().path(), "/scratch/" + identifier);
    EXPECT_TRUE(temporaryDirectory().hasDirectoryPath());
    EXPECT_EQ(cachesDirectory().path(), "/home/u/.cache-here");
    oldTmp ? ::setenv("TMPDIR", oldTmp->c_str(), 1) : ::unsetenv("TMPDIR");
    oldCache ? ::setenv("XDG_CACHE_HOME", oldCache->c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
}

TEST(NSArrayVantoraUtilsTest, FileURLsFromPathsInOrder) {
    auto urls = arrayWithUrlsFromPaths({"/b/one.txt", "/a/two words.pdf"});
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_TRUE(urls[0].isFileURL());
    EXPECT_EQ(urls[0].path(), "/b/one.txt");
    EXPECT_EQ(urls[1].absoluteString(), "file:///a/two%20words.pdf");
    EXPECT_TRUE(arrayWithUrlsFromPaths({}).empty());
}
