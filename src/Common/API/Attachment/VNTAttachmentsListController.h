#pragma once

#include "Common/API/RemoteList/VNTRemoteListViewController.h"
#include "Utilities/ui/VNTTableRowConfiguration.h"

// The controller of a compose window's attachments list. The errors of the list's own
// operations (load, upload, removal) show in their rows only: they count as shown here and
// reach no presenter up the chain.
class VNTAttachmentsListController : public VNTRemoteListViewController {
public:
    using VNTRemoteListViewController::VNTRemoteListViewController;

    // The look of the table's rows; set by the interface file.
    kit::Ref<VNTTableRowConfiguration> rowConfiguration() const { return rowConfiguration_; }
    void setRowConfiguration(kit::Ref<VNTTableRowConfiguration> configuration) {
        rowConfiguration_ = std::move(configuration);
    }

    bool presentOperationError(const kit::Ref<VNTTargetOperation>& operation) override { return true; }

private:
    kit::Ref<VNTTableRowConfiguration> rowConfiguration_;
};
