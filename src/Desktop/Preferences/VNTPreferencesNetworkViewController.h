#pragma once

#include <string>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "Desktop/Preferences/VNTUploadSpeedValueFormatter.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/TextFieldDelegate.h"
#include "appkit/ViewController.h"

// The Network pane of the preferences: whether uploads are throttled and to which speed.
// Its two controls are bound to the shared preferences: the check box to limitUploadSpeed,
// the speed field (enabled while the limit is on) to requestedUploadSpeed through the
// upload-speed formatter. The pane is the field's delegate: an edit the formatter refuses
// while the user types is undone at once, and a finished text it refuses is shown to the
// user with the formatter's reason and replaced by the stored speed. Main thread only.
class VNTPreferencesNetworkViewController : public kit::ViewController, public kit::TextFieldDelegate {
public:
    static constexpr const char* kSceneIdentifier = "Network";

    using kit::ViewController::ViewController;
    void postInit() override;

    // The formatter of the speed field; an outlet, held weakly.
    kit::Ref<VNTUploadSpeedValueFormatter> uploadSpeedNumberFormatter() const { return formatter_.lock(); }
    void setUploadSpeedNumberFormatter(const kit::Ref<VNTUploadSpeedValueFormatter>& formatter) {
        formatter_ = formatter;
    }
    // The bound controls; outlets, held weakly.
    kit::Ref<kit::Button> limitUploadSpeedButton() const { return limitButton_.lock(); }
    void setLimitUploadSpeedButton(const kit::Ref<kit::Button>& button) { limitButton_ = button; }
    kit::Ref<kit::TextField> uploadSpeedField() const { return speedField_.lock(); }
    void setUploadSpeedField(const kit::Ref<kit::TextField>& field);

    // The shared preferences that the controls are bound to.
    kit::Ref<VNTPreferences> preferences() const { return VNTPreferences::shared(); }

    // Gives the formatter the preferences' minimum speed and the largest unsigned 64-bit
    // value as its bounds.
    void awakeFromNib() override;
    // Shows the stored values in the controls.
    void viewWillAppear() override;
    // Action of the check box.
    void limitUploadSpeedAction(const kit::Ref<kit::Object>& sender);

    void controlTextDidChange(const kit::Notification& notification) override;
    void controlTextDidEndEditing(const kit::Notification& notification) override;

    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

private:
    void showStoredValues();
    // Takes the field's finished text into the preferences, or refuses it.
    void commitSpeedText(const std::string& text);

    kit::WeakRef<VNTUploadSpeedValueFormatter> formatter_;
    kit::WeakRef<kit::Button> limitButton_;
    kit::WeakRef<kit::TextField> speedField_;
    // The last text of the field that the formatter let stand while typing.
    std::string acceptedTypingText_;
};
