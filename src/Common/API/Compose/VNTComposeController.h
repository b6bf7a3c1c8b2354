#pragma once

#include <optional>
#include <string>
#include <vector>

#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "Common/API/Attachment/VNTAttachmentsListController.h"
#include "Common/API/Attachment/VNTRecentAttachmentsController.h"
#include "Common/API/Compose/VNTComposeControllerProtocol.h"
#include "Common/API/Compose/VNTComposerProtocol.h"
#include "Common/API/Compose/VNTContactPickerController.h"
#include "Common/API/Compose/VNTMessageTokenField.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsProtocol.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsTokenizer.h"
#include "Common/API/VNTTargetCompose.h"
#include "Common/Client/VNTTargetApiController.h"
#include "Common/Utilities/Contacts/ContactStore/VNTContactStore.h"
#include "foundation/NotificationCenter.h"
#include "foundation/URL.h"

class VNTMessage;

// The compose window of messages and file requests: three recipient fields, a subject, a body,
// the window's attachments list, the recent-uploads picker and the options panel, with a Send
// button enabled exactly while the composer allows it. The composer builds the send task; this
// controller runs it on its target queue. The same window shows a sent or received message
// read-only. The embedded lists and panels arrive through segues.
//
// Actions: "send:", "discard:" and "textFieldDidChanged:". Edits of the recipient fields, the
// subject and the body re-evaluate Send by their text-change notices. Main thread only.
class VNTComposeController : public VNTTargetApiController, public VNTComposeControllerProtocol {
public:
    using Items = std::vector<kit::Ref<VNTRemoteListItem>>;

    ~VNTComposeController() override;

    // ---- outlets and properties, set by the interface file ----
    kit::Ref<VNTComposerProtocol> composer() const { return composer_; }
    void setComposer(kit::Ref<VNTComposerProtocol> composer) { composer_ = std::move(composer); }
    kit::Ref<VNTAttachmentsListController> attachments() const { return attachments_; }
    // Keeps the list and re-evaluates Send whenever its items change (the list's earlier
    // items-changed callback still runs first).
    virtual void setAttachments(kit::Ref<VNTAttachmentsListController> attachments);
    kit::Ref<VNTRecentAttachmentsController> recents() const { return recents_; }
    // Keeps the picker; its Done makes the attachments list follow the picked files and
    // re-evaluates Send.
    virtual void setRecents(kit::Ref<VNTRecentAttachmentsController> recents);
    // The last send task.
    kit::Ref<VNTTargetCompose> operation() const { return operation_; }
    kit::Ref<VNTComposeOptionsProtocol> options() const override { return options_; }
    void setOptions(kit::Ref<VNTComposeOptionsProtocol> options) override { options_ = std::move(options); }
    kit::Ref<VNTComposeOptionsTokenizer> optionsTokenizer() const { return optionsTokenizer_; }
    void setOptionsTokenizer(kit::Ref<VNTComposeOptionsTokenizer> tokenizer) override {
        optionsTokenizer_ = std::move(tokenizer);
    }
    // The options panel shown last.
    kit::Ref<VNTComposeOptionsController> optionsController() const { return optionsController_; }
    void setOptionsController(kit::Ref<VNTComposeOptionsController> controller) {
        optionsController_ = std::move(controller);
    }
    kit::Ref<kit::Button> sendButton() const { return sendButton_; }
    void setSendButton(kit::Ref<kit::Button> button) { sendButton_ = std::move(button); }
    kit::Ref<VNTMessageTokenField> toTokenField() const override { return toTokenField_; }
    void setToTokenField(kit::Ref<VNTMessageTokenField> field) { toTokenField_ = std::move(field); }
    kit::Ref<VNTMessageTokenField> ccTokenField() const { return ccTokenField_; }
    void setCcTokenField(kit::Ref<VNTMessageTokenField> field) { ccTokenField_ = std::move(field); }
    kit::Ref<VNTMessageTokenField> bccTokenField() const { return bccTokenField_; }
    void setBccTokenField(kit::Ref<VNTMessageTokenField> field) { bccTokenField_ = std::move(field); }
    kit::Ref<kit::TextField> subjectTextField() const override { return subjectTextField_; }
    void setSubjectTextField(kit::Ref<kit::TextField> field) { subjectTextField_ = std::move(field); }
    kit::Ref<kit::TextView> messageTextView() const override { return messageTextView_; }
    void setMessageTextView(kit::Ref<kit::TextView> view) { messageTextView_ = std::move(view); }
    // The address book the recipient fields complete from.
    kit::Ref<VNTContactStore> contactStore() const { return contactStore_; }
    void setContactStore(kit::Ref<VNTContactStore> store) { contactStore_ = std::move(store); }
    // Held weakly.
    kit::Ref<kit::Button> selectAttachmentsButton() const { return selectAttachmentsButton_.lock(); }
    void setSelectAttachmentsButton(const kit::Ref<kit::Button>& button) { selectAttachmentsButton_ = button; }
    kit::Ref<kit::Button> uploadAttachmentsButton() const { return uploadAttachmentsButton_.lock(); }
    void setUploadAttachmentsButton(const kit::Ref<kit::Button>& button) { uploadAttachmentsButton_ = button; }
    // One contact picker per recipient field.
    kit::Ref<VNTContactPickerController> toPicketController() const { return toPicketController_; }
    void setToPicketController(kit::Ref<VNTContactPickerController> c) { toPicketController_ = std::move(c); }
    kit::Ref<VNTContactPickerController> ccPicketController() const { return ccPicketController_; }
    void setCcPicketController(kit::Ref<VNTContactPickerController> c) { ccPicketController_ = std::move(c); }
    kit::Ref<VNTContactPickerController> bccPicketController() const { return bccPicketController_; }
    void setBccPicketController(kit::Ref<VNTContactPickerController> c) { bccPicketController_ = std::move(c); }

    // The addresses ticked in the tokens of the To, Cc and Bcc fields, in order; none without
    // the field.
    std::vector<std::string> toEmails() const override;
    std::vector<std::string> ccEmails() const override;
    std::vector<std::string> bccEmails() const override;
    // The remote lists of the attachments list and the recent-uploads picker; none before they
    // appeared.
    kit::Ref<VNTRemoteList> attachmentsRemoteList() const override;
    kit::Ref<VNTRemoteList> recentsRemoteList() const override;

    // ---- hooks ---- Empties the recipient fields, re-evaluates Send, starts observing the
    // fields' edits, loads the address book on a global queue and queues the loading of the
    // account's uploaded attachments on the main thread without waiting.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Loads the shared address book on a global queue.
    void viewDidAppear(bool animated) override;
    // Passes the segue to the composer, then takes in the attachments list, an options panel
    // (restored from the one shown before) or the recent-uploads picker.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;

    // ---- the window ---- Whether the window holds any input: text in a recipient field, a
    // subject, a body or an attachment.
    virtual bool hasChanges() const;
    // Queues a new send task from the composer and disables Send.
    virtual void send();
    // Cancels the last send task and every upload still running in either list of files.
    virtual void discard();
    // Makes the window a read-only view: no Send or attachment buttons, nothing editable, an
    // attachments list that neither loads nor changes, the options panel read-only.
    virtual void prepareForShowingMessage();
    // Shows the message's addresses, subject, body (read as HTML), options and attachments.
    virtual void showMessage(const kit::Ref<VNTMessage>& message);

    // ---- attachments ---- Uploads the files into the attachments list (respectively the
    // recent-uploads list), re-evaluates Send and answers the new rows' temporary items.
    virtual Items attachFileURLs(const std::vector<kit::URL>& urls);
    virtual Items attachFileURLsToRecents(const std::vector<kit::URL>& urls);
    // Appends the items the attachments list does not hold yet, then ticks every attached item
    // in the picker.
    virtual void selectAttachments(const Items& items);
    // The attachments list follows the picker: the attached files unticked there or gone from
    // the server leave it, the ticked ones join it. A file still uploading into the window, or
    // whose upload failed, stays.
    void updateSelectedAttachments() override;
    // Send is enabled exactly when the composer can compose.
    virtual void enableSendButtonIfPossibile();

    // ---- events and notices ---- An attachment uploaded here is listed among the recent
    // uploads too.
    void targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) override;
    void textFieldDidChanged(const kit::Ref<kit::Object>& sender);
    void textDidChange(const kit::Notification& notification);
    void controlTextDidChange(const kit::Notification& notification);

protected:
    // Registers the actions.
    void setup() override;

private:
    // The files of the attachments list, in list order.
    std::vector<kit::Ref<VNTAttachment>> attachedFiles() const;
    // Edits of the recipient fields, the subject and the body.
    void observeTextChanges();
    Items uploadFiles(const kit::Ref<VNTRemoteList>& list, const std::vector<kit::URL>& urls);

    kit::Ref<VNTComposerProtocol> composer_;
    kit::Ref<VNTAttachmentsListController> attachments_;
    kit::Ref<VNTRecentAttachmentsController> recents_;
    kit::Ref<VNTTargetCompose> operation_;
    kit::Ref<VNTComposeOptionsProtocol> options_;
    kit::Ref<VNTComposeOptionsTokenizer> optionsTokenizer_;
    kit::Ref<VNTComposeOptionsController> optionsController_;
    kit::Ref<kit::Button> sendButton_;
    kit::Ref<VNTMessageTokenField> toTokenField_;
    kit::Ref<VNTMessageTokenField> ccTokenField_;
    kit::Ref<VNTMessageTokenField> bccTokenField_;
    kit::Ref<kit::TextField> subjectTextField_;
    kit::Ref<kit::TextView> messageTextView_;
    kit::Ref<VNTContactStore> contactStore_;
    kit::WeakRef<kit::Button> selectAttachmentsButton_;
    kit::WeakRef<kit::Button> uploadAttachmentsButton_;
    kit::Ref<VNTContactPickerController> toPicketController_;
    kit::Ref<VNTContactPickerController> ccPicketController_;
    kit::Ref<VNTContactPickerController> bccPicketController_;
    std::vector<kit::NotificationCenter::Token> textObservations_;
};
