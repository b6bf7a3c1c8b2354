#pragma once

#include "Common/API/RemoteList/VNTCommonRemoteList.h"

// The account's uploaded attachments shown in a table, cached in the shared attachments
// storage.
class VNTRemoteAttachments : public VNTCommonRemoteList {
public:
    void postInit() override;
};
