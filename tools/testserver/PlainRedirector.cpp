/*
 * Answers each request with a redirect and logs it for tests. start() builds the httplib server,
 * registers one handler for six methods and hands the server to serving_. The handler runs on
 * server threads, so mutex_ guards the log it shares with received().
 */
#include "testserver/PlainRedirector.h"

#include <httplib.h>

#include "testserver/TestServerError.h"

namespace testserver {

PlainRedirector::PlainRedirector(int status, std::string origin) : status_(status), origin_(std::move(origin)) {}

PlainRedirector::~PlainRedirector() { stop(); }

kit::Ref<kit::Error> PlainRedirector::start(int port) {
    if (server_) return testServerError("The redirector is already running");
    server_ = std::make_unique<httplib::Server>();
    const auto redirect = [this](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(mutex_);
            received_.push_back({request.method, request.target, request.has_header("Authorization"),
                                 request.body.size()});
        }
        response.status = status_;
        response.set_header("Location", origin_ + request.target);
        response.set_content("Moved to " + origin_ + request.target, "text/plain");
    };
    server_->Get(".*", redirect);
    server_->Post(".*", redirect);
    server_->Put(".*", redirect);
    server_->Patch(".*", redirect);
    server_->Delete(".*", redirect);
    server_->Options(".*", redirect);
    if (auto error = serving_.start(*server_, port, "The redirector")) {
        server_.reset();
        return error;
    }
    return nullptr;
}

void PlainRedirector::stop() {
    // serving_ holds a bare pointer to the server, so its thread must end before the server is
    // freed.
    serving_.stop();
    server_.reset();
}

std::vector<PlainRedirector::Received> PlainRedirector::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

}  // namespace testserver
