#pragma once

#include "Framework/RemoteList/VNTRemoteListLoadBaseOperation.h"

// A load without requests: it succeeds at once with an empty list, so the list keeps only
// its uploads.
class VNTRemoteListLoadStubOperation : public VNTRemoteListLoadBaseOperation {
public:
    std::optional<std::string> operationName() const override { return "LoadStub"; }
    // Empties the items, then the base event; the table is told to reload before the
    // adapter writes, so that its rows follow the emptied list.
    void operationSuccessful() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTRemoteListLoadStubOperation>(); }
};
