/*
 * Runs an httplib server on a thread of its own. start() binds before it launches the thread, so
 * the port is known when it returns, and handlers that hang wait on a flag set by release().
 */
#include "LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

LocalServer::LocalServer() : server_(std::make_unique<httplib::Server>()), secure_(false) {}

LocalServer::LocalServer(const std::string& certificatePath, const std::string& keyPath)
    : server_(std::make_unique<httplib::SSLServer>(certificatePath.c_str(), keyPath.c_str())), secure_(true) {}

// Held handlers are released first, since one still waiting would keep the listening thread from
// ending and join() from returning.
LocalServer::~LocalServer() {
    release();
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool LocalServer::start() {
    // One exchange per connection, so that stopping never waits for an idle keep-alive.
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that is listening already.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string LocalServer::url(const std::string& path, const std::string& host) const {
    return std::string(secure_ ? "https" : "http") + "://" + host + ":" + std::to_string(port_) + path;
}

// Returns at once after a release, because the flag is never cleared.
void LocalServer::holdUntilReleased() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return isReleased_; });
}

void LocalServer::release() {
    {
        std::lock_guard lock(mutex_);
        isReleased_ = true;
    }
    released_.notify_all();
}

// Binding to port 0 lets the system pick a free port, getsockname() reads it back, and closing the
// socket leaves it without a listener.
int unusedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}
