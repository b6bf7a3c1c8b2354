/*
 * Checks the text helpers one by one: tests for emptiness, joining, trimming, prefixes, URL
 * schemes and paths, file sizes and mail addresses. The functions are called with plain values and
 * share no state, so the tests may run in any order. Several helpers answer std::nullopt where no
 * sensible text can be built, which the tests keep apart from an empty string.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Utilities/NSString+VantoraUtils.h"

using namespace VantoraUtils;
using nlohmann::json;

TEST(NSStringVantoraUtilsTest, NullOrEmpty) {
    EXPECT_TRUE(isNullOrEmpty(std::optional<std::string>()));
    EXPECT_TRUE(isNullOrEmpty(std::string()));
    EXPECT_TRUE(isNullOrEmpty(json(nullptr)));
    EXPECT_TRUE(isNullOrEmpty(json("")));
    // White space counts as content; nothing is trimmed before the test.
    EXPECT_FALSE(isNullOrEmpty(std::string(" ")));
    EXPECT_FALSE(isNullOrEmpty(" "));
    EXPECT_TRUE(isNullOrEmpty(""));
    // A JSON value that is not a text, such as the number 0, does not count as empty.
    EXPECT_FALSE(isNullOrEmpty(json(0)));
    EXPECT_EQ(stringWithEmptyStringIfNull(std::nullopt), "");
    EXPECT_EQ(stringWithEmptyStringIfNull(std::string("x")), "x");
    EXPECT_EQ(space() + lineBreak() + slash(), " \n/");
}

TEST(NSStringVantoraUtilsTest, JoinsTwoOptionalTexts) {
    // The separator is used only between two present texts. With one side missing the other comes
    // back alone, and with both missing there is no text at all, not an empty one.
    EXPECT_EQ(stringWithString("a", ", ", "b"), "a, b");
    EXPECT_EQ(stringWithString("a", std::nullopt, "b"), "ab");
    EXPECT_EQ(stringWithString(std::nullopt, ", ", "b"), "b");
    EXPECT_EQ(stringWithString("a", ", ", std::nullopt), "a");
    EXPECT_EQ(stringWithString("", ", ", "b"), ", b") << "an empty text counts as present";
    EXPECT_FALSE(stringWithString(std::nullopt, ", ", std::nullopt));
}

TEST(NSStringVantoraUtilsTest, TrimsUnicodeWhiteSpaceAndLineBreaks) {
    EXPECT_EQ(cleanedStringWithString(" \t\r\n a b \n"), "a b");
    // No-break space, line separator, ideographic space and next line each take several bytes in
    // UTF-8, so a trim that looks at single ASCII bytes would leave them.
    EXPECT_EQ(stringByTrimmingWhitespaces("\u00A0\u2028word\u3000\u0085"), "word");
    EXPECT_EQ(stringByTrimmingWhitespaces("   "), "");
    // Guards against a trim that works byte by byte and cuts into letters of more than one byte.
    EXPECT_EQ(stringByTrimmingWhitespaces("äöü"), "äöü");
}

TEST(NSStringVantoraUtilsTest, SchemeAndAddressMakeAURLText) {
    EXPECT_EQ(stringWithScheme("https", "files.example.com"), "https://files.example.com");
    EXPECT_FALSE(stringWithScheme("https", ""));
    EXPECT_FALSE(stringWithScheme("https", std::nullopt));
    EXPECT_FALSE(stringWithScheme("", "host"));
    EXPECT_FALSE(stringWithScheme(std::nullopt, "host"));
}

TEST(NSStringVantoraUtilsTest, PrefixWithAndWithoutCase) {
    struct Case {
        const char* text;
        const char* prefix;
        bool caseInsensitive;
        bool expected;
    };
    // Ignoring case needs full case folding: "ß" matches "SS", although the two texts differ in
    // their number of letters. An empty prefix does not match, unlike in std::string::starts_with,
    // so a caller cannot use it to mean "anything".
    for (const Case& c : {Case{"HTTPS://host", "https://", true, true}, Case{"HTTPS://host", "https://", false, false},
                          Case{"https://host", "https://", false, true}, Case{"Straße", "STRASSE", true, true},
                          Case{"abc", "", true, false}, Case{"abc", "", false, false}, Case{"ab", "abc", true, false},
                          Case{"Smith", "smi", true, true}}) {
        EXPECT_EQ(hasPrefix(c.text, c.prefix, c.caseInsensitive), c.expected)
            << c.text << " / " << c.prefix << " / " << c.caseInsensitive;
    }
}

TEST(NSStringVantoraUtilsTest, SchemesAndURLTexts) {
    EXPECT_TRUE(isHTTPscheme("HtTp"));
    EXPECT_FALSE(isHTTPscheme("https"));
    EXPECT_TRUE(isHTTPSscheme("HTTPS"));

    struct Case {
        const char* text;
        std::optional<std::string> scheme;
        bool isHTTP;
        const char* withoutScheme;
    };
    for (const Case& c : {Case{"http://host/x", "http", true, "host/x"}, Case{"HTTP://host", "HTTP", true, "host"},
                          Case{"https://host", "https", false, "host"}, Case{"files.example.com", std::nullopt, false, "files.example.com"},
                          Case{"mailto:a@b.c", std::nullopt, false, "mailto:a@b.c"},
                          Case{"not a url", std::nullopt, false, "not a url"}}) {
        EXPECT_EQ(URLScheme(c.text), c.scheme) << c.text;
        EXPECT_EQ(isHTTPurl(c.text), c.isHTTP) << c.text;
        EXPECT_EQ(stringByRemovingURLScheme(c.text), c.withoutScheme) << c.text;
    }
}

TEST(NSStringVantoraUtilsTest, AppendsURLPaths) {
    EXPECT_EQ(stringByAppendingURLPath("https://h/api", "v1"), "https://h/api/v1");
    EXPECT_EQ(stringByAppendingURLPath("https://h/api/", "v1"), "https://h/api/v1");
    // Only a slash at the end of the base is taken into account; one at the start of the path
    // stays, which gives two in a row.
    EXPECT_EQ(stringByAppendingURLPath("https://h/api", "/v1"), "https://h/api//v1");
}

TEST(NSStringVantoraUtilsTest, FileSizeText) {
    EXPECT_EQ(stringWithFileSize(0), "Zero KB");
    // Units are decimal: 2500000 / 1000000 = 2.5. Dividing by 1024 * 1024 would give about 2.4.
    EXPECT_EQ(stringWithFileSize(2500000), "2.5 MB");
}

TEST(NSStringVantoraUtilsTest, ValidEmailTable) {
    struct Case {
        const char* address;
        bool valid;
    };
    // The whole text must be an address, so a space at either end fails. A quoted local part may
    // hold an @ but no space. The domain needs a dot or a bracketed IPv4 address whose numbers are
    // in range, which rules out 300. A dot before the @ and a hyphen at the start of the domain
    // are refused.
    for (const Case& c : {
             Case{"user@example.com", true},
             Case{"USER@EXAMPLE.COM", true},
             Case{"first.last+tag@sub.example.co.uk", true},
             Case{"o'brien@example.ie", true},
             Case{"semi;colon@example.com", true},
             Case{"\"quoted@local\"@example.com", true},
             Case{"\"quoted local\"@example.com", false},
             Case{"user@[192.168.1.20]", true},
             Case{"user@localhost", false},
             Case{"user@", false},
             Case{"@example.com", false},
             Case{"user", false},
             Case{"user@example.com ", false},
             Case{" user@example.com", false},
             Case{"two@@example.com", false},
             Case{"dot.@example.com", false},
             Case{"user@-example.com", false},
             Case{"user@[300.1.1.1]", false},
             Case{"", false},
         }) {
        EXPECT_EQ(isValidEmail(c.address), c.valid) << c.address;
    }
}
