/*
 * Gives the remote list tests a whole backend in memory: a server, requests that run on an API
 * queue, and list operations built from those requests. An operation creates its requests in
 * setupAPI; a request calls one server function on a queue thread, keeps the items it gets, sets
 * the error if there is one and ends. Operations and their copies share one backend, so their
 * effects meet in the same item list and log. The helpers at the end build a table like the real
 * one and spin the run loop until a result arrives.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "appkit/ProgressIndicator.h"
#include "appkit/TableColumn.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "foundation/RunLoop.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Framework/RemoteList/VNTRemoteListItemSource.h"
#include "Framework/RemoteList/VNTRemoteListItemsSource.h"
#include "Framework/RemoteList/VNTRemoteListLoadOperation.h"
#include "Framework/VNTApiOperationProtocol.h"
#include "RemoteListTestSupport.h"
#include "Utilities/VNTAsyncOperation.h"

namespace vnt::testing {

// A server list kept in memory, which the fake requests below read and change. Requests
// run on the API queue's threads; everything here is guarded.
class FakeListServer {
public:
    // A count of 3 gives id0 to id2 with the titles file0 to file2, so a test can predict every
    // row.
    explicit FakeListServer(std::size_t count = 0) {
        for (std::size_t i = 0; i < count; ++i) {
            items_.push_back(listItem("id" + std::to_string(i), "file" + std::to_string(i)));
        }
    }

    // The array is copied under the lock, so later changes to the server's list do not alter it.
    // Its elements are references, though, and the items themselves stay shared.
    VNTRemoteListItemArray items() const {
        std::lock_guard lock(mutex_);
        return items_;
    }
    void setItems(VNTRemoteListItemArray items) {
        std::lock_guard lock(mutex_);
        items_ = std::move(items);
    }
    // Every request the server answered, in order ("list 20", "list", "upload a.txt", ...).
    std::vector<std::string> log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // The files the uploads read.
    std::vector<std::string> uploadedFrom() const {
        std::lock_guard lock(mutex_);
        return uploadedFrom_;
    }
    // The next request fails with this error.
    void failNext(kit::Ref<kit::Error> error) {
        // The error waits until a request takes it, and it serves one request only; a second call
        // before that replaces it.
        std::lock_guard lock(mutex_);
        failNext_ = std::move(error);
    }
    // Uploads wait until released or cancelled.
    void holdUploads(bool hold) {
        {
            // The lock ends with this inner block, before the notification, so a woken upload can
            // take the mutex at once.
            std::lock_guard lock(mutex_);
            holdUploads_ = hold;
        }
        changed_.notify_all();
    }
    bool uploadWaiting() const {
        std::lock_guard lock(mutex_);
        return uploadWaiting_;
    }
    // Makes a held upload look at its conditions again. Cancelling changes a flag in the request
    // and nothing in the server, so without this call the upload would have no reason to wake.
    void notify() { changed_.notify_all(); }

    // The answers, each run on an API thread. Each answers its error, or none.
    kit::Ref<kit::Error> list(std::optional<std::size_t> limit, VNTRemoteListItemArray& answer) {
        std::lock_guard lock(mutex_);
        // Logged before the failure check here and in the other answers, so the log holds failed
        // requests too.
        log_.push_back(limit ? "list " + std::to_string(*limit) : "list");
        if (auto error = takeFailure()) {
            return error;
        }
        answer = items_;
        // With 25 items and a limit of 20 the first 20 are answered; with fewer items than the
        // limit, all of them. On failure the answer is left untouched.
        if (limit && answer.size() > *limit) {
            answer.resize(*limit);
        }
        return nullptr;
    }
    kit::Ref<kit::Error> upload(const std::string& path, const std::function<bool()>& cancelled,
                                kit::Ref<VNTRemoteListItem>& answer) {
        // The wait below has to release the mutex while it sleeps, which lock_guard cannot do.
        std::unique_lock lock(mutex_);
        // The part after the last slash: /tmp/a.txt gives a.txt. Without a slash find_last_of
        // returns npos, adding 1 wraps to 0, and the whole path is taken.
        const auto name = path.substr(path.find_last_of('/') + 1);
        log_.push_back("upload " + name);
        uploadedFrom_.push_back(path);
        // Other threads can see this as true only while the upload is really held: if it need not
        // wait, the mutex is not released between setting and clearing the flag.
        uploadWaiting_ = true;
        // The condition is tested before sleeping and after each wake-up, so an upload that is not
        // held goes straight through and a stray wake-up does no harm.
        changed_.wait(lock, [&] { return !holdUploads_ || cancelled(); });
        uploadWaiting_ = false;
        // Checked before takeFailure, so a cancelled upload leaves a prepared failure for the next
        // request. It returns before the list is touched.
        if (cancelled()) {
            return kit::Error::make("NSURLErrorDomain", -999);
        }
        if (auto error = takeFailure()) {
            return error;
        }
        // The ID comes from the file name, so uploading a.txt twice gives server-a.txt both times,
        // and the second upload replaces the first in its old position.
        answer = listItem("server-" + name, name);
        // The server keeps one file under one ID.
        if (auto index = VNTRemoteListItem::indexOfRemoteListItemWithID(items_, answer->remoteItemID())) {
            items_[*index] = answer;
        } else {
            items_.push_back(answer);
        }
        return nullptr;
    }
    kit::Ref<kit::Error> update(const kit::Ref<VNTRemoteListItem>& item) {
        std::lock_guard lock(mutex_);
        log_.push_back("update " + item->remoteItemID());
        if (auto error = takeFailure()) {
            return error;
        }
        // An ID that is not in the list changes nothing and still counts as success. Otherwise the
        // list keeps the caller's own item object, not a copy.
        if (auto index = VNTRemoteListItem::indexOfRemoteListItemWithID(items_, item->remoteItemID())) {
            items_[*index] = item;
        }
        return nullptr;
    }
    kit::Ref<kit::Error> remove(const std::string& itemID) {
        std::lock_guard lock(mutex_);
        log_.push_back("remove " + itemID);
        if (auto error = takeFailure()) {
            return error;
        }
        // Removing an ID that is not there succeeds as well, so a repeated remove is no error.
        if (auto index = VNTRemoteListItem::indexOfRemoteListItemWithID(items_, itemID)) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*index));
        }
        return nullptr;
    }

private:
    // Hands out the prepared error once and clears it. The caller must already hold mutex_;
    // locking it again here would be an error, as a std::mutex is not recursive.
    kit::Ref<kit::Error> takeFailure() {
        auto error = std::move(failNext_);
        failNext_ = nullptr;
        return error;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    VNTRemoteListItemArray items_;
    std::vector<std::string> log_;
    std::vector<std::string> uploadedFrom_;
    kit::Ref<kit::Error> failNext_;
    bool holdUploads_ = false;
    bool uploadWaiting_ = false;
};

// One request to the fake server, run on the API queue; the answer is made by a function
// of the server, the result kept for the list as items or as one item.
class FakeListRequest : public VNTAsyncOperation,
                        public VNTApiOperationProtocol,
                        public VNTRemoteListItemsSource,
                        public VNTRemoteListItemSource {
public:
    using Answer = std::function<kit::Ref<kit::Error>(FakeListRequest& request)>;

    FakeListRequest(kit::Ref<kit::OperationQueue> queue, Answer answer)
        : queue_(std::move(queue)), answer_(std::move(answer)) {}

    void validateSelf(kit::Ref<kit::Error>* error) override { *error = nullptr; }
    // Returns at once; the answer is made later, on a thread of the queue.
    void enqueue() override { queue_->addOperation(sharedAs<kit::Operation>()); }
    kit::Ref<VNTAsyncOperation> waitUntilCompleted() override { return VNTAsyncOperation::waitUntilCompleted(); }
    kit::Ref<kit::Error> error() const override { return VNTAsyncOperation::error(); }
    // Gives a copy of the block, so that reportProgress calls it with the mutex free.
    ProgressBlock operationProgress() const override {
        std::lock_guard lock(mutex_);
        return progressBlock_;
    }
    void setOperationProgress(ProgressBlock block) override {
        std::lock_guard lock(mutex_);
        progressBlock_ = std::move(block);
    }
    std::shared_ptr<const kit::URLRequest> request() const override { return nullptr; }
    std::shared_ptr<const kit::HTTPURLResponse> response() const override { return nullptr; }
    // The copy can run again with the same answer function, but it has no results, no progress
    // block and no onCancel of its own yet.
    kit::Ref<VNTApiOperationProtocol> copy() const override { return kit::make<FakeListRequest>(queue_, answer_); }
    void cancel() override {
        // The base class goes first, so that the upload woken by onCancel finds the request
        // cancelled when it asks.
        VNTAsyncOperation::cancel();
        if (onCancel) {
            onCancel();
        }
    }

    void startSafe() override {
        setExecuting(true);
        // The answer function runs here on the queue's thread and may block, as a held upload
        // does. It stores its result in the request before it returns, so the result is ready by
        // the time end announces the finish.
        if (auto failure = answer_(*this)) {
            setError(failure);
        }
        end();
    }

    void reportProgress(std::int64_t completed, std::int64_t total) {
        auto progress = kit::Progress::withTotalUnitCount(total);
        progress->setCompletedUnitCount(completed);
        if (auto block = operationProgress()) {
            block(progress);
        }
    }
    // Results are written on a queue thread and may be read from another one, hence the lock
    // around a plain copy.
    VNTRemoteListItems remoteListItems() const override {
        std::lock_guard lock(mutex_);
        return items_;
    }
    void setRemoteListItems(VNTRemoteListItemArray items) {
        std::lock_guard lock(mutex_);
        items_ = std::move(items);
    }
    kit::Ref<VNTRemoteListItem> remoteListItem() const override {
        std::lock_guard lock(mutex_);
        return item_;
    }
    void setRemoteListItem(kit::Ref<VNTRemoteListItem> item) {
        std::lock_guard lock(mutex_);
        item_ = std::move(item);
    }

    // Called on the thread that cancels. It is not guarded by the mutex, which is why it has to be
    // in place before the request is enqueued.
    std::function<void()> onCancel;  // set before the request runs

private:
    kit::Ref<kit::OperationQueue> queue_;
    Answer answer_;
    mutable std::mutex mutex_;
    ProgressBlock progressBlock_;
    // Set by a successful list request only; after an error it is still as it was constructed.
    VNTRemoteListItems items_;
    kit::Ref<VNTRemoteListItem> item_;
};

// What the list operations below talk to: the server and the API queue.
struct FakeListBackend {
    // Each backend has its own server and queue, so tests with separate backends do not see each
    // other's items or log.
    std::shared_ptr<FakeListServer> server = std::make_shared<FakeListServer>();
    kit::Ref<VNTOperationQueue> apiQueue = kit::make<VNTOperationQueue>();

    kit::Ref<FakeListRequest> listRequest(std::optional<std::size_t> limit) const {
        // The lambda captures this local pointer, not the backend, so a request keeps the server
        // alive even if the backend goes first.
        auto server = this->server;
        return kit::make<FakeListRequest>(apiQueue, [server, limit](FakeListRequest& request) {
            VNTRemoteListItemArray answer;
            auto error = server->list(limit, answer);
            // Items are handed over on success only, so a failed load cannot be mistaken for an
            // empty list.
            if (!error) {
                request.setRemoteListItems(std::move(answer));
            }
            return error;
        });
    }
};

// A load in two phases: the first page of 20, then the whole list.
class FakeLoadOperation : public VNTRemoteListLoadOperation {
public:
    explicit FakeLoadOperation(std::shared_ptr<FakeListBackend> backend) : backend_(std::move(backend)) {}
    void setupAPI() override {
        VNTRemoteListLoadOperation::setupAPI();
        // For a server with 25 items the first request answers 20 and the second all 25. The
        // requests are made anew on each setup, and both read the server when they run, not now.
        setupItemsRequests(backend_->listRequest(kFirstPageLimit), backend_->listRequest(std::nullopt));
    }

protected:
    // The new instance shares the backend, so a copied operation works on the same server list as
    // the original.
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<FakeLoadOperation>(backend_); }

private:
    std::shared_ptr<FakeListBackend> backend_;
};

// An upload: the temporary item is named after the file; the request reads whatever file
// localURL names when it runs (the prepared file) and answers the server's item.
class FakeUploadOperation : public VNTRemoteListUploadOperation {
public:
    explicit FakeUploadOperation(std::shared_ptr<FakeListBackend> backend) : backend_(std::move(backend)) {}
    void setupAPI() override {
        VNTRemoteListUploadOperation::setupAPI();
        // An item that was set beforehand is kept; a temporary one is made only when there is
        // none.
        if (!item()) {
            // One counter serves all uploads of the process, so two uploads running side by side
            // get different temporary IDs, such as tmp1 and tmp2.
            static std::atomic<int> counter{0};
            setItem(listItem("tmp" + std::to_string(++counter), localURL() ? localURL()->lastPathComponent() : ""));
        }
        // Weak because the operation holds the request and the request holds this lambda: a strong
        // reference would close a cycle and neither would be freed.
        kit::WeakRef<VNTRemoteListUploadOperation> weakSelf = sharedAs<VNTRemoteListUploadOperation>();
        auto server = backend_->server;
        auto request = kit::make<FakeListRequest>(backend_->apiQueue, [server, weakSelf](FakeListRequest& request) {
            auto self = weakSelf.lock();
            // Looked up when the request runs, since localURL may have been changed to the
            // prepared file after setup. If the operation is gone or has no URL, the path is
            // empty.
            const auto path = self && self->localURL() ? self->localURL()->path() : std::string();
            // Reported before the server call, which may block, so an upload being held already
            // shows half of its progress.
            request.reportProgress(50, 100);
            kit::Ref<VNTRemoteListItem> answer;
            auto error = server->upload(
                path, [&request] { return request.isCancelled(); }, answer);
            request.setRemoteListItem(answer);
            return error;
        });
        // Assigned before addOperation, so it is in place by the time the request can run. It
        // captures the server alone and adds no reference back to the operation.
        request->onCancel = [server] { server->notify(); };
        addOperation(request, 1.0);
        setSource(request);
    }

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<FakeUploadOperation>(backend_); }

private:
    std::shared_ptr<FakeListBackend> backend_;
};

// Sends one update request for the operation's item. The item is taken in setupAPI, so it must be
// set by then; another item set later would not be sent.
class FakeUpdateOperation : public VNTRemoteListUpdateOperation {
public:
    explicit FakeUpdateOperation(std::shared_ptr<FakeListBackend> backend) : backend_(std::move(backend)) {}
    void setupAPI() override {
        VNTRemoteListUpdateOperation::setupAPI();
        auto server = backend_->server;
        auto updated = item();
        addOperation(kit::make<FakeListRequest>(
            backend_->apiQueue, [server, updated](FakeListRequest&) { return server->update(updated); }));
    }

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<FakeUpdateOperation>(backend_); }

private:
    std::shared_ptr<FakeListBackend> backend_;
};

// Sends one remove request. Only the ID is captured, and it is read at setup, so the request does
// not depend on the item afterwards.
class FakeRemoveOperation : public VNTRemoteListRemoveOperation {
public:
    explicit FakeRemoveOperation(std::shared_ptr<FakeListBackend> backend) : backend_(std::move(backend)) {}
    void setupAPI() override {
        VNTRemoteListRemoveOperation::setupAPI();
        auto server = backend_->server;
        // Without an item the request is still made, with an empty ID.
        const auto itemID = item() ? item()->remoteItemID() : std::string();
        addOperation(kit::make<FakeListRequest>(backend_->apiQueue,
                                                [server, itemID](FakeListRequest&) { return server->remove(itemID); }));
    }

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<FakeRemoveOperation>(backend_); }

private:
    std::shared_ptr<FakeListBackend> backend_;
};

// A table whose rows are list cells with a title, a subtitle, a check box and a progress
// indicator, as the list's interface file makes them.
inline kit::Ref<kit::TableView> makeListTable() {
    auto table = kit::make<kit::TableView>(kit::Rect{0, 0, 300, 0});
    table->addTableColumn(kit::make<kit::TableColumn>("name"));
    table->setAllowsMultipleSelection(true);
    // The factory runs whenever the table needs a new cell of this identifier, so every cell gets
    // its own set of views.
    table->registerViewFactory(VNTRemoteListCellID, [](const kit::Ref<kit::Object>&) -> kit::Ref<kit::View> {
        auto cell = kit::make<VNTRemoteListCell>(kit::Rect{0, 0, 300, 40});
        auto title = kit::TextField::labelWithString("");
        auto subtitle = kit::TextField::labelWithString("");
        auto checkbox = kit::Button::checkboxWithTitle("", nullptr, "");
        auto progressView = kit::make<kit::View>(kit::Rect{150, 0, 150, 40});
        auto indicator = kit::make<kit::ProgressIndicator>(kit::Rect{0, 10, 100, 20});
        // The indicator sits inside the progress view, so hiding that view hides the bar with it.
        // That is why only the progress view is added to the cell below.
        progressView->addSubview(indicator);
        for (const auto& view : std::vector<kit::Ref<kit::View>>{title, subtitle, checkbox, progressView}) {
            cell->addSubview(view);
        }
        cell->setTitleLabel(title);
        cell->setSubtitleLabel(subtitle);
        cell->setCheckbox(checkbox);
        cell->setProgressView(progressView);
        cell->setProgressIndicator(indicator);
        // Called by hand, as no interface file is loaded here to do it, and after the setters, so
        // that the cell finds its views connected.
        cell->awakeFromNib();
        return cell;
    });
    return table;
}

// The titles the table's rows show.
inline std::vector<std::string> rowTitles(const kit::Ref<kit::TableView>& table) {
    std::vector<std::string> titles;
    for (long row = 0; row < table->numberOfRows(); ++row) {
        // The last argument asks the table to make the cell if it does not exist yet, so rows that
        // were not displayed are read too.
        auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, row, true));
        // A row without a list cell or title label gives a question mark, which keeps the
        // positions in the result equal to the row numbers.
        titles.push_back(cell && cell->titleLabel() ? cell->titleLabel()->stringValue() : "?");
    }
    return titles;
}

// Gives null when the row's view is not a list cell, so callers check the result before they use
// it.
inline kit::Ref<VNTRemoteListCell> rowCell(const kit::Ref<kit::TableView>& table, long row) {
    return std::dynamic_pointer_cast<VNTRemoteListCell>(table->viewAtColumn(0, row, true));
}

// Spins the main run loop until the condition holds; false if it never does (a hang guard,
// not a timing check).
inline bool pumpUntil(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes of the system time, so the limit stays 30 seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the first pass, so one that already holds returns true
    // without running any pending work.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        kit::RunLoop::current()->runOnce();
    }
    return true;
}

}  // namespace vnt::testing
