#include <gtest/gtest.h>

#include "foundation/URL.h"

using namespace kit;

TEST(URLTest, ParsesEveryPartOfAnAbsoluteURL) {
    auto url = URL::URLWithString("https://me:p%40ss@Example.com:8443/a/b%20c/?x=1&y#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://me:p%40ss@Example.com:8443/a/b%20c/?x=1&y#top");
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "me");
    EXPECT_EQ(url->password(), "p@ss");
    EXPECT_EQ(url->host(), "Example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/b c");
    EXPECT_EQ(url->query(), "x=1&y");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_TRUE(url->hasDirectoryPath());
    EXPECT_FALSE(url->isFileURL());
}

TEST(URLTest, MissingPartsAreNone) {
    auto url = URL::URLWithString("http://example.com");
    ASSERT_TRUE(url);
    EXPECT_FALSE(url->port());
    EXPECT_FALSE(url->user());
    EXPECT_FALSE(url->query());
    EXPECT_FALSE(url->fragment());
    EXPECT_EQ(url->path(), "");

    auto mail = URL::URLWithString("mailto:someone@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme(), "mailto");
    EXPECT_FALSE(mail->host());

    auto plainHost = URL::URLWithString("example.com");
    ASSERT_TRUE(plainHost);
    EXPECT_FALSE(plainHost->scheme());
}

TEST(URLTest, RejectsMalformedText) {
    for (const char* text : {"", "http://exa mple.com", "http://host/a b", "http://host/%zz", "http://host:80x/",
                             "http://[::1/", "http://host/ä", "http://host/#a#b", "http://host/{x}"}) {
        EXPECT_FALSE(URL::URLWithString(text)) << text;
    }
}

TEST(URLTest, IPv6HostLosesItsBrackets) {
    auto url = URL::URLWithString("http://[::1]:8080/x");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "::1");
    EXPECT_EQ(url->port(), 8080);
}

TEST(URLTest, ResolvesRelativeReferences) {
    auto base = URL::URLWithString("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    struct Case {
        const char* reference;
        const char* expected;
    };
    // Examples of RFC 3986, section 5.4.
    for (const Case& c : {Case{"g", "http://a/b/c/g"}, Case{"./g", "http://a/b/c/g"}, Case{"g/", "http://a/b/c/g/"},
                          Case{"/g", "http://a/g"}, Case{"//g", "http://g"}, Case{"?y", "http://a/b/c/d;p?y"},
                          Case{"g?y", "http://a/b/c/g?y"}, Case{"#s", "http://a/b/c/d;p?q#s"}, Case{"", "http://a/b/c/d;p?q"},
                          Case{"..", "http://a/b/"}, Case{"../g", "http://a/b/g"}, Case{"../../../g", "http://a/g"},
                          Case{"https://other/x", "https://other/x"}}) {
        auto url = URL::URLWithString(c.reference, *base);
        ASSERT_TRUE(url) << c.reference;
        EXPECT_EQ(url->absoluteString(), c.expected) << c.reference;
    }
}

TEST(URLTest, FileURLsEncodeTheirPath) {
    URL file = URL::fileURLWithPath("/tmp/My File#1.txt");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.absoluteString(), "file:///tmp/My%20File%231.txt");
    EXPECT_EQ(file.path(), "/tmp/My File#1.txt");
    EXPECT_EQ(file.lastPathComponent(), "My File#1.txt");
    EXPECT_EQ(file.pathExtension(), "txt");
    EXPECT_FALSE(file.host());

    URL folder = URL::fileURLWithPath("/tmp/folder", true);
    EXPECT_EQ(folder.absoluteString(), "file:///tmp/folder/");
    EXPECT_EQ(folder.path(), "/tmp/folder");

    URL relative = URL::fileURLWithPath("name.txt");
    EXPECT_EQ(relative.path().front(), '/');
    EXPECT_EQ(relative.lastPathComponent(), "name.txt");
}

TEST(URLTest, PathExtensionEdges) {
    struct Case {
        const char* path;
        const char* extension;
    };
    for (const Case& c : {Case{"/a/archive.tar.gz", "gz"}, Case{"/a/.hidden", ""}, Case{"/a/name.", ""},
                          Case{"/a/noext", ""}, Case{"/a.b/noext", ""}, Case{"/", ""}}) {
        EXPECT_EQ(URL::fileURLWithPath(c.path).pathExtension(), c.extension) << c.path;
    }
}

TEST(URLTest, AppendsAndDeletesPathComponents) {
    auto base = URL::URLWithString("https://host/api?k=v");
    ASSERT_TRUE(base);
    URL appended = base->URLByAppendingPathComponent("a file");
    EXPECT_EQ(appended.absoluteString(), "https://host/api/a%20file?k=v");
    EXPECT_EQ(appended.URLByDeletingLastPathComponent().absoluteString(), "https://host/api/?k=v");

    auto bare = URL::URLWithString("https://host");
    EXPECT_EQ(bare->URLByAppendingPathComponent("x", true).absoluteString(), "https://host/x/");

    URL folder = URL::fileURLWithPath("/tmp/dir/", true);
    EXPECT_EQ(folder.URLByAppendingPathComponent("f.txt").path(), "/tmp/dir/f.txt");
    EXPECT_EQ(URL::fileURLWithPath("/tmp").URLByDeletingLastPathComponent().path(), "/");
    EXPECT_EQ(URL::fileURLWithPath("/").lastPathComponent(), "/");
}

TEST(URLTest, CopiesCompareByTheirText) {
    auto a = URL::URLWithString("http://host/x");
    URL copy = *a;
    EXPECT_EQ(copy, *a);
    EXPECT_FALSE(copy == *URL::URLWithString("http://host/y"));
}
