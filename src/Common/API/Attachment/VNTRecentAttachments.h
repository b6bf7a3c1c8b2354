#pragma once

#include <memory>
#include <vector>

#include "appkit/ActionTarget.h"
#include "appkit/NibAwakening.h"
#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/Attachment/VNTRemoteAttachments.h"
#include "Framework/RemoteList/VNTRemoteListFilterByName.h"
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"

// The recent-uploads picker of a compose window: the account's uploaded attachments with a
// check box per row. The ticked rows are a set of attachment ids, shared with the list's
// upload prototype and so with every upload into the picker: an upload's row is ticked while
// it runs and stays ticked under the server's id. `attached` is what the compose window's
// attachments list held when the picker was filled, plus the uploads inserted since. Its
// actions: "checkboxAction:" (a row's check box) and "filterByNameChanged:" (the search
// field). Main thread only.
class VNTRecentAttachments : public VNTRemoteAttachments, public kit::NibAwakening, public kit::ActionTarget {
public:
    using Attachments = std::vector<kit::Ref<VNTAttachment>>;
    using SelectedIDs = VNTRemoteListUploadOperation::SelectedIDs;

    // Registers the actions.
    void postInit() override;
    // Hands the selected set to the upload prototype.
    void awakeFromNib() override;

    // The ids of the ticked rows; the same set object for the list's whole life.
    std::shared_ptr<SelectedIDs> selectedAttachmentsIDs() const { return selectedAttachmentsIDs_; }
    const Attachments& attached() const { return attached_; }
    void setAttached(Attachments attached) { attached_ = std::move(attached); }
    kit::Ref<VNTRemoteListFilterByName> filterByName() const { return filterByName_; }
    // Also makes it the list's filter.
    void setFilterByName(kit::Ref<VNTRemoteListFilterByName> filter);

    // The items of the list, unfiltered and in shown order, whose id is ticked.
    Attachments selectedAttachments() const;
    // The attached items of the list whose tick the user took off, in list order, then the
    // attached items the list does not hold: all of them once the list holds the server's
    // whole list, else (loading, first page, failed load) only those whose tick was taken off.
    Attachments unselectedAttachments() const;
    // The ticked ids differ from the ids of what is attached.
    bool attachmentsSelectionChanged() const;

    // New uploads, oldest first: they go to the top of the list in that order (those already
    // listed stay where they are), join what is attached, and what is attached becomes the
    // selection.
    void insertUploads(const Attachments& uploads);
    // What is attached becomes the given items and the selection their ids.
    void reloadWithAttached(const Attachments& attached);

    // The base's filling, then the check box on exactly for a ticked item.
    void updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) override;
    // Ticks or unticks the item of the check box's row.
    void checkboxAction(const kit::Ref<kit::Object>& sender);
    // Shows the items whose name contains the sender's text; an empty text shows all.
    void filterByNameChanged(const kit::Ref<kit::Object>& sender);

private:
    // Makes the selection exactly the ids of what is attached, in place.
    void selectAttached();
    void reloadTable();

    std::shared_ptr<SelectedIDs> selectedAttachmentsIDs_ = std::make_shared<SelectedIDs>();
    Attachments attached_;
    kit::Ref<VNTRemoteListFilterByName> filterByName_;
};
