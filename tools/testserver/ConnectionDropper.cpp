/*
 * Finds the server-side socket that carries a request, then either cuts it or identifies it by
 * inode. The search walks the process's open descriptors in /proc/self/fd, so it needs Linux, and
 * compares the two ports of each socket with the server's port and the request's remote port. Both
 * public functions repeat the search on every call.
 */
#include "testserver/ConnectionDropper.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testserver {

namespace {

// No real port is -1, so sockets of other families, such as Unix ones, do not match.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

bool endsMatch(int fd, int localPort, int peerPort) {
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    // Descriptors that are not sockets fail here; a listening socket has no peer and fails the
    // next call.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) return false;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) return false;
    return portOf(local) == localPort && portOf(peer) == peerPort;
}

// The descriptor of the server's socket for the request's connection.
std::optional<int> socketOf(const httplib::Request& request, int serverPort) {
    std::error_code error;
    // If the directory cannot be opened, the error code form yields an empty range and the search
    // finds nothing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        char* end = nullptr;
        const std::string name = entry.path().filename().string();
        const long fd = std::strtol(name.c_str(), &end, 10);
        if (end == name.c_str() || *end != '\0') continue;
        if (endsMatch(static_cast<int>(fd), serverPort, request.remote_port)) return static_cast<int>(fd);
    }
    return std::nullopt;
}

}  // namespace

bool dropConnection(const httplib::Request& request, int serverPort) {
    const auto fd = socketOf(request, serverPort);
    if (!fd) return false;
    // Lingering for zero seconds makes the later close send a reset instead of an orderly end.
    const linger resetOnClose{1, 0};
    setsockopt(*fd, SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof resetOnClose);
    // shutdown does not release the descriptor, so its number cannot pass to another connection
    // while the server still uses it.
    shutdown(*fd, SHUT_RDWR);
    return true;
}

std::optional<unsigned long> connectionIdentity(const httplib::Request& request, int serverPort) {
    const auto fd = socketOf(request, serverPort);
    struct stat status {};
    if (!fd || fstat(*fd, &status) != 0) return std::nullopt;
    return static_cast<unsigned long>(status.st_ino);
}

}  // namespace testserver
