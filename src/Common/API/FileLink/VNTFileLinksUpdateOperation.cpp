#include "Common/API/FileLink/VNTFileLinksUpdateOperation.h"

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/FileLink/VNTFileLinkUpdateDownloadConfirmation.h"
#include "Common/API/FileLink/VNTFileLinkUpdateExpiresAt.h"
#include "Common/API/FileLink/VNTFileLinkUpdateRequireAuthentication.h"

void VNTFileLinksUpdateOperation::setupAPI() {
    VNTRemoteListUpdateOperation::setupAPI();
    const auto listed = std::dynamic_pointer_cast<VNTFileLink>(initialItem());
    const auto edited = std::dynamic_pointer_cast<VNTFileLink>(item());
    if (!listed || !edited) {
        return;
    }
    const auto fileLinkId = listed->fileLinkId();
    if (edited->sendDownloadConfirmation() != listed->sendDownloadConfirmation()) {
        addOperation(VNTFileLinkUpdateDownloadConfirmation::newWithID(fileLinkId, edited->sendDownloadConfirmation()));
    }
    if (edited->requireAuthentication() != listed->requireAuthentication()) {
        addOperation(VNTFileLinkUpdateRequireAuthentication::newWithID(fileLinkId, edited->requireAuthentication()));
    }
    // A link that had no expiry sends the edited one. An edit without an expiry has no day to
    // send (the server cannot take an expiry away), so it leaves the server's as it is.
    const auto expiry = edited->expireDate();
    if (expiry && listed->expireDate() != expiry) {
        addOperation(VNTFileLinkUpdateExpiresAt::newWithID(fileLinkId, *expiry));
    }
}

void VNTFileLinksUpdateOperation::operationPartSuccessful(const ApiOperation& operation) {
    VNTRemoteListUpdateOperation::operationPartSuccessful(operation);
    const auto listed = std::dynamic_pointer_cast<VNTFileLink>(initialItem());
    const auto edited = std::dynamic_pointer_cast<VNTFileLink>(item());
    if (!listed || !edited) {
        return;
    }
    // The server holds this setting now: the link a failure puts back, and the one a retry
    // compares the edit with, carries it.
    auto applied = listed->copy();
    if (std::dynamic_pointer_cast<VNTFileLinkUpdateDownloadConfirmation>(operation)) {
        applied->setSendDownloadConfirmation(edited->sendDownloadConfirmation());
    } else if (std::dynamic_pointer_cast<VNTFileLinkUpdateRequireAuthentication>(operation)) {
        applied->setRequireAuthentication(edited->requireAuthentication());
    } else if (std::dynamic_pointer_cast<VNTFileLinkUpdateExpiresAt>(operation)) {
        applied->setExpireDate(edited->expireDate());
    }
    setInitialItem(applied);
}
