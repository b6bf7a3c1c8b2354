#pragma once

#include <mutex>

#include "Framework/VNTTargetOperationQueue.h"

class VNTClientInfoWaitingOperation;

// A queue of user-level tasks that start only once the client info is loaded: while it is
// not, the tasks added wait for one shared task that fetches it ("Connecting to the server").
class VNTAPIOperationQueue : public VNTTargetOperationQueue {
public:
    kit::Ref<VNTClientInfoWaitingOperation> clientInfoWaitingOperation() const;

protected:
    void enqueueOperation(const kit::Ref<kit::Operation>& operation) override;

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTClientInfoWaitingOperation> clientInfoWaitingOperation_;
};
