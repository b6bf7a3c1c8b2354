#pragma once

#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/Error.h"
#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"
#include "Utilities/VNTOperationQueue.h"

class VNTClientInfo;

// Posted on the main thread when a queue has loaded the client info; the sender is the queue
// and the user info holds the client info (nlohmann::json) under the key below.
inline constexpr const char* VNTClientInfoUpdatedNotification = "VNTClientInfoUpdated";
inline constexpr const char* VNTClientInfoUpdatedClientInfoKey = "VNTClientInfo";
// Posted when the server's reachability changed; the user info holds a bool under the key.
inline constexpr const char* VNTClientNetworkReachabilityChangedNotification =
    "VNTClientNetworkReachabilityChangedNotification";
inline constexpr const char* VNTClientNetworkReachableKey = "VNTClientNetworkReachableKey";

// The queue of API requests. While the account is signed in and its client info is not
// loaded, the first request added puts one client-info request ahead of itself, and every
// request added while that one is queued waits for it (and fails with its error). A loaded
// client info stays until the queue is replaced at sign-out. A queue that still has requests
// stays alive when nothing else holds it, so a queue replaced at sign-out runs them to the end.
class VNTApiOperationQueue : public VNTOperationQueue {
public:
    ~VNTApiOperationQueue() override;
    void postInit() override;

    // Queues a client-info request when none is loaded or queued and the account is signed in.
    void enqueueClientInfoIfNeeded();
    // The first client-info request among the queued and running ones.
    kit::Ref<VNTClientInfo> enqueuedClientInfo() const;
    // Blocks until the loaded and the candidate client-info requests have completed and gives
    // the error of the first failed one with that request. Nothing when signed out. Never on
    // the main thread.
    void waitUntilClientOperationFinished(kit::Ref<kit::Error>* error, kit::Ref<VNTClientInfo>* failedOperation);
    void networkReachabilityChanged(const kit::Notification& notification);
    void operationsChanged() override;

    kit::Ref<VNTClientInfo> clientInfoOperation() const;
    kit::Ref<VNTClientInfo> clientInfoOperationCandidate() const;
    std::optional<nlohmann::json> clientInfo() const;
    bool clientInfoLoaded() const;

protected:
    void enqueueOperation(const kit::Ref<kit::Operation>& operation) override;

private:
    kit::Ref<VNTClientInfo> enqueuedClientInfoLocked() const;

    mutable std::mutex mutex_;
    kit::Ref<VNTClientInfo> clientInfoOperation_;
    kit::Ref<VNTClientInfo> candidate_;
    // A client-info request that was let in but is not in the list yet.
    kit::Ref<VNTClientInfo> arriving_;
    kit::Ref<VNTApiOperationQueue> keepAlive_;
    std::optional<kit::NotificationCenter::Token> reachabilityObservation_;
};
