#include "network/Reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "foundation/DispatchQueue.h"

namespace kit {

namespace {

// Opens a TCP connection to the address within the timeout; answers whether it opened.
bool connects(const addrinfo& address, std::chrono::milliseconds timeout) {
    int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        return false;
    }
    bool open = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        open = true;
    } else if (errno == EINPROGRESS) {
        pollfd watch{fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&watch, 1, static_cast<int>(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        int failure = 0;
        socklen_t length = sizeof(failure);
        open = ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0;
    }
    ::close(fd);
    return open;
}

}  // namespace

Reachability::~Reachability() { stopMonitoring(); }

Ref<Reachability> Reachability::reachabilityForHost(std::string host, int port) {
    return make<Reachability>(std::move(host), port);
}

ReachabilityStatus Reachability::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void Reachability::setStatusChangeBlock(StatusBlock block) {
    std::lock_guard lock(mutex_);
    block_ = std::move(block);
}

void Reachability::setPollInterval(Duration interval) {
    std::lock_guard lock(mutex_);
    pollInterval_ = interval;
}

void Reachability::setConnectTimeout(Duration timeout) {
    std::lock_guard lock(mutex_);
    connectTimeout_ = timeout;
}

void Reachability::startMonitoring() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) {
        return;
    }
    stopping_ = false;
    // The thread uses this object without holding it: stopMonitoring, which the destructor
    // runs, joins it first.
    thread_ = std::thread([this] { monitor(); });
}

void Reachability::stopMonitoring() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        thread = std::move(thread_);
    }
    wake_.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

bool Reachability::isMonitoring() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable() && !stopping_;
}

void Reachability::monitor() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        probe();
        lock.lock();
        wake_.wait_for(lock, pollInterval_, [this] { return stopping_; });
    }
}

ReachabilityStatus Reachability::currentStatus() const {
    Duration timeout;
    {
        std::lock_guard lock(mutex_);
        timeout = connectTimeout_;
    }
    if (host_.empty() || port_ <= 0 || port_ > 65535) {
        return ReachabilityStatus::NotReachable;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0) {
        return ReachabilityStatus::NotReachable;
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        if (connects(*address, timeout)) {
            return ReachabilityStatus::ReachableViaWiFi;
        }
    }
    return ReachabilityStatus::NotReachable;
}

ReachabilityStatus Reachability::probe() {
    auto found = currentStatus();
    report(found);
    return found;
}

void Reachability::report(ReachabilityStatus status) {
    {
        std::lock_guard lock(mutex_);
        status_ = status;
        if (reported_ == status) {
            return;
        }
        reported_ = status;
        // Queued while the lock is held, so that reports reach the main thread in the order
        // in which they were decided.
        WeakRef<Object> weakSelf = weak_from_this();
        DispatchQueue::main().async([weakSelf, status] {
            auto self = std::static_pointer_cast<Reachability>(weakSelf.lock());
            if (!self) {
                return;
            }
            StatusBlock block;
            {
                std::lock_guard lock(self->mutex_);
                block = self->block_;
            }
            if (block) {
                block(status);
            }
        });
    }
}

}  // namespace kit
