#pragma once

#include <optional>
#include <string>

#include "Framework/VNTTargetViewController.h"
#include "appkit/Button.h"
#include "appkit/PopUpButton.h"
#include "foundation/Bundle.h"
#include "foundation/Error.h"
#include "foundation/ItemProvider.h"
#include "foundation/URL.h"
#include "services/ExtensionContext.h"

// The share extension's principal object: a small sheet with the choice between "File link"
// and "Message" and the Send and Cancel buttons. Send hands every shared file to the desktop
// application as a URL of its scheme ("vantora://init" first, then one URL per file) through
// the workspace, and completes the request; Cancel cancels it. The view comes from the nib
// "Controller" of the main bundle. Main thread only.
class VNTShareExtensionViewController : public VNTTargetViewController {
public:
    static constexpr const char* kNibName = "Controller";
    static constexpr const char* kInitURL = "vantora://init";
    static constexpr const char* kFileLinkTitle = "File link";
    static constexpr const char* kMessageTitle = "Message";

    VNTShareExtensionViewController() : VNTTargetViewController(kNibName, "") {}
    void postInit() override;

    // Outlets, held weakly.
    kit::Ref<kit::PopUpButton> actionPopup() const { return actionPopup_.lock(); }
    void setActionPopup(const kit::Ref<kit::PopUpButton>& popup) { actionPopup_ = popup; }
    kit::Ref<kit::Button> sendButton() const { return sendButton_.lock(); }
    void setSendButton(const kit::Ref<kit::Button>& button) { sendButton_ = button; }

    // Loads the nib "Controller" with this controller as owner.
    void loadView() override;
    // Makes Send the push button that Return presses.
    void viewWillAppear(bool animated) override;

    // Action "send:": opens "vantora://init" and the URL of each attachment of the first
    // input item in turn, then completes the request. A failed attachment is presented and
    // ends the pass with the request left open.
    void send(const kit::Ref<kit::Object>& sender);
    // Action "cancel:": cancels the request with the user-cancelled error.
    void cancel(const kit::Ref<kit::Object>& sender);
    // Loads the provider's file and opens its URL under the prefix; answers NO with the
    // load's error, or NO without one for a provider of no supported type.
    bool processItemProvider(const kit::ItemProvider& provider, const std::string& prefix, kit::Ref<kit::Error>* error);

    // The URL that hands a file to the desktop application: the prefix ("vantora://" and
    // the command word) followed by the file's path, every byte of which other than
    // letters, digits, "-", ".", "_", "~", "/" and ":" is percent-encoded, so that no file
    // name can add to or end what the URL says.
    static std::optional<kit::URL> URLForFile(const std::string& prefix, const std::string& path);

    // Registers the nib "Controller" in the bundle.
    static void registerNib(const kit::Ref<kit::Bundle>& bundle);

private:
    kit::Ref<kit::ExtensionContext> context() const;

    kit::WeakRef<kit::PopUpButton> actionPopup_;
    kit::WeakRef<kit::Button> sendButton_;
};
