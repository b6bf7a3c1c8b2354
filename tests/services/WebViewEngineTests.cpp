/*
 * Puts a recording engine behind a web view to check which calls the view forwards and which it
 * answers or blocks itself. The fixture installs an engine factory, creates the view and gives it
 * a delegate that cancels one path; loads pass the delegate first and reach the engine only if
 * allowed. In the other direction, the engine's policy questions and start reports must come back
 * to the delegate. The factory is process-wide, so it is removed after each test, and the last
 * test shows that a view without one loads pages by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "services/WebView.h"

namespace {

// An engine that records what the web view hands it and answers scripts with their text.
class RecordingEngine : public kit::WebViewEngine {
public:
    // Kept apart from the engine because the factory gives the engine away as a unique pointer.
    // The fixture shares this record and can read it without reaching the engine.
    struct Record {
        std::vector<std::string> loaded;
        std::vector<std::string> scripts;
        int backs = 0;
        int stops = 0;
    };
    explicit RecordingEngine(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    void load(const kit::Ref<kit::WebNavigation>& navigation) override {
        record_->loaded.push_back(navigation->request().URL()->absoluteString());
        // Remembered here but not in the HTML load below, so the reported address stays that of
        // the last request.
        url_ = navigation->request().URL();
    }
    void loadHTMLString(const kit::Ref<kit::WebNavigation>& navigation, const std::string& html,
                        const kit::URL& baseURL) override {
        record_->loaded.push_back("html:" + baseURL.absoluteString());
    }
    // Fixed at true, so a view that answers false cannot have asked this engine.
    bool canGoBack() const override { return true; }
    kit::Ref<kit::WebNavigation> goBack() override {
        ++record_->backs;
        return nullptr;
    }
    void stopLoading() override { ++record_->stops; }
    std::optional<kit::URL> URL() const override { return url_; }
    bool isLoading() const override { return true; }
    kit::Ref<kit::WebNavigation> currentNavigation() const override { return nullptr; }
    double estimatedProgress() const override { return 0.5; }
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override {
        record_->scripts.push_back(script);
        // Completes before returning, so a test can read the answer right after its call without
        // turning the run loop.
        completion(script, nullptr);
    }

private:
    std::shared_ptr<Record> record_;
    std::optional<kit::URL> url_;
};

class RefusingDelegate : public kit::WebNavigationDelegate {
public:
    void decidePolicyForNavigationAction(const kit::Ref<kit::WebView>&, const kit::WebNavigationAction& action,
                                         std::function<void(kit::WebNavigationActionPolicy)> decisionHandler) override {
        // Decides at once. A path other than "/refused" is allowed, and counting starts separately
        // shows who reported them.
        decisionHandler(action.request().URL()->path() == "/refused" ? kit::WebNavigationActionPolicy::Cancel
                                                                     : kit::WebNavigationActionPolicy::Allow);
    }
    void didStartProvisionalNavigation(const kit::Ref<kit::WebView>&, const kit::Ref<kit::WebNavigation>&) override {
        ++started;
    }
    int started = 0;
};

class WebViewEngineTest : public testing::Test {
protected:
    void SetUp() override {
        // The factory holds its own copy of the shared pointer, not the fixture, so engines it
        // makes write into the record the test reads. It must be in place before the view first
        // loads something.
        kit::WebView::setEngineFactory([record = record_](const kit::Ref<kit::WebView>&) {
            return std::make_unique<RecordingEngine>(record);
        });
        webView_ = kit::make<kit::WebView>();
        webView_->setNavigationDelegate(delegate_);
    }
    // Without this, views in later tests would still get recording engines.
    void TearDown() override { kit::WebView::setEngineFactory(nullptr); }

    // The path must begin with a slash, since it is appended directly to the host. The parsed URL
    // is dereferenced unchecked, so it must be valid.
    static kit::URLRequest request(const std::string& path) {
        return kit::URLRequest(*kit::URL::URLWithString("https://example.test" + path));
    }

    std::shared_ptr<RecordingEngine::Record> record_ = std::make_shared<RecordingEngine::Record>();
    std::shared_ptr<RefusingDelegate> delegate_ = std::make_shared<RefusingDelegate>();
    kit::Ref<kit::WebView> webView_;
};

TEST_F(WebViewEngineTest, LoadsOnlyWhatTheDelegateAllowsAndLeavesTheStartToTheEngine) {
    webView_->loadRequest(request("/refused"));
    webView_->loadRequest(request("/page"));
    webView_->loadHTMLString("<p>hi</p>", *kit::URL::URLWithString("https://example.test/base"));

    // Three loads were asked for but two arrive: the refused one never reaches the engine, and the
    // others keep their order.
    EXPECT_EQ(record_->loaded,
              (std::vector<std::string>{"https://example.test/page", "html:https://example.test/base"}));
    // The engine reports the start when its navigation really begins.
    EXPECT_EQ(delegate_->started, 0);
    // The HTML load came last, yet the address is still the page's, because the view passes on
    // what the engine reports.
    EXPECT_EQ(webView_->URL()->absoluteString(), "https://example.test/page");
    EXPECT_TRUE(webView_->isLoading());
    EXPECT_DOUBLE_EQ(webView_->estimatedProgress(), 0.5);
}

TEST_F(WebViewEngineTest, BackStopAndScriptsGoToTheEngine) {
    // A fresh view has no engine yet, so nothing to go back to.
    EXPECT_FALSE(webView_->canGoBack());
    webView_->loadRequest(request("/page"));
    // The same question now gives true: the first load has created the engine.
    ASSERT_TRUE(webView_->canGoBack());
    webView_->goBack();
    webView_->stopLoading();
    nlohmann::json answer;
    webView_->evaluateJavaScript("document.title", [&](const nlohmann::json& value, const kit::Ref<kit::Error>&) {
        answer = value;
    });

    EXPECT_EQ(record_->backs, 1);
    EXPECT_EQ(record_->stops, 1);
    EXPECT_EQ(answer, "document.title");
}

TEST_F(WebViewEngineTest, EngineNavigationsReachTheDelegate) {
    std::vector<kit::WebNavigationActionPolicy> policies;
    for (const auto* path : {"/refused", "/allowed"}) {
        // This is the path for navigations that start inside the engine, such as a clicked link.
        // The engine waits for the handler's answer, which here arrives before the call returns.
        webView_->engineDecidePolicy(kit::WebNavigationAction(request(path), kit::WebNavigationType::LinkActivated),
                                     [&](kit::WebNavigationActionPolicy policy) { policies.push_back(policy); });
    }
    webView_->engineDidStart(kit::make<kit::WebNavigation>(request("/allowed"), kit::WebNavigationType::Other));

    EXPECT_EQ(policies, (std::vector{kit::WebNavigationActionPolicy::Cancel, kit::WebNavigationActionPolicy::Allow}));
    // The policy questions alone count as no start; the single one comes from the report above.
    EXPECT_EQ(delegate_->started, 1);
}

TEST_F(WebViewEngineTest, ViewsMadeWithoutAFactoryStayHeadless) {
    // Undoes the factory set up by the fixture before the new view is made.
    kit::WebView::setEngineFactory(nullptr);
    auto headless = kit::make<kit::WebView>();
    headless->loadHTMLString("<p id=\"x\">headless</p>", *kit::URL::URLWithString("https://example.test/"));
    // Without an engine the load may finish on the run loop, so it has to turn until loading ends
    // before the document is read.
    kit::RunLoop::current()->runUntil([&] { return !headless->isLoading(); });

    // An empty record proves that no recording engine took part in the load.
    EXPECT_TRUE(record_->loaded.empty());
    EXPECT_EQ(headless->document()->getElementById("x")->innerText(), "headless");
}

}  // namespace
