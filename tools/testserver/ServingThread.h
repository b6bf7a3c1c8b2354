#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "foundation/Error.h"

namespace httplib {
class Server;
}

namespace testserver {

// Runs an httplib server on 127.0.0.1 on a thread of its own, from the moment it listens
// until it is stopped.
class ServingThread {
public:
    ServingThread() = default;
    ~ServingThread() { stop(); }
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;

    // Binds the server to the port (a free one the system chooses for 0) and serves; answers
    // with an error that names `what` when it cannot listen or its loop does not start.
    kit::Ref<kit::Error> start(httplib::Server& server, int port, const std::string& what);
    // Ends the loop and waits for the thread; nothing when it is not serving.
    void stop();
    int port() const { return port_; }

private:
    httplib::Server* server_ = nullptr;
    std::thread thread_;
    std::atomic<bool> loopEnded_{false};
    int port_ = 0;
};

}  // namespace testserver
