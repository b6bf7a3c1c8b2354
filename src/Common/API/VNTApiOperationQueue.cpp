/*
 * Runs API requests behind a single client-info request. Adding an ordinary request first makes
 * sure client info is loaded or on its way, then makes the request depend on it. A client-info
 * request starts as the candidate and is promoted to the loaded one in operationsChanged() once it
 * has a result, which is then announced on the main thread. The mutex guards these roles and is
 * released before anything is queued or posted.
 */
#include "Common/API/VNTApiOperationQueue.h"

#include "Common/API/VNTAccount.h"
#include "Common/API/VNTClientInfo.h"
#include "Utilities/NSThread+VantoraUtils.h"

VNTApiOperationQueue::~VNTApiOperationQueue() {
    if (reachabilityObservation_) {
        kit::NotificationCenter::defaultCenter().removeObserver(*reachabilityObservation_);
    }
}

void VNTApiOperationQueue::postInit() {
    VNTOperationQueue::postInit();
    // A weak reference, because a strong one in the observer would keep the queue alive for as
    // long as it is registered, and the destructor that removes it would not run.
    kit::WeakRef<VNTApiOperationQueue> weakSelf = sharedAs<VNTApiOperationQueue>();
    reachabilityObservation_ = kit::NotificationCenter::defaultCenter().addObserver(
        VNTClientNetworkReachabilityChangedNotification, nullptr, [weakSelf](const kit::Notification& notification) {
            if (auto self = weakSelf.lock()) {
                self->networkReachabilityChanged(notification);
            }
        });
}

// Finding a queued client-info request and claiming the place happen under one lock. If two
// threads each bring one at the same moment, the first becomes candidate and arriving; the second
// finds it, follows its outcome and is not queued itself.
void VNTApiOperationQueue::enqueueOperation(const kit::Ref<kit::Operation>& operation) {
    auto info = std::dynamic_pointer_cast<VNTClientInfo>(operation);
    if (!info) {
        enqueueClientInfoIfNeeded();
    }
    kit::Ref<VNTClientInfo> queued;
    {
        std::lock_guard lock(mutex_);
        queued = enqueuedClientInfoLocked();
        if (info && !queued) {
            candidate_ = info;
            arriving_ = info;
        } else if (!info && queued) {
            operation->addDependency(queued);
        }
    }
    if (info && queued) {
        info->followOutcomeOf(queued);
        return;
    }
    VNTOperationQueue::enqueueOperation(operation);
    if (info) {
        std::lock_guard lock(mutex_);
        // Cleared only after the base class has taken the operation in, so there is no gap in
        // which a new request would find neither a listed nor an arriving one and miss its
        // dependency.
        if (arriving_ == info) {
            arriving_ = nullptr;
        }
    }
}

void VNTApiOperationQueue::enqueueClientInfoIfNeeded() {
    // These checks are not atomic together. Two callers may both pass them, and enqueueOperation()
    // then settles which request runs.
    if (clientInfoLoaded() || !VNTAccount::shared()->authenticated() || enqueuedClientInfo()) {
        return;
    }
    // Into this queue, also when it is no longer the API's: its requests wait for it.
    addOperation(VNTClientInfo::clientInfo());
}

kit::Ref<VNTClientInfo> VNTApiOperationQueue::enqueuedClientInfo() const {
    std::lock_guard lock(mutex_);
    return enqueuedClientInfoLocked();
}

// The caller must hold mutex_; locking it here again would deadlock. The arriving request is the
// fallback when the list has none.
kit::Ref<VNTClientInfo> VNTApiOperationQueue::enqueuedClientInfoLocked() const {
    for (const auto& operation : operations()) {
        if (auto info = std::dynamic_pointer_cast<VNTClientInfo>(operation)) {
            return info;
        }
    }
    return arriving_;
}

void VNTApiOperationQueue::waitUntilClientOperationFinished(kit::Ref<kit::Error>* error,
                                                            kit::Ref<VNTClientInfo>* failedOperation) {
    if (!VNTAccount::shared()->authenticated()) {
        return;
    }
    auto loaded = clientInfoOperation();
    if (loaded) {
        loaded->waitUntilCompleted();
    }
    auto candidate = clientInfoOperationCandidate();
    if (candidate) {
        candidate->waitUntilCompleted();
    }
    // The loaded request is looked at first, so its error wins. Without a failure both outputs
    // stay untouched, so the caller should set them to null beforehand.
    for (const auto& request : {loaded, candidate}) {
        if (request && request->error()) {
            *error = request->error();
            *failedOperation = request;
            return;
        }
    }
}

void VNTApiOperationQueue::networkReachabilityChanged(const kit::Notification& notification) {
    // Only a change to reachable acts: client info that could not be loaded earlier is requested
    // again without waiting for the next API request.
    if (notification.value<bool>(VNTClientNetworkReachableKey)) {
        enqueueClientInfoIfNeeded();
    }
}

void VNTApiOperationQueue::operationsChanged() {
    // This reference must outlive the lock below: clearing keepAlive_ may drop the last other one,
    // and the queue would be destroyed while its mutex is held.
    auto self = sharedAs<VNTApiOperationQueue>();
    VNTOperationQueue::operationsChanged();
    kit::Ref<VNTClientInfo> promoted;
    {
        std::lock_guard lock(mutex_);
        // A candidate without a result stays in place, so its error remains readable until another
        // client-info request replaces it.
        if (candidate_ && candidate_->hasResult()) {
            clientInfoOperation_ = candidate_;
            candidate_ = nullptr;
            promoted = clientInfoOperation_;
        }
        keepAlive_ = (operationCount() > 0 || arriving_) ? self : nullptr;
    }
    if (promoted) {
        auto info = *promoted->result();
        // Posted after the lock is released, since an observer may call clientInfo(), which takes
        // the same mutex, while this thread waits for the main one.
        VantoraUtils::performOnMainAndWait([self, info] {
            kit::NotificationCenter::defaultCenter().post(VNTClientInfoUpdatedNotification, self,
                                                          {{VNTClientInfoUpdatedClientInfoKey, info}});
        });
    }
}

kit::Ref<VNTClientInfo> VNTApiOperationQueue::clientInfoOperation() const {
    std::lock_guard lock(mutex_);
    return clientInfoOperation_;
}

kit::Ref<VNTClientInfo> VNTApiOperationQueue::clientInfoOperationCandidate() const {
    std::lock_guard lock(mutex_);
    return candidate_;
}

std::optional<nlohmann::json> VNTApiOperationQueue::clientInfo() const {
    auto loaded = clientInfoOperation();
    return loaded ? loaded->result() : std::nullopt;
}

bool VNTApiOperationQueue::clientInfoLoaded() const {
    auto loaded = clientInfoOperation();
    return loaded && loaded->hasResult();
}
