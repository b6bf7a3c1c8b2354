#include "AbruptServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

AbruptServer::AbruptServer(Ending ending) : ending_(ending) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

AbruptServer::~AbruptServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

std::string AbruptServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void AbruptServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // The request line and headers, and for an upload some of its body.
        char buffer[16 * 1024];
        pollfd reading{connection, POLLIN, 0};
        if (::poll(&reading, 1, 10000) > 0) (void)::recv(connection, buffer, sizeof(buffer), 0);
        if (ending_ == Ending::ResetMidAnswer) {
            const char start[] = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"start\":";
            (void)::send(connection, start, sizeof(start) - 1, MSG_NOSIGNAL);
        }
        if (ending_ != Ending::CloseWithoutAnswer) {
            // Closing with a zero linger time sends a reset instead of an orderly end.
            const linger reset{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        }
        ::close(connection);
    }
}
