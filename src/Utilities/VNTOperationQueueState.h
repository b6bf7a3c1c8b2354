#pragma once

class VNTOperationQueue;

// Observer of changes of a queue's operation list.
class VNTOperationQueueState {
public:
    virtual ~VNTOperationQueueState() = default;
    virtual void operationQueueChanged(VNTOperationQueue* queue) = 0;
};
