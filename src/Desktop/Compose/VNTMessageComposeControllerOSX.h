#pragma once

#include <string>

#include "Common/API/Compose/VNTMessageComposeController.h"
#include "Common/API/Message/VNTMessageController.h"
#include "Desktop/Compose/VNTMessageRecentAttachmentsWindowController.h"
#include "appkit/Button.h"
#include "appkit/LayoutConstraint.h"
#include "appkit/View.h"

// The desktop's message compose window. Its recent-uploads picker lives in a window of its
// own from the storyboard "MessageRecents" of the bundle "TargetBundleOSX", made once when
// the view loads and shown as a sheet on the compose window as often as the user asks
// ("showRecentAttachmentsPopover:"); "addFiles:" attaches local files chosen in an open
// panel. A sent message shown read-only loses the "+" buttons of its recipient fields. Once
// its message is sent, the window closes.
// Main thread only.
class VNTMessageComposeControllerOSX : public VNTMessageComposeController {
public:
    static constexpr const char* kSceneIdentifier = "MessageCompose";
    // Posted when a message of a compose window was sent (the object is the send task): the
    // lists of sent messages load again to show it.
    static constexpr const char* kMessageSentNotification = "VNTMessageComposeControllerOSXMessageSent";
    // The title of a window that shows a message without a subject.
    static constexpr const char* kShownMessageTitle = "Message";

    // Registers the message compose scene in the storyboard of the bundle, with the scenes it
    // embeds: the attachments list and the message options with their panel. The compose
    // scene makes the message composer, the address book, the recipient fields with their
    // tokenizers and contact pickers, Send ("send:"), "addFiles:" and
    // "showRecentAttachmentsPopover:".
    static void registerScenes(const std::string& bundleKey, const std::string& storyboardName);

    using VNTMessageComposeController::VNTMessageComposeController;

    // The message composer, made by the interface beside this controller.
    const kit::Ref<VNTMessageController>& messageCompose() const { return messageCompose_; }
    void setMessageCompose(const kit::Ref<VNTMessageController>& v) { messageCompose_ = v; }
    // The view of the addresses, subject and body, which ends where the options panel's
    // separator line begins.
    const kit::Ref<kit::View>& messageComposeView() const { return messageComposeView_; }
    void setMessageComposeView(const kit::Ref<kit::View>& v) { messageComposeView_ = v; }
    const kit::Ref<VNTMessageRecentAttachmentsWindowController>& recentAttachments() const {
        return recentAttachments_;
    }
    void setRecentAttachments(const kit::Ref<VNTMessageRecentAttachmentsWindowController>& v) {
        recentAttachments_ = v;
    }
    // The "+" buttons of the recipient fields, held weakly.
    kit::Ref<kit::Button> recipientsPlusButton() const { return recipientsPlusButton_.lock(); }
    void setRecipientsPlusButton(const kit::Ref<kit::Button>& v) { recipientsPlusButton_ = v; }
    kit::Ref<kit::Button> ccsPlusButton() const { return ccsPlusButton_.lock(); }
    void setCcsPlusButton(const kit::Ref<kit::Button>& v) { ccsPlusButton_ = v; }
    kit::Ref<kit::Button> bccsPlusButton() const { return bccsPlusButton_.lock(); }
    void setBccsPlusButton(const kit::Ref<kit::Button>& v) { bccsPlusButton_ = v; }

    // The constraint that ends the compose view at the separator line of the options panel
    // shown now. Setting one activates it and deactivates the one before, whose panel has
    // gone.
    const kit::Ref<kit::LayoutConstraint>& optionsSeparatorConstraint() const { return optionsSeparatorConstraint_; }
    void setOptionsSeparatorConstraint(const kit::Ref<kit::LayoutConstraint>& constraint);

    // The base's; then the recent-uploads window is made and loaded, the body takes the
    // system font, and the window's picker becomes this controller's picker.
    void viewDidLoad() override;
    // Makes the recent-uploads window controller; its closeWindow ends its sheet on this
    // view's window.
    void configureRecentAttachmentsTableViewController();
    // Ticks the window's attachments in the picker, then shows the picker as a sheet.
    void showRecentAttachmentsPopover(const kit::Ref<kit::Object>& sender);
    // The "Attach" open panel as a sheet; the files chosen are uploaded as attachments after
    // the current event. A cancelled panel attaches nothing.
    void addFiles(const kit::Ref<kit::Object>& sender);
    // The base's read-only showing, then the recipient fields' "+" buttons go and the message
    // options (who may download) are made read-only too.
    void prepareForShowingMessage() override;
    // The base's, then the window is titled by the message's subject ("Message" without one),
    // no longer as a new message, and the message options show the message's download level.
    void showMessage(const kit::Ref<VNTMessage>& message) override;
    // The base's; a message sent by this window is announced (kMessageSentNotification) and
    // the window, whose work is done, closes, as a mail program's compose window does.
    void targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) override;

protected:
    // Registers the actions.
    void setup() override;

private:
    kit::Ref<VNTMessageController> messageCompose_;
    kit::Ref<kit::View> messageComposeView_;
    kit::Ref<VNTMessageRecentAttachmentsWindowController> recentAttachments_;
    kit::WeakRef<kit::Button> recipientsPlusButton_;
    kit::WeakRef<kit::Button> ccsPlusButton_;
    kit::WeakRef<kit::Button> bccsPlusButton_;
    kit::Ref<kit::LayoutConstraint> optionsSeparatorConstraint_;
};
