#pragma once

#include <atomic>
#include <string>
#include <thread>

// A server on 127.0.0.1 that breaks every connection once it has read the start of the
// request: it resets it (as a crashed or overloaded server's system does), optionally after
// the first bytes of an answer, or closes it without a word.
class AbruptServer {
public:
    enum class Ending { ResetAtOnce, ResetMidAnswer, CloseWithoutAnswer };

    explicit AbruptServer(Ending ending);
    ~AbruptServer();
    AbruptServer(const AbruptServer&) = delete;
    AbruptServer& operator=(const AbruptServer&) = delete;

    // False when no port could be bound.
    bool started() const { return listener_ >= 0; }
    std::string url(const std::string& path) const;

private:
    void serve();

    Ending ending_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
