#pragma once

#include "Framework/VNTTargetOperation.h"

// A task that only waits for the client info: it has the API queue fetch it when needed and
// blocks until it is there. A failure becomes its error, which the tasks depending on it take
// over. It reports no events of its own.
class VNTClientInfoWaitingOperation : public VNTTargetOperation {
public:
    void main() override;

protected:
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<VNTClientInfoWaitingOperation>(); }
};
