/*
 * Drives the web sign-in from the user's side: a server runs locally, a controller steers a web
 * view through its pages, and the tests check what ends up in the account and keychain. A typical
 * test starts the server, announces web sign-in, probes its features, opens the controller with
 * them and then fills in and submits forms. The fixture holds the web view, the controller and the
 * completion count that those steps share. Two groups skip the server and load HTML straight into
 * a web view, to check how addresses and keys are written to and read from a page.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

#include "../../../../TestLogFolder.h"
#include "../../../ApiTestSupport.h"
#include "../../../SignInTestSupport.h"
#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/UI/Auth/Controller/VNTExternalAuthViewController.h"
#include "Common/API/UI/Auth/Controller/WKWebView+VantoraCommon.h"
#include "Common/API/VNTFeatures.h"
#include "Common/Utilities/NSURL+Path.h"

namespace {

using testserver::Endpoint;

// Stands in for the real controller where it would reach its surroundings. The overrides don't
// call the base class, so a close is merely counted and the page events are logged in order,
// including those that carry no URL.
class RecordingExternalAuth : public VNTExternalAuthViewController {
public:
    void close() override { ++closed; }
    void didBegin(const std::optional<kit::URL>& url) override { begun.push_back(url); }
    void didFinish(const std::optional<kit::URL>& url) override { finished.push_back(url); }

    int closed = 0;
    std::vector<std::optional<kit::URL>> begun;
    std::vector<std::optional<kit::URL>> finished;
};

// The user's side of a web sign-in: a web view, the controller driving it, and the server.
class WebSignInTest : public ApiServerTest {
protected:
    // The base fixture is set up first, as account, keychain and queue come from there.
    void SetUp() override {
        ApiServerTest::SetUp();
        installSignInSerializers();
    }
    // The controller goes before the web view it drives, and both go before the base fixture.
    // Draining the main run loop in between lets work they left queued run while the fixture still
    // exists.
    void TearDown() override {
        controller_.reset();
        webView_.reset();
        drainMainRunLoop();
        ApiServerTest::TearDown();
    }
    // Returns the features once their request has ended, so a caller can hand them to open() at
    // once. The check is an EXPECT because ASSERT can't be used in a function that returns a
    // value.
    kit::Ref<VNTFeatures> probe(const std::string& url) {
        auto features = VNTFeatures::featuresWithServerURL(url);
        apiQueue()->addOperation(features);
        apiQueue()->runLoopUntilFinished();
        drainMainRunLoop();
        EXPECT_FALSE(features->error());
        return features;
    }
    // The web view and the completion handler are set before the controller opens, since opening
    // starts the page load that may need them. The handler captures this fixture, so the
    // controller must not outlive it.
    void open(const kit::Ref<VNTFeatures>& features, bool autoSelected) {
        webView_ = kit::make<kit::WebView>();
        controller_ = kit::make<RecordingExternalAuth>();
        controller_->setWebView(webView_);
        controller_->setUserAccountVerificationCompleted([this] { ++completions_; });
        controller_->open(features, autoSelected);
        waitForPage();
    }
    // Loading may end with work still queued on the main loop. Draining it afterwards means that
    // assertions see the state after the page was handled, not halfway through.
    void waitForPage() {
        ASSERT_TRUE(runMainUntil([this] { return !webView_->isLoading(); }));
        drainMainRunLoop();
    }
    // Looks in the current document on each call, so a result fetched before a submit belongs to
    // the old page. An id that isn't there gives a null reference, which tests use to show
    // absence.
    kit::Ref<kit::WebElement> element(const std::string& id) { return webView_->document()->getElementById(id); }
    // Submits the first form of the page, as the user's press of its button.
    void submitFirstForm() {
        auto forms = webView_->document()->getElementsByTagName("form");
        ASSERT_FALSE(forms.empty());
        ASSERT_TRUE(webView_->submitForm(forms[0]));
        waitForPage();
    }
    // Both fields must exist before either is set. The typed address replaces whatever the
    // controller prefilled.
    void signInOnPage(const std::string& email, const std::string& password) {
        ASSERT_TRUE(element("email") && element("password"));
        element("email")->setValue(email);
        element("password")->setValue(password);
        submitFirstForm();
    }
    // The key the page shows, remembered for the log check.
    std::string keyOnPage() {
        auto key = element("api_key");
        auto text = key ? key->innerText() : std::string();
        TestLogFolder::rememberApiKey(text);
        return text;
    }

    kit::Ref<kit::WebView> webView_;
    kit::Ref<RecordingExternalAuth> controller_;
    int completions_ = 0;
};

// The parameter tells whether the server speaks HTTPS.
class WebSignInOverTransportTest : public WebSignInTest, public testing::WithParamInterface<bool> {};

TEST_P(WebSignInOverTransportTest, TheKeyOnTheServersLastPageSignsInWithTheTypedAddress) {
    testserver::TestServerOptions options;
    options.https = GetParam();
    startServer(options);
    server().announceWebSignIn(true, false);
    open(probe(server().baseURL()), true);
    ASSERT_EQ(controller_->finished.size(), 1u);
    EXPECT_EQ(controller_->finished[0]->absoluteString(), server().baseURL() + "/web/login");
    EXPECT_EQ(controller_->request()->URL()->absoluteString(), server().baseURL() + "/web/login");

    signInOnPage(kEmail, kPassword);
    const auto key = keyOnPage();
    ASSERT_FALSE(key.empty());
    EXPECT_TRUE(server().isKeyValid(key));
    EXPECT_EQ(controller_->email(), kEmail);
    EXPECT_EQ(account()->token(), key);
    // The keychain entry is looked up by the server's origin rather than by its full base URL.
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()), key);
    // A second account object that loads itself shows that the values were stored, not just held
    // by the account in memory.
    auto stored = kit::make<VNTAccount>();
    stored->load();
    EXPECT_EQ(stored->serverPath(), server().baseURL());
    EXPECT_TRUE(stored->serverPathSchemeAutoSelect());
    EXPECT_EQ(stored->username(), kEmail);
    EXPECT_EQ(controller_->closed, 1);
    EXPECT_EQ(completions_, 1);
    // One page start comes from opening and one from the submit. Both go to /web/login, so the key
    // is found on a page with the same URL as the form.
    ASSERT_EQ(controller_->begun.size(), 2u);
    EXPECT_EQ(controller_->begun[1]->absoluteString(), server().baseURL() + "/web/login");
}

// Names the runs after the transport: false gives "Http", true gives "Https".
INSTANTIATE_TEST_SUITE_P(Transports, WebSignInOverTransportTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Https" : "Http"; });

TEST_F(WebSignInTest, AReturningUserFindsTheAddressPrefilledAndAWrongPasswordStoresNothing) {
    startServer();
    server().announceWebSignIn(true, false);
    // The name has to be in place before opening, because the first page load does the prefilling.
    account()->setUsername("returning@example.com");
    open(probe(server().baseURL()), false);
    EXPECT_EQ(element("email")->value(), "returning@example.com");

    signInOnPage(kEmail, "wrong");
    ASSERT_TRUE(element("error"));
    EXPECT_FALSE(element("api_key"));
    EXPECT_TRUE(account()->token().empty());
    EXPECT_EQ(controller_->closed, 0);
    EXPECT_EQ(completions_, 0);
    // The form came back empty: the stored address is filled in again.
    EXPECT_EQ(element("email")->value(), "returning@example.com");
}

TEST_F(WebSignInTest, ASamlSignInNamesTheUserFromTheAssertion) {
    startServer();
    server().announceWebSignIn(true, true);
    open(probe(server().baseURL()), false);
    // Leaves the login page that opening loaded, so that load must have finished first.
    controller_->loadSAML();
    waitForPage();
    EXPECT_EQ(webView_->URL()->absoluteString(), server().baseURL() + "/saml/login");
    signInOnPage(kEmail, kPassword);
    // The provider's page posts the response back; scripts do not run, so the user does.
    ASSERT_EQ(webView_->document()->getElementsByName("SAMLResponse").size(), 1u);
    EXPECT_EQ(VantoraCommon::emailFromSAMLResponse(webView_), kEmail);
    // The address can already be read from the response here, but without a key nothing is stored
    // yet.
    EXPECT_TRUE(account()->token().empty());
    submitFirstForm();
    const auto key = keyOnPage();
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(account()->token(), key);
    EXPECT_EQ(account()->username(), kEmail);
    EXPECT_EQ(controller_->closed, 1);
    EXPECT_EQ(takeWatchedServer(), "127.0.0.1:" + std::to_string(server().port()));
}

TEST_F(WebSignInTest, AKeyOnAPageOfAnotherServerIsRefusedAndItsFormGetsNoStoredAddress) {
    // The server signed in to sends the user on to another server's sign-in page, which shows a key.
    // The HTTP client follows no redirect to another server, so the way there is a form the user sends.
    startServer();
    account()->setUsername("returning@example.com");
    server().announceWebSignIn(true, false);
    // Plays the server being signed in to, while the fixture's server is the foreign one.
    httplib::Server redirector;
    // One request per connection, so that stopping it waits for no idle connection.
    redirector.set_keep_alive_max_count(1);
    const auto elsewhere = server().baseURL() + "/web/login";
    // The sign-in path is relative: "web/login" under /api/v1/ becomes /api/v1/web/login, which
    // the next handler serves.
    redirector.Get("/api/v1/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"settings":{"api_enabled":true,"api_web":{"auth_url":"web/login"}}})",
                             "application/json");
    });
    redirector.Get("/api/v1/web/login", [elsewhere](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body><form action=\"" + elsewhere + "\"><button>Continue</button></form>"
                             "</body></html>",
                             "text/html");
    });
    // Binding before the thread starts makes the system-chosen port known here. A failed bind
    // gives a negative number.
    const int port = redirector.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { redirector.listen_after_bind(); });
    while (!redirector.is_running()) std::this_thread::yield();
    const auto signedInTo = "http://127.0.0.1:" + std::to_string(port) + "/api/v1";

    open(probe(signedInTo), false);
    submitFirstForm();
    ASSERT_TRUE(webView_->URL());
    // Compares the start of the URL, so a query appended by the form submission doesn't matter.
    EXPECT_EQ(webView_->URL()->absoluteString().rfind(elsewhere, 0), 0u) << webView_->URL()->absoluteString();
    ASSERT_TRUE(element("email"));
    // A username is stored, yet the field stays empty because the page isn't from the server
    // signed in to.
    EXPECT_EQ(element("email")->value(), "");
    signInOnPage(kEmail, kPassword);
    // Proves that the page did show a key, so the empty token below means refusal and not a
    // missing key.
    const auto key = keyOnPage();
    ASSERT_FALSE(key.empty());
    EXPECT_TRUE(account()->token().empty());
    // Counting writes also catches a key saved under some other server's entry.
    EXPECT_EQ(keychain_->writeCount(), 0);
    EXPECT_EQ(controller_->closed, 0);
    EXPECT_EQ(completions_, 0);

    // The thread returns from listening once the server is stopped, so stopping comes before
    // joining. The join must come before the server object, which the thread holds by reference,
    // goes out of scope.
    redirector.stop();
    serving.join();
}

TEST_F(WebSignInTest, APageWithoutAKeyStoresNothingAndAKeyPageOfTheServerDoes) {
    startServer();
    server().announceWebSignIn(true, false);
    open(probe(server().baseURL()), false);
    // Serves as the address of the HTML loaded below, which makes those pages count as the
    // server's own. Nothing is fetched from it.
    const auto page = *kit::URL::URLWithString(server().baseURL() + "/web/done");
    // A missing element and one holding just a space both count as no key.
    for (const char* html : {"<p>Welcome</p>", "<p id=\"api_key\"> </p>"}) {
        webView_->loadHTMLString(html, page);
        waitForPage();
        EXPECT_TRUE(account()->token().empty()) << html;
        EXPECT_EQ(controller_->closed, 0) << html;
    }
    webView_->loadHTMLString("<p id=\"api_key\">page-key</p>", page);
    waitForPage();
    EXPECT_EQ(account()->token(), "page-key");
    EXPECT_EQ(controller_->closed, 1);
}

// Uses no controller, so the page helpers are tested alone. The addresses hold characters that
// would end or break a quoted script string. One would, if pasted in unescaped, close the string
// and set the "other" field to x, which the "keep" check would reveal.
TEST_F(WebSignInTest, TheAddressIsWrittenIntoTheFieldExactlyAndNothingElseChanges) {
    webView_ = kit::make<kit::WebView>();
    const std::string html =
        "<input id=\"email\" value=\"\"><input id=\"other\" value=\"keep\"><p id=\"api_key\">k</p>";
    webView_->loadHTMLString(html, *kit::URL::URLWithString("http://127.0.0.1/"));
    waitForPage();
    for (const std::string address :
         {"plain@example.com", "a\"b@example.com", "back\\slash@example.com", "line\nbreak@example.com",
          "\"; document.getElementById('other').value = \"x", "quote'single@example.com"}) {
        VantoraCommon::setEmail(webView_, address);
        EXPECT_EQ(element("email")->value(), address);
        EXPECT_EQ(VantoraCommon::email(webView_), address);
        EXPECT_EQ(element("other")->value(), "keep");
        EXPECT_EQ(VantoraCommon::apiKey(webView_), "k");
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The response goes into a double-quoted attribute as is, so it can't contain a
// double quote. An empty email means that no address is found.
struct SamlCase {
    const char* name;
    std::string response;  // the field's value
    const char* email;
};

class SamlResponseTest : public WebSignInTest, public testing::WithParamInterface<SamlCase> {};

// Turns three bytes into four characters of six bits each and pads the rest: "Man" gives "TWFu",
// "Ma" gives "TWE=" and "M" gives "TQ==". Bytes are cast to unsigned first, since a negative char
// would spread its sign over the higher bits.
std::string base64(const std::string& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) text += kAlphabet[(n >> shift) & 63];
    }
    if (i + 1 == bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        text += std::string{kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63]} + "==";
    } else if (i + 2 == bytes.size()) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        text += std::string{kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63]} + "=";
    }
    return text;
}

// The spaces around the address are deliberate: the expected result has none, so the reader must
// trim them.
const std::string kAssertion =
    "<samlp:Response xmlns:samlp=\"urn:oasis:names:tc:SAML:2.0:protocol\" "
    "xmlns:saml=\"urn:oasis:names:tc:SAML:2.0:assertion\"><saml:Assertion><saml:Subject>"
    "<saml:NameID> sso@example.com </saml:NameID></saml:Subject></saml:Assertion></samlp:Response>";

TEST_P(SamlResponseTest, TheSubjectOfTheResponseIsTheAddress) {
    const auto& c = GetParam();
    webView_ = kit::make<kit::WebView>();
    webView_->loadHTMLString("<form><input type=hidden name=\"SAMLResponse\" value=\"" + c.response + "\"></form>",
                             *kit::URL::URLWithString("http://127.0.0.1/"));
    waitForPage();
    EXPECT_EQ(VantoraCommon::emailFromSAMLResponse(webView_), c.email);
    // Without an "email" field the address comes from the response.
    EXPECT_EQ(VantoraCommon::email(webView_), c.email);
}

// Input that can't be decoded or parsed gives an empty address, not an error. Elements are matched
// with their prefix, so the same structure without prefixes finds nothing, while the entity case
// succeeds under a root named r. There the reference comes back as the literal text "&x;", which
// shows that the file it points to isn't read.
INSTANTIATE_TEST_SUITE_P(
    Responses, SamlResponseTest,
    testing::Values(
        SamlCase{"Assertion", base64(kAssertion), "sso@example.com"},
        SamlCase{"WrappedLinesAreSkipped",
                 [] {
                     auto text = base64(kAssertion);
                     // Inserts a line break as a character reference, five characters long. The
                     // first lands at 20 and the next at 41, leaving 16 base64 characters between
                     // them, so breaks fall between groups of four.
                     for (size_t at = 20; at < text.size(); at += 21) text.insert(at, "&#10;");
                     return text;
                 }(),
                 "sso@example.com"},
        SamlCase{"Empty", "", ""}, SamlCase{"NotBase64", "!!!!", ""},
        SamlCase{"NotXml", base64("just text, no markup"), ""},
        SamlCase{
            "UnprefixedElements",
            base64("<Response><Assertion><Subject><NameID>x@example.com</NameID></Subject></Assertion></Response>"),
            ""},
        SamlCase{"NoSubject", base64("<samlp:Response><saml:Assertion></saml:Assertion></samlp:Response>"), ""},
        SamlCase{"EntitiesStayInside",
                 base64("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><saml:Assertion><saml:Subject>"
                        "<saml:NameID>&x;</saml:NameID></saml:Subject></saml:Assertion></r>"),
                 "&x;"}),
    [](const testing::TestParamInfo<SamlCase>& info) { return std::string(info.param.name); });

}  // namespace
