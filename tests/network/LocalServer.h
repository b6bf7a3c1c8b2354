#pragma once

// cpp-httplib's package flags switch on its HTTPS support.
#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A small HTTP or HTTPS server on 127.0.0.1 and a free port, serving the routes a test sets
// before start(). Handlers that must hang wait in holdUntilReleased(); the server releases
// them before it stops.
class LocalServer {
public:
    LocalServer();
    LocalServer(const std::string& certificatePath, const std::string& keyPath);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& routes() { return *server_; }
    // False when no port could be bound.
    bool start();

    int port() const { return port_; }
    // "http://127.0.0.1:port/path", or with another host name that also reaches loopback.
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;

    void holdUntilReleased();
    void release();

private:
    std::unique_ptr<httplib::Server> server_;
    bool secure_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

// A port on 127.0.0.1 where nothing listens.
int unusedLoopbackPort();
