#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "testserver/ServingThread.h"

namespace testserver {

// A plain HTTP server on 127.0.0.1 that answers every request, whatever its method, with a
// redirect to the same path and query on another origin, as servers that move every plain
// request to HTTPS do. It keeps what it received, so that tests can tell whether a body or a
// key ever went out in the clear.
class PlainRedirector {
public:
    struct Received {
        std::string method;
        std::string target;  // path and query as sent
        bool authorization = false;
        size_t bodyBytes = 0;
    };

    // `status`: 301, 302, 307 or 308. `origin`: where requests are sent, "https://host[:port]".
    PlainRedirector(int status, std::string origin);
    ~PlainRedirector();
    PlainRedirector(const PlainRedirector&) = delete;
    PlainRedirector& operator=(const PlainRedirector&) = delete;

    // Listens on a port the system chooses (or the one given) and serves on a thread of its own.
    kit::Ref<kit::Error> start(int port = 0);
    void stop();
    int port() const { return serving_.port(); }

    std::vector<Received> received() const;

private:
    const int status_;
    const std::string origin_;
    std::unique_ptr<httplib::Server> server_;
    ServingThread serving_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

}  // namespace testserver
