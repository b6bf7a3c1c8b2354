#pragma once

// A TCP socket listening on 127.0.0.1 at a port of the system's choice, for tests that need
// a host that accepts connections; close() leaves the port refusing them.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    bool isListening() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    void close();

private:
    int fd_ = -1;
    int port_ = 0;
};
