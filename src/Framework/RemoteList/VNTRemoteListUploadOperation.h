#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "appkit/ProgressIndicator.h"
#include "appkit/TableView.h"
#include "foundation/URL.h"
#include "Framework/RemoteList/VNTRemoteListCell.h"
#include "Framework/RemoteList/VNTRemoteListItemOperation.h"
#include "Framework/RemoteList/VNTRemoteListItemSource.h"
#include "Utilities/ui/VNTErrorView.h"

// Uploads one local file into a list. The row shows at once with a temporary item; the row
// shows the upload's progress; on success the item the server returned replaces the
// temporary one. A file is sent from where it lies, never copied (the upload fails should
// it change while it is sent); only what must be made first, such as the archive of a
// folder, goes into a folder of the operation's own, which is removed when the upload
// succeeds or is cancelled.
//
// Concrete uploads build their requests (the transfer with weight 1.0) and the item source
// in setupAPI, and make the temporary item there only when the operation has none yet: a
// retry copy keeps its temporary item, folder and prepared file, and prepares again from the
// file or folder the user gave when the prepared file went with the folder (its row was
// removed). Every subclass answers its own class from newInstance.
class VNTRemoteListUploadOperation : public VNTRemoteListItemOperation {
public:
    // The IDs of ticked rows, which the upload keeps current; owned by the list's owner.
    using SelectedIDs = std::set<std::string>;

    std::optional<std::string> operationName() const override { return "Upload"; }

    void prepareCopy(const VNTTargetOperation& source) override;

    // Hook: the file to upload. The base answers the file itself.
    virtual kit::URL prepareFile(const kit::URL& url) { return url; }
    // Hook: fills the temporary item from the local file; the base does nothing.
    virtual void updateItem() {}
    // Removes the operation's folder; false when there was none.
    bool cleanupTempDirectory();
    // The row's cell when the row exists; never made for this.
    kit::Ref<VNTRemoteListCell> cell() const;
    // The row of the item in the table: its index among the rows the list shows.
    std::optional<std::size_t> itemIndex() const;

    void operationEnqueued() override;
    // Prepares the file, then sends it; a cancel that comes meanwhile stops it before anything
    // is sent.
    void mainSafe() override;
    // A successful transfer that yields no server item fails the upload: the row would
    // otherwise hold the temporary item as if it were on the server.
    kit::Ref<kit::Error> validateResult() override;
    void operationSuccessful() override;
    void operationCancelled() override;
    void operationProgress() override;
    // Drops the row. The operation's folder goes too: at once when the upload is not running
    // (it will never run, or it has ended), else when the running upload ends.
    void cancel() override;

    // The file to send: the file or folder the user gave until the run prepares it.
    std::optional<kit::URL> localURL() const;
    void setLocalURL(std::optional<kit::URL> url);
    // The file or folder the user gave, kept from the first run on for the retries.
    std::optional<kit::URL> givenURL() const;
    void setGivenURL(std::optional<kit::URL> url);
    kit::Ref<VNTRemoteListItemSource> source() const;
    void setSource(kit::Ref<VNTRemoteListItemSource> source);
    kit::Ref<VNTErrorView> errorView() const;
    void setErrorView(const kit::Ref<VNTErrorView>& view);
    kit::Ref<kit::ProgressIndicator> progressView() const;
    void setProgressView(const kit::Ref<kit::ProgressIndicator>& view);
    kit::Ref<kit::TableView> tableView() const;
    void setTableView(const kit::Ref<kit::TableView>& table);
    std::shared_ptr<SelectedIDs> selectedIDs() const;
    void setSelectedIDs(const std::shared_ptr<SelectedIDs>& ids);
    std::optional<kit::URL> operationTemporaryDirectory() const;
    void setOperationTemporaryDirectory(std::optional<kit::URL> folder);

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListUploadOperation>(); }

private:
    mutable std::mutex mutex_;
    std::optional<kit::URL> localURL_;
    std::optional<kit::URL> givenURL_;
    kit::Ref<VNTRemoteListItemSource> source_;
    kit::WeakRef<VNTErrorView> errorView_;
    kit::WeakRef<kit::ProgressIndicator> progressView_;
    kit::WeakRef<kit::TableView> tableView_;
    std::weak_ptr<SelectedIDs> selectedIDs_;
    std::optional<kit::URL> operationTemporaryDirectory_;
};
