#include "testserver/ServingThread.h"

#include <httplib.h>
#include <sys/socket.h>

#include "testserver/TestServerError.h"

namespace testserver {

kit::Ref<kit::Error> ServingThread::start(httplib::Server& server, int port, const std::string& what) {
    if (server_) return testServerError(what + " is already running");
    // Idle kept-alive connections end soon, so that stop() does not wait for them for long.
    server.set_keep_alive_timeout(1);
    // httplib listens with a backlog of five: the connections a client opens at once on a busy
    // machine, before the loop accepts them, overflow it, and those connections then hang in
    // their handshake until they fail. The socket is told to keep as many as the system allows.
    int listening = -1;
    server.set_socket_options([&listening](int socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        return testServerError("Cannot listen on 127.0.0.1 port " + std::to_string(port));
    }
    if (listening < 0 || ::listen(listening, SOMAXCONN) != 0) {
        return testServerError("Cannot take connections on 127.0.0.1 port " + std::to_string(bound));
    }
    loopEnded_ = false;
    thread_ = std::thread([this, &server] {
        server.listen_after_bind();
        loopEnded_ = true;
    });
    // The socket already accepts connections; wait until the server loop runs, so that stop()
    // always finds it running.
    while (!server.is_running() && !loopEnded_) std::this_thread::yield();
    if (!server.is_running()) {
        thread_.join();
        return testServerError(what + " did not start");
    }
    server_ = &server;
    port_ = bound;
    return nullptr;
}

void ServingThread::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_ = nullptr;
}

}  // namespace testserver
