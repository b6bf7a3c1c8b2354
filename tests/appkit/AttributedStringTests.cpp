/*
 * Checks attributed text from three sides: editing and querying attribute runs, building text from
 * HTML, and laying it out as glyphs. Ranges are a location and a length in UTF-16 units, and
 * neighbouring runs with equal attributes are expected to read as one run. The HTML tests compare
 * the plain text first and then the attributes at single positions, as those positions mean
 * nothing if the text is wrong. The layout test links a text storage, a layout manager and a
 * container, then checks geometry worked out from fixed glyph sizes.
 */
#include <gtest/gtest.h>

#include "appkit/AttributedString.h"
#include "appkit/LayoutManager.h"

using namespace kit;

namespace {

// Turns a link value into one comparable string: "none" when absent, the bare address for a URL,
// and a "text:" prefix for a string, so the test also sees which type was stored.
std::string linkText(const std::optional<AttributeValue>& value) {
    if (!value) {
        return "none";
    }
    if (auto url = std::get_if<URL>(&*value)) {
        return url->absoluteString();
    }
    if (auto text = std::get_if<std::string>(&*value)) {
        return "text:" + *text;
    }
    return "other";
}

TEST(AttributedStringTest, PositionsCountUTF16Units) {
    // One unit for a, two for the emoji and one for b give 4, which puts b at position 3.
    AttributedString text("a\U0001F600b");  // the emoji takes two units
    EXPECT_EQ(text.length(), 4u);
    text.addAttribute(kLinkAttributeName, std::string("x"), {3, 1});
    EXPECT_EQ(text.substring({3, 1}).string(), "b");
    EXPECT_EQ(text.substring({1, 2}).string(), "\U0001F600");
}

TEST(AttributedStringTest, AttributesOverRangesMergeAndSplit) {
    AttributedString text("hello world");
    text.addAttribute(kForegroundColorAttributeName, Color::red(), {0, 5});
    // Starts where the first range ends and has the same value, so {0, 5} and {5, 3} join into {0,
    // 8}.
    text.addAttribute(kForegroundColorAttributeName, Color::red(), {5, 3});
    Range effective;
    auto attributes = text.attributesAtIndex(2, &effective);
    EXPECT_EQ(effective, (Range{0, 8}));
    EXPECT_TRUE(attributes.contains(kForegroundColorAttributeName));

    // The font covers units 3 and 4 and cuts the coloured run into {0, 3}, {3, 2} and {5, 3}. The
    // effective range at 2 is the first piece, as it counts all attributes together.
    text.addAttribute(kFontAttributeName, Font::boldSystemFontOfSize(13), {3, 2});
    text.attributesAtIndex(2, &effective);
    EXPECT_EQ(effective, (Range{0, 3}));
    Range longest;
    text.attributeAtIndex(kForegroundColorAttributeName, 4, &longest);
    EXPECT_EQ(longest, (Range{0, 8}));  // the colour holds across the font change
    // The search is held to the given limit, so the colour's {0, 8} is reported as {2, 4}.
    text.attributeAtIndex(kForegroundColorAttributeName, 4, &longest, Range{2, 4});
    EXPECT_EQ(longest, (Range{2, 4}));

    // The range runs past the 11 units of the text, and the colour is still removed.
    text.removeAttribute(kForegroundColorAttributeName, {0, 100});
    EXPECT_FALSE(text.attributeAtIndex(kForegroundColorAttributeName, 1));
}

TEST(AttributedStringTest, ReplacingKeepsTheAttributesAroundTheEdit) {
    AttributedString text("abcdef");
    text.addAttribute(kLinkAttributeName, std::string("L"), {2, 2});
    text.replaceCharacters({2, 2}, "XYZ");  // plain text takes the replaced attributes
    EXPECT_EQ(text.string(), "abXYZef");
    Range linked;
    EXPECT_EQ(linkText(text.attributeAtIndex(kLinkAttributeName, 2, &linked)), "text:L");
    // The link grows with the text it covers: two units were replaced by three, so {2, 2} becomes
    // {2, 3}.
    EXPECT_EQ(linked, (Range{2, 3}));
    text.replaceCharacters({0, text.length()}, AttributedString("new"));
    EXPECT_EQ(text, AttributedString("new"));
    // The text is "new" at this point, so the appended part starts at 3 and position 4 lies inside
    // its link.
    text.append(AttributedString(" end", {{kLinkAttributeName, std::string("E")}}));
    EXPECT_EQ(linkText(text.attributeAtIndex(kLinkAttributeName, 4)), "text:E");
    // Only four units follow position 3. The length of 100 is cut to the end of the text.
    text.deleteCharacters({3, 100});
    EXPECT_EQ(text.string(), "new");
}

TEST(AttributedStringTest, EnumeratingGivesEachRunOfAValueOnce) {
    AttributedString text("aaabbbccc");
    text.addAttribute(kLinkAttributeName, std::string("b"), {3, 3});
    std::vector<std::pair<std::string, Range>> runs;
    // Stretches without the attribute are reported too, with an empty value: aaa, bbb and ccc give
    // three calls, not one.
    text.enumerateAttribute(kLinkAttributeName, text.fullRange(),
                            [&](const std::optional<AttributeValue>& v, Range r, bool&) {
                                runs.emplace_back(linkText(v), r);
                            });
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1], (std::pair<std::string, Range>{"text:b", {3, 3}}));
    EXPECT_EQ(runs[2].first, "none");
}

TEST(HTMLImportTest, MarkupBecomesTextAndAttributes) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Outside pre, runs of spaces and line feeds shrink to one space. Blocks and table rows are
    // parted by one line feed with none at the end, and cells by a tab. Inside pre the inner
    // spaces stay, though those at the very start of the text are dropped. Unknown entities and
    // angle brackets that open no tag remain as text.
    const Case cases[] = {
        {"<p>Hello   <b>big</b>\n world</p><p>Next</p>", "Hello big world\nNext"},
        {"line<br>break<br/>again", "line\nbreak\nagain"},
        {"<ul><li>one</li><li>two</li></ul>", "\u2022 one\n\u2022 two"},
        {"&lt;tag&gt; &amp; &quot;q&quot; &#65;&#x42; &nbsp;x &unknown;", "<tag> & \"q\" AB \u00A0x &unknown;"},
        {"<html><head><title>T</title><style>p{}</style></head><body>B<script>x()</script>ody</body></html>",
         "Body"},
        {"a<!-- hidden -->b", "ab"},
        {"<pre>  two  spaces\n kept</pre>", "two  spaces\n kept"},
        {"<img src=\"https://tracker.example/p.gif\">Text", "Text"},
        {"5 < 6 and 7>2", "5 < 6 and 7>2"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a\tb\nc"},
    };
    for (const auto& c : cases) {
        auto text = AttributedString::fromHTML(c.html);
        ASSERT_TRUE(text) << c.html;
        EXPECT_EQ(text->string(), c.text) << c.html;
    }
}

TEST(HTMLImportTest, BoldItalicAndLinksBecomeAttributes) {
    // The entity in the address must be decoded as well, so the link ends in "a=1&b=2". Each
    // element holds one letter, which puts bold at 0, italic at 1 and the link at 2.
    auto text = AttributedString::fromHTML("<b>B</b><i>I</i><a href=\"https://example.com/?a=1&amp;b=2\">L</a>");
    ASSERT_TRUE(text);
    ASSERT_EQ(text->string(), "BIL");
    auto bold = std::get<Font>(*text->attributeAtIndex(kFontAttributeName, 0));
    EXPECT_TRUE(bold.bold);
    EXPECT_TRUE(std::get<Font>(*text->attributeAtIndex(kFontAttributeName, 1)).italic);
    EXPECT_EQ(linkText(text->attributeAtIndex(kLinkAttributeName, 2)), "https://example.com/?a=1&b=2");
    EXPECT_EQ(linkText(text->attributeAtIndex(kLinkAttributeName, 1)), "none");
}

TEST(HTMLImportTest, LongAlternatingRunsKeepEachRun) {
    // Each run appended once merged all runs before it: time grew with the square of the text.
    constexpr int kPairs = 30000;
    std::string html;
    for (int i = 0; i < kPairs; ++i) {
        html += "<b>B</b><i>I</i>";
    }
    auto text = AttributedString::fromHTML(html);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->length(), 2u * kPairs);
    kit::Range run;
    // The 60000 units alternate between bold and italic, so the last one, at 59999, is an italic
    // run of length 1 and the unit before it is bold.
    text->attributesAtIndex(2 * kPairs - 1, &run);
    EXPECT_EQ(run.location, 2u * kPairs - 1);
    EXPECT_EQ(run.length, 1u);
    EXPECT_TRUE(std::get<Font>(*text->attributeAtIndex(kFontAttributeName, 2 * kPairs - 2)).bold);
}

TEST(HTMLImportTest, LinksWithoutAnAddressLeaveTheEnclosingLink) {
    std::string html = "<a href=\"https://example.com/outer\">";
    for (int i = 0; i < 30000; ++i) {
        // None of these elements is closed, so they nest 30000 deep. The last x, at 29999, still
        // has the outer address.
        html += "<a>x";
    }
    auto text = AttributedString::fromHTML(html + "&&&&");
    ASSERT_TRUE(text);
    EXPECT_EQ(linkText(text->attributeAtIndex(kLinkAttributeName, 29999)), "https://example.com/outer");
    EXPECT_TRUE(text->string().ends_with("x&&&&"));
}

// The bytes ff and fe occur nowhere in valid UTF-8. The whole import fails, and the readable "ok"
// before them is not returned.
TEST(HTMLImportTest, BytesThatAreNotUTF8GiveNone) { EXPECT_FALSE(AttributedString::fromHTML("ok \xff\xfe")); }

TEST(LayoutManagerTest, GlyphsWrapWithinTheContainerAndHitTestToTheNearestGlyph) {
    auto storage = make<TextStorage>(AttributedString("abcdefghij"));  // 13 pt: 6.5 wide, 15.6 high
    auto manager = make<LayoutManager>();
    storage->addLayoutManager(manager);
    // Four glyphs of 6.5 fit between the two paddings of 2, so the ten letters break into abcd,
    // efgh and ij.
    auto container = make<TextContainer>(Size{2 + 6.5 * 4 + 2, 100});
    container->setLineFragmentPadding(2);
    manager->addTextContainer(container);

    // One rectangle comes back for each line touched. The first starts after the padding and two
    // glyphs, at 15, and the second spans three glyphs, 19.5 wide.
    auto rects = manager->rectsForGlyphRange({2, 5});  // c d on line 1, e f g on line 2
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_DOUBLE_EQ(rects[0].minX(), 2 + 6.5 * 2);
    EXPECT_DOUBLE_EQ(rects[0].width(), 6.5 * 2);
    EXPECT_DOUBLE_EQ(rects[1].minY(), 15.6);
    EXPECT_DOUBLE_EQ(rects[1].width(), 6.5 * 3);

    // 2 + 9.75 is 11.75, the middle of the second glyph, which spans 8.5 to 15.
    EXPECT_EQ(manager->glyphIndexForPoint({2 + 6.5 * 1.5, 5}), 1u);
    EXPECT_EQ(manager->glyphIndexForPoint({200, 20}), 7u);  // past the end of line 2
    // The x of 0 lies left of the text, so on the last line the nearest glyph is its first, i at
    // index 8.
    EXPECT_EQ(manager->glyphIndexForPoint({0, 500}), 8u);   // below the text: the last line
    // The edit is made on the storage alone, and the layout manager has to pick it up from there.
    storage->replaceCharacters({0, 10}, "ab");
    EXPECT_EQ(manager->numberOfGlyphs(), 2u);
}

}  // namespace
