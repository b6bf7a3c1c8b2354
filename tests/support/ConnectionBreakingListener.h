#pragma once

#include "LoopbackListener.h"

#include <atomic>
#include <thread>

// A TCP socket on 127.0.0.1 at a port of the system's choice that accepts every connection,
// reads what the client sends first (a TLS client hello, a request line) and then closes
// it: a TLS handshake the other end breaks off. Counts the connections it took.
class ConnectionBreakingListener {
public:
    ConnectionBreakingListener();
    ~ConnectionBreakingListener();
    ConnectionBreakingListener(const ConnectionBreakingListener&) = delete;
    ConnectionBreakingListener& operator=(const ConnectionBreakingListener&) = delete;

    int port() const { return socket_.port(); }
    bool isListening() const { return socket_.isListening(); }
    int acceptedConnections() const { return accepted_.load(); }
    // Once the listener has taken this many connections in all, the port refuses the next.
    void refuseAfter(int connections) { refuseAfter_ = connections; }

private:
    void acceptLoop();

    LoopbackListener socket_;
    std::atomic<int> accepted_{0};
    std::atomic<int> refuseAfter_{-1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
