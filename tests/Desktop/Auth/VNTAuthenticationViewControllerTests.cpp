/*
 * Drives the desktop sign-in view as a user would, typing into its fields and pressing its
 * buttons, and checks the view, the stored account and the requests the server counted. Most
 * sign-ins take two presses of Login: the first checks the server and opens either the credentials
 * or a web sign-in window, the second sends the credentials. Results arrive on the main run loop,
 * so tests wait for a condition and then drain the loop before looking at what follows it. The
 * early tests need no server, as they cover only how the address field is filled and edited.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Common/API/VNTFeatures.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Desktop/Auth/VNTExternalAuthViewControllerOSX.h"
#include "Desktop/Auth/VNTExternalAuthWindowController.h"
#include "LoopbackListener.h"
#include "SignInViewTestSupport.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "services/WebView.h"

namespace {

using testserver::Endpoint;

// ---- the server address pre-filled from the configuration file ----

struct ConfigCase {
    const char* name;
    std::optional<const char*> content;  // none: no file
    const char* field;
};

constexpr const char* kStoredServer = "https://stored.example/api";
// The stored address as the field shows it, without its scheme. A case that expects this text
// expects the file to have given nothing.
constexpr const char* kStoredField = "stored.example/api";

class ClientConfigTest : public SignInViewTest, public testing::WithParamInterface<ConfigCase> {};

TEST_P(ClientConfigTest, OnlyAServerPathTextFillsTheServerField) {
    const auto& c = GetParam();
    // With an account stored first, a file that is turned down leaves a visible trace: the field
    // shows the stored address and not the file's.
    account()->setApiUrlString(kStoredServer, true);
    account()->save();
    // An empty text still writes a file, of zero length; only the case without content leaves the
    // file out.
    if (c.content) {
        std::ofstream(clientConfigFile()) << *c.content;
    }
    auto view = showSignInView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->serverPathTextField()->stringValue(), c.field);
    EXPECT_TRUE(view->loginButton()->isEnabled());
    // Nothing but the address is taken from the file.
    EXPECT_EQ(view->passwordTextField()->stringValue(), "");
    EXPECT_EQ(view->usernameTextField()->stringValue(), "");
    EXPECT_EQ(account()->token(), "");
    // One case has a password and an API key in the file; no write to the keychain shows that they
    // were not kept either.
    EXPECT_EQ(keychain_->writeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ClientConfigTest,
    testing::Values(
        ConfigCase{"Full", R"({"serverPath": "https://vault.example/api"})", "https://vault.example/api"},
        ConfigCase{"SecretsBesideItAreIgnored",
                   R"({"serverPath": "vault.example", "username": "eve@example.com", "password": "p", "apiKey": "k"})",
                   "vault.example"},
        ConfigCase{"PartialWithoutServerPath", R"({"username": "eve@example.com"})", kStoredField},
        ConfigCase{"Empty", "", kStoredField},
        ConfigCase{"MalformedJson", R"({"serverPath": "https://vault.example)", kStoredField},
        ConfigCase{"TopLevelArray", R"(["https://vault.example"])", kStoredField},
        ConfigCase{"ServerPathNotText", R"({"serverPath": 42})", kStoredField},
        ConfigCase{"Missing", std::nullopt, kStoredField}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

// Administrators deploy the configuration as a link: it is followed to a small regular file,
// and to nothing else (a pipe is not waited on, a device or a huge file not read).
TEST_F(SignInViewTest, AConfigurationDeployedAsALinkIsFollowedToASmallRegularFileOnly) {
    account()->setApiUrlString(kStoredServer, true);
    account()->save();
    const auto deployed = clientConfigFile().parent_path() / "deployed";
    std::filesystem::create_directories(deployed);
    std::ofstream(deployed / "clientConfig.json") << R"({"serverPath": "vault.example"})";
    // The padding is 2 << 20, or 2,097,152, characters. The JSON is well formed and names a
    // server, so its size is the only ground for turning it down.
    std::ofstream(deployed / "huge.json") << R"({"serverPath": "huge.example", "pad": ")" << std::string(2 << 20, 'x')
                                          << R"("})";
    // Nothing opens this pipe for writing, so a plain blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((deployed / "pipe").c_str(), 0600), 0);
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {deployed / "clientConfig.json", "vault.example"},
        {deployed / "huge.json", kStoredField},
        {deployed / "pipe", kStoredField},
        {"/dev/zero", kStoredField},
    };
    for (const auto& [target, shown] : cases) {
        SCOPED_TRACE(target.string());
        // A link cannot be created over an existing name. This removes the link itself and not its
        // target, and does nothing in the first round, when there is none yet.
        std::filesystem::remove(clientConfigFile());
        std::filesystem::create_symlink(target, clientConfigFile());
        auto view = showSignInView();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->serverPathTextField()->stringValue(), shown);
        view->view()->window()->close();
    }
}

TEST_F(SignInViewTest, APreFilledAddressEnablesLoginWithoutAStoredAccount) {
    // No account is stored here, so the file alone has to fill the field and turn Login on.
    std::ofstream(clientConfigFile()) << R"({"serverPath": "vault.example"})";
    auto view = showSignInView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->serverPathTextField()->stringValue(), "vault.example");
    EXPECT_TRUE(view->loginButton()->isEnabled());
}

TEST_F(SignInViewTest, AStoredAddressShowsWithoutItsScheme) {
    auto view = showSignInView();
    ASSERT_TRUE(view);
    // Only the scheme is dropped: port and path stay, text without a scheme is unchanged, and no
    // address at all empties the field.
    for (const auto& [stored, shown] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {"https://vault.example/api", "vault.example/api"},
             {"http://vault.example:8080", "vault.example:8080"},
             {"vault.example", "vault.example"},
             {std::nullopt, ""}}) {
        view->setServerPathToTextField(stored);
        EXPECT_EQ(view->serverPathTextField()->stringValue(), shown) << stored.value_or("none");
    }
}

TEST_F(SignInViewTest, LoginIsThePushButtonPressedByReturnInTheWindow) {
    auto view = showSignInView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->loginButton()->bezelStyle(), kit::kBezelStyleRounded);
    // The window presses its default button cell on Return, so this check ties the key to Login.
    EXPECT_EQ(window_->window()->defaultButtonCell(), view->loginButton()->buttonCell());
}

TEST_F(SignInViewTest, TheSchemeChoiceShowsTheStoredSchemeAndTakesThePick) {
    account()->setApiUrlString("http://vault.example/api", false);
    account()->save();
    auto view = showSignInView();
    ASSERT_TRUE(view);
    auto popUp = view->protocolPopUpButton();
    ASSERT_TRUE(popUp);
    // The menu has to list the controller's protocols in the same order, since the pick below goes
    // by index.
    EXPECT_EQ(popUp->itemTitles(), VNTAuthenticationController::protocols());
    EXPECT_EQ(popUp->toolTip(), "Connection protocol") << "the choice says what it chooses";
    EXPECT_EQ(popUp->titleOfSelectedItem(), "HTTP");
    view->serverPathTextField()->userSetText("vault.example/api");
    popUp->userSelectItemAtIndex(2);
    EXPECT_EQ(view->selectedProtocol(), "HTTPS");
    EXPECT_EQ(view->serverPathWithSelectedSchemeOrDefault(), "https://vault.example/api");
}

// ---- editing ----

TEST_F(SignInViewTest, EditingTheServerFieldDecidesWhetherLoginIsOn) {
    auto view = showSignInView();
    ASSERT_TRUE(view);
    auto field = view->serverPathTextField();
    field->userSetText("vault.example");
    EXPECT_TRUE(view->loginButton()->isEnabled());
    // Blanks alone do not count as an address, so Login goes off again after having been on.
    field->userSetText(" \t");
    EXPECT_FALSE(view->loginButton()->isEnabled());
}

enum class Field { Server, Username, Password };

class ReturnTest : public SignInViewTest, public testing::WithParamInterface<Field> {};

TEST_P(ReturnTest, ReturnInTheFieldPressesLogin) {
    startServer();
    auto view = showSignInView();
    ASSERT_TRUE(view);
    view->serverPathTextField()->setStringValue(server().baseURL());
    // Text set by setStringValue is no user edit, so the change is reported by hand to turn Login
    // on. userSetText, used in other tests, needs no such call.
    view->onTextFieldChanged(nullptr);
    auto field = GetParam() == Field::Server     ? view->serverPathTextField()
                 : GetParam() == Field::Username ? view->usernameTextField()
                                                 : view->passwordTextField();
    field->userCommit();
    // The press ended the editing.
    EXPECT_EQ(window_->window()->firstResponder(), window_->window());
    ASSERT_TRUE(runMainUntil([&] { return view->credentialsVisible(); }));
    // Exactly one request: Return pressed Login once, whichever field it was typed in.
    EXPECT_EQ(server().requestCount(Endpoint::Features), 1u);
    // Typing goes on in the credentials, at their first empty field.
    EXPECT_EQ(window_->window()->firstResponder(), view->usernameTextField());
}

INSTANTIATE_TEST_SUITE_P(Fields, ReturnTest, testing::Values(Field::Server, Field::Username, Field::Password),
                         [](const testing::TestParamInfo<Field>& info) {
                             return std::string(info.param == Field::Server     ? "Server"
                                                : info.param == Field::Username ? "Username"
                                                                                : "Password");
                         });

TEST_F(SignInViewTest, OtherEditingCommandsAreLeftToTheField) {
    startServer();
    auto view = showSignInView();
    ASSERT_TRUE(view);
    view->serverPathTextField()->setStringValue(server().baseURL());
    view->onTextFieldChanged(nullptr);
    for (const char* command : {"cancelOperation:", "insertTab:", "deleteBackward:"}) {
        // False means that the view did not handle the command, which leaves the field's own
        // editing to carry it out.
        EXPECT_FALSE(view->controlTextViewDoCommandBySelector(view->serverPathTextField(), nullptr, command))
            << command;
    }
    // Gives a wrongly queued server check the chance to run, so that the zero below means
    // something.
    drainMainRunLoop();
    EXPECT_EQ(server().requestCount(Endpoint::Features), 0u);
    EXPECT_FALSE(view->connecting());
}

// ---- signing in ----

TEST_F(SignInViewTest, PasswordSignInStoresTheAccountThenClosesTheWindow) {
    startServer();
    auto view = showSignInView();
    ASSERT_TRUE(view);
    bool windowOpenAtCompletion = false;
    // Replaces the counting handler from showSignInView. It looks at the window at the moment of
    // completion, because the order of completing and closing cannot be seen afterwards.
    view->setUserAccountVerificationCompleted([&] {
        ++completions;
        windowOpenAtCompletion = window_->window()->isVisible();
    });
    view->serverPathTextField()->userSetText(server().baseURL());
    // The first press only checks the server. It offers no web sign-in, so the credentials open
    // and no web window is made.
    view->loginButton()->performClick(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return view->credentialsVisible(); }));
    EXPECT_EQ(view->windowController(), nullptr);

    view->usernameTextField()->userSetText(kEmail);
    view->passwordTextField()->userSetText(kPassword);
    view->loginButton()->performClick(nullptr);
    // Checked before the run loop turns again: the press itself has to set this state and turn
    // Login off, or a second press could start another sign-in.
    EXPECT_TRUE(view->connecting());
    EXPECT_FALSE(view->loginButton()->isEnabled());
    ASSERT_TRUE(runMainUntil([&] { return completions > 0; }));
    // The window is still open when the handler runs, so the closing that follows needs its turn
    // before it is checked.
    drainMainRunLoop();

    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(windowOpenAtCompletion);
    EXPECT_FALSE(window_->window()->isVisible());
    EXPECT_FALSE(view->connecting());
    const auto key = account()->token();
    ASSERT_FALSE(key.empty());
    EXPECT_TRUE(server().isKeyValid(key));
    // The key is filed under the server's origin and not under the full base URL with its path.
    EXPECT_EQ(keychain_->secret(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()), key);
    // A second account object loaded from storage shows that the values were saved, and not just
    // held by the shared one.
    auto stored = kit::make<VNTAccount>();
    stored->load();
    EXPECT_EQ(stored->serverPath(), server().baseURL());
    EXPECT_EQ(stored->username(), kEmail);
}

TEST_F(SignInViewTest, TheSpinnerTurnsWhileTheServerIsCheckedAndWhileSigningIn) {
    startServer();
    auto view = showSignInView();
    ASSERT_TRUE(view);
    auto spinner = view->progressIndicator();
    ASSERT_TRUE(spinner);
    // Outside the view tree a spinner could turn without anyone seeing it.
    ASSERT_TRUE(spinner->superview());
    EXPECT_FALSE(spinner->isAnimating());

    view->serverPathTextField()->userSetText(server().baseURL());
    view->loginButton()->performClick(nullptr);
    EXPECT_TRUE(spinner->isAnimating()) << "the server check runs without a sign of it";
    EXPECT_FALSE(view->loginButton()->isEnabled());
    ASSERT_TRUE(runMainUntil([&] { return view->credentialsVisible(); }));
    // It stops between the two steps, while the user fills in the credentials, and has to start
    // anew at the second press.
    EXPECT_FALSE(spinner->isAnimating());

    view->usernameTextField()->userSetText(kEmail);
    view->passwordTextField()->userSetText(kPassword);
    view->loginButton()->performClick(nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    ASSERT_TRUE(runMainUntil([&] { return completions > 0; }));
    EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(SignInViewTest, TheCredentialsOpenBelowTheServerRowWhichKeepsToTheTop) {
    startServer();
    auto view = showSignInView();
    ASSERT_TRUE(view);
    // With y growing upwards, the distance from the top is the height less the field's upper edge:
    // a height of 300 and a maxY of 280 give 20. Comparing minY alone would not do, as it changes
    // when the view grows.
    const auto topMargin = [&] { return view->view()->bounds().height() - view->serverPathTextField()->frame().maxY(); };
    const double before = topMargin();
    view->serverPathTextField()->userSetText(server().baseURL());
    view->loginButton()->performClick(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return view->credentialsVisible(); }));
    drainMainRunLoop();
    EXPECT_EQ(topMargin(), before) << "the window grew above the server row";
    const auto credentials = view->credentialsView()->frame();
    // Together these three checks fix the order from top to bottom: server row, credentials, error
    // label, Login. Edges may touch but not overlap.
    EXPECT_LE(credentials.maxY(), view->serverPathTextField()->frame().minY());
    EXPECT_GE(credentials.minY(), view->errorLabel()->frame().maxY());
    EXPECT_GE(view->errorLabel()->frame().minY(), view->loginButton()->frame().maxY());
}

TEST_F(SignInViewTest, TheSpinnerStopsWhenTheServerCannotBeReached) {
    startServer();
    auto view = showSignInView();
    ASSERT_TRUE(view);
    LoopbackListener refusing;
    // Closed at once, so its port is one where a connection is refused without waiting.
    refusing.close();
    const auto address = "127.0.0.1:" + std::to_string(refusing.port());
    view->serverPathTextField()->userSetText(address);
    view->loginButton()->performClick(nullptr);
    EXPECT_TRUE(view->progressIndicator()->isAnimating());
    // An unreachable server is reported by an alert, which the fixture records and answers; its
    // arrival marks the end of the check.
    ASSERT_TRUE(runMainUntil([&] { return !alerts.empty(); }));
    EXPECT_FALSE(view->progressIndicator()->isAnimating());
}

TEST_F(SignInViewTest, AWrongPasswordKeepsTheWindowOpenWithTheErrorShown) {
    startServer();
    auto view = showSignInView();
    ASSERT_TRUE(view);
    view->serverPathTextField()->userSetText(server().baseURL());
    view->loginButton()->performClick(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return view->credentialsVisible(); }));
    view->usernameTextField()->userSetText(kEmail);
    view->passwordTextField()->userSetText("wrong");
    view->loginButton()->performClick(nullptr);
    // A rejected password calls no completion handler, so the end of connecting is what the test
    // can wait for.
    ASSERT_TRUE(runMainUntil([&] { return !view->connecting(); }));
    drainMainRunLoop();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(window_->window()->isVisible());
    EXPECT_TRUE(view->loginButton()->isEnabled());
    // The error may show in the label or as an alert; either is accepted, but not silence.
    EXPECT_TRUE(view->errorLabel()->presentingError() || !alerts.empty());
    EXPECT_EQ(account()->token(), "");
}

class WebSignInViewTest : public SignInViewTest {
protected:
    // Presses Login for a server with web sign-in and waits for its first page.
    kit::Ref<VNTExternalAuthWindowController> openWebSignIn(bool saml) {
        startServer();
        // Set before Login is pressed, since the features read at that press decide between the
        // credentials and the web window.
        server().announceWebSignIn(true, saml);
        view_ = showSignInView();
        EXPECT_TRUE(view_);
        if (!view_) {
            return nullptr;
        }
        view_->serverPathTextField()->userSetText(server().baseURL());
        view_->loginButton()->performClick(nullptr);
        // The controller stays null until the server's answer has come and the web window has been
        // made.
        EXPECT_TRUE(runMainUntil([&] { return view_->windowController() != nullptr; }));
        auto web = view_->windowController();
        if (web) {
            waitForPage(web);
        }
        return web;
    }
    static kit::Ref<kit::WebView> webView(const kit::Ref<VNTExternalAuthWindowController>& web) {
        return web->viewController()->webView();
    }
    static void waitForPage(const kit::Ref<VNTExternalAuthWindowController>& web) {
        // Loading may end before the callbacks that follow it have run, such as those that set the
        // toolbar, so the loop is drained afterwards.
        EXPECT_TRUE(runMainUntil([&] { return !webView(web)->isLoading(); }));
        drainMainRunLoop();
    }
    // Kept for the tests, because openWebSignIn returns only the web window's controller.
    kit::Ref<VNTAuthenticationViewController> view_;
};

TEST_F(WebSignInViewTest, AWebSignInServerOpensTheWebSignInWindowAndItsKeySignsIn) {
    auto web = openWebSignIn(false);
    ASSERT_TRUE(web);
    EXPECT_TRUE(web->window()->isVisible());
    EXPECT_FALSE(view_->credentialsVisible());
    ASSERT_TRUE(webView(web)->URL());
    EXPECT_EQ(webView(web)->URL()->absoluteString(), server().baseURL() + "/web/login");
    // Opening the page must not try a password sign-in on the side.
    EXPECT_EQ(server().requestCount(Endpoint::Login), 0u);

    // Starts as true, so that a handler that was not called cannot pass for a closed window.
    bool signInWindowOpenAtCompletion = true;
    view_->setUserAccountVerificationCompleted([&] {
        ++completions;
        signInWindowOpenAtCompletion = window_->window()->isVisible();
    });
    auto page = webView(web)->document();
    page->getElementById("email")->setValue(kEmail);
    page->getElementById("password")->setValue(kPassword);
    // Submitting the page's own form stands for the user's press in it; the key then comes back
    // through the web window and not through the view's credentials.
    ASSERT_TRUE(webView(web)->submitForm(page->getElementsByTagName("form").at(0)));
    ASSERT_TRUE(runMainUntil([&] { return completions > 0; }));
    drainMainRunLoop();

    EXPECT_EQ(completions, 1);
    // The reverse of password sign-in, where the window is still open at this moment: here it has
    // closed before the handler runs.
    EXPECT_FALSE(signInWindowOpenAtCompletion);
    EXPECT_FALSE(web->window()->isVisible());
    EXPECT_FALSE(window_->window()->isVisible());
    const auto key = account()->token();
    ASSERT_FALSE(key.empty());
    EXPECT_TRUE(server().isKeyValid(key));
    EXPECT_EQ(account()->username(), kEmail);
}

TEST_F(WebSignInViewTest, TheToolbarFollowsThePagesOfTheWebSignIn) {
    auto web = openWebSignIn(true);
    ASSERT_TRUE(web);
    // The first page: no way back, SAML offered.
    EXPECT_FALSE(web->backButton()->isEnabled());
    EXPECT_TRUE(web->ssoButton()->isEnabled());
    EXPECT_TRUE(web->progressIndicator()->isHidden());
    EXPECT_FALSE(web->progressIndicator()->isAnimating());

    web->ssoButton()->performClick(nullptr);
    // Read right after the click, before the run loop turns, so the press itself has to show the
    // progress.
    EXPECT_FALSE(web->progressIndicator()->isHidden());
    EXPECT_TRUE(web->progressIndicator()->isAnimating());
    waitForPage(web);
    // The SAML page has the first page behind it, so Back comes on, while SSO goes off until the
    // user has gone back.
    EXPECT_TRUE(web->backButton()->isEnabled());
    EXPECT_FALSE(web->ssoButton()->isEnabled());
    EXPECT_TRUE(web->progressIndicator()->isHidden());

    web->backButton()->performClick(nullptr);
    waitForPage(web);
    EXPECT_EQ(webView(web)->URL()->absoluteString(), server().baseURL() + "/web/login");
    EXPECT_FALSE(web->backButton()->isEnabled());
    EXPECT_TRUE(web->ssoButton()->isEnabled());
}

TEST_F(WebSignInViewTest, WithoutSamlSsoStartsOff) {
    startServer();
    server().announceWebSignIn(true, false);
    auto board = kit::Storyboard::storyboardWithName(kStoryboard, kBundle);
    // Made straight from its scene, without a sign-in view and without a page being loaded, so the
    // toolbar is seen just as setup leaves it.
    auto web = std::dynamic_pointer_cast<VNTExternalAuthWindowController>(
        board->instantiateControllerWithIdentifier(VNTExternalAuthWindowController::kSceneIdentifier));
    ASSERT_TRUE(web);
    auto features = VNTFeatures::featuresWithServerURL(server().baseURL());
    VNTApi::shared()->queue()->addOperation(features);
    // setup takes its choices from the server's answer, so the request has to be finished by then.
    VNTApi::shared()->queue()->runLoopUntilFinished();
    ASSERT_FALSE(features->error());
    web->setup(features);
    EXPECT_FALSE(web->ssoButton()->isEnabled());
    EXPECT_FALSE(web->backButton()->isEnabled());
    EXPECT_TRUE(web->progressIndicator()->isHidden());
}

TEST_F(WebSignInViewTest, TheNextHandOverReplacesTheWebSignInWindow) {
    auto first = openWebSignIn(false);
    ASSERT_TRUE(first);
    // Another address makes the next press probe again.
    view_->serverPathTextField()->userSetText(server().origin() + "/api/v1/");
    view_->loginButton()->performClick(nullptr);
    // The variable first keeps the old controller alive, so the new one cannot come to lie at the
    // same address and the comparison holds.
    ASSERT_TRUE(runMainUntil([&] { return view_->windowController() != first; }));
    waitForPage(view_->windowController());
    EXPECT_NE(view_->windowController(), nullptr);
    EXPECT_TRUE(view_->windowController()->window()->isVisible());
}

}  // namespace
