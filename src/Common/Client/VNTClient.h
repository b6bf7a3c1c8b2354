#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "Common/API/VNTApiOperationQueue.h"
#include "foundation/NotificationCenter.h"
#include "network/Reachability.h"

// Watches whether the host of the account's server can be reached and announces every
// change on the main thread with VNTClientNetworkReachabilityChangedNotification (no sender,
// VNTClientNetworkReachableKey = bool): the API queue fetches the client info again when the
// server comes back, status views show it. One per process; idle until monitoring starts.
class VNTClient : public kit::Object {
public:
    static kit::Ref<VNTClient> sharedInstance();

    ~VNTClient() override;
    // Observes its own notice, which keeps `connected`.
    void postInit() override;

    // Makes the monitor for the host of the stored server path and starts it; a second call
    // replaces the monitor. Main thread.
    void startMonitoringNetworkReachability();
    // Stops and drops the monitor and announces the server as not reachable, as before any
    // monitoring (the signed-out client has no server to watch). Main thread.
    void stopMonitoringNetworkReachability();
    // The monitor's change callback: logs the change and posts the notice. Unknown counts as
    // reachable. Main thread.
    void reachabilityStatusChanged(kit::ReachabilityStatus status);
    void networkReachabilityChanged(const kit::Notification& notification);

    // The last reachability announced (unknown counts as reachable); false until the first.
    bool connected() const { return connected_.load(); }
    kit::Ref<kit::Reachability> reachabilityMonitor() const;

private:
    std::atomic<bool> connected_{false};
    mutable std::mutex mutex_;
    kit::Ref<kit::Reachability> monitor_;
    std::optional<kit::NotificationCenter::Token> observation_;
};
