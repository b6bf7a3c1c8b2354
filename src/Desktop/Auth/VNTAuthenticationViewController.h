#pragma once

#include <optional>
#include <string>

#include "Common/API/UI/Auth/Controller/VNTAuthenticationController.h"
#include "appkit/PopUpButton.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/TextFieldDelegate.h"

class VNTExternalAuthWindowController;

// The sign-in view of the desktop interface and the Mail extension: the fields, the Login
// button and the error label of the sign-in controller, the server address pre-filled from
// the optional "clientConfig.json" of the application folder, Return in any field as Login,
// the connecting flag with its spinner while the server is checked and a sign-in runs, the window closed after a sign-in, and the web
// sign-in window for servers that sign in through a web page. Main thread only.
class VNTAuthenticationViewController : public VNTAuthenticationController, public kit::TextFieldDelegate {
public:
    static constexpr const char* kSceneIdentifier = "Authentication";
    static constexpr const char* kClientConfigFileName = "clientConfig.json";
    static constexpr const char* kClientConfigServerPathKey = "serverPath";
    // The height of the view while the credentials are hidden: the server row, the error line
    // and Login.
    static constexpr double kCollapsedHeight = 94;

    using VNTAuthenticationController::VNTAuthenticationController;

    // Outlet, held weakly: the scheme choice, offering the controller's protocols.
    kit::Ref<kit::PopUpButton> protocolPopUpButton() const { return protocolPopUpButton_.lock(); }
    void setProtocolPopUpButton(const kit::Ref<kit::PopUpButton>& button) { protocolPopUpButton_ = button; }
    // Outlet, held weakly: the spinner that turns while the view is connecting.
    kit::Ref<kit::ProgressIndicator> progressIndicator() const { return progressIndicator_.lock(); }
    void setProgressIndicator(const kit::Ref<kit::ProgressIndicator>& indicator) { progressIndicator_ = indicator; }
    // The user picked a scheme choice.
    void protocolPopUpButtonAction(const kit::Ref<kit::Object>& sender);

    // The Login button as the window's default button, the scheme choice shown, then the
    // configuration file.
    void viewDidLoad() override;
    // The default button needs the window, which the view often gets after loading.
    void viewDidMoveToWindow() override;
    // The base's (the first empty field shown takes the focus); when every field shown is
    // filled, as for a returning user, the server field takes it, first in the form.
    void viewWillAppear(bool animated) override;
    // Puts the "serverPath" text of the configuration file into the server field. A missing
    // file, one that does not parse, or one without a text under the key changes nothing; each
    // such case but the missing file is logged. Nothing else is read from the file.
    void loadClientConfig();
    // The text under "serverPath" of a configuration file's contents; none when there is no
    // usable one (each such case but an empty file logged with the file's name). Only that
    // key is read: the file is outside input.
    static std::optional<std::string> serverPathInClientConfig(const std::string& contents,
                                                               const std::string& fileName);
    // The server field shows the address without its scheme.
    void setServerPathToTextField(const std::optional<std::string>& path) override;
    void onLoginButtonAction(const kit::Ref<kit::Object>& sender) override;
    void authDidStarted() override;
    void authDidFinished() override;
    // The base's, then the password field takes the focus with its text selected: the
    // person types it again.
    void authFailed() override;
    // The spinner turns while the server is checked and while a sign-in runs.
    void setConnecting(bool connecting) override;
    // The completion runs first (it may take the view out of its window), then the window
    // the view is still in closes.
    void authLucky() override;
    void loginToHostExternal(const kit::Ref<VNTFeatures>& features) override;

    // Editing re-evaluates the Login button; Return presses it.
    void controlTextDidChange(const kit::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(const kit::Ref<kit::Control>& control,
                                            const kit::Ref<kit::TextView>& textView,
                                            const std::string& command) override;

    // The web sign-in window while it is open; the next hand-over replaces it.
    kit::Ref<VNTExternalAuthWindowController> windowController() const { return windowController_; }

    // Registers the sign-in view and the web sign-in window ("externalAuth") in the
    // storyboard of the bundle.
    static void registerScenes(const std::string& bundleKey, const std::string& storyboardName);

protected:
    void setup() override;

private:
    void makeLoginButtonDefault();
    // Makes the field first responder with its text selected.
    void focus(const kit::Ref<kit::TextField>& field);

    kit::WeakRef<kit::PopUpButton> protocolPopUpButton_;
    kit::WeakRef<kit::ProgressIndicator> progressIndicator_;
    kit::Ref<VNTExternalAuthWindowController> windowController_;
};
