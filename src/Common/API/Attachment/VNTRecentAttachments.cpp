/*
 * Keeps two records side by side: attached_, the attachments the compose window is taken to hold,
 * and the set of ticked ids. Filling the picker or inserting uploads rewrites the set from
 * attached_; after that the check boxes edit the set alone. Comparing the two tells the caller
 * what to attach and what to remove. The set is changed in place, since the upload prototype works
 * on the same object.
 */
#include "Common/API/Attachment/VNTRecentAttachments.h"

#include <set>

#include "appkit/Button.h"
#include "appkit/Control.h"

namespace {

// An absent list gives an empty result, and items that are not attachments are dropped, so
// positions in the result need not match row indexes.
VNTRecentAttachments::Attachments attachmentsOf(const VNTRemoteListItems& items) {
    VNTRecentAttachments::Attachments attachments;
    for (const auto& item : items.value_or(VNTRemoteListItemArray{})) {
        if (auto attachment = std::dynamic_pointer_cast<VNTAttachment>(item)) {
            attachments.push_back(std::move(attachment));
        }
    }
    return attachments;
}

std::set<std::string> idsOf(const VNTRecentAttachments::Attachments& attachments) {
    std::set<std::string> ids;
    for (const auto& attachment : attachments) {
        ids.insert(attachment->attachmentId());
    }
    return ids;
}

bool containsID(const VNTRecentAttachments::Attachments& attachments, const std::string& attachmentId) {
    for (const auto& attachment : attachments) {
        if (attachment->attachmentId() == attachmentId) {
            return true;
        }
    }
    return false;
}

}  // namespace

void VNTRecentAttachments::postInit() {
    VNTRemoteAttachments::postInit();
    registerAction("checkboxAction:", [this](const kit::Ref<kit::Object>& sender) { checkboxAction(sender); });
    registerAction("filterByNameChanged:",
                   [this](const kit::Ref<kit::Object>& sender) { filterByNameChanged(sender); });
}

void VNTRecentAttachments::awakeFromNib() {
    if (auto prototype = uploadOperation()) {
        prototype->setSelectedIDs(selectedAttachmentsIDs_);
    }
}

void VNTRecentAttachments::setFilterByName(kit::Ref<VNTRemoteListFilterByName> filter) {
    // Kept under its own type as well, because filterByNameChanged needs setFilterString.
    filterByName_ = filter;
    setFilter(std::move(filter));
}

VNTRecentAttachments::Attachments VNTRecentAttachments::selectedAttachments() const {
    Attachments selected;
    // attachmentsOf returns a fresh vector, so its elements can be moved out without touching the
    // list.
    for (auto& attachment : attachmentsOf(allItems())) {
        if (selectedAttachmentsIDs_->count(attachment->attachmentId()) > 0) {
            selected.push_back(std::move(attachment));
        }
    }
    return selected;
}

VNTRecentAttachments::Attachments VNTRecentAttachments::unselectedAttachments() const {
    const auto listed = attachmentsOf(allItems());
    Attachments unselected;
    for (const auto& attachment : listed) {
        const auto attachmentId = attachment->attachmentId();
        // With A, B and C listed, A and B attached, and A and C ticked, only B is reported: C has
        // no tick to lose because it was never attached.
        if (containsID(attached_, attachmentId) && selectedAttachmentsIDs_->count(attachmentId) == 0) {
            unselected.push_back(attachment);
        }
    }
    // An attached item the list does not show is gone from the server only when the list holds
    // the server's whole list; while it loads, shows a first page or after a failed load, it
    // stays unless its tick was taken off.
    const bool wholeList = itemsLoadedCompletely();
    for (const auto& attachment : attached_) {
        const auto attachmentId = attachment->attachmentId();
        // Take an attached D that is not listed. If it is still ticked it is reported only when
        // wholeList is true; if it is unticked it is reported either way.
        if (!containsID(listed, attachmentId) && (wholeList || selectedAttachmentsIDs_->count(attachmentId) == 0)) {
            unselected.push_back(attachment);
        }
    }
    return unselected;
}

// Both sides are sets, so order and repeats do not matter: attached A, A, B with A and B ticked
// counts as unchanged.
bool VNTRecentAttachments::attachmentsSelectionChanged() const { return *selectedAttachmentsIDs_ != idsOf(attached_); }

void VNTRecentAttachments::insertUploads(const Attachments& uploads) {
    const auto listed = attachmentsOf(allItems());
    // Going backwards while inserting at index 0 keeps the given order: for U1, U2 the second goes
    // in first, then U1 lands above it.
    for (auto upload = uploads.rbegin(); upload != uploads.rend(); ++upload) {
        // An upload the list shows already (a load brought it) would otherwise get a
        // second row with the same id.
        if (*upload && !containsID(listed, (*upload)->attachmentId())) {
            insertItemAtIndex(*upload, 0);
        }
    }
    for (const auto& upload : uploads) {
        // Checks attached_ as it grows, so an id repeated within uploads joins it once.
        if (upload && !containsID(attached_, upload->attachmentId())) {
            attached_.push_back(upload);
        }
    }
    selectAttached();
    reloadTable();
}

void VNTRecentAttachments::reloadWithAttached(const Attachments& attached) {
    // The argument must not be attached_ itself, as it is emptied before the argument is read.
    attached_.clear();
    for (const auto& attachment : attached) {
        if (attachment) {
            attached_.push_back(attachment);
        }
    }
    selectAttached();
    reloadTable();
}

void VNTRecentAttachments::updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) {
    VNTRemoteAttachments::updateCell(cell, item);
    if (!cell || !item) {
        return;
    }
    if (auto checkbox = cell->checkbox()) {
        // Rows are matched by remoteItemID while the selection is filled from attachmentId, so
        // ticks agree only as long as both give the same string for an attachment.
        const bool ticked = selectedAttachmentsIDs_->count(item->remoteItemID()) > 0;
        checkbox->setState(ticked ? kit::kControlStateValueOn : kit::kControlStateValueOff);
    }
}

void VNTRecentAttachments::checkboxAction(const kit::Ref<kit::Object>& sender) {
    auto checkbox = std::dynamic_pointer_cast<kit::Button>(sender);
    auto item = checkbox ? remoteItemForView(checkbox) : nullptr;
    if (!item) {
        return;
    }
    if (checkbox->state() == kit::kControlStateValueOn) {
        selectedAttachmentsIDs_->insert(item->remoteItemID());
    } else {
        selectedAttachmentsIDs_->erase(item->remoteItemID());
    }
}

void VNTRecentAttachments::filterByNameChanged(const kit::Ref<kit::Object>& sender) {
    auto field = std::dynamic_pointer_cast<kit::Control>(sender);
    if (filterByName_ && field) {
        filterByName_->setFilterString(field->stringValue());
    }
}

void VNTRecentAttachments::selectAttached() {
    // Emptied and refilled, not replaced by a new set, so that the upload prototype keeps seeing
    // the current ticks.
    selectedAttachmentsIDs_->clear();
    for (const auto& attachment : attached_) {
        selectedAttachmentsIDs_->insert(attachment->attachmentId());
    }
}

void VNTRecentAttachments::reloadTable() {
    if (auto table = tableView()) {
        table->reloadData();
    }
}
