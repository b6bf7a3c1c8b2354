#pragma once

#include "Common/API/Attachment/VNTRemoteAttachments.h"

// The attachments of one compose window: a list of its own, not the account's shared
// attachments storage, that never holds one attachment twice.
class VNTAttachmentsList : public VNTRemoteAttachments {
public:
    // Detaches the shared storage the base attached.
    void postInit() override;
    // Inserts only an item whose id is not among all items (appending included).
    void insertItemAtIndex(const Item& item, std::size_t index) override;
};
