/*
 * Drives the sign-in controller from the typed address to the stored account, against local
 * servers and listeners that break connections. A first press tests reachability and probes the
 * server; its outcome is a hand-over to the web sign-in, visible credentials or an error, and with
 * the credentials visible the next press sends the password. Much of the file settles when plain
 * HTTP may be used: after a question, or when the address was typed with that scheme. Tests that
 * remap the default ports must reset them, as the mapping is shared by the whole process. The last
 * part covers where errors are shown and how the window and focus change.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "../../../../TestLogFolder.h"
#include "AuthControllerTestSupport.h"
#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/Utilities/NSURL+Path.h"
#include "ConnectionBreakingListener.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "appkit/Alert.h"
#include "foundation/RunLoop.h"
#include "network/DefaultPorts.h"
#include "network/NetworkError.h"
#include "../../../SignInTestSupport.h"

namespace {

using testserver::Endpoint;

// A loopback port on which nothing listens.
int closedPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which lets the system choose a free one.
    // getsockname then reads the choice back, and closing the socket leaves the port without a
    // listener.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    // The port is stored in network byte order and is turned into the host's order for use in an
    // address.
    return ntohs(address.sin_port);
}

// ---- the server address and the scheme choice ----

struct Composition {
    const char* name;
    const char* field;
    // The scheme choice made in the view, as opposed to a scheme typed into the address field.
    const char* protocol;
    const char* composed;
    bool canLogin;
};

class SchemeChoiceTest : public AuthControllerTest, public testing::WithParamInterface<Composition> {};

TEST_P(SchemeChoiceTest, ComposesTheProbedUrlAndEnablesTheButtonForAnyAddress) {
    const auto& c = GetParam();
    makeController();
    controller_->setSelectedProtocol(c.protocol);
    serverField_->setStringValue(c.field);
    // The change is reported by hand, as an edit by the user would do, before the button's state
    // is read.
    controller_->onTextFieldChanged(serverField_);
    EXPECT_EQ(controller_->serverPathWithSelectedSchemeOrDefault(), c.composed);
    EXPECT_EQ(controller_->canLogin(), c.canLogin);
    EXPECT_EQ(button_->isEnabled(), c.canLogin);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SchemeChoiceTest,
    testing::Values(Composition{"AutoMeansHttps", "vault.example/api", "auto", "https://vault.example/api", true},
                    Composition{"HttpChoice", "vault.example/api", "HTTP", "http://vault.example/api", true},
                    Composition{"HttpsChoice", "vault.example/api", "HTTPS", "https://vault.example/api", true},
                    Composition{"TypedSchemeWins", "http://vault.example/api", "HTTPS", "http://vault.example/api",
                                true},
                    Composition{"BlanksAndTabsTrimmed", " \tvault.example\t ", "auto", "https://vault.example", true},
                    Composition{"BlanksOnly", "  \t ", "auto", "", false}),
    [](const testing::TestParamInfo<Composition>& info) { return std::string(info.param.name); });

struct StoredAccount {
    const char* name;
    const char* serverPath;
    // Whether the scheme was found automatically. It decides if the scheme shows in the field and
    // which protocol is selected.
    bool autoSelect;
    const char* field;
    const char* protocol;
};

class StoredAccountTest : public AuthControllerTest, public testing::WithParamInterface<StoredAccount> {};

TEST_P(StoredAccountTest, TheViewStartsFromTheStoredAccount) {
    const auto& c = GetParam();
    // The account is filled before the view is made, because loading the view copies the account
    // into the fields.
    account()->setApiUrlString(c.serverPath, c.autoSelect);
    account()->setUsername(kEmail);
    makeController();
    EXPECT_EQ(serverField_->stringValue(), c.field);
    EXPECT_EQ(controller_->selectedProtocol(), c.protocol);
    EXPECT_EQ(controller_->autoSelectedProtocol(), c.autoSelect);
    EXPECT_EQ(userField_->stringValue(), kEmail);
    EXPECT_EQ(button_->isEnabled(), std::string(c.field) != "");
}

// With the automatic choice the field shows the address without its scheme, and the protocol reads
// "auto". Otherwise the address is shown whole and the protocol follows its scheme. An empty path
// falls back to "auto" although the automatic flag is off.
INSTANTIATE_TEST_SUITE_P(
    Accounts, StoredAccountTest,
    testing::Values(
        StoredAccount{"AutomaticDropsTheScheme", "https://vault.example/api", true, "vault.example/api", "auto"},
        StoredAccount{"StoredHttp", "http://vault.example/api", false, "http://vault.example/api", "HTTP"},
        StoredAccount{"StoredHttps", "https://vault.example/api", false, "https://vault.example/api", "HTTPS"},
        StoredAccount{"NothingStored", "", false, "", "auto"}),
    [](const testing::TestParamInfo<StoredAccount>& info) { return std::string(info.param.name); });

// ---- reachability and the probe ----

TEST_F(AuthControllerTest, AnUnreachableHostIsShownAsACriticalErrorAndNothingIsSent) {
    startServer();
    makeController();
    const auto address = "127.0.0.1:" + std::to_string(closedPort()) + "/api/v1";
    serverField_->setStringValue(address);
    controller_->setSelectedProtocol(kServerProtocolDisplayHTTP);
    press();
    // The reachability test runs in the background; its verdict comes back to the main thread.
    ASSERT_TRUE(runMainUntil([&] { return !alerts_.empty(); }));
    drainMainRunLoop();
    ASSERT_EQ(alerts_.size(), 1u);
    // The alert names the address as it was typed, without the scheme that was chosen for it.
    EXPECT_EQ(alerts_[0], "Host is unreachable: " + address);
    EXPECT_FALSE(label_->presentingError());
    EXPECT_FALSE(button_->isEnabled());
    EXPECT_FALSE(controller_->credentialsVisible());
    // An address that was not reached is not recorded as checked.
    EXPECT_TRUE(controller_->lastCheckedServerPath().empty());
}

TEST_F(AuthControllerTest, AServerWithWebSignInHandsOverWithTheCredentialsHidden) {
    startServer();
    server().announceWebSignIn(true, true);
    makeController();
    serverField_->setStringValue(server().baseURL());
    userField_->setStringValue(kEmail);
    pressAndProbe();
    ASSERT_EQ(controller_->external.size(), 1u);
    EXPECT_TRUE(controller_->external[0]->apiWebAuth());
    EXPECT_FALSE(controller_->credentialsVisible());
    EXPECT_TRUE(button_->isEnabled());
    // The controller keeps the very features object that it handed over.
    EXPECT_EQ(controller_->serverFeatures(), controller_->external[0]);
    EXPECT_EQ(controller_->lastCheckedServerPath(), server().baseURL());
    // The server and user are stored before anything else is sent.
    auto stored = kit::make<VNTAccount>();
    // A second account object loads the values from storage, which shows that they were saved and
    // not just set in memory.
    stored->load();
    EXPECT_EQ(stored->serverPath(), server().baseURL());
    EXPECT_EQ(stored->username(), kEmail);
    // The hand-over itself sends no password sign-in.
    EXPECT_EQ(server().requestCount(Endpoint::Login), 0u);
}

TEST_F(AuthControllerTest, PressingTwiceProbesThenSignsInWithThePasswordOverHttps) {
    testserver::TestServerOptions options;
    options.https = true;
    startServer(options);
    makeController();
    // Without a scheme the automatic choice applies, and the test server speaks the HTTPS that it
    // tries.
    serverField_->setStringValue(addressWithoutScheme());
    pressAndProbe();
    EXPECT_TRUE(controller_->external.empty());
    ASSERT_TRUE(controller_->credentialsVisible());
    EXPECT_EQ(server().requestCount(Endpoint::Features), 1u);

    // The blanks and the tab around the name must be gone from the account, as checked below.
    userField_->setStringValue("  " + std::string(kEmail) + "\t");
    passwordField_->setStringValue(kPassword);
    pressAndSignIn();
    EXPECT_EQ(controller_->lucky, 1);
    EXPECT_EQ(completions_, 1);
    // Still one: the second press went straight to the sign-in without another probe.
    EXPECT_EQ(server().requestCount(Endpoint::Features), 1u);
    EXPECT_TRUE(account()->authenticated());
    // The stored path has its scheme although none was typed, and the automatic flag stays on
    // beside it.
    EXPECT_EQ(account()->serverPath(), server().baseURL());
    EXPECT_TRUE(account()->serverPathSchemeAutoSelect());
    EXPECT_EQ(account()->username(), kEmail);
    // The key is filed in the keychain under the server's origin, not under its full address.
    EXPECT_FALSE(keychain_->secret(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()).value_or("").empty());
    EXPECT_TRUE(alerts_.empty());
    EXPECT_FALSE(label_->presentingError());
    // From the sign-in on the server's reachability is watched, not only from the next launch.
    EXPECT_EQ(takeWatchedServer(), "127.0.0.1:" + std::to_string(server().port()));
    TestLogFolder::rememberApiKey(account()->token());
}

// An HTTP-only server on the standard HTTP port, nothing on the HTTPS port: the local server
// stands in for the standard ports.
class PlainServerTest : public AuthControllerTest {
protected:
    // The server must run before its port can stand in for the HTTP one. The alert answers are set
    // last, so that they replace those installed by the base SetUp.
    void SetUp() override {
        AuthControllerTest::SetUp();
        startServer();
        kit::DefaultPorts::setForScheme("https", closedPort());
        kit::DefaultPorts::setForScheme("http", server().port());
        // The password alert is answered as the test says; any other alert with OK.
        kit::Alert::setAnswerProvider([this](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
            alerts_.push_back(alert->messageText());
            // The password question is recognised by its wording; a change of that text has to be
            // made here too.
            if (alert->messageText().find("without encryption") == std::string::npos) {
                return kit::kModalResponseOK;
            }
            plainPasswordAlerts_.push_back(alert->informativeText());
            // The first button agrees to send, the second declines.
            return sendInTheClear_ ? kit::kAlertFirstButtonReturn : kit::kAlertSecondButtonReturn;
        });
    }
    void TearDown() override {
        // The port mapping is global and would otherwise reach the tests that run later.
        kit::DefaultPorts::reset();
        AuthControllerTest::TearDown();
    }

    // It has neither scheme nor port, so the automatic choice and the remapped default ports
    // decide where a request goes.
    static constexpr const char* kPlainAddress = "127.0.0.1/api/v1";
    bool sendInTheClear_ = true;
    std::vector<std::string> plainPasswordAlerts_;
};

TEST_F(PlainServerTest, TheAutomaticChoiceFindsItAndAsksBeforeThePasswordGoesInTheClear) {
    makeController();
    serverField_->setStringValue(kPlainAddress);
    userField_->setStringValue(kEmail);
    pressAndProbe();
    // The probe went to the HTTP port, as HTTPS was refused.
    ASSERT_TRUE(controller_->credentialsVisible());
    ASSERT_TRUE(controller_->serverFeatures());
    EXPECT_EQ(server().requestCount(Endpoint::Features), 1u);
    EXPECT_EQ(account()->serverPath(), "http://127.0.0.1/api/v1");
    // Probing over HTTP asks nothing; the question belongs to the password.
    EXPECT_TRUE(alerts_.empty());

    passwordField_->setStringValue(kPassword);
    pressAndSignIn();
    ASSERT_EQ(alerts_.size(), 1u);
    // The question names the host alone, without the path.
    EXPECT_EQ(alerts_[0], "Send your password to “127.0.0.1” without encryption?");
    EXPECT_EQ(controller_->lucky, 1);
    EXPECT_EQ(server().requestCount(Endpoint::Login), 1u);
    EXPECT_EQ(account()->serverPath(), "http://127.0.0.1/api/v1");
    // Ending up on HTTP does not turn the automatic choice into a fixed one.
    EXPECT_TRUE(account()->serverPathSchemeAutoSelect());
    EXPECT_TRUE(account()->authenticated());
    TestLogFolder::rememberApiKey(account()->token());
}

TEST_F(PlainServerTest, DecliningTheAlertSendsNoPassword) {
    // Makes the alert provider answer with the second button.
    sendInTheClear_ = false;
    makeController();
    serverField_->setStringValue(kPlainAddress);
    userField_->setStringValue(kEmail);
    pressAndProbe();
    passwordField_->setStringValue(kPassword);
    pressAndSignIn();
    EXPECT_EQ(plainPasswordAlerts_.size(), 1u);
    // Declining ends the attempt through the failure hook, and the button is enabled again for
    // another try.
    EXPECT_EQ(controller_->failed, 1);
    EXPECT_EQ(server().requestCount(Endpoint::Login), 0u);
    EXPECT_FALSE(account()->authenticated());
    EXPECT_TRUE(button_->isEnabled());
}

struct PlainWebSignInCase {
    const char* name;
    const char* typed;
    bool sendInTheClear;
    // How many plain-HTTP questions the user should see.
    size_t questions;
    bool opened;
};

class PlainWebSignInTest : public PlainServerTest, public testing::WithParamInterface<PlainWebSignInCase> {};

TEST_P(PlainWebSignInTest, TheSignInPageOpensOverHttpOnlyWhenTypedSoOrAgreedTo) {
    const auto& c = GetParam();
    server().announceWebSignIn(true, true);
    sendInTheClear_ = c.sendInTheClear;
    makeController();
    serverField_->setStringValue(c.typed);
    userField_->setStringValue(kEmail);
    press();
    // pressAndProbe would not do here: after a declined question neither the web sign-in opens nor
    // do the credentials appear, so the failure hook has to end the wait too.
    ASSERT_TRUE(runMainUntil([&] {
        return !controller_->connecting() && (!controller_->external.empty() || controller_->failed > 0);
    }));
    drainMainRunLoop();
    EXPECT_EQ(plainPasswordAlerts_.size(), c.questions);
    EXPECT_EQ(controller_->external.size(), c.opened ? 1u : 0u);
    // Declined, nothing of the plain-HTTP server is stored.
    EXPECT_EQ(account()->serverPath(), c.opened ? "http://127.0.0.1/api/v1" : "");
    // The credentials stay hidden in the declined case as well, so declining the web sign-in does
    // not lead to the password form.
    EXPECT_FALSE(controller_->credentialsVisible());
    EXPECT_TRUE(button_->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PlainWebSignInTest,
    testing::Values(PlainWebSignInCase{"Agreed", "127.0.0.1/api/v1", true, 1, true},
                    PlainWebSignInCase{"Declined", "127.0.0.1/api/v1", false, 1, false},
                    PlainWebSignInCase{"TypedWithItsScheme", "http://127.0.0.1/api/v1", false, 0, true}),
    [](const testing::TestParamInfo<PlainWebSignInCase>& info) { return std::string(info.param.name); });

// Return and Escape on the plain-HTTP question answer Cancel, before the password sign-in and
// before the web sign-in alike: a key alone never sends anything in the clear.
struct PlainQuestionKeyCase {
    const char* name;
    // Tells which key is pressed: Escape if true, Return if false.
    bool escape;
    bool webSignIn;
};

class PlainQuestionKeyTest : public PlainServerTest, public testing::WithParamInterface<PlainQuestionKeyCase> {};

TEST_P(PlainQuestionKeyTest, AKeyOnTheQuestionSendsNothing) {
    const auto& c = GetParam();
    server().announceWebSignIn(c.webSignIn, false);
    std::vector<std::string> pressed;
    // Replaces the fixture's provider and answers with the response that the alert itself assigns
    // to the key.
    kit::Alert::setAnswerProvider([&](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        alerts_.push_back(alert->messageText());
        const auto response = c.escape ? alert->escapeResponse() : alert->defaultResponse();
        // Button responses count up from the first button's value, so the difference is the
        // button's index.
        pressed.push_back(alert->buttons()[response - kit::kAlertFirstButtonReturn]->title());
        return response;
    });
    makeController();
    serverField_->setStringValue(kPlainAddress);
    userField_->setStringValue(kEmail);
    // Before the web sign-in the question comes during the first press, and declining it shows no
    // credentials to wait for. The password question comes on the second press, after a probe that
    // succeeds.
    if (c.webSignIn) {
        press();
        ASSERT_TRUE(runMainUntil([&] { return !controller_->connecting() && controller_->failed > 0; }));
    } else {
        pressAndProbe();
        passwordField_->setStringValue(kPassword);
        pressAndSignIn();
    }
    drainMainRunLoop();
    // The single entry shows both that one question was asked and that the key chose Cancel.
    EXPECT_EQ(pressed, std::vector<std::string>{"Cancel"});
    EXPECT_TRUE(controller_->external.empty());
    EXPECT_EQ(server().requestCount(Endpoint::Login), 0u);
    EXPECT_FALSE(account()->authenticated());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlainQuestionKeyTest,
    testing::Values(PlainQuestionKeyCase{"ReturnBeforeThePassword", false, false},
                    PlainQuestionKeyCase{"EscapeBeforeThePassword", true, false},
                    PlainQuestionKeyCase{"ReturnBeforeTheWebSignIn", false, true},
                    PlainQuestionKeyCase{"EscapeBeforeTheWebSignIn", true, true}),
    [](const testing::TestParamInfo<PlainQuestionKeyCase>& info) { return std::string(info.param.name); });

// The HTTPS port takes connections but speaks no TLS, so the probe learns nothing; it stops
// taking them right after the sign-in found it reachable. The password goes to HTTPS, which
// is refused, then (agreed to) over HTTP, which refuses the password. The user sees one
// error, that of the HTTPS attempt, and never the HTTP attempt's own.
TEST_F(PlainServerTest, WhenBothAttemptsFailOneErrorIsShownThatOfTheHttpsAttempt) {
    ConnectionBreakingListener https;
    // Takes the place of the closed port from SetUp, so that HTTPS now looks reachable.
    kit::DefaultPorts::setForScheme("https", https.port());
    makeController();
    serverField_->setStringValue(kPlainAddress);
    userField_->setStringValue(kEmail);
    pressAndProbe();
    ASSERT_FALSE(controller_->serverFeatures());
    // One more connection is let through for the reachability test of the sign-in. If the probe
    // had made one connection, the second would be accepted and the third, the password request,
    // refused.
    https.refuseAfter(https.acceptedConnections() + 1);
    // Drops what the probe may have raised, so the alerts counted below belong to the sign-in.
    alerts_.clear();
    passwordField_->setStringValue("not the password");
    pressAndSignIn();
    EXPECT_EQ(plainPasswordAlerts_.size(), 1u);
    EXPECT_EQ(server().requestCount(Endpoint::Login), 1u) << "the HTTP attempt was made and refused";
    EXPECT_EQ(controller_->failed, 1);
    EXPECT_FALSE(account()->authenticated());

    // The error may appear in the label or as an alert, depending on its text, so both places are
    // gathered and counted together.
    std::vector<kit::Ref<kit::Error>> shown;
    if (auto error = label_->presentingError()) shown.push_back(error);
    std::vector<std::string> otherAlerts;
    for (const auto& alert : alerts_) {
        // The question about the password is not an error and is left out of the count.
        if (alert.find("without encryption") == std::string::npos) otherAlerts.push_back(alert);
    }
    ASSERT_EQ(shown.size() + otherAlerts.size(), 1u) << "one error, shown once";
    // The error shown is the HTTPS attempt's: the transport failure of its request to the HTTPS
    // address, never the HTTP attempt's refusal of the password.
    const auto httpsFailure = [](kit::Ref<kit::Error> error) -> kit::Ref<kit::Error> {
        // Walks from the shown error down through its underlying errors, since the transport
        // failure may be wrapped in others. The address carries no port, as the HTTPS default was
        // remapped.
        for (; error; error = error->underlyingError()) {
            const auto url = error->stringForKey(kit::kURLErrorFailingURLStringErrorKey).value_or("");
            if (error->domain() == kit::kURLErrorDomain && url.starts_with("https://127.0.0.1/")) return error;
        }
        return nullptr;
    };
    if (!shown.empty()) {
        const auto failure = httpsFailure(shown[0]);
        // Lists domain, code and address of each error in the chain, as the message for a failed
        // check.
        std::string chain;
        for (auto error = shown[0]; error; error = error->underlyingError()) {
            chain += error->domain() + " " + std::to_string(error->code()) + " " +
                     error->stringForKey(kit::kURLErrorFailingURLStringErrorKey).value_or("") + "; ";
        }
        ASSERT_TRUE(failure) << chain;
        EXPECT_EQ(failure->code(), kit::kURLErrorCannotConnectToHost) << failure->localizedDescription();
    } else {
        // An alert leaves just its text to compare, so it is matched with the description of the
        // refused connection.
        EXPECT_EQ(otherAlerts[0], kit::NetworkError::descriptionForCode(kit::kURLErrorCannotConnectToHost, "127.0.0.1"));
    }
}

TEST_F(PlainServerTest, ATypedHttpsAddressIsNeverTriedOverHttp) {
    makeController();
    serverField_->setStringValue("https://127.0.0.1/api/v1");
    press();
    ASSERT_TRUE(runMainUntil([&] { return !alerts_.empty(); }));
    // The alert drops the scheme even though it was typed.
    EXPECT_EQ(alerts_[0], "Host is unreachable: 127.0.0.1/api/v1");
    // Counts requests of every kind, so a probe sent over HTTP would show up as well.
    EXPECT_EQ(server().requests().size(), 0u);

    // Nor is the password sign-in, when HTTPS refuses it.
    alerts_.clear();
    userField_->setStringValue(kEmail);
    passwordField_->setStringValue(kPassword);
    // Called directly, because a press would stop at the reachability test and not get to the
    // password.
    controller_->loginToHostOnboard("https://127.0.0.1/api/v1");
    ASSERT_TRUE(runMainUntil([&] { return controller_->failed == 1; }));
    // Runs on until the loop has nothing left to do, so that a late question or request would be
    // seen by the checks below.
    runMainUntil([] { return !kit::RunLoop::current()->drain(); });
    EXPECT_TRUE(plainPasswordAlerts_.empty());
    EXPECT_FALSE(controller_->deferredError());
    EXPECT_EQ(server().requests().size(), 0u);
}

TEST_F(PlainServerTest, AHostKnownToSpeakHttpsIsNeverTriedOverHttp) {
    // The same address without this entry falls back to HTTP, as the automatic-choice test above
    // shows.
    account()->addKnownHost("127.0.0.1");
    makeController();
    serverField_->setStringValue(kPlainAddress);
    press();
    ASSERT_TRUE(runMainUntil([&] { return !alerts_.empty(); }));
    // The refused HTTPS port is reported as unreachable instead of leading to a try on the HTTP
    // port.
    EXPECT_EQ(alerts_[0], std::string("Host is unreachable: ") + kPlainAddress);
    EXPECT_EQ(server().requests().size(), 0u);
}

TEST_F(AuthControllerTest, AServerWhoseHttpsProbeAnsweredIsNeverTriedOverHttp) {
    testserver::TestServerOptions options;
    options.https = true;
    startServer(options);
    makeController();
    serverField_->setStringValue(addressWithoutScheme());
    userField_->setStringValue(kEmail);
    pressAndProbe();
    // The probe must have answered over HTTPS, for it is this answer that rules out HTTP later.
    ASSERT_TRUE(controller_->serverFeatures());
    // The server goes away: the sign-in's connection is refused.
    const auto url = server().baseURL();
    // The address was read before the stop and still has its HTTPS scheme.
    server().stop();
    passwordField_->setStringValue(kPassword);
    controller_->loginToHostOnboard(url);
    ASSERT_TRUE(runMainUntil([&] { return controller_->failed == 1; }));
    runMainUntil([] { return !kit::RunLoop::current()->drain(); });
    EXPECT_FALSE(controller_->deferredError());
    EXPECT_EQ(controller_->lucky, 0);
    // Alerts about the failure itself are allowed; the question about a password without
    // encryption is not.
    for (const auto& alert : alerts_) {
        EXPECT_EQ(alert.find("without encryption"), std::string::npos);
    }
}

TEST_F(AuthControllerTest, AnHttpsSignInTheOtherEndBreaksOffShowsItsTlsErrorWithoutAnHttpAttempt) {
    ConnectionBreakingListener breaking;
    makeController();
    // The automatic choice is in force, so a fall back to HTTP would be possible in principle; the
    // connection count below would show it.
    serverField_->setStringValue("127.0.0.1:" + std::to_string(breaking.port()) + "/api/v1");
    userField_->setStringValue(kEmail);
    pressAndProbe();
    // The probe failed without a word.
    ASSERT_TRUE(controller_->credentialsVisible());
    EXPECT_FALSE(controller_->serverFeatures());
    // The probe may have connected more than once, so the sign-in's connections are counted from
    // here.
    const int probed = breaking.acceptedConnections();

    passwordField_->setStringValue(kPassword);
    pressAndSignIn();
    EXPECT_EQ(controller_->failed, 1);
    // One connection for the reachability test and one for the HTTPS sign-in; none for HTTP.
    EXPECT_EQ(breaking.acceptedConnections(), probed + 2);
    EXPECT_FALSE(controller_->deferredError());
    // The failure may go to the label or to an alert. In the label its code must be that of a
    // failed TLS connection; as an alert it must not be the password question.
    if (auto shown = label_->presentingError()) {
        EXPECT_EQ(shown->code(), kit::kURLErrorSecureConnectionFailed);
        EXPECT_TRUE(alerts_.empty());
    } else {
        ASSERT_EQ(alerts_.size(), 1u);
        EXPECT_EQ(alerts_[0].find("without encryption"), std::string::npos);
    }
    EXPECT_FALSE(account()->authenticated());
}

TEST_F(AuthControllerTest, AnExplicitHttpsChoiceFailsAtOnceWithoutAnHttpAttempt) {
    startServer();
    makeController();
    // The server speaks plain HTTP, so the chosen HTTPS cannot succeed and a request that did
    // arrive would have to be an HTTP one.
    controller_->setSelectedProtocol(kServerProtocolDisplayHTTPS);
    serverField_->setStringValue(addressWithoutScheme());
    userField_->setStringValue(kEmail);
    passwordField_->setStringValue(kPassword);
    // Shown by hand, so that the press signs in at once instead of probing first.
    credentials_->setHidden(false);
    pressAndSignIn();
    EXPECT_EQ(controller_->failed, 1);
    EXPECT_EQ(server().requestCount(Endpoint::Login), 0u);
    EXPECT_FALSE(account()->authenticated());
    EXPECT_TRUE(button_->isEnabled());
}

TEST_F(AuthControllerTest, ProbingAnotherServerDropsTheKeyOfTheFormerOne) {
    startServer();
    // Puts a valid key for the first server into the account, which the probe of the other server
    // must drop.
    auto key = signIn();
    // A second server on its own port has a different origin, although the host is the same.
    testserver::TestServer other;
    ASSERT_EQ(other.start(), nullptr);
    makeController();
    serverField_->setStringValue(other.baseURL());
    pressAndProbe();
    EXPECT_EQ(account()->serverPath(), other.baseURL());
    EXPECT_TRUE(account()->token().empty());
    // The key must be gone from the keychain entry of the first server too, not just from the
    // account in memory.
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()).value_or(""), "");
    // The single request is the probe, and it carries no key of the first server.
    EXPECT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].headerKeyLabel, "");
    other.stop();
    // The key is dropped on this side alone; the first server still accepts it.
    EXPECT_TRUE(server().isKeyValid(key));
}

TEST_F(AuthControllerTest, ProbingTheSameServerKeepsTheKey) {
    startServer();
    auto key = signIn();
    makeController();
    serverField_->setStringValue(server().baseURL());
    pressAndProbe();
    // The origin is unchanged, so the probe leaves the key in place.
    EXPECT_EQ(account()->token(), key);
}

// ---- presentation ----

struct Presentation {
    const char* name;
    const char* domain;
    long code;
    std::string why;
    // True if the label takes the error, false if it becomes an alert.
    bool inLabel;
    // The error's main text. The default fits nearly all cases; the one without any text empties
    // it.
    const char* what = "Sign-in failed";
};

class PresentationTest : public AuthControllerTest, public testing::WithParamInterface<Presentation> {};

TEST_P(PresentationTest, ShortNonCriticalErrorsGoIntoTheLabel) {
    const auto& c = GetParam();
    makeController();
    auto error = VantoraUtils::errorWithDomain(c.domain, c.code, c.what, c.why);
    // The return value tells whether the label took the error. If it did not, exactly one alert
    // must have been raised.
    EXPECT_EQ(controller_->presentError(error), c.inLabel);
    EXPECT_EQ(label_->presentingError() == error, c.inLabel);
    EXPECT_EQ(alerts_.size(), c.inLabel ? 0u : 1u);
}

// The label takes reasons of up to 50 characters: 50 go in and 51 become an alert. The critical
// local failure becomes an alert although its text is short, and so does an error with no text.
INSTANTIATE_TEST_SUITE_P(
    Errors, PresentationTest,
    testing::Values(Presentation{"ServerRefusal", VNTHttpErrorDomain, 401, "Invalid email or password", true},
                    Presentation{"FiftyCharacters", VNTHttpErrorDomain, 400, std::string(50, 'x'), true},
                    Presentation{"FiftyOneCharacters", VNTHttpErrorDomain, 400, std::string(51, 'x'), false},
                    Presentation{"FiftyWideCharacters", VNTHttpErrorDomain, 400,
                                 [] {
                                     std::string text;
                                     // Each of these characters takes two bytes in UTF-8. The text
                                     // is 100 bytes long but 50 characters, so it fits only if
                                     // characters are counted.
                                     for (int i = 0; i < 50; ++i) text += "\xC3\xA9";
                                     return text;
                                 }(),
                                 true},
                    Presentation{"CriticalLocalFailure", VNTErrorDomain, 101, "short", false},
                    Presentation{"NoText", VNTHttpErrorDomain, 500, "", false, ""}),
    [](const testing::TestParamInfo<Presentation>& info) { return std::string(info.param.name); });

TEST_F(AuthControllerTest, ShowingAndHidingTheCredentialsLeavesTheWindowTallerByTheLabelAndSpacing) {
    makeController();
    const auto before = window_->frame();
    controller_->showCredentials();
    EXPECT_TRUE(controller_->credentialsVisible());
    EXPECT_TRUE(button_->isEnabled());
    // The growth is 100 for the credentials, 17 for the error label and 20 for spacing, 137
    // together.
    EXPECT_EQ(window_->frame().size.height, before.size.height + kCredentialsHeight + kErrorLabelHeight + 20);
    // The frame's origin must stay where it was while the height changes.
    EXPECT_EQ(window_->frame().origin, before.origin);
    controller_->hideCredentialsIfNeeded();
    // The second call finds the credentials hidden already and must not shrink the window again.
    controller_->hideCredentialsIfNeeded();
    EXPECT_FALSE(controller_->credentialsVisible());
    // Hiding takes back the 100 of the credentials; the 37 of label and spacing remain.
    EXPECT_EQ(window_->frame().size.height, before.size.height + kErrorLabelHeight + 20);
}

TEST_F(AuthControllerTest, AppearingHidesTheCredentialsEmptiesThePasswordAndFocusesTheFirstEmptyField) {
    // The stored address fills the server field when the view loads, so that field is not empty at
    // the first appearance.
    account()->setApiUrlString("https://vault.example/api", false);
    makeController();
    controller_->showCredentials();
    passwordField_->setStringValue("secret");
    controller_->viewWillAppear(false);
    EXPECT_FALSE(controller_->credentialsVisible());
    EXPECT_EQ(passwordField_->stringValue(), "");
    // The server field is filled and the credentials are hidden: nothing shown is empty.
    EXPECT_NE(window_->firstResponder(), serverField_);

    // Now the server field is the first empty one, and the next appearance must put the focus
    // there.
    serverField_->setStringValue("");
    controller_->viewWillAppear(false);
    EXPECT_EQ(window_->firstResponder(), serverField_);
}

}  // namespace
