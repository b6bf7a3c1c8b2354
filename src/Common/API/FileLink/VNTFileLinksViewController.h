#pragma once

#include <nlohmann/json.hpp>

#include "Common/API/FileLink/VNTRemoteFileLinks.h"
#include "Common/API/RemoteList/VNTRemoteListViewController.h"

// The view controller of the file-link list. It follows whether the account may use file
// links (subclasses change their views in updateViewsForFileLinksEnabled), and it shows a
// failed task in its error view only while the list is empty: over shown links an error
// stays in its row and the chain.
class VNTFileLinksViewController : public VNTRemoteListViewController {
public:
    using VNTRemoteListViewController::VNTRemoteListViewController;

    // The list as the file-link list; none when the list is of another kind.
    kit::Ref<VNTRemoteFileLinks> fileLinks() const;

    // Whether the last client info refused file links; false until one did.
    bool fileLinksDisabled() const { return fileLinksDisabled_; }

    // Calls updateViewsForFileLinksEnabled when the permission changed.
    void updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) override;
    // Hook: file links became allowed or refused. Empty here.
    virtual void updateViewsForFileLinksEnabled(bool enabled) {}
    // False without showing anything while the list holds any item.
    bool showErrorInErrorView(const kit::Ref<kit::Error>& error) override;

private:
    bool fileLinksDisabled_ = false;
};
