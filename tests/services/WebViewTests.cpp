/*
 * Drives a kit::WebView against an httplib server that listens on the loopback address in its own
 * thread. Each test gets a fresh server, view and recording delegate; load() and waitForPage()
 * turn the run loop until the view stops loading, and the test then compares the view, the
 * delegate's record and what the /submit handler kept. That handler runs on the server's thread,
 * so its fields are read only after the page that answers it has arrived.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "services/WebView.h"

namespace {

// Records what a web view tells its delegate; can refuse navigations to one path.
class RecordingNavigationDelegate : public kit::WebNavigationDelegate {
public:
    void decidePolicyForNavigationAction(const kit::Ref<kit::WebView>&, const kit::WebNavigationAction& action,
                                         std::function<void(kit::WebNavigationActionPolicy)> decisionHandler) override {
        actions.push_back(action.navigationType());
        const bool refused = !refusedPath.empty() && action.request().URL()->path() == refusedPath;
        // Deciding before returning lets a test check a refusal without turning the run loop.
        decisionHandler(refused ? kit::WebNavigationActionPolicy::Cancel : kit::WebNavigationActionPolicy::Allow);
    }
    void didStartProvisionalNavigation(const kit::Ref<kit::WebView>& webView,
                                       const kit::Ref<kit::WebNavigation>&) override {
        // The page being left is still the one shown.
        startedOnTitle.push_back(webView->title());
    }
    void didFinishNavigation(const kit::Ref<kit::WebView>&, const kit::Ref<kit::WebNavigation>&) override {
        ++finished;
    }
    void didFailProvisionalNavigation(const kit::Ref<kit::WebView>&, const kit::Ref<kit::WebNavigation>&,
                                      const kit::Ref<kit::Error>& error) override {
        failures.push_back(error);
    }

    std::string refusedPath;
    std::vector<kit::WebNavigationType> actions;
    std::vector<std::string> startedOnTitle;
    int finished = 0;
    std::vector<kit::Ref<kit::Error>> failures;
};

std::string page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

class WebViewTest : public testing::Test {
protected:
    void SetUp() override {
        // One request per connection, so the server closes each after its answer and no idle one
        // holds up stop() and the join in TearDown().
        server_.set_keep_alive_max_count(1);
        server_.Get("/start", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "session=abc; Path=/; HttpOnly");
            // Meant for HTTPS only: never sent to this plain server.
            response.set_header("Set-Cookie", "token=secret; Expires=Wed, 21 Oct 2037 07:28:00 GMT; Secure");
            response.set_content(page("Start",
                                      "<form action=\"submit\" method=\"post\"><input name=\"email\" id=\"email\">"
                                      "<input type=checkbox name=remember><input type=checkbox name=terms checked "
                                      "value=yes><button type=submit name=go value=1>Go</button></form>"
                                      "<form action=\"/search\"><input name=\"q\" value=\"a b&c\"></form>"),
                                 "text/html");
        });
        server_.Post("/submit", [this](const httplib::Request& request, httplib::Response& response) {
            submittedBody_ = request.body;
            submittedCookie_ = request.get_header_value("Cookie");
            // 307 sends the form on as it was; the client refuses redirects that would drop a body.
            response.set_redirect("/done", 307);
        });
        auto done = [](const httplib::Request&, httplib::Response& response) {
            response.set_content(page("Done", "<p id=\"api_key\">k</p>"), "text/html");
        };
        // Both methods are needed: tests load /done with GET, and the 307 makes the form's POST
        // arrive here as a POST again.
        server_.Get("/done", done);
        server_.Post("/done", done);
        server_.Get("/search", [](const httplib::Request& request, httplib::Response& response) {
            // The value arrives already decoded, so a page that shows it whole proves that the
            // query was encoded correctly.
            response.set_content(page("Search", "<p id=\"q\">" + request.get_param_value("q") + "</p>"), "text/html");
        });
        server_.Get("/plain", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<not html>", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();

        webView_ = kit::make<kit::WebView>();
        delegate_ = std::make_shared<RecordingNavigationDelegate>();
        webView_->setNavigationDelegate(delegate_);
    }
    // The order matters: the view goes first, the drain runs what it left on the loop while the
    // server is still up, and stop() makes listen_after_bind() return so that the join can end.
    void TearDown() override {
        webView_.reset();
        kit::RunLoop::current()->drain();
        server_.stop();
        thread_.join();
    }
    kit::URL url(const std::string& path) const {
        return *kit::URL::URLWithString("http://127.0.0.1:" + std::to_string(port_) + path);
    }
    void load(const std::string& path) {
        ASSERT_TRUE(webView_->loadRequest(kit::URLRequest(url(path))));
        waitForPage();
    }
    void waitForPage() {
        ASSERT_TRUE(kit::RunLoop::current()->runUntil([this] { return !webView_->isLoading(); },
                                                      kit::Clock::now() + std::chrono::seconds(30)));
        kit::RunLoop::current()->drain();
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::string submittedBody_, submittedCookie_;
    kit::Ref<kit::WebView> webView_;
    std::shared_ptr<RecordingNavigationDelegate> delegate_;
};

TEST_F(WebViewTest, APostedFormFollowsTheRedirectAndSendsTheSessionCookie) {
    load("/start");
    EXPECT_EQ(webView_->title(), "Start");
    ASSERT_EQ(webView_->cookies().size(), 2u);
    EXPECT_EQ(webView_->cookies()[0].name, "session");
    EXPECT_EQ(webView_->cookies()[0].value, "abc");
    EXPECT_FALSE(webView_->cookies()[0].secure);
    EXPECT_TRUE(webView_->cookies()[1].secure);

    // The plus and the at sign must arrive as %2B and %40; a bare plus in a form body would be
    // read as a space.
    webView_->document()->getElementById("email")->setValue("ann+1@example.com");
    ASSERT_TRUE(webView_->submitForm(webView_->document()->getElementsByTagName("form")[0]));
    EXPECT_TRUE(webView_->isLoading());
    // The view already names the target while the old page is still shown; after a failure it
    // names the old page again, as ARefusedOrFailedNavigationKeepsThePageShown checks.
    EXPECT_EQ(webView_->URL()->absoluteString(), url("/submit").absoluteString());
    waitForPage();

    // Unchecked boxes and buttons are not sent; the typed value is, encoded.
    EXPECT_EQ(submittedBody_, "email=ann%2B1%40example.com&terms=yes");
    // The view holds two cookies but sends one, since the Secure one must not travel over plain
    // HTTP.
    EXPECT_EQ(submittedCookie_, "session=abc");
    EXPECT_EQ(webView_->URL()->absoluteString(), url("/done").absoluteString());
    EXPECT_EQ(webView_->document()->getElementById("api_key")->innerText(), "k");
    // Two entries, not three: the first load began with no page and the form began on Start, while
    // the redirect from /submit to /done counted as part of the same navigation.
    EXPECT_EQ(delegate_->startedOnTitle, (std::vector<std::string>{"", "Start"}));
    EXPECT_EQ(delegate_->actions.back(), kit::WebNavigationType::FormSubmitted);
    EXPECT_EQ(delegate_->finished, 2);
}

TEST_F(WebViewTest, AFormWithoutAMethodSendsItsFieldsInTheQuery) {
    load("/start");
    // The second form has no method and so uses GET. Left unencoded, its value would be cut at the
    // ampersand and q would come back as "a b".
    ASSERT_TRUE(webView_->submitForm(webView_->document()->getElementsByTagName("form")[1]));
    waitForPage();
    EXPECT_EQ(webView_->document()->getElementById("q")->innerText(), "a b&c");
}

TEST_F(WebViewTest, GoingBackLoadsThePreviousPageAgain) {
    EXPECT_FALSE(webView_->canGoBack());
    load("/start");
    load("/done");
    ASSERT_TRUE(webView_->canGoBack());
    ASSERT_TRUE(webView_->goBack());
    waitForPage();
    EXPECT_EQ(webView_->title(), "Start");
    EXPECT_FALSE(webView_->canGoBack());
    EXPECT_EQ(delegate_->actions.back(), kit::WebNavigationType::BackForward);
    // A new page after going back replaces what lay ahead.
    load("/search?q=x");
    // The list was /start, /done with /start current, and loading /search made it /start, /search.
    // One step back must therefore give Start; had /done been kept in between, it would give Done.
    ASSERT_TRUE(webView_->goBack());
    waitForPage();
    EXPECT_EQ(webView_->title(), "Start");
}

TEST_F(WebViewTest, ARefusedOrFailedNavigationKeepsThePageShown) {
    load("/start");
    delegate_->refusedPath = "/done";
    webView_->loadRequest(kit::URLRequest(url("/done")));
    EXPECT_FALSE(webView_->isLoading());
    EXPECT_EQ(webView_->title(), "Start");

    server_.stop();
    thread_.join();
    // TearDown() joins thread_ again, and joining a thread that is not joinable throws, so an
    // empty one takes its place.
    thread_ = std::thread([] {});
    webView_->loadRequest(kit::URLRequest(url("/search")));
    waitForPage();
    // One failure only: the refused /done is not reported as one, the unreachable /search is.
    ASSERT_EQ(delegate_->failures.size(), 1u);
    EXPECT_TRUE(delegate_->failures[0]);
    EXPECT_EQ(webView_->title(), "Start");
    EXPECT_EQ(webView_->URL()->absoluteString(), url("/start").absoluteString());
}

TEST_F(WebViewTest, APageThatIsNotHtmlIsOnlyText) {
    load("/plain");
    EXPECT_EQ(webView_->document()->text(), "<not html>");
    EXPECT_TRUE(webView_->document()->getElementsByTagName("not").empty());
}

TEST_F(WebViewTest, ScriptsAnswerLaterAgainstThePageShown) {
    load("/done");
    std::vector<nlohmann::json> values;
    std::vector<kit::Ref<kit::Error>> errors;
    for (const char* script : {"document.getElementById('api_key').innerText", "document.title"}) {
        // The handler captures the local vectors by reference, which holds because the drain below
        // runs it before they go out of scope.
        webView_->evaluateJavaScript(script, [&](const nlohmann::json& value, const kit::Ref<kit::Error>& error) {
            values.push_back(value);
            errors.push_back(error);
        });
    }
    EXPECT_TRUE(values.empty());
    kit::RunLoop::current()->drain();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], "k");
    EXPECT_FALSE(errors[0]);
    // The view answers document.title with an error, and the handler still runs, with a null
    // value.
    EXPECT_TRUE(values[1].is_null());
    EXPECT_TRUE(errors[1]);
}

}  // namespace
