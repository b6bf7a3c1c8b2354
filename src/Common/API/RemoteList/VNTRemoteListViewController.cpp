/*
 * Connects one remote list to its controller: the change callback is set when the interface file
 * is loaded, the queue and error target when the view loads, and loading starts when the view is
 * about to appear. The list pointer is copied out under the mutex, and the work on it is done
 * after the lock is released.
 */
#include "Common/API/RemoteList/VNTRemoteListViewController.h"

#include "Framework/RemoteList/VNTRemoteListLoadOperation.h"
#include "Utilities/ui/NSView+VantoraUtils.h"

namespace {

// A missing item list counts as empty, so a change from null to an empty list is no transition in
// itemsChanged.
std::size_t countOf(const VNTRemoteListItems& items) { return items ? items->size() : 0; }

}  // namespace

kit::Ref<VNTRemoteList> VNTRemoteListViewController::remoteList() const {
    std::lock_guard lock(mutex_);
    return remoteList_;
}

void VNTRemoteListViewController::setRemoteList(kit::Ref<VNTRemoteList> list) {
    std::lock_guard lock(mutex_);
    remoteList_ = std::move(list);
}

void VNTRemoteListViewController::awakeFromNib() {
    VNTTargetApiController::awakeFromNib();
    auto list = remoteList();
    if (!list) {
        return;
    }
    // The controller holds the list and the list holds this callback, so a strong reference here
    // would keep both alive in a cycle.
    kit::WeakRef<VNTRemoteListViewController> weakSelf = sharedAs<VNTRemoteListViewController>();
    list->setItemsChanged([weakSelf](const VNTRemoteListItems& previous, const VNTRemoteListItems& items) {
        if (auto self = weakSelf.lock()) {
            self->itemsChanged(previous, items);
        }
    });
}

void VNTRemoteListViewController::viewDidLoad() {
    VNTTargetApiController::viewDidLoad();
    auto list = remoteList();
    auto queue = operationQueue();
    if (list && queue) {
        list->setOperationQueue(queue);
    }
    // A failed load is this controller's to show, in its error view, with why; a new load
    // takes the shown error away while it runs.
    auto load = list ? list->loadOperation() : nullptr;
    // A target that was set earlier is left in place.
    if (load && !load->targetController()) {
        load->setTargetController(sharedAs<VNTTargetViewController>());
    }
    if (auto listLoad = std::dynamic_pointer_cast<VNTRemoteListLoadOperation>(load)) {
        listLoad->setErrorView(errorView());
    }
}

void VNTRemoteListViewController::viewWillAppear(bool animated) {
    VNTTargetApiController::viewWillAppear(animated);
    auto list = remoteList();
    if (!list) {
        return;
    }
    if (list->itemsLoaded()) {
        if (auto table = list->tableView()) {
            table->reloadData();
        }
    } else {
        list->load();
    }
}

void VNTRemoteListViewController::itemsChanged(const VNTRemoteListItems& previous, const VNTRemoteListItems& items) {
    auto view = errorView();
    if (!view || !view->presentingError()) {
        return;
    }
    // Only crossing zero matters: 0 to 3 items hides the error, 3 to 0 shows it again, 2 to 3
    // changes nothing.
    const auto before = countOf(previous);
    const auto after = countOf(items);
    if (before == 0 && after > 0) {
        VantoraUtils::fadeOut(view);
    } else if (before > 0 && after == 0) {
        VantoraUtils::fadeIn(view);
    }
}
