#pragma once

#include <mutex>

#include "appkit/TableView.h"
#include "Common/Client/VNTTargetApiController.h"
#include "Framework/RemoteList/VNTRemoteList.h"

// The base of the view controllers that show one server list in one table. The list runs
// its tasks on the controller's target queue, loads when the view is about to be shown
// until it holds loaded items, and an error shown over an empty list steps aside while the
// list has items and comes back when it empties. Main thread only.
class VNTRemoteListViewController : public VNTTargetApiController {
public:
    using VNTTargetApiController::VNTTargetApiController;

    // The list this controller shows; set by the interface file.
    kit::Ref<VNTRemoteList> remoteList() const;
    void setRemoteList(kit::Ref<VNTRemoteList> list);
    // The table outlet, for subclasses; held weakly.
    kit::Ref<kit::TableView> tableView() const { return tableView_.lock(); }
    void setTableView(const kit::Ref<kit::TableView>& table) { tableView_ = table; }

    // Watches the list's visible items (the controller held weakly).
    void awakeFromNib() override;
    // Gives the list the controller's target queue (when it has one) before any appearance
    // can load it, and makes the controller the target of the list's loads, whose failures
    // it shows in its error view.
    void viewDidLoad() override;
    // A list with loaded items only redraws its table from memory; any other loads.
    void viewWillAppear(bool animated) override;

    // Fades the shown error out when the list gains its first item and back in when it
    // loses its last; nothing while no error is shown.
    void itemsChanged(const VNTRemoteListItems& previous, const VNTRemoteListItems& items);

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTRemoteList> remoteList_;
    kit::WeakRef<kit::TableView> tableView_;
};
