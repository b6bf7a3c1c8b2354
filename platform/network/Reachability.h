#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "foundation/Object.h"

namespace kit {

// What a reachability probe found. This platform cannot tell a cellular link from any other,
// so a host that answers is reported as reachable over Wi-Fi or Ethernet.
enum class ReachabilityStatus { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

// Watches whether a host can be reached. A probe resolves the host name and opens a TCP
// connection to the port, closing it again at once; a host that does not resolve, a refused
// connection or one that does not open within the connect timeout is not reachable.
// Monitoring probes at once and then after every poll interval on a thread of its own.
// Every change of status, the first probe's included, goes to the change block on the main
// thread, in the order the probes found them. Tests drive probes with probe().
class Reachability : public Object {
public:
    using StatusBlock = std::function<void(ReachabilityStatus)>;
    using Duration = std::chrono::milliseconds;

    Reachability(std::string host, int port) : host_(std::move(host)), port_(port) {}
    ~Reachability() override;

    static Ref<Reachability> reachabilityForHost(std::string host, int port);

    const std::string& host() const { return host_; }
    int port() const { return port_; }

    // The status of the last probe; Unknown before the first.
    ReachabilityStatus status() const;
    // Called on the main thread with each new status.
    void setStatusChangeBlock(StatusBlock block);
    void setPollInterval(Duration interval);
    void setConnectTimeout(Duration timeout);

    void startMonitoring();
    // Returns once the monitoring thread has ended; a change it found may still be on its
    // way to the main thread.
    void stopMonitoring();
    bool isMonitoring() const;

    // Probes once on the calling thread, keeps the status and reports it when it changed.
    ReachabilityStatus probe();
    // Probes once on the calling thread and keeps nor reports anything.
    ReachabilityStatus currentStatus() const;

private:
    void monitor();
    void report(ReachabilityStatus status);

    const std::string host_;
    const int port_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    StatusBlock block_;
    ReachabilityStatus status_ = ReachabilityStatus::Unknown;
    std::optional<ReachabilityStatus> reported_;
    Duration pollInterval_{std::chrono::seconds(10)};
    Duration connectTimeout_{std::chrono::seconds(5)};
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kit
