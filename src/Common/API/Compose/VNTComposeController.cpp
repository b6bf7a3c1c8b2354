/*
 * Runs a compose window, where text fields, an attachments list, a recent-uploads picker and an
 * options panel together decide whether Send is enabled. Segues deliver the child controllers, and
 * callbacks installed on them lead back to enableSendButtonIfPossibile, which asks composer_.
 * Attachments flow both ways: the window's list fills the picker, and Done in the picker applies
 * its ticks to the window's list. Callbacks given to child controllers, lists and the notification
 * centre hold the controller weakly, so they do nothing once it is gone.
 */
#include "Common/API/Compose/VNTComposeController.h"

#include <cctype>

#include "appkit/TokenField.h"
#include "Common/API/Attachment/VNTAttachmentUploadOperation.h"
#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"
#include "Common/API/Compose/NSTokenField+VNTMessageTokenFieldProtocol.h"
#include "Common/API/Message/VNTMessage.h"
#include "foundation/DispatchQueue.h"
#include "Utilities/NSOperationQueue+VantoraUtils.h"
#include "Utilities/ui/NSAttributedString+VantoraUtils.h"
#include "Utilities/ui/NSTextView+VantoraUtils.h"

namespace {

// Whether a message body holds markup: a tag, an end tag, a comment or a declaration. The
// client sends the plain text of its body view, which only reads right as the text it is.
bool holdsMarkup(const std::string& text) {
    // The at + 1 test keeps the read of the next character in range and treats a '<' at the very
    // end as text. So "<b>", "</p>" and "<!-- -->" count as markup, while "a < b" and "<3" do not.
    for (std::size_t at = text.find('<'); at != std::string::npos && at + 1 < text.size(); at = text.find('<', at + 1)) {
        // std::isalpha is undefined for negative values other than EOF, which non-ASCII bytes
        // would give where char is signed.
        const unsigned char next = static_cast<unsigned char>(text[at + 1]);
        if (std::isalpha(next) || next == '/' || next == '!') {
            return true;
        }
    }
    return false;
}

std::vector<std::string> emailsOf(const kit::Ref<VNTMessageTokenField>& field) {
    return field ? VNTMessageTokenFieldProtocol::recipientsEmails(*field) : std::vector<std::string>();
}

kit::Ref<VNTRemoteList> listOf(const kit::Ref<VNTAttachmentsListController>& controller) {
    return controller ? controller->remoteList() : nullptr;
}

// Cancels the list's uploads that have not ended, on the list's queue.
void cancelUploads(const kit::Ref<VNTRemoteList>& list) {
    if (!list) {
        return;
    }
    const auto uploads = list->uploadOperations();
    // Cancelling works on a separate vector of base pointers, so it does not depend on the list's
    // own collection staying unchanged meanwhile.
    std::vector<kit::Ref<kit::Operation>> operations(uploads.begin(), uploads.end());
    if (auto queue = list->operationQueue()) {
        VantoraUtils::cancelOperations(*queue, operations);
    } else {
        for (const auto& operation : operations) {
            operation->cancel();
        }
    }
}

}  // namespace

VNTComposeController::~VNTComposeController() {
    // The observers hold the controller weakly and would do nothing after its end, but without
    // this loop their registrations would stay in the centre.
    for (const auto& token : textObservations_) {
        kit::NotificationCenter::defaultCenter().removeObserver(token);
    }
}

void VNTComposeController::setup() {
    VNTTargetApiController::setup();
    // These closures can capture this directly because they are registered on the controller
    // itself.
    registerAction("send:", [this](const kit::Ref<kit::Object>&) { send(); });
    registerAction("discard:", [this](const kit::Ref<kit::Object>&) { discard(); });
    registerAction("textFieldDidChanged:",
                   [this](const kit::Ref<kit::Object>& sender) { textFieldDidChanged(sender); });
}

std::vector<std::string> VNTComposeController::toEmails() const { return emailsOf(toTokenField_); }
std::vector<std::string> VNTComposeController::ccEmails() const { return emailsOf(ccTokenField_); }
std::vector<std::string> VNTComposeController::bccEmails() const { return emailsOf(bccTokenField_); }

kit::Ref<VNTRemoteList> VNTComposeController::attachmentsRemoteList() const { return listOf(attachments_); }

kit::Ref<VNTRemoteList> VNTComposeController::recentsRemoteList() const {
    return recents_ ? recents_->remoteList() : nullptr;
}

void VNTComposeController::viewDidLoad() {
    VNTTargetApiController::viewDidLoad();
    for (const auto& field : {toTokenField_, ccTokenField_, bccTokenField_}) {
        if (field) {
            field->setObjectValue({});
        }
    }
    enableSendButtonIfPossibile();
    observeTextChanges();
    if (auto store = contactStore_) {
        // The closure owns the store and not the controller, so the load neither needs the window
        // to stay open nor keeps its controller alive.
        kit::DispatchQueue::global().async([store] { store->load(); });
    }
    // Feeds the recent-uploads picker; queued so that the window's set-up goes on first.
    kit::DispatchQueue::main().async([] { VNTRemoteAttachmentsCacheStorage::shared()->load(); });
}

void VNTComposeController::viewWillAppear(bool animated) {
    VNTTargetApiController::viewWillAppear(animated);
    enableSendButtonIfPossibile();
}

void VNTComposeController::viewDidAppear(bool animated) {
    VNTTargetApiController::viewDidAppear(animated);
    // Runs at each appearance, and on the shared store, whatever contactStore_ holds.
    kit::DispatchQueue::global().async([] { VNTContactStore::sharedStore()->load(); });
}

void VNTComposeController::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    VNTTargetApiController::appearingSegue(segue);
    if (composer_) {
        composer_->appearingSegue(segue);
    }
    // A missing segue gives a null destination, which fails each of the three casts below, so only
    // the base class and composer_ get to see it.
    const auto destination = segue ? segue->destinationController() : nullptr;
    if (auto list = std::dynamic_pointer_cast<VNTAttachmentsListController>(destination)) {
        setAttachments(list);
    }
    if (auto panel = std::dynamic_pointer_cast<VNTComposeOptionsController>(destination)) {
        // The old panel has to be read before the member is overwritten, since its options carry
        // over to the new one.
        auto previous = optionsController_;
        optionsController_ = panel;
        if (previous) {
            // Loading the view first means the new panel's controls exist when the options are
            // restored. The change callback is installed only after that, so restoring does not
            // run this controller's callback.
            panel->loadViewIfNeeded();
            panel->restoreOptions(previous);
        }
        kit::WeakRef<VNTComposeController> weakSelf = sharedAs<VNTComposeController>();
        panel->setPrivateMessageChanged([weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->enableSendButtonIfPossibile();
            }
        });
    }
    if (auto picker = std::dynamic_pointer_cast<VNTRecentAttachmentsController>(destination)) {
        picker->loadViewIfNeeded();
        setRecents(picker);
        // The picker starts from the files the window holds at this moment. The attachments list
        // must therefore have arrived through an earlier segue; without it attachedFiles is empty
        // and nothing is ticked.
        picker->updateSelectedAttachments(attachedFiles());
    }
}

void VNTComposeController::setAttachments(kit::Ref<VNTAttachmentsListController> attachments) {
    attachments_ = std::move(attachments);
    auto list = listOf(attachments_);
    if (!list) {
        return;
    }
    // The list controller watches the same callback for its error view; both are told.
    auto earlier = list->itemsChanged();
    // Each call wraps the callback it finds, so this is meant to run once per list; a second run
    // on the same list would evaluate the button twice for each change.
    kit::WeakRef<VNTComposeController> weakSelf = sharedAs<VNTComposeController>();
    list->setItemsChanged([earlier, weakSelf](const VNTRemoteListItems& previous, const VNTRemoteListItems& items) {
        if (earlier) {
            earlier(previous, items);
        }
        if (auto self = weakSelf.lock()) {
            self->enableSendButtonIfPossibile();
        }
    });
}

void VNTComposeController::setRecents(kit::Ref<VNTRecentAttachmentsController> recents) {
    if (recents) {
        kit::WeakRef<VNTComposeController> weakSelf = sharedAs<VNTComposeController>();
        // The controller keeps the picker in recents_ and the picker keeps this closure, so a
        // strong reference would tie the two into a cycle that never ends.
        recents->setDidSelect([weakSelf] {
            if (auto self = weakSelf.lock()) {
                // Applied before the button is evaluated, so that canCompose judges the window
                // with the new attachments.
                self->updateSelectedAttachments();
                self->enableSendButtonIfPossibile();
            }
        });
    }
    recents_ = std::move(recents);
}

void VNTComposeController::enableSendButtonIfPossibile() {
    if (sendButton_) {
        // Without a composer the button is off, whatever the fields contain.
        sendButton_->setEnabled(composer_ && composer_->canCompose());
    }
}

VNTComposeController::Items VNTComposeController::uploadFiles(const kit::Ref<VNTRemoteList>& list,
                                                              const std::vector<kit::URL>& urls) {
    auto items = list ? list->uploadFilesAtURLs(urls) : Items();
    enableSendButtonIfPossibile();
    return items;
}

VNTComposeController::Items VNTComposeController::attachFileURLs(const std::vector<kit::URL>& urls) {
    return uploadFiles(attachmentsRemoteList(), urls);
}

VNTComposeController::Items VNTComposeController::attachFileURLsToRecents(const std::vector<kit::URL>& urls) {
    return uploadFiles(recentsRemoteList(), urls);
}

std::vector<kit::Ref<VNTAttachment>> VNTComposeController::attachedFiles() const {
    std::vector<kit::Ref<VNTAttachment>> files;
    auto list = attachmentsRemoteList();
    // Both branches yield a value and not a reference, so the loop walks its own array, which
    // lives until the loop ends. A missing list and a list without items both give an empty
    // result.
    for (const auto& item : list ? list->allItems().value_or(VNTRemoteListItemArray{}) : VNTRemoteListItemArray{}) {
        if (auto attachment = std::dynamic_pointer_cast<VNTAttachment>(item)) {
            files.push_back(std::move(attachment));
        }
    }
    return files;
}

void VNTComposeController::selectAttachments(const Items& items) {
    if (auto list = attachmentsRemoteList()) {
        const auto held = list->allItems().value_or(VNTRemoteListItemArray{});
        for (const auto& item : items) {
            if (item && !VNTRemoteListItem::containsRemoteListItemWithID(held, item->remoteItemID())) {
                list->appendItem(item);
            }
        }
    }
    if (recents_) {
        // Refilling replaces the picker's whole selection with the window's files, so ticks not
        // yet applied with Done are dropped.
        recents_->updateSelectedAttachments(attachedFiles());
    }
}

// Brings the window's list in line with the picker's ticks. If the window holds A and B and the
// user unticks B and ticks C, B is removed and then A and C are appended. Without a list or a
// picker nothing changes.
void VNTComposeController::updateSelectedAttachments() {
    auto list = attachmentsRemoteList();
    auto picker = recents_ ? recents_->remoteList() : nullptr;
    if (!list || !picker) {
        return;
    }
    // A file whose upload into this window is queued, running or failed is no attachment of
    // the server yet, so the picker's list cannot show it: it is never gone from the server,
    // and removing it would cancel its upload.
    Items unselected;
    for (const auto& attachment : picker->unselectedAttachments()) {
        if (!list->hasUploadPendingForItem(attachment)) {
            unselected.push_back(attachment);
        }
    }
    // No id can be both removed here and appended below: an unselected item is either unticked or
    // not listed by the picker, while a selected one is listed and ticked.
    list->removeItems(unselected);
    const auto selected = picker->selectedAttachments();
    // The selection includes files that are attached already, not just the newly ticked ones, so
    // this counts on the list to leave out ids it holds.
    list->appendItems(Items(selected.begin(), selected.end()));
}

// Compares the window with an empty one, not with an earlier state, so a message put in by
// showMessage counts as changes. A list with no items value is treated like an empty list.
bool VNTComposeController::hasChanges() const {
    for (const auto& field : {toTokenField_, ccTokenField_, bccTokenField_}) {
        if (field && !field->stringValue().empty()) {
            return true;
        }
    }
    if (subjectTextField_ && !subjectTextField_->stringValue().empty()) {
        return true;
    }
    if (messageTextView_ && !messageTextView_->string().empty()) {
        return true;
    }
    auto list = attachmentsRemoteList();
    const auto items = list ? list->allItems() : std::nullopt;
    return items && !items->empty();
}

void VNTComposeController::send() {
    auto task = composer_ ? composer_->composeOperation() : nullptr;
    auto queue = operationQueue();
    if (!task || !queue) {
        return;
    }
    // Stored before it is queued, so that discard can reach the operation from the moment it may
    // run.
    operation_ = task;
    queue->addOperation(task);
    // Stays off until a change of the window re-evaluates it: one press, one message.
    if (sendButton_) {
        sendButton_->setEnabled(false);
    }
}

// Stops the work in progress and leaves fields and lists as they are. The picker has its own list
// with its own uploads, so both lists are cancelled, after the send operation if there was one.
void VNTComposeController::discard() {
    if (operation_) {
        operation_->cancel();
    }
    cancelUploads(attachmentsRemoteList());
    cancelUploads(recentsRemoteList());
}

// Turns the window into a read-only view by hiding its buttons and locking its fields. It puts in
// no content; showMessage does that separately.
void VNTComposeController::prepareForShowingMessage() {
    for (const auto& button : {sendButton_, uploadAttachmentsButton(), selectAttachmentsButton()}) {
        if (button) {
            button->setHidden(true);
        }
    }
    for (const auto& field : {toTokenField_, ccTokenField_, bccTokenField_}) {
        if (field) {
            field->setEditable(false);
        }
    }
    if (subjectTextField_) {
        subjectTextField_->setEditable(false);
    }
    if (messageTextView_) {
        messageTextView_->setEditable(false);
    }
    if (auto list = attachmentsRemoteList()) {
        // Without these operations the list has nothing to load, update or remove with, and is
        // left to show the files showMessage appends.
        list->setLoadOperation(nullptr);
        list->setUpdateOperation(nullptr);
        list->setRemoveOperation(nullptr);
        list->setAutohideTools(true);
    }
    if (optionsController_) {
        optionsController_->prepareForShowingMessage();
    }
}

void VNTComposeController::showMessage(const kit::Ref<VNTMessage>& message) {
    if (!message) {
        return;
    }
    const std::pair<kit::Ref<VNTMessageTokenField>, VNTContactRecipient::Recipients> fields[] = {
        {toTokenField_, message->recipientsContacts()},
        {ccTokenField_, message->ccsContacts()},
        {bccTokenField_, message->bccsContacts()},
    };
    for (const auto& [field, recipients] : fields) {
        if (field) {
            VNTMessageTokenFieldProtocol::setRecipients(*field, recipients);
        }
    }
    if (subjectTextField_) {
        subjectTextField_->setStringValue(message->subject());
    }
    if (messageTextView_) {
        // Plain text such as "Hi" and "Bob" on two lines is set directly, because HTML would fold
        // the line break into a space. A body such as "<p>Hi</p>" is converted to styled text
        // instead.
        if (!holdsMarkup(message->message())) {
            messageTextView_->setString(message->message());  // plain text keeps its lines
        } else if (auto text = VantoraUtils::attributedStringWithHtml(message->message())) {
            VantoraUtils::setAttributedText(messageTextView_, *text);
        } else {
            messageTextView_->setString(message->message());  // unreadable markup: the text as it came
        }
    }
    if (optionsController_) {
        optionsController_->showMessage(message);
    }
    if (auto list = attachmentsRemoteList()) {
        const auto& files = message->attachments();
        // Appends without emptying the list first, so files it holds already stay beside those of
        // the message.
        list->appendItems(Items(files.begin(), files.end()));
    }
}

void VNTComposeController::targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) {
    VNTTargetApiController::targetOperationSuccessful(operation);
    auto upload = std::dynamic_pointer_cast<VNTAttachmentUploadOperation>(operation);
    auto attachment = upload ? std::dynamic_pointer_cast<VNTAttachment>(upload->item()) : nullptr;
    auto picker = recents_ ? recents_->remoteList() : nullptr;
    // A finished upload is added to an open picker, where it appears ticked without a new load. If
    // there is no picker yet nothing is needed, since appearingSegue fills one from the window's
    // files when it opens.
    if (attachment && picker) {
        picker->insertUploads({attachment});
    }
}

void VNTComposeController::textFieldDidChanged(const kit::Ref<kit::Object>&) { enableSendButtonIfPossibile(); }

void VNTComposeController::textDidChange(const kit::Notification&) { enableSendButtonIfPossibile(); }

void VNTComposeController::controlTextDidChange(const kit::Notification&) { enableSendButtonIfPossibile(); }

void VNTComposeController::observeTextChanges() {
    auto& center = kit::NotificationCenter::defaultCenter();
    kit::WeakRef<VNTComposeController> weakSelf = sharedAs<VNTComposeController>();
    // The token fields are converted to the text field type because the braced list needs a single
    // element type; a null field stays null and is skipped.
    for (const kit::Ref<kit::TextField>& field :
         {kit::Ref<kit::TextField>(toTokenField_), kit::Ref<kit::TextField>(ccTokenField_),
          kit::Ref<kit::TextField>(bccTokenField_), subjectTextField_}) {
        if (!field) {
            continue;
        }
        // Passing the field as the object limits the observer to that field, so typing in another
        // window does not reach this controller. The returned token is kept for the destructor,
        // which removes the registration.
        textObservations_.push_back(center.addObserver(kit::kControlTextDidChangeNotification, field.get(),
                                                       [weakSelf](const kit::Notification& notification) {
                                                           if (auto self = weakSelf.lock()) {
                                                               self->controlTextDidChange(notification);
                                                           }
                                                       }));
    }
    if (messageTextView_) {
        // The body is a text view and posts a different notification from the fields, so it needs
        // an observer of its own.
        textObservations_.push_back(center.addObserver(kit::kTextDidChangeNotification, messageTextView_.get(),
                                                       [weakSelf](const kit::Notification& notification) {
                                                           if (auto self = weakSelf.lock()) {
                                                               self->textDidChange(notification);
                                                           }
                                                       }));
    }
}
