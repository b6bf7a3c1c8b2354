#pragma once

#include <map>
#include <mutex>

namespace httplib {
struct Request;
}

namespace testserver {

// How many requests one connection may carry before the server closes it, as servers close
// kept-alive connections after some requests. The close is not announced: the answer that
// uses up the budget keeps the connection open, and the next request sent on it finds it
// reset without an answer, as a request does that goes out just as the server closes.
// Thread-safe.
class ConnectionBudget {
public:
    // 0: connections are never closed for their number of requests.
    void setRequestsPerConnection(int requests);
    // Counts the request against its connection; false when the connection has served its
    // budget already, and the request is to be dropped with the connection.
    bool admits(const httplib::Request& request, int serverPort);

private:
    std::mutex mutex_;
    int requestsPerConnection_ = 0;
    std::map<unsigned long, int> served_;  // by connection
};

}  // namespace testserver
