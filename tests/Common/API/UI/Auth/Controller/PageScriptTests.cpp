#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Common/API/UI/Auth/Controller/WKWebView+VantoraCommon.h"
#include "foundation/Clock.h"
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

class PageScriptTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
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
    const auto value = VantoraCommon::evaluateJavaScriptSync(webView_, "document.title", std::chrono::milliseconds(200));
    if (answers) {
        EXPECT_EQ(value, "page text");
    } else {
        EXPECT_TRUE(value.is_null());
        EXPECT_GE(kit::Clock::now() - began, std::chrono::milliseconds(200));
    }
}

INSTANTIATE_TEST_SUITE_P(AnsweringAndHangingPages, PageScriptTest, testing::Bool());

}  // namespace
