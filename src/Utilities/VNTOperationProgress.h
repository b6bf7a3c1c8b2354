#pragma once

class VNTOperation;

// Observer of an operation's progress.
class VNTOperationProgress {
public:
    virtual ~VNTOperationProgress() = default;
    virtual void operationProgressChanged(VNTOperation* operation) = 0;
};
