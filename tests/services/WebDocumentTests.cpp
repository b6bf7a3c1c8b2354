/*
 * Parses HTML into an element tree and runs small scripts against it, which read or assign element
 * properties without a JavaScript engine. Two parameterized suites cover the accepted reads and
 * the rejected scripts, each case with a page or script of its own. The remaining tests look at
 * assignments, optional reads and lists, and at the tree itself: titles, forms, nesting depth and
 * character references. A script either gives a JSON value with no error, or an error with a null
 * value. Assignments change the page they run on, so later reads of that page see them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/WebDocument.h"
#include "services/WebElementScript.h"

namespace {

using kit::WebDocument;
using kit::WebElementScript;

// One page, one script run on it and the text the script must return. The name becomes part of the
// test's name, so it may hold only letters and digits and must be unique within the suite.
struct ReadCase {
    const char* name;
    const char* html;
    const char* script;
    const char* expected;
};

class WebPageReading : public testing::TestWithParam<ReadCase> {};

TEST_P(WebPageReading, ReadsTheElementThePageShows) {
    const auto& c = GetParam();
    kit::Ref<kit::Error> error;
    auto value = WebElementScript::evaluate(WebDocument::documentWithHTML(c.html), c.script, &error);
    // Stops here on an error, so that its description is shown instead of a mismatch with a null
    // value.
    ASSERT_FALSE(error) << error->localizedDescription();
    EXPECT_EQ(value, c.expected);
}

// Readable text turns each run of spaces, tabs and line breaks into one space and drops it at the
// ends: "\n  one\n  <b>two</b>\tthree " reads "one two three". A script inside an element adds
// none of its code but still separates its neighbours, hence "a c". Tags written inside a script
// or a comment create no elements, so the real one with the same id is found. An unknown reference
// such as "&unknown;" stays as written.
INSTANTIATE_TEST_SUITE_P(
    Pages, WebPageReading,
    testing::Values(
        ReadCase{"KeyParagraph", "<!DOCTYPE html><html><body><p id=\"api_key\">k-123</p></body></html>",
                 "document.getElementById('api_key').innerText", "k-123"},
        ReadCase{"TextIsCollapsedAndTrimmed", "<div id=x>\n  one\n  <b>two</b>\tthree </div>",
                 "document.getElementById(\"x\").innerText", "one two three"},
        ReadCase{"EntitiesAreDecoded", "<p id=x>a&amp;b &lt;c&gt; &#39;d&#x27; &quot;e&quot; &unknown;</p>",
                 "document.getElementById('x').innerText", "a&b <c> 'd' \"e\" &unknown;"},
        ReadCase{"UnclosedInputsDoNotSwallowTheirSiblings",
                 "<form><input id=email name=email value=\"a@b.c\"><input id=password type=password></form>",
                 "document.getElementById('email').value", "a@b.c"},
        ReadCase{"AttributeValuesAreDecoded", "<input id=e value='x&amp;y'>", "document.getElementById('e').value",
                 "x&y"},
        ReadCase{"ScriptContentIsNotMarkup",
                 "<script>if (a < b) { document.write('<p id=\"api_key\">fake</p>'); }</script><p id=api_key>real</p>",
                 "document.getElementById('api_key').innerText", "real"},
        ReadCase{"ScriptTextIsNotReadableText", "<div id=x>a<script>var b = 1;</script>c</div>",
                 "document.getElementById('x').innerText", "a c"},
        ReadCase{"ElementsByNameInPageOrder",
                 "<input name=SAMLResponse value=first><input name=SAMLResponse value=second>",
                 "document.getElementsByName('SAMLResponse')[1].value", "second"},
        ReadCase{"TagsClosedOutOfOrder", "<div><p id=x>in <b>bold</p> after</b></div><p id=y>next</p>",
                 "document.getElementById('y').innerText", "next"},
        ReadCase{"CommentsAreSkipped", "<!-- <p id=x>hidden</p> --><p id=x>shown</p>",
                 "document.getElementById('x').innerText", "shown"},
        ReadCase{"TextAreaValueIsItsText", "<textarea id=t>a &lt; b</textarea>", "document.getElementById('t').value",
                 "a < b"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A script that must be rejected, run on the page the test below builds.
struct FailureCase {
    const char* name;
    const char* script;
};

class WebScriptFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WebScriptFailure, FailsWithAnErrorAndNoValue) {
    // The page has one paragraph and one field named "n". A lookup of "email" therefore finds
    // nothing, and for the name "n" index 0 is valid while 1 is past the end.
    auto page = WebDocument::documentWithHTML("<p id=api_key>k</p><input name=n value=v>");
    kit::Ref<kit::Error> error;
    auto value = WebElementScript::evaluate(page, GetParam().script, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kit::kWebKitErrorDomain);
    // The value must be null even when part of the script could be read, so a caller never gets
    // half a result.
    EXPECT_TRUE(value.is_null());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, WebScriptFailure,
    testing::Values(FailureCase{"MissingElement", "document.getElementById('email').value"},
                    FailureCase{"IndexPastTheEnd", "document.getElementsByName('n')[1].value"},
                    FailureCase{"UnknownProperty", "document.getElementById('api_key').outerHTML"},
                    FailureCase{"ArbitraryCode", "alert(1)"},
                    FailureCase{"TrailingStatement", "document.getElementById('api_key').innerText; alert(1)"},
                    FailureCase{"UnterminatedLiteral", "document.getElementById('api_key).innerText"},
                    FailureCase{"AssignmentOfNoLiteral", "document.getElementById('api_key').innerText = x"},
                    FailureCase{"ListWithAMissingElement", "[document.URL, document.getElementById('email').value]"},
                    FailureCase{"AssignmentInAList", "[document.URL, document.getElementById('api_key').innerText = 'x']"},
                    FailureCase{"UnclosedList", "[document.URL, document.getElementById('api_key').innerText"},
                    FailureCase{"AssignmentThroughOptionalRead", "document.getElementById('api_key')?.innerText = 'x'"},
                    FailureCase{"OptionalReadOfAnUnknownProperty", "document.getElementById('none')?.outerHTML"},
                    FailureCase{"AddressOrNothing", "(document.URL ?? {}).value = 'x'"},
                    FailureCase{"ParenthesesWithoutAFallback", "(document.getElementById('api_key')).innerText"},
                    FailureCase{"OrNothingThroughOptionalRead", "(document.getElementById('x') ?? {})?.value"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(WebElementScript, AnAssignmentChangesOnlyThatFieldAndResolvesEscapes) {
    auto page = WebDocument::documentWithHTML("<input id=email value=old><input id=other value=keep>");
    kit::Ref<kit::Error> error;
    auto value =
        WebElementScript::evaluate(page, R"(document.getElementById('email').value = "a\"b\\c\nd\u00e9";)", &error);
    ASSERT_FALSE(error);
    EXPECT_EQ(value, "a\"b\\c\nd\xC3\xA9");
    EXPECT_EQ(page->getElementById("email")->value(), "a\"b\\c\nd\xC3\xA9");
    EXPECT_EQ(page->getElementById("other")->value(), "keep");
    // The markup's value stays as written; the field holds the new one.
    EXPECT_EQ(page->getElementById("email")->attribute("value"), "old");
}

TEST(WebElementScript, AnAssignmentToAnElementOrNothingChangesThatElementWhereItIsThere) {
    auto page = WebDocument::documentWithHTML("<input id=email value=old><input id=other value=keep>");
    kit::Ref<kit::Error> error;
    // The element exists, so the fallback object is not used and the write reaches the page. With
    // a missing element the same form still returns the assigned value.
    EXPECT_EQ(WebElementScript::evaluate(page, R"((document.getElementById('email') ?? {}).value = "new";)", &error),
              "new");
    ASSERT_FALSE(error);
    EXPECT_EQ(page->getElementById("email")->value(), "new");
    EXPECT_EQ(page->getElementById("other")->value(), "keep");
}

TEST(WebDocument, FindsTheTitleAndFormsOfAPage) {
    auto page = WebDocument::documentWithHTML(
        "<html><head><meta charset=utf-8><title>Sign &amp; go</title></head>"
        "<body><form action=login method=post><input name=a></form><form></form></body></html>");
    EXPECT_EQ(page->title(), "Sign & go");
    // Tag names match whatever their case: "FORM" finds the lower-case markup, and the tag name
    // read below comes back in lower case.
    auto forms = page->getElementsByTagName("FORM");
    // The indexing below needs both forms to be there, so a wrong count ends the test.
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0]->attribute("action"), "login");
    EXPECT_EQ(forms[0]->parentElement()->tagName(), "body");
}

TEST(WebDocument, ElementsNestedDeeperThanTheLimitJoinTheDeepestOne) {
    // A page nested ten thousand deep would overflow the stack of every walk of its tree.
    std::string html;
    for (int level = 0; level < 10000; ++level) {
        html += "<div>";
    }
    html += "<span id=deep>core</span>";
    for (int level = 0; level < 10000; ++level) {
        html += "</div>";
    }
    html += "<p id=after>after</p>";
    auto page = WebDocument::documentWithHTML(html);
    auto deep = page->getElementById("deep");
    ASSERT_TRUE(deep);
    std::size_t depth = 0;
    // Counts the ancestors of the span up to the root, whose parent is null. The divs beyond the
    // limit must not appear in this chain.
    for (auto element = deep->parentElement(); element; element = element->parentElement()) {
        ++depth;
    }
    EXPECT_EQ(depth, WebDocument::kMaximumDepth);
    EXPECT_EQ(page->text(), "core after");
    // After the ten thousand end tags no div may be left open, or the paragraph would end up
    // inside it instead of directly under the root.
    EXPECT_EQ(page->getElementById("after")->parentElement(), page->documentElement());
}

TEST(WebDocument, AmpersandsWithoutReferencesStayAsWritten) {
    // The count makes the cost of a failed match matter: searching from each ampersand to the end
    // of the text would take some 20 billion steps (200000 squared, halved).
    const std::string ampersands(200000, '&');
    auto page = WebDocument::documentWithHTML(ampersands + "&amp;&#x41;;");
    // The input has no tags, so its text is the root's first child. The tail "&amp;&#x41;;"
    // becomes "&", "A" and the leftover ";", and the decoded "&A;" is not decoded again.
    EXPECT_EQ(page->documentElement()->children().front().text, ampersands + "&A;");
}

TEST(WebElementScript, AnOptionalReadOfAMissingElementIsNullNotAFailure) {
    auto page = WebDocument::documentWithHTML("<p id=api_key>k</p>");
    page->setURL(kit::URL::URLWithString("https://vault.example/web/login"));
    const struct {
        const char* script;
        nlohmann::json expected;
    } cases[] = {
        {"document.getElementById('api_key')?.innerText", "k"},
        {"document.getElementById('other')?.innerText", nullptr},
        {"document.getElementsByName('n')[0]?.value", nullptr},
        {"[document.URL, document.getElementById('other')?.innerText]",
         nlohmann::json::array({"https://vault.example/web/login", nullptr})},
        {"(document.getElementById('other') ?? {}).value", nullptr},
        {"(document.getElementsByName('n')[0] ?? {}).value = 'x';", "x"},
    };
    for (const auto& c : cases) {
        // A new error for each case, so one failure is not reported again for the cases after it.
        kit::Ref<kit::Error> error;
        EXPECT_EQ(WebElementScript::evaluate(page, c.script, &error), c.expected) << c.script;
        EXPECT_FALSE(error) << c.script;
    }
}

TEST(WebElementScript, AListReadsThePageAddressAndItsElementsTogether) {
    auto page = WebDocument::documentWithHTML("<p id=api_key>k</p>");
    const auto script = "[document.URL, document.getElementById('api_key').innerText]";
    kit::Ref<kit::Error> error;
    // Markup of no address is at "about:blank", as in a browser.
    EXPECT_EQ(WebElementScript::evaluate(page, script, &error), nlohmann::json::array({"about:blank", "k"}));
    // The same script gives a new result afterwards, because the address is read when the script
    // runs and not fixed when the page is parsed.
    page->setURL(kit::URL::URLWithString("https://vault.example/web/done"));
    EXPECT_EQ(WebElementScript::evaluate(page, script, &error),
              nlohmann::json::array({"https://vault.example/web/done", "k"}));
    EXPECT_FALSE(error);
}

}  // namespace
