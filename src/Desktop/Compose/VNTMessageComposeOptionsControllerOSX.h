#pragma once

#include <string>

#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "appkit/Button.h"
#include "appkit/View.h"
#include "Utilities/ui/VNTDropDown.h"
#include "Utilities/ui/VNTErrorButton.h"

// The desktop's compose options panel of a message. Besides the options of every panel it
// draws the authorization controls, which the message options controller drives (a segue
// hands them over), the separator line the compose view lines up with, and the view of the
// account's limits, hidden while a sent message is shown. Outlets are held weakly. Main
// thread only.
class VNTMessageComposeOptionsControllerOSX : public VNTComposeOptionsController {
public:
    static constexpr const char* kSceneIdentifier = "MessageComposeOptions";

    // Registers the panel's scene in the storyboard of the bundle: the options of every
    // panel, and the authorization switch ("authButtonAction:") and level pop-up
    // ("authDropDownAction:"), whose actions go to the message options that embed the panel
    // (the embedding segue makes it their target).
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

    kit::Ref<kit::Button> authSwitch() const { return authSwitch_.lock(); }
    void setAuthSwitch(const kit::Ref<kit::Button>& v) { authSwitch_ = v; }
    kit::Ref<VNTDropDown> authDropDown() const { return authDropDown_.lock(); }
    void setAuthDropDown(const kit::Ref<VNTDropDown>& v) { authDropDown_ = v; }
    kit::Ref<VNTErrorButton> authErrorButton() const { return authErrorButton_.lock(); }
    void setAuthErrorButton(const kit::Ref<VNTErrorButton>& v) { authErrorButton_ = v; }
    kit::Ref<kit::View> separatorLine() const { return separatorLine_.lock(); }
    void setSeparatorLine(const kit::Ref<kit::View>& v) { separatorLine_ = v; }
    kit::Ref<kit::View> limitsView() const { return limitsView_.lock(); }
    void setLimitsView(const kit::Ref<kit::View>& v) { limitsView_ = v; }

    // The base's, then the limits view is hidden: they are the account's limits now, not the
    // sent message's.
    void prepareForShowingMessage() override;

private:
    kit::WeakRef<kit::Button> authSwitch_;
    kit::WeakRef<VNTDropDown> authDropDown_;
    kit::WeakRef<VNTErrorButton> authErrorButton_;
    kit::WeakRef<kit::View> separatorLine_;
    kit::WeakRef<kit::View> limitsView_;
};
