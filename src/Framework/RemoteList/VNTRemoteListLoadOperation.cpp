/*
 * Loads a list with up to two requests and shows their items as they arrive. setupItemsRequests
 * adds the requests and builds the source that items() asks at each call, so the answers are not
 * stored here. The events then have the updater reload and tell the adapter of the new state. A
 * success also marks both this load and its prototype as loaded, with the same date.
 */
#include "Framework/RemoteList/VNTRemoteListLoadOperation.h"

#include "Framework/RemoteList/VNTRemoteListItemsSourceLast.h"
#include "Framework/RemoteList/VNTStringToken+RemoteList.h"

void VNTRemoteListLoadOperation::postInit() {
    VNTRemoteListLoadBaseOperation::postInit();
    setLoadMessage(RemoteList::remoteListLoadToken());
    setReloadMessage(RemoteList::remoteListReloadToken());
}

// Takes the place of the stored items of the base class, so setItems has no effect on what this
// returns.
VNTRemoteListItems VNTRemoteListLoadOperation::items() const {
    auto itemsSource = source();
    return itemsSource ? itemsSource->remoteListItems() : std::nullopt;
}

void VNTRemoteListLoadOperation::setupItemsRequests(const ApiOperation& firstPage, const ApiOperation& wholeList) {
    std::vector<kit::Ref<VNTRemoteListItemsSource>> sources;
    // On a reload the first page is left out, so items() stays none until the whole list has
    // answered.
    if (firstPage && !reload()) {
        // A request that cannot act as a source of items is neither added nor asked.
        if (auto pageSource = std::dynamic_pointer_cast<VNTRemoteListItemsSource>(firstPage)) {
            sources.push_back(pageSource);
            addOperation(firstPage, 0.0);
        }
    }
    // The order matters: the whole list goes last, so its items win over the page's once it has an
    // answer. operationPartSuccessful also relies on finding the final request at the back.
    if (auto wholeSource = std::dynamic_pointer_cast<VNTRemoteListItemsSource>(wholeList)) {
        sources.push_back(wholeSource);
        addOperation(wholeList, 0.0);
    }
    setSource(VNTRemoteListItemsSourceLast::newWithItemsSources(std::move(sources)));
}

void VNTRemoteListLoadOperation::prepareCopy(const VNTTargetOperation& source) {
    VNTRemoteListLoadBaseOperation::prepareCopy(source);
    // The source of the items is not copied here; a copy needs its own from setupItemsRequests or
    // setSource.
    if (const auto* load = dynamic_cast<const VNTRemoteListLoadOperation*>(&source)) {
        setErrorView(load->errorView());
        setMessageLabel(load->messageLabel());
        setItemsLoaded(load->itemsLoaded());
    }
}

void VNTRemoteListLoadOperation::operationEnqueued() {
    VNTRemoteListLoadBaseOperation::operationEnqueued();
    changeAdapter();
    auto view = errorView();
    // An error left on view by an earlier load goes as soon as a new one is queued, without
    // waiting for its success.
    if (view && view->presentingError()) {
        view->setPresentingError(nullptr);
    }
}

void VNTRemoteListLoadOperation::operationPartSuccessful(const ApiOperation& operation) {
    VNTRemoteListLoadBaseOperation::operationPartSuccessful(operation);
    auto requests = operations();
    // With a page and the whole list, the page's success passes this test and its items are shown
    // early. With a single request, that request is the last one and the method ends here.
    if (!requests.empty() && requests.back() == operation) {
        return;  // the whole answer comes with the success event
    }
    if (auto updater = ui()) {
        updater->needsReload();
    }
    changeAdapter();
}

void VNTRemoteListLoadOperation::operationSuccessful() {
    VNTRemoteListLoadBaseOperation::operationSuccessful();
    if (auto updater = ui()) {
        updater->needsReload();
    }
    // The loaded flag and the date are set only after this call, so at this point they still tell
    // of earlier loads.
    changeAdapter();
    const auto now = std::chrono::system_clock::now();
    setItemsLoaded(true);
    setLastLoadDate(now);
    // A copy takes itemsLoaded from its source in prepareCopy, so the prototype has to be told as
    // well; otherwise its next copy would start as not loaded.
    if (auto prototype = std::dynamic_pointer_cast<VNTRemoteListLoadOperation>(ancestor())) {
        prototype->setItemsLoaded(true);
        prototype->setLastLoadDate(now);
    }
}

void VNTRemoteListLoadOperation::operationFailed() {
    // The list leaves its loading state before the error is presented.
    changeAdapter();
    VNTRemoteListLoadBaseOperation::operationFailed();
}

void VNTRemoteListLoadOperation::operationCompleted() {
    VNTRemoteListLoadBaseOperation::operationCompleted();
    changeAdapter();
}

void VNTRemoteListLoadOperation::cancel() {
    VNTRemoteListLoadBaseOperation::cancel();
    // A running load reports its cancellation when it completes; one that has not started
    // never runs, so the adapter is told here.
    if (!isExecuting() && !isFinished()) {
        changeAdapter();
    }
}

kit::Ref<VNTRemoteListItemsSource> VNTRemoteListLoadOperation::source() const {
    std::lock_guard lock(mutex_);
    return source_;
}

void VNTRemoteListLoadOperation::setSource(kit::Ref<VNTRemoteListItemsSource> source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

kit::Ref<VNTErrorView> VNTRemoteListLoadOperation::errorView() const {
    std::lock_guard lock(mutex_);
    // The view is held weakly, unlike the label, so the load does not keep it alive. The result is
    // null once the view has gone, and callers have to check for that.
    return errorView_.lock();
}

void VNTRemoteListLoadOperation::setErrorView(const kit::Ref<VNTErrorView>& view) {
    std::lock_guard lock(mutex_);
    errorView_ = view;
}

kit::Ref<kit::TextField> VNTRemoteListLoadOperation::messageLabel() const {
    std::lock_guard lock(mutex_);
    return messageLabel_;
}

void VNTRemoteListLoadOperation::setMessageLabel(kit::Ref<kit::TextField> label) {
    std::lock_guard lock(mutex_);
    messageLabel_ = std::move(label);
}
