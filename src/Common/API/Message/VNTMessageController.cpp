/*
 * Turns the state of the compose view into a send task. Options pass from the panel a segue brings
 * up into the view, and from there, filtered by the account's rights, into the request's settings.
 * Addresses and texts are read when the task is made, but attachments are handed over as a
 * callback that runs when the body is built and returns to the main thread to read the file lists.
 * As that callback can return only JSON, a refusal reaches the serializer by a separate call.
 */
#include "Common/API/Message/VNTMessageController.h"

#include <algorithm>
#include <set>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/ComposeOptions/VNTMessageDefaultOptions.h"
#include "Common/API/ComposeOptions/VNTMessageOptions.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsTokenizer.h"
#include "Common/API/Message/VNTComposedMessageJsonSerializer.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"
#include "Framework/VNTDockBadgeTag.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "foundation/Thread.h"

namespace {

// An item whose upload into one of the lists is still running or has failed: its id is a
// local one. A recent upload picked for the message is uploaded by the recent-uploads list.
bool isNotUploaded(const std::vector<kit::Ref<VNTRemoteList>>& lists, const kit::Ref<VNTRemoteListItem>& item) {
    // Null lists are skipped, so callers may pass a view's lists unchecked.
    return std::any_of(lists.begin(), lists.end(),
                       [&](const kit::Ref<VNTRemoteList>& list) { return list && list->hasUploadPendingForItem(item); });
}

kit::Ref<kit::Error> notUploadedError(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) {
        // The opening quote comes with the separator and the closing one after the name: a.txt and
        // b.txt give "a.txt", "b.txt".
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    return VantoraUtils::defaultDomainErrorWithCode(
        VNTLocalFailureErrorCode, "The message was not sent.",
        (names.size() == 1 ? "The attached file " : "The attached files ") + list +
            (names.size() == 1 ? " is not uploaded." : " are not uploaded."));
}

void addUploadDependencies(const kit::Ref<VNTTargetCompose>& task, const kit::Ref<VNTRemoteList>& list) {
    if (!list) {
        return;
    }
    for (const auto& upload : list->uploadOperations()) {
        task->addDependency(upload);
    }
}

}  // namespace

void VNTMessageController::setCompose(const kit::Ref<VNTComposeControllerProtocol>& compose) {
    if (compose) {
        compose->setOptions(kit::make<VNTMessageDefaultOptions>());
        compose->setOptionsTokenizer(kit::make<VNTMessageOptionsTokenizer>());
    }
    VNTComposer::setCompose(compose);
}

bool VNTMessageController::canCompose() const {
    if (!VNTComposer::canCompose()) {
        return false;
    }
    auto options = compose()->options();
    if (options && options->privateMessage()) {
        return true;
    }
    auto attachments = compose()->attachmentsRemoteList();
    const auto items = attachments ? attachments->allItems() : std::nullopt;
    // A missing list, one without a value and an empty one all count as no files.
    return items && !items->empty();
}

void VNTMessageController::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    const auto destination = segue ? segue->destinationController() : nullptr;
    if (auto messageOptions = std::dynamic_pointer_cast<VNTMessageOptionsController>(destination)) {
        // Held in a local because the member is replaced on the next line, while the old panel's
        // choices still have to be carried into the new one. The first panel has no predecessor
        // and keeps its own values.
        auto previous = optionsController_;
        optionsController_ = messageOptions;
        if (previous) {
            messageOptions->loadViewIfNeeded();
            messageOptions->restoreMessageOptions(previous);
        }
    }
    // Tested apart from the cast above, since this destination uses the message panel remembered
    // from this or an earlier segue. If none has appeared yet, the panel gets a null composer and
    // the view keeps the options it has.
    if (auto panel = std::dynamic_pointer_cast<VNTComposeOptionsController>(destination)) {
        panel->setComposer(optionsController_);
        if (auto view = compose(); view && optionsController_) {
            view->setOptions(VNTMessageOptions::messageOptionsWithController(optionsController_));
        }
    }
}

kit::Ref<VNTMessageOptionsProtocol> VNTMessageController::messageOptions() const {
    auto view = compose();
    return view ? std::dynamic_pointer_cast<VNTMessageOptionsProtocol>(view->options()) : nullptr;
}

VNTMessageSettings VNTMessageController::settingsWithOptions(const kit::Ref<VNTMessageOptionsProtocol>& options) {
    VNTMessageSettings settings;
    const auto clientInfo = VNTApi::shared()->clientInfo();
    if (!options || !clientInfo) {
        return settings;  // the server applies its defaults
    }
    using namespace VantoraCommon;
    // A setting the account may not change is left out altogether, whatever the panel shows. An
    // account that may change only the private switch yields one entry, written even when it is
    // false, and a chosen expiry date is dropped.
    if (messageCanChangeExpiration(*clientInfo)) {
        if (auto expiry = options->expirationDate()) {
            setComposingMessageExpireDate(settings, *expiry);
        }
    }
    if (messageCanChangeExpiresAfter(*clientInfo) && options->expiresAfterEnabled()) {
        setMessageExpiresAfter(settings, options->expiresAfterNumberOfDownloads());
    }
    if (messageCanChangePrivateMessage(*clientInfo)) {
        setMessagePrivateMessage(settings, options->privateMessage());
    }
    if (messageCanChangeBccMyself(*clientInfo)) {
        setMessageBccMyself(settings, options->bccMyself());
    }
    if (messageCanChangeAuthorization(*clientInfo)) {
        setMessageAuthorization(settings, options->fileDownloadAuthorization());
    }
    return settings;
}

kit::Ref<VNTTargetCompose> VNTMessageController::composeOperation() {
    auto view = compose();
    if (!view) {
        return nullptr;
    }
    auto attachments = attachmentsFunc();
    const auto subjectField = view->subjectTextField();
    const auto subject = subjectField ? subjectField->stringValue() : std::string();
    const auto textView = view->messageTextView();
    auto request = VNTMessageCompose::newMessageWithRecipients(
        view->toEmails(), view->ccEmails(), view->bccEmails(), subject, textView ? textView->string() : std::string(),
        std::move(attachments), settingsWithOptions(messageOptions()));
    // The body is written by the serializer that refuses a message with files not on the
    // server; copies of the request (a retry) share the format and so the check.
    if (auto format = request->format()) {
        // The serializer is replaced on a copy, so anything else holding the same format object
        // keeps its own.
        auto own = format->copy();
        own->setRequestSerializer(kit::make<VNTComposedMessageJsonSerializer>());
        request->setFormat(own);
    }

    auto task = kit::make<VNTMessageComposeOperation>();
    // The request is registered twice for different ends: here so that the task can find its
    // result and notice texts, and through addOperation below so that it runs.
    task->setMessageOperation(request);
    task->setTags({kVNTDockBadgeTag});
    task->setMessage(VNTStringToken::tokenWithID("MessageSending", "Sending message \"" + subject + "\"",
                                                 "Sending %lu messages"));
    task->setTargetController(std::dynamic_pointer_cast<VNTTargetViewController>(view));
    // Only uploads listed at this moment become dependencies. A file picked later, or one whose
    // upload fails, is caught by the pending check in attachmentsFunc.
    addUploadDependencies(task, view->attachmentsRemoteList());
    addUploadDependencies(task, view->recentsRemoteList());
    task->addOperation(request);
    return task;
}

VNTMessageAttachmentsFunc VNTMessageController::attachmentsFunc() {
    // The callback is stored in the request's settings and passes on to copies of them, so a
    // strong reference would keep the composer alive as long as any of those.
    kit::WeakRef<VNTMessageController> weakSelf = sharedAs<VNTMessageController>();
    return [weakSelf]() -> nlohmann::json {
        nlohmann::json ids;  // no list while the composer or its view is gone
        kit::Ref<kit::Error> refusal;
        // The block writes to this function's locals by reference, which is valid only because the
        // call waits for it to finish.
        VantoraUtils::performOnMainAndWait([&] {
            auto self = weakSelf.lock();
            auto view = self ? self->compose() : nullptr;
            if (!view) {
                return;
            }
            // Recent uploads picked since Send was pressed are part of the message.
            view->updateSelectedAttachments();
            ids = nlohmann::json::array();
            auto list = view->attachmentsRemoteList();
            std::vector<std::string> notUploaded;
            for (const auto& item : list ? list->allItems().value_or(VNTRemoteListItemArray{}) : VNTRemoteListItemArray{}) {
                auto attachment = std::dynamic_pointer_cast<VNTAttachment>(item);
                if (!attachment || attachment->attachmentId().empty()) {
                    continue;
                }
                // The loop goes on after a pending file so that the error can name them all. With
                // A uploaded and B and C pending, `ids` holds A, the refusal names B and C, and
                // the ids are then discarded.
                if (isNotUploaded({list, view->recentsRemoteList()}, item)) {
                    notUploaded.push_back(attachment->name());
                    continue;
                }
                ids.push_back(attachment->attachmentId());
            }
            if (!notUploaded.empty()) {
                refusal = notUploadedError(notUploaded);
            }
        });
        if (refusal) {
            // Called after the main-thread block has returned, so that the refusal is recorded on
            // the thread that asked for the ids. The null returned next is no array, so it adds no
            // "attachments" entry.
            VNTComposedMessageJsonSerializer::refuseBodyOnThisThread(refusal);
            return nlohmann::json();
        }
        return ids;
    };
}
