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
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        server_.reset();
        return testServerError("Cannot listen on 127.0.0.1 port " + std::to_string(port));
    }
    // Idle kept-alive connections end soon, so that stop() does not wait for them for long.
    server_->set_keep_alive_timeout(1);
    loopEnded_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        loopEnded_ = true;
    });
    while (!server_->is_running() && !loopEnded_) std::this_thread::yield();
    if (!server_->is_running()) {
        thread_.join();
        server_.reset();
        return testServerError("The redirector did not start");
    }
    return nullptr;
}

void PlainRedirector::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::vector<PlainRedirector::Received> PlainRedirector::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

}  // namespace testserver
