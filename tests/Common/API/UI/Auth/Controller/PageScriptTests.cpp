/*
 * Checks the scripts that the sign-in runs on web pages, using engines put in place of the real
 * one. The first part covers the blocking wait for a script's value, with a page that answers at
 * once and one that does not answer. The second part runs the real scripts on small HTML documents
 * and collects those that raise an error. The engine factory is global to the web view class, so
 * it is set before a view is made and cleared afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Common/API/UI/Auth/Controller/WKWebView+VantoraCommon.h"
#include "foundation/Clock.h"
#include "services/WebDocument.h"
#include "services/WebElementScript.h"
#include "services/WebView.h"

namespace {

// An engine whose page answers scripts only when it is told to: never, or with its text.
class PageEngine : public kit::WebViewEngine {
public:
    explicit PageEngine(bool answers) : answers_(answers) {}

    void load(const kit::Ref<kit::WebNavigation>&) override {}
    void loadHTMLString(const kit::Ref<kit::WebNavigation>&, const std::string&, const kit::URL&) override {}
    bool canGoBack() const override { return false; }
    kit::Ref<kit::WebNavigation> goBack() override { return nullptr; }
    void stopLoading() override {}
    std::optional<kit::URL> URL() const override { return std::nullopt; }
    bool isLoading() const override { return false; }
    kit::Ref<kit::WebNavigation> currentNavigation() const override { return nullptr; }
    double estimatedProgress() const override { return 1; }
    // Answers before returning, or stores the completion without calling it, which leaves the
    // waiting side to its timeout.
    void evaluateJavaScript(const std::string&, ScriptCompletion completion) override {
        if (answers_) {
            completion("page text", nullptr);
        } else {
            unanswered_ = std::move(completion);  // a page stuck in a loop of its own
        }
    }

private:
    bool answers_;
    ScriptCompletion unanswered_;
};

// The parameter tells whether the page answers its scripts.
class PageScriptTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The factory is in place before the web view is made. The parameter is copied into it, so
        // the factory needs nothing from the fixture.
        kit::WebView::setEngineFactory(
            [answers = GetParam()](const kit::Ref<kit::WebView>&) { return std::make_unique<PageEngine>(answers); });
        webView_ = kit::make<kit::WebView>();
    }
    void TearDown() override { kit::WebView::setEngineFactory(nullptr); }

    kit::Ref<kit::WebView> webView_;
};

TEST_P(PageScriptTest, AWaitForAScriptEndsWithItsValueOrNullAtTheTimeout) {
    const bool answers = GetParam();
    const auto began = kit::Clock::now();
    // The call blocks for at most 200 milliseconds. The answering page returns its text whatever
    // the script says.
    const auto value = VantoraCommon::evaluateJavaScriptSync(webView_, "document.title", std::chrono::milliseconds(200));
    if (answers) {
        EXPECT_EQ(value, "page text");
    } else {
        EXPECT_TRUE(value.is_null());
        // A null that came back early would mean the wait gave up before its timeout, so the
        // elapsed time is checked as well.
        EXPECT_GE(kit::Clock::now() - began, std::chrono::milliseconds(200));
    }
}

// Bool() runs the test twice, with false for the hanging page and true for the answering one.
INSTANTIATE_TEST_SUITE_P(AnsweringAndHangingPages, PageScriptTest, testing::Bool());

// An engine that runs scripts on a page of its own as a browser would and keeps those that
// threw, which a browser prints on its console.
class MarkupEngine : public PageEngine {
public:
    // The base class's flag plays no part in running scripts here, because evaluateJavaScript is
    // overridden.
    explicit MarkupEngine(kit::Ref<kit::WebDocument> page) : PageEngine(true), page_(std::move(page)) {}

    void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override {
        kit::Ref<kit::Error> error;
        const auto value = kit::WebElementScript::evaluate(page_, script, &error);
        // The script's text is kept, so a failed test names the script that raised the error.
        if (error) failed.push_back(script);
        completion(value, error);
    }
    std::vector<std::string> failed;

private:
    kit::Ref<kit::WebDocument> page_;
};

// The sign-in reads and writes its elements on every page it passes; where a page lacks
// them, every script answers nothing and none throws.
TEST(SignInPageScripts, AnswerNothingWithoutAnErrorWhereTheirElementsAreMissing) {
    // The key and email are what the scripts should find on the page; an empty string stands for
    // an element that is missing.
    const struct {
        const char* what;
        const char* page;
        const char* key;
        const char* email;
    } cases[] = {
        {"a page without the elements", "<p>Welcome</p>", "", ""},
        {"the sign-in form", "<form><input id=email value='ann@example.com'></form>", "", "ann@example.com"},
        {"the key page", "<p id=api_key>k-1</p>", "k-1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = kit::WebDocument::documentWithHTML(c.page);
        // A plain pointer for looking into the engine, whose ownership goes to the caller of the
        // factory. It is used while this round's web view is alive.
        MarkupEngine* engine = nullptr;
        kit::WebView::setEngineFactory([&](const kit::Ref<kit::WebView>&) {
            auto made = std::make_unique<MarkupEngine>(page);
            engine = made.get();
            return made;
        });
        auto webView = kit::make<kit::WebView>();
        EXPECT_EQ(VantoraCommon::apiKey(webView), c.key);
        // The pointer is read again at the end of the round, so the test stops here if the factory
        // was not called.
        ASSERT_TRUE(engine) << "the web view runs its scripts in the engine";
        EXPECT_EQ(VantoraCommon::email(webView), c.email);
        EXPECT_EQ(VantoraCommon::emailFromSAMLResponse(webView), "");
        const auto key = VantoraCommon::textWithDocumentURL(webView, VantoraCommon::kApiKeyScript);
        // No result and an empty text count as the same here, since both mean that the page has no
        // key.
        EXPECT_EQ(key ? key->text : "", c.key);
        const auto field = VantoraCommon::textWithDocumentURL(webView, VantoraCommon::kEmailFieldScript);
        EXPECT_EQ(field ? field->text : "", c.email);
        VantoraCommon::setEmail(webView, "bob@example.com");
        // Of the three pages just the form has this element. On the others setEmail has nothing to
        // write to and must still not raise an error.
        if (auto email = page->getElementById("email")) EXPECT_EQ(email->value(), "bob@example.com");
        EXPECT_EQ(engine->failed, std::vector<std::string>{});
        // The factory refers to variables of this round, so it is removed before they go out of
        // scope.
        kit::WebView::setEngineFactory(nullptr);
    }
}

}  // namespace
