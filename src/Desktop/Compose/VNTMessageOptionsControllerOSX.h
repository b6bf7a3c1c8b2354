#pragma once

#include <string>

#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"
#include "Desktop/Compose/VNTMessageComposeOptionsControllerOSX.h"

// The desktop's message options: its compose options panel draws the authorization
// controls and is kept as composeOSX, so the compose view can line up with its separator.
// The authentication switch sends "authButtonAction:". Main thread only.
class VNTMessageOptionsControllerOSX : public VNTMessageOptionsController {
public:
    static constexpr const char* kSceneIdentifier = "MessageOptions";

    // Registers the scene of the message options in the storyboard of the bundle, with the
    // desktop message panel embedded through a VNTComposeOptionsAppearingSegue, and the
    // panel's own scene.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

    const kit::Ref<VNTMessageComposeOptionsControllerOSX>& composeOSX() const { return composeOSX_; }
    void setComposeOSX(const kit::Ref<VNTMessageComposeOptionsControllerOSX>& v) { composeOSX_ = v; }

    // The base's; a desktop message panel brought in becomes composeOSX.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;
    // The level pop-up is usable exactly while the switch is on; the value label then shows
    // the level that now counts.
    void authButtonAction(const kit::Ref<kit::Object>& sender);
    // The level pop-up changed: the drop-down follows its selection and the value label
    // shows the level chosen.
    void authDropDownAction(const kit::Ref<kit::Object>& sender);

protected:
    // Registers the switch's action.
    void setup() override;

private:
    kit::Ref<VNTMessageComposeOptionsControllerOSX> composeOSX_;
};
