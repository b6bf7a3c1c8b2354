/*
 * Runs the desktop sign-in view: builds its controls, pre-fills the server address from a
 * configuration file, and turns clicks, typing and the Return key into calls of the base
 * controller, which does the signing in. registerScenes supplies a factory whose view loader
 * creates the controls and sets the outlets; viewDidLoad then relies on those outlets. The
 * overrides for the stages of a sign-in call the base first, then update the spinner, focus or
 * window. A web sign-in gets a window of its own, whose completion closes this one.
 */
#include "Desktop/Auth/VNTAuthenticationViewController.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Desktop/Auth/VNTExternalAuthViewControllerOSX.h"
#include "Desktop/Auth/VNTExternalAuthWindowController.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "Utilities/ui/NSControl+VantoraUtils.h"
#include "Utilities/ui/VNTView.h"
#include "appkit/Accessibility.h"
#include "appkit/SecureTextField.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/RegularFileContents.h"

namespace {

// Each name serves both to register the handler in setup() and to set the control's action in
// registerScenes, so the two must stay equal for a click to arrive.
constexpr const char* kLoginAction = "onLoginButtonAction:";
constexpr const char* kProtocolAction = "protocolPopUpButtonAction:";
constexpr const char* kInsertNewlineCommand = "insertNewline:";

// The configuration names one server: only a regular file of at most this size is read, so
// that a pipe, a device or a huge file in its place cannot hold up the sign-in view.
// Administrators deploy it as a link: the link is followed to such a file.
constexpr std::uint64_t kMaximumClientConfigSize = 1024 * 1024;

// The text under "serverPath" of the configuration file at the path; none when there is no
// usable one.
std::optional<std::string> configuredServerPath(const std::filesystem::path& file) {
    // With an error code, exists() reports failure as false instead of throwing. A missing file is
    // an ordinary case and gives none without a log line.
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        return std::nullopt;
    }
    kit::Ref<kit::Error> error;
    // A file that exists but is refused or fails to read is logged, unlike a missing one, and
    // sign-in goes on without a pre-filled address.
    auto bytes =
        kit::readRegularFileContents(file.string(), kMaximumClientConfigSize, &error, kit::SymbolicLinks::Followed);
    if (!bytes) {
        VNTLogWarn("The client configuration {} cannot be read: {}", file.string(), VNTLogErrorText(error));
        return std::nullopt;
    }
    return VNTAuthenticationViewController::serverPathInClientConfig(std::string(bytes->begin(), bytes->end()),
                                                                     file.string());
}

}  // namespace

// Takes the configuration's text rather than a path; fileName only appears in the warnings. Empty
// text or an absent key gives none silently, while malformed content gives none with a warning.
// For example, {"serverPath": "srv"} gives srv, {} gives none, and {"serverPath": 5} gives none
// and a warning.
std::optional<std::string> VNTAuthenticationViewController::serverPathInClientConfig(const std::string& contents,
                                                                                     const std::string& fileName) {
    if (contents.empty()) {
        return std::nullopt;
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value, which has to be
    // tested before anything else is done with it.
    auto config = nlohmann::json::parse(contents, nullptr, false);
    if (config.is_discarded()) {
        VNTLogWarn("The client configuration {} is not valid JSON; it is ignored", fileName);
        return std::nullopt;
    }
    // Valid JSON may still be an array or a bare number. There find() would just report no entry,
    // and the wrong shape would pass for a missing key.
    if (!config.is_object()) {
        VNTLogWarn("The client configuration {} is not a JSON object; it is ignored", fileName);
        return std::nullopt;
    }
    auto entry = config.find(kClientConfigServerPathKey);
    if (entry == config.end()) {
        return std::nullopt;
    }
    // get<std::string>() throws on another type, so the type is checked first.
    if (!entry->is_string()) {
        VNTLogWarn("The client configuration {} holds no text under \"{}\"; it is ignored", fileName,
                   kClientConfigServerPathKey);
        return std::nullopt;
    }
    // Empty text under the key is returned as an empty string, not as none.
    return entry->get<std::string>();
}

// The handlers capture a plain this, so they must not be run after the controller is gone.
void VNTAuthenticationViewController::setup() {
    VNTAuthenticationController::setup();
    registerAction(kLoginAction, [this](const kit::Ref<kit::Object>& sender) { onLoginButtonAction(sender); });
    registerAction(kProtocolAction,
                   [this](const kit::Ref<kit::Object>& sender) { protocolPopUpButtonAction(sender); });
    registerAction("quit:", [this](const kit::Ref<kit::Object>& sender) { quit(sender); });
}

// The outlets must be set by now. The pop-up is emptied and refilled before the selection, because
// a title can be selected only once it is in the list. The configuration comes last, as it writes
// to the server field and may enable Login.
void VNTAuthenticationViewController::viewDidLoad() {
    VNTAuthenticationController::viewDidLoad();
    if (auto button = loginButton()) {
        button->setBezelStyle(kit::kBezelStyleRounded);
    }
    makeLoginButtonDefault();
    if (auto popUp = protocolPopUpButton()) {
        popUp->removeAllItems();
        popUp->addItemsWithTitles(protocols());
        popUp->selectItemWithTitle(selectedProtocol());
    }
    loadClientConfig();
}

void VNTAuthenticationViewController::protocolPopUpButtonAction(const kit::Ref<kit::Object>&) {
    if (auto popUp = protocolPopUpButton()) {
        // The item titles are the protocol values themselves, so the chosen title is stored
        // without any mapping.
        setSelectedProtocol(popUp->titleOfSelectedItem());
    }
}

// The default button belongs to the window, and viewDidLoad may run before there is one, so the
// setting is repeated here.
void VNTAuthenticationViewController::viewDidMoveToWindow() {
    VNTAuthenticationController::viewDidMoveToWindow();
    makeLoginButtonDefault();
}

void VNTAuthenticationViewController::viewWillAppear(bool animated) {
    VNTAuthenticationController::viewWillAppear(animated);
    auto window = isViewLoaded() ? view()->window() : nullptr;
    auto focused = window ? std::dynamic_pointer_cast<kit::View>(window->firstResponder()) : nullptr;
    // Focus already inside this view is left alone, so reappearing does not pull the user out of
    // the password field. A first responder that is not a view, such as the window itself, counts
    // as no focus.
    if (window && !(focused && focused->isDescendantOf(view()))) {
        focus(serverPathTextField());
    }
}

// Selects the whole text, so that typing replaces it. A field inside a hidden parent is skipped,
// which covers the user name and password while the credentials view is hidden.
void VNTAuthenticationViewController::focus(const kit::Ref<kit::TextField>& field) {
    if (field && !field->isHiddenOrHasHiddenAncestor()) {
        field->selectText();
    }
}

void VNTAuthenticationViewController::makeLoginButtonDefault() {
    auto button = loginButton();
    auto window = isViewLoaded() ? view()->window() : nullptr;
    if (button && window) {
        window->setDefaultButtonCell(button->buttonCell());
    }
}

// Without a configured address the field and the button are left as they are. The text is handed
// over as the file holds it, without passing through setServerPathToTextField.
void VNTAuthenticationViewController::loadClientConfig() {
    const auto file = std::filesystem::path(Path::applicationDirectory().path()) / kClientConfigFileName;
    auto serverPath = configuredServerPath(file);
    if (!serverPath) {
        return;
    }
    VantoraUtils::setText(serverPathTextField(), *serverPath);
    // A pre-filled address can be signed in to at once.
    enableLoginButtonIfPossible();
}

// The protocol has its own pop-up, so the field shows the address without a scheme. None is passed
// on as none, not as empty text.
void VNTAuthenticationViewController::setServerPathToTextField(const std::optional<std::string>& path) {
    VNTAuthenticationController::setServerPathToTextField(
        path ? std::optional<std::string>(VantoraUtils::stringByRemovingURLScheme(*path)) : std::nullopt);
}

void VNTAuthenticationViewController::onLoginButtonAction(const kit::Ref<kit::Object>& sender) {
    VNTAuthenticationController::onLoginButtonAction(sender);
    if (auto window = isViewLoaded() ? view()->window() : nullptr) {
        // Giving the window no first responder takes the keyboard focus off the text fields once
        // the base has handled the click.
        window->makeFirstResponder(nullptr);
    }
}

void VNTAuthenticationViewController::authDidStarted() {
    VNTAuthenticationController::authDidStarted();
    setConnecting(true);
}

void VNTAuthenticationViewController::authDidFinished() {
    VNTAuthenticationController::authDidFinished();
    setConnecting(false);
}

void VNTAuthenticationViewController::authFailed() {
    VNTAuthenticationController::authFailed();
    // Puts the user back at the password with its text selected, ready to be retyped; does nothing
    // while the credentials are hidden.
    focus(passwordTextField());
}

// The spinner is not displayed when stopped, so starting and stopping it also shows and hides it.
void VNTAuthenticationViewController::setConnecting(bool connecting) {
    VNTAuthenticationController::setConnecting(connecting);
    if (auto spinner = progressIndicator()) {
        if (connecting) {
            spinner->startAnimation();
        } else {
            spinner->stopAnimation();
        }
    }
}

void VNTAuthenticationViewController::authLucky() {
    VNTAuthenticationController::authLucky();
    if (auto window = isViewLoaded() ? view()->window() : nullptr) {
        window->close();
    }
}

// Opens the web sign-in window from the storyboard this controller came from. A missing scene, or
// one of another type, ends in a log entry and no window. The order matters: the completion is set
// before open(), so that a result arriving early still finds it, and the window is shown last.
void VNTAuthenticationViewController::loginToHostExternal(const kit::Ref<VNTFeatures>& features) {
    auto board = storyboard();
    auto controller = std::dynamic_pointer_cast<VNTExternalAuthWindowController>(
        board ? board->instantiateControllerWithIdentifier(VNTExternalAuthWindowController::kSceneIdentifier)
              : nullptr);
    if (!controller) {
        VNTLogError("The web sign-in window \"{}\" is missing from the sign-in view's storyboard",
                    VNTExternalAuthWindowController::kSceneIdentifier);
        return;
    }
    controller->setup(features);
    auto web = controller->viewController();
    if (!web) {
        VNTLogError("The web sign-in window has no web sign-in view");
        return;
    }
    // The window controller is kept in windowController_, and its web view holds this callback; a
    // strong reference here would close a cycle and keep them all alive.
    kit::WeakRef<VNTAuthenticationViewController> weak = sharedAs<VNTAuthenticationViewController>();
    web->setUserAccountVerificationCompleted([weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (auto window = self->isViewLoaded() ? self->view()->window() : nullptr) {
            window->close();
        }
        // The locked reference keeps this controller alive through the closing of its window, so
        // the completion can still be read and run afterwards.
        if (auto completed = self->userAccountVerificationCompleted()) {
            completed();
        }
    });
    web->open(features, autoSelectedProtocol());
    controller->showWindow(sharedAs<kit::Object>());
    // The local reference ends with this method; the member keeps the window's controller alive
    // while the user signs in.
    windowController_ = controller;
}

// The server, user name and password fields share this delegate, so a change in one of them leads
// to the same check, with no sender.
void VNTAuthenticationViewController::controlTextDidChange(const kit::Notification&) {
    onTextFieldChanged(nullptr);
}

// Return in a field acts as a click on Login. True tells the field that the command is dealt with,
// even when there is no button; other commands give false and keep their usual effect.
bool VNTAuthenticationViewController::controlTextViewDoCommandBySelector(const kit::Ref<kit::Control>&,
                                                                         const kit::Ref<kit::TextView>&,
                                                                         const std::string& command) {
    if (command != kInsertNewlineCommand) {
        return false;
    }
    if (auto button = loginButton()) {
        button->performClick(button);
    }
    return true;
}

// Registers the sign-in scene and the web sign-in window under the same bundle key and storyboard
// name, since loginToHostExternal looks the window up in this controller's own storyboard.
void VNTAuthenticationViewController::registerScenes(const std::string& bundleKey, const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>&) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTAuthenticationViewController>(kit::fromInterfaceFile);
        controller->setTitle("Sign In");
        controller->setViewLoader([](kit::ViewController& c) {
            // The cast holds because this loader is given only to the controller made just above.
            auto& signIn = static_cast<VNTAuthenticationViewController&>(c);
            auto self = signIn.sharedAs<VNTAuthenticationViewController>();
            // The server row keeps to the top, the error line and Login to the bottom; the
            // credentials, hidden at first, open between them as the window grows.
            auto view = kit::make<VNTView>(kit::Rect{0, 0, 360, kCollapsedHeight});
            auto server = kit::make<kit::TextField>(kit::Rect{20, kCollapsedHeight - 40, 220, 22});
            server->setPlaceholderString("Server address");
            auto protocol = kit::make<kit::PopUpButton>(kit::Rect{250, kCollapsedHeight - 40, 90, 22});
            // The choice has no caption beside it: its tip names it (and reads as its label).
            protocol->setToolTip("Connection protocol");
            protocol->setTarget(self);
            protocol->setAction(kProtocolAction);
            // Vertical positions count from the bottom. The server row's lower edge is at
            // kCollapsedHeight - 40 and this view's top at kCollapsedHeight - 100 + 56, which is
            // kCollapsedHeight - 44, leaving a gap of 4.
            auto credentials = kit::make<kit::View>(kit::Rect{20, kCollapsedHeight - 44 - 56, 320, 56});
            for (const auto& top : std::vector<kit::Ref<kit::View>>{server, protocol, credentials}) {
                top->setAutoresizingMask(kit::kViewMinYMargin);
            }
            // Frames inside the credentials view are relative to it: the password spans 0 to 22
            // and the user name 30 to 52, within a height of 56.
            auto username = kit::make<kit::TextField>(kit::Rect{0, 30, 320, 22});
            username->setPlaceholderString("E-mail address");
            auto password = kit::make<kit::SecureTextField>(kit::Rect{0, 0, 320, 22});
            password->setPlaceholderString("Password");
            credentials->addSubview(username);
            credentials->addSubview(password);
            credentials->setHidden(true);
            auto errorLabel = kit::TextField::labelWithString<IXErrorLabel>("");
            errorLabel->setFrame({20, 30, 320, 17});
            auto login = kit::Button::buttonWithTitle("Login", self, kLoginAction);
            // The right edge is 240 + 100 = 340, in line with the pop-up (250 + 90) and the
            // credentials (20 + 320).
            login->setFrame({240, 0, 100, 30});
            // Turns beside Login while the server is checked and while signing in.
            auto spinner = kit::make<kit::ProgressIndicator>(kit::Rect{212, 7, 16, 16});
            spinner->setStyle(kit::ProgressIndicatorStyle::Spinning);
            spinner->setDisplayedWhenStopped(false);
            kit::Accessibility::setLabel(spinner, "Connecting");
            // The password is converted to the plain field type because a braced list needs one
            // element type. As delegate, the controller receives both the text changes and the
            // Return key.
            for (const auto& field : {server, username, kit::Ref<kit::TextField>(password)}) {
                field->setDelegate(self);
            }
            for (const auto& subview : std::vector<kit::Ref<kit::View>>{server, protocol, credentials, errorLabel, spinner, login}) {
                view->addSubview(subview);
            }
            // The rest of the class reaches the controls through these outlets, so a control added
            // above needs its outlet set here before viewDidLoad runs.
            signIn.setServerPathTextField(server);
            signIn.setProtocolPopUpButton(protocol);
            signIn.setUsernameTextField(username);
            signIn.setPasswordTextField(password);
            signIn.setCredentialsView(credentials);
            signIn.setErrorLabel(errorLabel);
            signIn.setLoginButton(login);
            signIn.setProgressIndicator(spinner);
            return view;
        });
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
    VNTExternalAuthWindowController::registerScene(bundleKey, storyboardName);
}
