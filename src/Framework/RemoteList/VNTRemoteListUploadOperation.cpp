/*
 * Takes an upload from its queued row to its final one. operationEnqueued fills and announces the
 * temporary item, mainSafe prepares the file and passes control to the base class to send it, and
 * validateResult has to find a server item before operationSuccessful puts that item in the
 * temporary one's place. Progress and tick changes reach the row through cell(), which looks the
 * row up afresh by item ID. The fields sit behind accessors that lock mutex_, and the views, the
 * table and the ticked IDs are held weakly, so each step checks them for null.
 */
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"

#include "foundation/CheckedFile.h"
#include "foundation/FileManager.h"
#include "foundation/UUID.h"
#include "Framework/NSURL+PathRemoteList.h"
#include "Framework/RemoteList/VNTRemoteListTableViewUpdater.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "Utilities/ui/NSProgressIndicator+VantoraUtils.h"
#include "Utilities/ui/NSTableView+VantoraUtils.h"

namespace {

// Why the file or folder the user gave cannot be sent: gone, or for one that was checked when
// the user agreed to it, no longer that file; none when it can be read.
kit::Ref<kit::Error> unreadableGivenFileError(const kit::URL& given) {
    const auto path = given.path();
    if (kit::CheckedFile::ofURL(given)) {
        // Agreed to as it was then: a file swapped since (for a link, a pipe or another file)
        // is not read in its place.
        if (!kit::statusOfFileAtURL(given)) {
            return VantoraUtils::defaultDomainErrorWithCode(
                VNTLocalFailureErrorCode, "The file could not be uploaded.",
                "\u201c" + path + "\u201d was replaced, changed or removed after you agreed to upload it.");
        }
        return nullptr;
    }
    // A URL without a recorded check has no earlier state to compare with, so only its existence
    // is tested.
    if (!kit::FileManager::defaultManager()->fileExistsAtPath(path)) {
        return VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "The file could not be found.",
                                                        "\u201c" + path + "\u201d is no longer there.");
    }
    return nullptr;
}

}  // namespace

// Carries over the inputs, views and folder but not source_, which belongs to one run's requests.
// Both URLs are copied: givenURL is what a retry prepares from, while localURL may already name a
// prepared file.
void VNTRemoteListUploadOperation::prepareCopy(const VNTTargetOperation& source) {
    VNTRemoteListItemOperation::prepareCopy(source);
    if (const auto* upload = dynamic_cast<const VNTRemoteListUploadOperation*>(&source)) {
        setLocalURL(upload->localURL());
        setGivenURL(upload->givenURL());
        setErrorView(upload->errorView());
        setProgressView(upload->progressView());
        setTableView(upload->tableView());
        setSelectedIDs(upload->selectedIDs());
        setOperationTemporaryDirectory(upload->operationTemporaryDirectory());
    }
}

// The folder's URL stays set after the removal, so a second call finds nothing on disk and returns
// false, and a retry copy prepares into the same path.
bool VNTRemoteListUploadOperation::cleanupTempDirectory() {
    const auto folder = operationTemporaryDirectory();
    auto files = kit::FileManager::defaultManager();
    if (!folder || !files->fileExistsAtPath(folder->path())) {
        return false;
    }
    files->removeItemAtPath(folder->path());
    return true;
}

std::optional<std::size_t> VNTRemoteListUploadOperation::itemIndex() const {
    auto current = item();
    if (!current) {
        return std::nullopt;
    }
    // The table shows what passed its updater (a filter's selection, when one is set).
    auto rows = std::dynamic_pointer_cast<VNTRemoteListStorage>(ui());
    // The rows come from ui() when it is also a storage, because a filter can make them differ
    // from storage(). With rows A, C shown out of a stored A, B, C, item C is at index 1 in the
    // table and not 2.
    if (!rows) {
        rows = storage();
    }
    if (!rows) {
        return std::nullopt;
    }
    return VNTRemoteListItem::indexOfRemoteListItemWithID(rows->items().value_or(VNTRemoteListItemArray{}),
                                                          current->remoteItemID());
}

kit::Ref<VNTRemoteListCell> VNTRemoteListUploadOperation::cell() const {
    auto table = tableView();
    auto index = itemIndex();
    if (!table || !index) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<VNTRemoteListCell>(VantoraUtils::viewAtIndex(table, long(*index), false));
}

void VNTRemoteListUploadOperation::operationEnqueued() {
    // An existing progress object is kept, so views already bound to it stay valid.
    if (!currentProgress()) {
        setCurrentProgress(kit::Progress::withTotalUnitCount(100));
    }
    auto ids = selectedIDs();
    if (auto current = item(); ids && current) {
        ids->insert(current->remoteItemID());
    }
    // The item is filled and announced before the base class runs, because the updater turns
    // announcements into row changes at the next write; an insertion announced after that write
    // would miss its batch.
    updateItem();
    if (auto updater = ui(); updater && item()) {
        updater->needsInsert(item());
    }
    VNTRemoteListItemOperation::operationEnqueued();
    // Looked up only after the base call, since cell() answers null while the item has no row.
    if (auto row = cell()) {
        if (auto checkbox = row->checkbox()) {
            checkbox->setState(kit::kControlStateValueOn);
        }
    }
    if (auto indicator = progressView()) {
        VantoraUtils::setProgressObject(indicator, currentProgress());
    }
    if (auto view = errorView()) {
        view->setPresentingError(nullptr);
    }
}

void VNTRemoteListUploadOperation::mainSafe() {
    // Only the path is chosen here, and only when there is none yet, so a retry copy keeps the
    // folder it was given. The fresh UUID keeps two uploads from sharing a folder, which matters
    // because cleanup removes it whole.
    if (const auto uploads = Path::remoteListUploadTempDirectory(); uploads && !operationTemporaryDirectory()) {
        setOperationTemporaryDirectory(uploads->URLByAppendingPathComponent(kit::UUID().UUIDString(), true));
    }
    // Has to come before setLocalURL below, which overwrites the user's file with the prepared
    // one. For a folder whose archive is sent, givenURL stays the folder and localURL becomes the
    // archive.
    if (!givenURL()) {
        setGivenURL(localURL());
    }
    // Prepared from what the user gave, also on a retry: the file prepared before may have
    // gone with the operation's folder.
    if (auto given = givenURL(); given && !isCancelled()) {
        if (auto gone = unreadableGivenFileError(*given)) {
            // Nothing to send: the user hears which of their files went, rather than what a
            // request then misses.
            setError(gone);
            end();
            return;
        }
        setLocalURL(prepareFile(*given));
    }
    // Asked again because a cancel can arrive while prepareFile runs, and cancel() leaves the
    // folder alone while the upload is executing.
    if (isCancelled()) {
        // Cancelled while it was starting: it sends nothing, and what it prepared goes.
        cleanupTempDirectory();
        end();
        return;
    }
    // Filled a second time because localURL may now name the prepared file instead of the given
    // one.
    updateItem();
    auto self = sharedAs<VNTRemoteListUploadOperation>();
    // Table batches belong to the main thread. Waiting here means the row shows the refreshed item
    // before the base class goes on to send, and the animation option keeps the reload from
    // fading.
    VantoraUtils::performOnMainAndWait([self] {
        self->updateCell();
        if (auto updater = self->ui()) {
            updater->updateList({{VNTRemoteListUpdateAnimation, kit::kTableViewAnimationEffectNone}});
        }
    });
    VNTRemoteListItemOperation::mainSafe();
}

kit::Ref<kit::Error> VNTRemoteListUploadOperation::validateResult() {
    // An error from the base class wins, so a failed transfer is not reported as a missing server
    // item.
    if (auto invalid = VNTRemoteListItemOperation::validateResult()) {
        return invalid;
    }
    auto itemSource = source();
    if (!itemSource || !itemSource->remoteListItem()) {
        return VantoraUtils::defaultDomainErrorWithCode(101, "The upload could not be completed.",
                                                        "The server did not return the uploaded file.");
    }
    return nullptr;
}

void VNTRemoteListUploadOperation::operationSuccessful() {
    auto temporary = item();
    auto itemSource = source();
    auto server = itemSource ? itemSource->remoteListItem() : nullptr;
    if (!server) {
        server = temporary;  // validateResult rules this out; never put no item into the list
    }
    // The tick moves only if the temporary ID was still ticked: {t1, a} becomes {a, s9} when t1
    // turns into s9, while a row the user has unticked stays unticked.
    if (auto ids = selectedIDs(); ids && temporary && ids->erase(temporary->remoteItemID()) > 0) {
        ids->insert(server->remoteItemID());
    }
    // A load that ran meanwhile may list the server item already: then the temporary row
    // goes instead of being replaced, and the table must hear of it.
    auto listed = storage();
    auto updater = ui();
    if (listed && updater && temporary && server != temporary &&
        VNTRemoteListItem::containsRemoteListItemWithID(listed->items().value_or(VNTRemoteListItemArray{}),
                                                        server->remoteItemID())) {
        updater->needsRemove(temporary);
    }
    // From here item() answers the server's item, so the temporary one was saved at the top and is
    // handed to settleSuccess. The call below names VNTRemoteListOperation, not the direct base
    // VNTRemoteListItemOperation.
    setItem(server);
    VNTRemoteListOperation::operationSuccessful();
    settleSuccess(temporary);
    cleanupTempDirectory();
}

void VNTRemoteListUploadOperation::operationCancelled() {
    VNTRemoteListItemOperation::operationCancelled();
    cleanupTempDirectory();
}

void VNTRemoteListUploadOperation::operationProgress() {
    VNTRemoteListItemOperation::operationProgress();
    // Fetched on every report, since the row can move or go while the transfer runs.
    if (auto row = cell()) {
        row->setProgress(currentProgress());
    }
    if (auto indicator = progressView()) {
        VantoraUtils::setProgressObject(indicator, currentProgress());
    }
}

void VNTRemoteListUploadOperation::cancel() {
    // Announced before the base class cancels, so the removal is already pending when the list is
    // next written. It also withdraws an insertion that has not been applied yet.
    if (auto updater = ui(); updater && item()) {
        updater->needsRemove(item());
    }
    VNTRemoteListItemOperation::cancel();
    // A running upload may still be using its files, so its folder is left for mainSafe or
    // operationCancelled to remove.
    if (!isExecuting()) {
        cleanupTempDirectory();
    }
}

std::optional<kit::URL> VNTRemoteListUploadOperation::localURL() const {
    // std::mutex is not recursive: code that holds mutex_ must not call another accessor. The
    // value is returned as a copy, so callers work on it without the lock.
    std::lock_guard lock(mutex_);
    return localURL_;
}

void VNTRemoteListUploadOperation::setLocalURL(std::optional<kit::URL> url) {
    std::lock_guard lock(mutex_);
    localURL_ = std::move(url);
}

std::optional<kit::URL> VNTRemoteListUploadOperation::givenURL() const {
    std::lock_guard lock(mutex_);
    return givenURL_;
}

void VNTRemoteListUploadOperation::setGivenURL(std::optional<kit::URL> url) {
    std::lock_guard lock(mutex_);
    givenURL_ = std::move(url);
}

kit::Ref<VNTRemoteListItemSource> VNTRemoteListUploadOperation::source() const {
    std::lock_guard lock(mutex_);
    return source_;
}

void VNTRemoteListUploadOperation::setSource(kit::Ref<VNTRemoteListItemSource> source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

kit::Ref<VNTErrorView> VNTRemoteListUploadOperation::errorView() const {
    std::lock_guard lock(mutex_);
    // The returned reference keeps the view alive while the caller uses it, and is null once the
    // view is gone.
    return errorView_.lock();
}

void VNTRemoteListUploadOperation::setErrorView(const kit::Ref<VNTErrorView>& view) {
    std::lock_guard lock(mutex_);
    errorView_ = view;
}

kit::Ref<kit::ProgressIndicator> VNTRemoteListUploadOperation::progressView() const {
    std::lock_guard lock(mutex_);
    return progressView_.lock();
}

void VNTRemoteListUploadOperation::setProgressView(const kit::Ref<kit::ProgressIndicator>& view) {
    std::lock_guard lock(mutex_);
    progressView_ = view;
}

kit::Ref<kit::TableView> VNTRemoteListUploadOperation::tableView() const {
    std::lock_guard lock(mutex_);
    return tableView_.lock();
}

void VNTRemoteListUploadOperation::setTableView(const kit::Ref<kit::TableView>& table) {
    std::lock_guard lock(mutex_);
    tableView_ = table;
}

std::shared_ptr<VNTRemoteListUploadOperation::SelectedIDs> VNTRemoteListUploadOperation::selectedIDs() const {
    std::lock_guard lock(mutex_);
    return selectedIDs_.lock();
}

void VNTRemoteListUploadOperation::setSelectedIDs(const std::shared_ptr<SelectedIDs>& ids) {
    std::lock_guard lock(mutex_);
    selectedIDs_ = ids;
}

std::optional<kit::URL> VNTRemoteListUploadOperation::operationTemporaryDirectory() const {
    std::lock_guard lock(mutex_);
    return operationTemporaryDirectory_;
}

void VNTRemoteListUploadOperation::setOperationTemporaryDirectory(std::optional<kit::URL> folder) {
    std::lock_guard lock(mutex_);
    operationTemporaryDirectory_ = std::move(folder);
}
