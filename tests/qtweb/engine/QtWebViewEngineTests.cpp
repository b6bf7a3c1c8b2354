/*
 * Runs the web view with the real browser engine against a local HTTPS server, and checks typing,
 * navigation, refusals and failures. The fixture starts the server, adds its authority to the
 * process's trust and shows a window holding the view. Scripts and navigations answer through the
 * main run loop, so the helpers keep that loop turning until a condition holds. The delegate
 * records what each navigation lets it read, and the tests compare those records with the server's
 * own counts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>
#include <QWebEngineView>
#include <QtGlobal>
#include <algorithm>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../../qtsupport/OpenedURLs.h"
#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "network/TrustSettings.h"
#include "qt/QtPresenter.h"
#include "services/WebView.h"
#include "testserver/ScriptedSignInPages.h"
#include "testserver/TestServer.h"

namespace {

using testserver::ScriptedSignInPages;

// The warnings Qt's logging gets while it lives, from whichever thread logs them.
class LoggedWarnings {
public:
    // The handler is process-wide and does not pass messages on, so while this object lives the
    // previous handler gets none.
    LoggedWarnings() { previous_ = qInstallMessageHandler(&LoggedWarnings::take); }
    ~LoggedWarnings() {
        qInstallMessageHandler(previous_);
        std::lock_guard lock(mutex());
        // The lines are static and outlive the object, so they are emptied here and the next
        // object does not count them.
        lines().clear();
    }
    // How many of them hold the text.
    static long count(const std::string& text) {
        std::lock_guard lock(mutex());
        return std::count_if(lines().begin(), lines().end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    // Qt takes a plain function as its handler, with no object to pass along, so the lock and the
    // lines are static. The lock is needed because the handler may be called from several threads.
    static std::mutex& mutex() {
        static std::mutex shared;
        return shared;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> taken;
        return taken;
    }
    static void take(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg) return;
        std::lock_guard lock(mutex());
        lines().push_back(message.toStdString());
    }
    QtMessageHandler previous_ = nullptr;
};

// Turns the run loop instead of blocking, since the awaited callbacks need it; gives up after 30
// seconds.
bool runMainUntil(const std::function<bool()>& condition) {
    return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + std::chrono::seconds(30));
}

// The script's value as text, waiting on the main run loop as the web sign-in does.
std::string evaluate(const kit::Ref<kit::WebView>& webView, const std::string& script) {
    bool answered = false;
    std::string text = "<none>";
    webView->evaluateJavaScript(script, [&](const nlohmann::json& value, const kit::Ref<kit::Error>& error) {
        if (!error && value.is_string()) text = value.get<std::string>();
        answered = true;
    });
    // When a delegate method calls this, the run loop turns again inside that callback, so other
    // events can be handled before the method returns.
    runMainUntil([&] { return answered; });
    return text;
}

// Reads the page being left when a navigation starts and the page that finished, as the web
// sign-in does.
class ReadingDelegate : public kit::WebNavigationDelegate {
public:
    void didStartProvisionalNavigation(const kit::Ref<kit::WebView>& webView,
                                       const kit::Ref<kit::WebNavigation>& navigation) override {
        // Adds an entry for each start told, even when the page being left has no such field, so
        // the size of the list also counts the starts.
        startedWithEmail.push_back(evaluate(webView, "document.getElementById('email').value"));
    }
    void didFinishNavigation(const kit::Ref<kit::WebView>& webView, const kit::Ref<kit::WebNavigation>&) override {
        finishedWithKey.push_back(evaluate(webView, "document.getElementById('api_key').innerText"));
        // Added last, after the key has been read: a test that waits for the size of finishedAt
        // then finds the matching key already in finishedWithKey.
        finishedAt.push_back(webView->URL() ? webView->URL()->absoluteString() : "");
    }
    void didFailProvisionalNavigation(const kit::Ref<kit::WebView>&, const kit::Ref<kit::WebNavigation>&,
                                      const kit::Ref<kit::Error>&) override {
        ++failures;
    }
    std::vector<std::string> startedWithEmail, finishedWithKey, finishedAt;
    int failures = 0;
};

class QtWebViewEngineTest : public testing::Test {
protected:
    static constexpr const char* kEmail = "ann@example.com";
    static constexpr const char* kPassword = "correct horse";

    void SetUp() override {
        testserver::TestServerOptions options;
        options.https = true;
        server_ = std::make_unique<testserver::TestServer>(options);
        server_->addUser(kEmail, kPassword);
        // A fatal failure in SetUp keeps the test body from running, so no test starts with a
        // server that is down or an authority that was not added.
        ASSERT_EQ(server_->start(), nullptr);
        ASSERT_EQ(kit::TrustSettings::setAdditionalCertificatesFile(server_->caFilePath().string()), nullptr);
        window_ = kit::make<kit::Window>(kit::Rect{0, 0, 640, 480});
        webView_ = kit::make<kit::WebView>(kit::Rect{0, 0, 640, 480});
        window_->setContentView(webView_);
        // Set before any load, so the first navigation is recorded too.
        webView_->setNavigationDelegate(delegate_);
        window_->makeKeyAndOrderFront();
        kit::qt::QtPresenter::shared()->flushFrame();
    }
    void TearDown() override {
        window_->close();
        webView_.reset();
        window_.reset();
        // Lets work still queued from the closed view and window run while the server is up.
        kit::RunLoop::current()->drain();
        server_->stop();
        kit::TrustSettings::setAdditionalCertificatesFile("");
    }

    void load(const std::string& relative) {
        webView_->loadRequest(kit::URLRequest(*kit::URL::URLWithString(server_->baseURL() + "/" + relative)));
        // Meant for the first load of a test: finishedAt is not cleared, so after an earlier
        // finish only isLoading would hold the wait.
        ASSERT_TRUE(runMainUntil([&] { return !delegate_->finishedAt.empty() && !webView_->isLoading(); }));
    }

    // Null when the window has no widget or the widget holds no engine view; the test for the root
    // user relies on the second case.
    QWebEngineView* engineView() const {
        auto* widget = kit::qt::QtPresenter::shared()->widgetForWindow(window_);
        return widget ? widget->findChild<QWebEngineView*>() : nullptr;
    }

    void type(const std::string& id, const QString& text) {
        auto* view = engineView();
        // The engine's view takes its input through its focus proxy, so events sent to the view
        // itself would not reach the page.
        ASSERT_TRUE(view && view->isVisible() && view->focusProxy());
        view->window()->activateWindow();
        view->setFocus();
        const auto field = "document.getElementById('" + id + "')";
        // Window activation and page focus do not take effect at once, so each pass asks for the
        // focus again until the page reports both the field and the document as focused.
        ASSERT_TRUE(runMainUntil([&] {
            evaluate(webView_, field + ".focus(); 'focused'");
            return evaluate(webView_, "document.activeElement.id") == id &&
                   evaluate(webView_, "String(document.hasFocus())") == "true";
        }));
        // Commits the text in one piece, as an input method does, so it does not depend on a
        // keyboard layout.
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(view->focusProxy(), &input);
        // The page takes the text in its own process, later than sendEvent returns. The whole
        // value is compared, so the field has to be empty beforehand.
        ASSERT_TRUE(runMainUntil([&] { return evaluate(webView_, field + ".value") == text.toStdString(); }));
    }

    std::unique_ptr<testserver::TestServer> server_;
    std::shared_ptr<ReadingDelegate> delegate_ = std::make_shared<ReadingDelegate>();
    kit::Ref<kit::Window> window_;
    kit::Ref<kit::WebView> webView_;
};

TEST_F(QtWebViewEngineTest, TheScriptBuiltFormIsTypedIntoAndItsPostReadAtTheStartAndTheKeyAtTheFinish) {
    load(ScriptedSignInPages::kPasswordPath);
    EXPECT_EQ(evaluate(webView_, "document.getElementById('submit').innerText"), "Sign in");

    type("email", kEmail);
    type("password", kPassword);
    QTest::keyClick(engineView()->focusProxy(), Qt::Key_Return);
    // The first finish is the form's page and the second is the answer to its post, so back()
    // below reads the records of the post.
    ASSERT_TRUE(runMainUntil([&] { return delegate_->finishedAt.size() == 2 && !webView_->isLoading(); }));

    // The start was told while the form that was left could still be read.
    EXPECT_EQ(delegate_->startedWithEmail.back(), kEmail);
    EXPECT_TRUE(server_->isKeyValid(delegate_->finishedWithKey.back()));
    EXPECT_EQ(delegate_->finishedAt.back(), server_->baseURL() + "/web/login");
}

TEST_F(QtWebViewEngineTest, ACertificateOfAnAuthorityTheProcessDoesNotTrustFailsTheLoad) {
    kit::TrustSettings::setAdditionalCertificatesFile("");
    webView_->loadRequest(kit::URLRequest(*kit::URL::URLWithString(server_->baseURL() + "/" + ScriptedSignInPages::kPasswordPath)));
    ASSERT_TRUE(runMainUntil([&] { return delegate_->failures > 0; }));

    EXPECT_TRUE(delegate_->finishedAt.empty());
    // The certificate is checked during the TLS handshake, before any HTTP request is sent, so the
    // server counts none.
    EXPECT_EQ(server_->requestCount(testserver::Endpoint::WebSignIn), 0u);
}

TEST_F(QtWebViewEngineTest, APlainPageAfterAnHttpsOneIsRefused) {
    load(ScriptedSignInPages::kPasswordPath);
    testserver::TestServer plain;
    ASSERT_EQ(plain.start(), nullptr);
    webView_->loadRequest(kit::URLRequest(*kit::URL::URLWithString(plain.baseURL() + "/" + ScriptedSignInPages::kPasswordPath)));
    // A refusal gives no event to wait for, so the loop gets 50 turns of up to 20 ms, about a
    // second, in which a wrong load could show itself.
    for (int pass = 0; pass < 50; ++pass) kit::RunLoop::current()->runOnce(kit::Clock::now() + std::chrono::milliseconds(20));

    // The one start is that of the first page; the refused load did not even tell the delegate of
    // a start.
    EXPECT_EQ(delegate_->startedWithEmail.size(), 1u);
    EXPECT_EQ(webView_->URL()->absoluteString(), server_->baseURL() + "/" + ScriptedSignInPages::kPasswordPath);
    EXPECT_EQ(plain.requestCount(testserver::Endpoint::WebSignIn), 0u);
    plain.stop();
}

// A page's links to other programs (mail, another program's handler, a local file) are
// refused and logged: the engine hands none of them to the desktop, and the page stays.
TEST_F(QtWebViewEngineTest, LinksToOtherProgramsAreRefusedAndLoggedNotHandedToTheDesktop) {
    // In place before the clicks, so a link that did get through would be recorded here instead of
    // starting a program.
    OpenedURLs opened({"mailto", "x-vantora-probe", "file"});
    LoggedWarnings warnings;
    load(ScriptedSignInPages::kPasswordPath);
    const std::vector<std::string> links = {"mailto:ann@example.com?body=key", "x-vantora-probe:open",
                                            "file:///etc/passwd"};
    // Each link a block of its own down the left of the page, over whatever the page shows.
    std::string script = "(function () {";
    for (std::size_t i = 0; i < links.size(); ++i) {
        // Blocks are 60 px high and 80 px apart: the three cover 0 to 60, 80 to 140 and 160 to
        // 220, so none overlaps the next.
        script += "var a = document.createElement('a'); a.href = '" + links[i] + "'; a.textContent = 'link';"
                  "a.style.cssText = 'position:fixed;left:0;width:300px;height:60px;display:block;z-index:9;"
                  "background:#ccc;top:" + std::to_string(i * 80) + "px'; document.body.appendChild(a);";
    }
    script += "return 'placed'; })()";
    ASSERT_EQ(evaluate(webView_, script), "placed");

    auto* view = engineView();
    ASSERT_TRUE(view && view->focusProxy());
    view->window()->activateWindow();
    for (std::size_t i = 0; i < links.size(); ++i) {
        // Hits the middle of each block: y is 30, 110 and 190 for the three links.
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(100, int(i) * 80 + 30));
    }
    const auto refused = [] { return LoggedWarnings::count("A link to another program was refused"); };
    // Also ends as soon as a URL is handed over, so a failing run does not wait out the full time.
    runMainUntil([&] { return refused() >= 2 || !opened.urls().isEmpty(); });
    // Whatever else would come has come by now.
    for (int pass = 0; pass < 50; ++pass) kit::RunLoop::current()->runOnce(kit::Clock::now() + std::chrono::milliseconds(20));

    // The message after << is built only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(opened.urls().isEmpty()) << opened.urls().front().toString().toStdString();
    // The page's own scheme refuses local files before they are asked for; the other two were.
    EXPECT_GE(refused(), 2);
    EXPECT_EQ(webView_->URL()->absoluteString(), server_->baseURL() + "/" + ScriptedSignInPages::kPasswordPath);
    // Still only the first load: no click led to another finished page.
    EXPECT_EQ(delegate_->finishedAt.size(), 1u);
}

// The engine ends the whole program when it is to run for the root user with its sandbox on:
// the web view says instead that the page cannot be shown, and the program runs on.
TEST_F(QtWebViewEngineTest, ForTheRootUserWithTheSandboxOnThePageIsReportedNotShownAndTheProgramRunsOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "the engine refuses its sandbox only to the root user";
    const char* turnedOff = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Copied because changing the environment may invalidate the pointer from getenv; afterwards
    // the pointer is only tested for null.
    const std::string saved = turnedOff ? turnedOff : "";
    unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    webView_->loadRequest(kit::URLRequest(*kit::URL::URLWithString(server_->baseURL() + "/" + ScriptedSignInPages::kPasswordPath)));
    const bool failed = runMainUntil([&] { return delegate_->failures > 0; });
    // Put back before the assertion, which may leave the test, so that later tests in this process
    // find the variable as it was.
    if (turnedOff) setenv("QTWEBENGINE_DISABLE_SANDBOX", saved.c_str(), 1);
    ASSERT_TRUE(failed) << "the load neither failed nor ended the program";

    kit::qt::QtPresenter::shared()->flushFrame();
    auto* widget = kit::qt::QtPresenter::shared()->widgetForWindow(window_);
    ASSERT_TRUE(widget);
    const QLabel* report = nullptr;
    for (const auto* label : widget->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains("The sign-in page cannot be shown")) report = label;
    }
    ASSERT_TRUE(report) << "nothing on the screen says why the page is missing";
    EXPECT_TRUE(report->text().contains("root user")) << report->text().toStdString();
    // The report stands in place of the engine's view, and the server below saw no request for the
    // page.
    EXPECT_FALSE(engineView());
    EXPECT_EQ(server_->requestCount(testserver::Endpoint::WebSignIn), 0u);
}

}  // namespace
