#pragma once

#include <string>

#include "appkit/Button.h"
#include "Common/API/FileLink/VNTFileLinkOptionsViewController.h"

// The options of one file link in the desktop's options window: Submit hands the edit to
// the list and closes the window, Cancel closes it without a request. Main thread only.
class VNTFileLinkOptionsViewControllerOSX : public VNTFileLinkOptionsViewController {
public:
    static constexpr const char* kSceneIdentifier = "VNTFileLinkOptionsViewControllerOSX";

    using VNTFileLinkOptionsViewController::VNTFileLinkOptionsViewController;

    // The inherited set-up, then Submit gets the push-button bezel.
    void viewDidLoad() override;

    // Perform the Cancel or Submit segue back to this controller; the Submit segue then
    // sends the inherited submit.
    void cancel(const kit::Ref<kit::Object>& sender);
    void submit(const kit::Ref<kit::Object>& sender);
    using VNTFileLinkOptionsViewController::submit;

    // Outlets; held weakly.
    kit::Ref<kit::Button> submitButton() const { return submitButton_.lock(); }
    void setSubmitButton(const kit::Ref<kit::Button>& button) { submitButton_ = button; }
    kit::Ref<kit::Button> cancelButton() const { return cancelButton_.lock(); }
    void setCancelButton(const kit::Ref<kit::Button>& button) { cancelButton_ = button; }

    // Registers the options view with its controls in the storyboard of the bundle.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

protected:
    // "submit:" and "cancel:" go through the segues.
    void setup() override;

private:
    kit::WeakRef<kit::Button> submitButton_;
    kit::WeakRef<kit::Button> cancelButton_;
};
