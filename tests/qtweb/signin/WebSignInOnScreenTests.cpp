#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWebEngineView>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "Common/API/UI/Auth/Controller/WKWebView+VantoraCommon.h"
#include "Desktop/Auth/VNTExternalAuthViewControllerOSX.h"
#include "Desktop/Auth/VNTExternalAuthWindowController.h"
#include "SignInViewTestSupport.h"
#include "appkit/Window.h"
#include "qt/QtPresenter.h"
#include "services/WebView.h"
#include "testserver/FeatureSettings.h"
#include "testserver/ScriptedSignInPages.h"

namespace {

using testserver::Endpoint;

// The errors the browser engine prints on its console (Qt's "js" category) while it lives:
// a script that throws, the sign-in's own or a page's.
class ConsoleErrors {
public:
    ConsoleErrors() {
        clear();
        previous() = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtCriticalMsg && context.category && std::string(context.category) == "js") {
                std::lock_guard lock(mutex());
                printed().push_back(text.toStdString());
            }
            if (auto handler = previous()) handler(type, context, text);
        });
    }
    ~ConsoleErrors() { qInstallMessageHandler(previous()); }
    static std::vector<std::string> printedSoFar() {
        std::lock_guard lock(mutex());
        return printed();
    }

private:
    static std::mutex& mutex() {
        static std::mutex guard;
        return guard;
    }
    static std::vector<std::string>& printed() {
        static std::vector<std::string> errors;
        return errors;
    }
    static void clear() {
        std::lock_guard lock(mutex());
        printed().clear();
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};
using testserver::ScriptedSignInPages;

// The desktop sign-in on screen against the test server over HTTPS (its CA trusted through the
// process's added authorities), with the server's sign-in pages that work only with scripts.
class WebSignInOnScreenTest : public SignInViewTest {
protected:
    void TearDown() override {
        // Its page and profile go with the window, while the application still runs.
        if (web_ && web_->window()->isVisible()) web_->window()->close();
        drainMainRunLoop();
        web_.reset();
        view_.reset();
        // No script of the sign-in, and none of the pages, threw on any page it passed.
        EXPECT_EQ(ConsoleErrors::printedSoFar(), std::vector<std::string>{});
        SignInViewTest::TearDown();
    }

    // Presses Login in the shown sign-in window and waits for the web sign-in window and,
    // when asked, for its first page with the script-built form.
    void openWebSignIn(bool waitForForm = true, bool https = true) {
        testserver::TestServerOptions options;
        options.https = https;
        startServer(options);
        server().setSettings({{"api_enabled", true},
                              {"api_web",
                               {{"auth_url", ScriptedSignInPages::kPasswordPath},
                                {"saml_auth_url", ScriptedSignInPages::kSamlPath},
                                {"saml_logout_url", testserver::FeatureSettings::kSamlLogoutPath}}}});
        view_ = showSignInView();
        ASSERT_TRUE(view_);
        view_->serverPathTextField()->userSetText(server().baseURL());
        view_->loginButton()->performClick(nullptr);
        ASSERT_TRUE(waitUntil([&] { return view_->windowController() != nullptr; }));
        web_ = view_->windowController();
        if (waitForForm) waitForField("email");
    }

    // The browser engine starts its page process and lays pages out slowly on a busy machine
    // with two cores: a bound well above the usual seconds.
    static bool waitUntil(const std::function<bool()>& condition) {
        return runMainUntil(condition, std::chrono::seconds(120));
    }

    kit::Ref<kit::WebView> webView() const { return web_->viewController()->webView(); }

    // The page's text or field value by script, through the engine.
    std::string read(const std::string& script) const {
        const auto value = VantoraCommon::evaluateJavaScriptSync(webView(), script);
        return value.is_string() ? value.get<std::string>() : std::string("<none>");
    }

    // Opens the web sign-in and presses SSO: the server sends the window on to the identity
    // provider on its other host name, whose form is waited for.
    void openIdentityProviderForm() {
        openWebSignIn();
        ASSERT_TRUE(web_);
        web_->ssoButton()->performClick(nullptr);
        ASSERT_TRUE(waitUntil([&] {
            return webView()->URL() && webView()->URL()->host() == "localhost" && !webView()->isLoading();
        }));
        waitForField("email");
    }
    void waitForField(const std::string& id) {
        ASSERT_TRUE(waitUntil([&] {
            return !webView()->isLoading() && read("document.getElementById('" + id + "')?.id") == id;
        })) << "no field " << id;
    }

    QWidget* windowWidget() const {
        return kit::qt::QtPresenter::shared()->widgetForWindow(web_->window());
    }

    // Types into a field of the page the way a person does: a click into the field, then each
    // character as a key press and release at the engine's view.
    void type(const std::string& id, const QString& text) {
        auto* engineView = windowWidget() ? windowWidget()->findChild<QWebEngineView*>() : nullptr;
        ASSERT_TRUE(engineView);
        ASSERT_TRUE(engineView->isVisible());
        ASSERT_TRUE(engineView->focusProxy());
        engineView->window()->activateWindow();
        const auto field = "document.getElementById('" + id + "')";
        const auto centre = VantoraCommon::evaluateJavaScriptSync(
            webView(), "(function () { var box = " + field +
                           ".getBoundingClientRect(); return [box.left + box.width / 2, box.top + box.height / 2]; })()");
        ASSERT_TRUE(centre.is_array() && centre.size() == 2) << centre.dump();
        const QPoint point(static_cast<int>(centre[0].get<double>()), static_cast<int>(centre[1].get<double>()));
        ASSERT_TRUE(waitUntil([&] {
            QTest::mouseClick(engineView->focusProxy(), Qt::LeftButton, Qt::NoModifier, point);
            return read("document.activeElement.id") == id && read("String(document.hasFocus())") == "true";
        }));
        QTest::keyClicks(engineView->focusProxy(), text);
        ASSERT_TRUE(waitUntil([&] { return read(field + ".value") == text.toStdString(); }))
            << "typed into " << id << ": " << read(field + ".value");
    }

    void pressReturn() {
        auto* engineView = windowWidget()->findChild<QWebEngineView*>();
        QTest::keyClick(engineView->focusProxy(), Qt::Key_Return);
    }

    // The sign-in ended with a key the server gave and the address typed into the page.
    void expectSignedInAsTheTypedAddress() {
        ASSERT_TRUE(waitUntil([&] { return completions > 0; }));
        const auto key = account()->token();
        ASSERT_FALSE(key.empty());
        EXPECT_TRUE(server().isKeyValid(key));
        EXPECT_EQ(account()->username(), kEmail);
    }

    void signInThroughTheForm(const char* password) {
        type("email", kEmail);
        type("password", password);
        pressReturn();
    }

    ConsoleErrors consoleErrors_;
    kit::Ref<VNTAuthenticationViewController> view_;
    kit::Ref<VNTExternalAuthWindowController> web_;
};

TEST_F(WebSignInOnScreenTest, TheScriptBuiltFormSignsInWithTheTypedAddress) {
    openWebSignIn();
    ASSERT_TRUE(web_);
    EXPECT_TRUE(web_->window()->isVisible());
    EXPECT_EQ(webView()->URL()->absoluteString(), server().baseURL() + "/" + ScriptedSignInPages::kPasswordPath);

    signInThroughTheForm(kPassword);
    expectSignedInAsTheTypedAddress();
    EXPECT_EQ(account()->serverPath(), server().baseURL());
    EXPECT_FALSE(web_->window()->isVisible());
}

// The window's tool bar, pressed the way a person does: a click on the item's button.
TEST_F(WebSignInOnScreenTest, TheToolbarStartsTheSamlSignInAndGoesBack) {
    openWebSignIn();
    ASSERT_TRUE(web_);
    auto* presenter = kit::qt::QtPresenter::shared();
    presenter->flushFrame();
    ASSERT_TRUE(windowWidget());
    auto* bar = windowWidget()->findChild<QToolBar*>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    const auto action = [&](const char* name) { return bar->findChild<QAction*>(name); };
    QAction* back = action("Back");
    QAction* sso = action("SSO");
    QAction* progress = action("Progress");
    ASSERT_TRUE(back && sso && progress);
    // Its buttons lie on the screen, where they can be reached.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QAction* item : {back, sso}) {
        auto* button = bar->widgetForAction(item);
        ASSERT_TRUE(button);
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.contains(onScreen)) << item->text().toStdString() << " at " << onScreen.x() << ","
                                               << onScreen.y() << " on a screen " << screen.width() << "x"
                                               << screen.height();
    }
    const auto shows = [&](bool backOn, bool ssoOn) {
        return waitUntil([&] {
            presenter->flushFrame();
            return !webView()->isLoading() && back->isEnabled() == backOn && sso->isEnabled() == ssoOn &&
                   !progress->isVisible();
        });
    };
    const auto press = [&](QAction* item) {
        auto* button = bar->widgetForAction(item);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // On the sign-in page: nothing to go back to, SAML offered.
    ASSERT_TRUE(shows(false, true));

    press(sso);
    ASSERT_TRUE(waitUntil([&] {
        return webView()->URL() && webView()->URL()->host() == "localhost" && !webView()->isLoading();
    })) << (webView()->URL() ? webView()->URL()->absoluteString() : std::string("no page"));
    waitForField("email");
    ASSERT_TRUE(shows(true, true));

    press(back);
    ASSERT_TRUE(waitUntil([&] {
        return webView()->URL() && webView()->URL()->host() != "localhost" && !webView()->isLoading();
    }));
    EXPECT_EQ(webView()->URL()->absoluteString(), server().baseURL() + "/" + ScriptedSignInPages::kPasswordPath);
    EXPECT_TRUE(shows(false, true));
}

TEST_F(WebSignInOnScreenTest, TheSamlRoundTripSignsInAsTheSubjectOfTheResponse) {
    openIdentityProviderForm();
    ASSERT_FALSE(HasFatalFailure());

    signInThroughTheForm(kPassword);
    expectSignedInAsTheTypedAddress();
}

TEST_F(WebSignInOnScreenTest, APageWithoutAKeyStoresNothingAndStaysOpen) {
    openWebSignIn();
    ASSERT_TRUE(web_);
    const auto requestsBefore = server().requestCount(Endpoint::WebSignIn);

    signInThroughTheForm("wrong password");
    ASSERT_TRUE(waitUntil([&] {
        return server().requestCount(Endpoint::WebSignIn) > requestsBefore && !webView()->isLoading() &&
               read("document.getElementById('error').innerText") == "Invalid email or password";
    }));
    drainMainRunLoop();

    EXPECT_EQ(completions, 0);
    EXPECT_EQ(account()->token(), "");
    EXPECT_TRUE(web_->window()->isVisible());
    // Looking for the key, the address and a SAML response on pages without them is no
    // script error (checked for every test as it ends).
}

TEST_F(WebSignInOnScreenTest, AStoredAddressWithQuoteAndBackslashFillsTheFieldUnchanged) {
    const std::string stored = R"(o"brien\ops@example.com)";
    account()->setUsername(stored);
    account()->save();
    openWebSignIn();
    ASSERT_TRUE(web_);

    ASSERT_TRUE(waitUntil([&] { return read("document.getElementById('email').value") == stored; }))
        << read("document.getElementById('email').value");
    EXPECT_EQ(read("document.getElementById('password').value"), "");
    EXPECT_EQ(read("document.getElementById('submit').innerText"), "Sign in");
}

TEST_F(WebSignInOnScreenTest, WithoutItsPageProcessTheWindowSaysTheEngineCannotStart) {
    setenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess", 1);
    openWebSignIn(false);
    unsetenv("QTWEBENGINEPROCESS_PATH");
    ASSERT_TRUE(web_);
    kit::qt::QtPresenter::shared()->flushFrame();
    drainMainRunLoop();

    ASSERT_TRUE(windowWidget());
    QLabel* notice = nullptr;
    for (auto* label : windowWidget()->findChildren<QLabel*>()) {
        if (label->text().contains("could not start")) notice = label;
    }
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(web_->window()->isVisible());
    EXPECT_FALSE(webView()->isLoading());
    EXPECT_EQ(account()->token(), "");
}

TEST_F(WebSignInOnScreenTest, AKeyOnAnotherHostThatSendsTheWindowBackToTheServerIsNotTaken) {
    // Over HTTP typed as such, so that the window may go on to a second host over HTTP too.
    openWebSignIn(true, false);
    ASSERT_TRUE(web_);
    const auto signInPage = server().baseURL() + "/" + ScriptedSignInPages::kPasswordPath;
    // The second host shows a key of its choosing and, once loaded, sends the window back to
    // the server's sign-in page.
    httplib::Server otherHost;
    otherHost.set_keep_alive_max_count(1);
    std::atomic<int> served = 0;
    otherHost.Get("/forged", [&](const httplib::Request&, httplib::Response& response) {
        ++served;
        response.set_content("<!DOCTYPE html><html><body><p id=\"api_key\">forged-key</p><script>"
                             "addEventListener('load', function () { setTimeout(function () { location.href = '" +
                                 signInPage + "'; }, 0); });</script></body></html>",
                             "text/html");
    });
    const int port = otherHost.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { otherHost.listen_after_bind(); });
    while (!otherHost.is_running()) std::this_thread::yield();

    const auto forged = "http://127.0.0.1:" + std::to_string(port) + "/forged";
    webView()->loadRequest(kit::URLRequest(*kit::URL::URLWithString(forged)));
    const bool back = waitUntil([&] {
        return served > 0 && !webView()->isLoading() && webView()->URL() &&
               webView()->URL()->absoluteString() == signInPage &&
               read("document.getElementById('email').id") == "email";
    });
    drainMainRunLoop();
    otherHost.stop();
    serving.join();

    ASSERT_TRUE(back) << (webView()->URL() ? webView()->URL()->absoluteString() : std::string("no page"));
    EXPECT_EQ(account()->token(), "");
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(web_->window()->isVisible());
}

TEST_F(WebSignInOnScreenTest, TheIdentityProviderTheServerSendsToGetsTheStoredAddress) {
    account()->setUsername(kEmail);
    account()->save();
    openIdentityProviderForm();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitUntil([&] { return read("document.getElementById('email').value") == kEmail; }))
        << read("document.getElementById('email').value");
}

}  // namespace
