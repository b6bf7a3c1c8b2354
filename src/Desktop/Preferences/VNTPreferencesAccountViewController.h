#pragma once

#include <string>

#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/ViewController.h"

// The Account pane of the preferences: the signed-in account's server address and user
// name, and a link that opens the server in the default browser. Main thread only.
class VNTPreferencesAccountViewController : public kit::ViewController {
public:
    static constexpr const char* kSceneIdentifier = "Account";

    using kit::ViewController::ViewController;
    void postInit() override;

    // Outlets, held weakly: the server address as stored, the user name, and the link
    // button that names the server's host.
    kit::Ref<kit::TextField> serverLabel() const { return serverLabel_.lock(); }
    void setServerLabel(const kit::Ref<kit::TextField>& label) { serverLabel_ = label; }
    kit::Ref<kit::TextField> usernameLabel() const { return usernameLabel_.lock(); }
    void setUsernameLabel(const kit::Ref<kit::TextField>& label) { usernameLabel_ = label; }
    kit::Ref<kit::Button> serverButton() const { return serverButton_.lock(); }
    void setServerButton(const kit::Ref<kit::Button>& button) { serverButton_ = button; }

    // Fills the labels from the account.
    void viewDidLoad() override;
    // Action "openServerURL:": opens the account's server address with the workspace.
    void openServerURL(const kit::Ref<kit::Object>& sender);

    // The pane's scene in the preferences storyboard of the bundle.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

private:
    kit::WeakRef<kit::TextField> serverLabel_;
    kit::WeakRef<kit::TextField> usernameLabel_;
    kit::WeakRef<kit::Button> serverButton_;
};
