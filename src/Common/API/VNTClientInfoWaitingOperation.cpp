/*
 * Has the queue start any needed client-info fetch before blocking on it, then records both the
 * error and the request that failed as its own.
 */
#include "Common/API/VNTClientInfoWaitingOperation.h"

#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Common/API/VNTClientInfo.h"

void VNTClientInfoWaitingOperation::main() {
    auto queue = VNTApi::shared()->queue();
    queue->enqueueClientInfoIfNeeded();
    kit::Ref<kit::Error> failure;
    kit::Ref<VNTClientInfo> failed;
    queue->waitUntilClientOperationFinished(&failure, &failed);
    if (failure) {
        setError(failure);
        setFailedOperation(failed);
    }
}
