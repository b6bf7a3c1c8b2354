#pragma once

#include <optional>
#include <string>

#include "Common/API/VNTFeatures.h"
#include "appkit/Button.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/Toolbar.h"
#include "appkit/WindowController.h"
#include "foundation/URL.h"

class VNTExternalAuthViewControllerOSX;

// The web sign-in window: the server's sign-in page with a toolbar of a progress spinner
// shown while a page loads, Back (off on the first sign-in page) and SSO (off on the SAML
// sign-in page). Main thread only.
class VNTExternalAuthWindowController : public kit::WindowController {
public:
    static constexpr const char* kSceneIdentifier = "externalAuth";

    using kit::WindowController::WindowController;
    void postInit() override;

    // Outlets.
    kit::Ref<kit::Toolbar> toolbar() const { return toolbar_; }
    void setToolbar(const kit::Ref<kit::Toolbar>& toolbar) { toolbar_ = toolbar; }
    kit::Ref<kit::Button> backButton() const { return backButton_; }
    void setBackButton(const kit::Ref<kit::Button>& button) { backButton_ = button; }
    kit::Ref<kit::Button> ssoButton() const { return ssoButton_; }
    void setSsoButton(const kit::Ref<kit::Button>& button) { ssoButton_ = button; }
    kit::Ref<kit::ProgressIndicator> progressIndicator() const { return progressIndicator_; }
    void setProgressIndicator(const kit::Ref<kit::ProgressIndicator>& indicator) { progressIndicator_ = indicator; }

    kit::Ref<VNTFeatures> features() const { return features_; }
    kit::Ref<VNTExternalAuthViewControllerOSX> viewController();

    // Connects the page loads of the content to the toolbar.
    void windowDidLoad() override;
    // Starts for the server: no spinner, Back off, SSO on only when SAML is offered.
    void setup(const kit::Ref<VNTFeatures>& features);
    void didBegin(const std::optional<kit::URL>& url);
    // Back is on except on the web sign-in page, SSO except on the SAML sign-in page.
    void didFinish(const std::optional<kit::URL>& url);
    void ssoButtonAction(const kit::Ref<kit::Object>& sender);
    void backButtonAction(const kit::Ref<kit::Object>& sender);

    // Registers the window with its web view and toolbar in the storyboard.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

private:
    kit::Ref<kit::Toolbar> toolbar_;
    kit::Ref<kit::Button> backButton_;
    kit::Ref<kit::Button> ssoButton_;
    kit::Ref<kit::ProgressIndicator> progressIndicator_;
    kit::Ref<VNTFeatures> features_;
};
