#pragma once

#include "Framework/RemoteList/VNTRemoteListUpdateOperation.h"

// The update of one file link in the file-link list: the list sets initialItem (the link as
// listed) and item (its edited copy), and the operation sends one request per setting that
// differs, in this order: download confirmation, require authentication, expiry. Every
// request carries the id of the listed link. An edit that changes nothing sends nothing and
// succeeds at once; an edit that changes a setting the account may not change fails before
// anything is sent, and the list shows the listed link again. A request that fails after
// others went through ends the update with the link as the server now has it: the listed
// link with the settings already sent.
class VNTFileLinksUpdateOperation : public VNTRemoteListUpdateOperation {
public:
    void setupAPI() override;
    // Takes the setting the request sent into initialItem, on the main thread.
    void operationPartSuccessful(const ApiOperation& operation) override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTFileLinksUpdateOperation>(); }
};
