/*
 * Turns the fields of a compose view into a file request and guides the user to fields left empty.
 * setCompose equips the view with options and a tokenizer, appearingSegue ties its options to an
 * options panel, and composeOperation reads everything into a task. prepareUnfilled sets up the
 * sheet for missing fields, whose handlers lead back to showRecipients and showSubject. The view
 * is fetched through compose() at each use and may be absent.
 */
#include "Common/API/FileRequest/VNTFileRequestController.h"

#include "Common/API/ComposeOptions/VNTComposeOptions.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsTokenizer.h"
#include "Common/API/FileRequest/VNTFileRequestDefaultOptions.h"
#include "Framework/VNTDockBadgeTag.h"
#include "Utilities/ui/NSView+VantoraUtils.h"

void VNTFileRequestController::setCompose(const kit::Ref<VNTComposeControllerProtocol>& compose) {
    // The options and the tokenizer are in place before the base receives the view. A null view
    // skips them but is still passed on.
    if (compose) {
        compose->setOptions(kit::make<VNTFileRequestDefaultOptions>());
        compose->setOptionsTokenizer(kit::make<VNTComposeOptionsTokenizer>());
    }
    VNTComposer::setCompose(compose);
}

kit::Ref<VNTTargetCompose> VNTFileRequestController::composeOperation() {
    auto view = compose();
    if (!view) {
        return nullptr;
    }
    const auto subjectField = view->subjectTextField();
    // A missing field reads as an empty string, not as none, so the request has its subject key
    // even when nothing was typed. The message text works the same way; only the recipient and the
    // expiry can be left out.
    const auto subject = subjectField ? subjectField->stringValue() : std::string();
    const auto to = view->toEmails();
    const auto textView = view->messageTextView();
    const auto options = view->options();
    // Only the first To address is asked; the other addresses, the files, the download
    // limit and privacy play no part in a file request.
    auto request = VNTFileRequest::newFileRequestWithRecipient(
        to.empty() ? std::nullopt : std::optional(to.front()), subject,
        textView ? textView->string() : std::string(), options ? options->expirationDate() : std::nullopt,
        options && options->bccMyself());

    auto task = kit::make<VNTFileRequestCompose>();
    // This must be the same object that is added as the operation below: a copy of the task finds
    // its own request by comparing them.
    task->setFileRequest(request);
    task->setTags({kVNTDockBadgeTag});
    task->setMessage(VNTStringToken::tokenWithID("FileRequestSending", "Sending file request \"" + subject + "\"",
                                                 "Sending %lu file request"));
    // A view that is no VNTTargetViewController leaves the task with a null target controller.
    task->setTargetController(std::dynamic_pointer_cast<VNTTargetViewController>(view));
    task->addOperation(request, 0.0);
    return task;
}

void VNTFileRequestController::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    auto panel = segue ? std::dynamic_pointer_cast<VNTComposeOptionsController>(segue->destinationController())
                       : nullptr;
    auto view = compose();
    // Segues to other destinations fail the cast above and leave the options as they are.
    if (panel && view) {
        view->setOptions(VNTComposeOptions::composeOptionsWithController(panel));
    }
}

void VNTFileRequestController::showRecipients() {
    if (auto view = compose()) {
        VantoraUtils::turnFirstResponder(view->toTokenField());
    }
}

void VNTFileRequestController::showSubject() {
    if (auto view = compose()) {
        VantoraUtils::turnFirstResponder(view->subjectTextField());
    }
}

void VNTFileRequestController::prepareUnfilled(const kit::Ref<VNTFileRequestUnfilledController>& sheet) {
    if (!sheet) {
        return;
    }
    // The buttons and the title belong to the sheet's view, so it is loaded before they are looked
    // up below.
    sheet->loadViewIfNeeded();
    // Held weakly by both handlers, so that the sheet does not keep this controller alive and a
    // late click after its end does nothing.
    kit::WeakRef<VNTFileRequestController> weakSelf = sharedAs<VNTFileRequestController>();
    sheet->setHighlightRecipients([weakSelf] {
        if (auto self = weakSelf.lock()) self->showRecipients();
    });
    sheet->setHighlightSubject([weakSelf] {
        if (auto self = weakSelf.lock()) self->showSubject();
    });
    auto view = compose();
    // Without a compose view both fields count as missing. The subject check looks for an empty
    // string only, so a subject of one space counts as filled.
    const bool hasRecipient = view && !view->toEmails().empty();
    const auto subjectField = view ? view->subjectTextField() : nullptr;
    const bool hasSubject = subjectField && !subjectField->stringValue().empty();
    if (hasRecipient) {
        if (auto button = sheet->recipientsButton()) button->setHidden(true);
    }
    if (hasSubject) {
        if (auto button = sheet->subjectButton()) button->setHidden(true);
    }
    // With a recipient but no subject this is 0 + 1 = 1, which picks the singular title; with
    // neither it is 2 and picks the plural. At 0 the title keeps its text.
    const int missing = (hasRecipient ? 0 : 1) + (hasSubject ? 0 : 1);
    if (auto title = sheet->titleLabel(); title && missing > 0) {
        title->setStringValue(missing == 2 ? "Please fill the next fields:" : "Please fill the next field:");
    }
}
