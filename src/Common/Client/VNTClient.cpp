/*
 * Status changes travel through the notification center: the monitor's block calls
 * reachabilityStatusChanged, which posts the notice, and the client's own observer stores the
 * notice's value in `connected_`. Stopping posts the same notice with false, so the flag and
 * outside listeners follow one path. Starting again swaps in a new monitor built from the server
 * path stored at that moment.
 */
#include "Common/Client/VNTClient.h"

#include <utility>

#include "Common/API/VNTAccount.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "foundation/URL.h"
#include "network/DefaultPorts.h"

namespace {

// The port a connection to the server path goes to: its own, else its scheme's.
int portOf(const kit::URL& url) {
    // A path with port 8443 gives 8443; one with neither port nor scheme gets the https default.
    if (url.port()) {
        return *url.port();
    }
    return kit::DefaultPorts::forScheme(url.scheme().value_or("https"));
}

}  // namespace

kit::Ref<VNTClient> VNTClient::sharedInstance() {
    // Never destroyed: its monitor's thread may still probe while the process ends.
    static auto* instance = new kit::Ref<VNTClient>(kit::make<VNTClient>());
    return *instance;
}

VNTClient::~VNTClient() {
    if (observation_) {
        kit::NotificationCenter::defaultCenter().removeObserver(*observation_);
    }
}

void VNTClient::postInit() {
    kit::Object::postInit();
    // Weak, because the center holds the block: a strong reference would keep the client alive,
    // and the destructor that removes the observer would never run.
    kit::WeakRef<VNTClient> weakSelf = sharedAs<VNTClient>();
    observation_ = kit::NotificationCenter::defaultCenter().addObserver(
        VNTClientNetworkReachabilityChangedNotification, nullptr, [weakSelf](const kit::Notification& notification) {
            if (auto self = weakSelf.lock()) {
                self->networkReachabilityChanged(notification);
            }
        });
}

void VNTClient::startMonitoringNetworkReachability() {
    std::string host;
    int port = 0;
    if (auto url = kit::URL::URLWithString(VNTAccount::shared()->serverPath())) {
        host = url->host().value_or("");
        port = portOf(*url);
    }
    // A server path without a host gives a monitor without one, which finds nothing reachable.
    auto monitor = kit::Reachability::reachabilityForHost(host, port);
    kit::WeakRef<VNTClient> weakSelf = sharedAs<VNTClient>();
    monitor->setStatusChangeBlock([weakSelf](kit::ReachabilityStatus status) {
        if (auto self = weakSelf.lock()) {
            self->reachabilityStatusChanged(status);
        }
    });
    kit::Ref<kit::Reachability> previous;
    {
        // The lock covers only the swap, so reachabilityMonitor() never waits while a monitor
        // starts or stops.
        std::lock_guard lock(mutex_);
        previous = std::exchange(monitor_, monitor);
    }
    if (previous) {
        previous->stopMonitoring();
    }
    monitor->startMonitoring();
}

void VNTClient::stopMonitoringNetworkReachability() {
    kit::Ref<kit::Reachability> previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(monitor_, nullptr);
    }
    // With no monitor there is nothing to announce, so a repeated stop posts no second notice.
    if (!previous) {
        return;
    }
    previous->stopMonitoring();
    // `connected_` falls back to false through this notice; stopping does not write it directly.
    kit::NotificationCenter::defaultCenter().post(VNTClientNetworkReachabilityChangedNotification, nullptr,
                                                  {{VNTClientNetworkReachableKey, false}});
}

void VNTClient::reachabilityStatusChanged(kit::ReachabilityStatus status) {
    bool reachable = status != kit::ReachabilityStatus::NotReachable;
    if (reachable) {
        VNTLogInfo("Network Reachable");
    } else {
        VNTLogInfo("Network Unreachable");
    }
    kit::NotificationCenter::defaultCenter().post(VNTClientNetworkReachabilityChangedNotification, nullptr,
                                                  {{VNTClientNetworkReachableKey, reachable}});
}

void VNTClient::networkReachabilityChanged(const kit::Notification& notification) {
    connected_ = notification.value<bool>(VNTClientNetworkReachableKey);
}

kit::Ref<kit::Reachability> VNTClient::reachabilityMonitor() const {
    std::lock_guard lock(mutex_);
    return monitor_;
}
