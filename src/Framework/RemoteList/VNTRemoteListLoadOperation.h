#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "appkit/TextField.h"
#include "Framework/RemoteList/VNTRemoteListItemsSource.h"
#include "Framework/RemoteList/VNTRemoteListLoadBaseOperation.h"
#include "Utilities/ui/VNTErrorView.h"

// A load of the list from an items source. The adapter hears of it when it is enqueued
// (the list starts loading), after each request but the last (the list shows what the
// source has so far: a first page before the whole list), on success and failure, and when
// it completes. Lists of the concrete kinds set the source and the requests in setupAPI,
// usually through setupItemsRequests.
class VNTRemoteListLoadOperation : public VNTRemoteListLoadBaseOperation {
public:
    // The size of the first page of a two-phase load.
    static constexpr std::size_t kFirstPageLimit = 20;

    void postInit() override;

    std::optional<std::string> operationName() const override { return "Load"; }
    // The source's items, not a stored array.
    VNTRemoteListItems items() const override;

    // The two-phase load: the source prefers the whole list once it has it; the first page
    // (a request limited to kFirstPageLimit items) runs first unless this is a reload copy.
    // Both requests must also be items sources; the first page may be left out.
    void setupItemsRequests(const ApiOperation& firstPage, const ApiOperation& wholeList);

    void prepareCopy(const VNTTargetOperation& source) override;

    void operationEnqueued() override;
    void operationPartSuccessful(const ApiOperation& operation) override;
    void operationSuccessful() override;
    void operationFailed() override;
    void operationCompleted() override;
    // A load cancelled before it runs sends no events of its own: the adapter hears of the
    // cancellation at once, so the list leaves its loading state.
    void cancel() override;

    kit::Ref<VNTRemoteListItemsSource> source() const;
    void setSource(kit::Ref<VNTRemoteListItemsSource> source);
    kit::Ref<VNTErrorView> errorView() const;
    void setErrorView(const kit::Ref<VNTErrorView>& view);
    kit::Ref<kit::TextField> messageLabel() const;
    void setMessageLabel(kit::Ref<kit::TextField> label);
    bool itemsLoaded() const { return itemsLoaded_.load(); }
    void setItemsLoaded(bool loaded) { itemsLoaded_ = loaded; }

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListLoadOperation>(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteListItemsSource> source_;
    kit::WeakRef<VNTErrorView> errorView_;
    kit::Ref<kit::TextField> messageLabel_;
    std::atomic<bool> itemsLoaded_{false};
};
