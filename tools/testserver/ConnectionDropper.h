#pragma once

#include <optional>

namespace httplib {
struct Request;
}

namespace testserver {

// Cuts the connection that carries the request, as a network failure would: the socket is set
// to reset on close and shut down in both directions, so the client sees the connection end
// without an answer. The socket itself is left to the HTTP server to close. The connection is
// found among the process's sockets by its two ends (the server's port and the client's port).
// Answers false when no such socket was found.
bool dropConnection(const httplib::Request& request, int serverPort);

// What tells the connection that carries the request apart from every other connection the
// process has had: its socket's inode, found the same way. None when no such socket was found.
std::optional<unsigned long> connectionIdentity(const httplib::Request& request, int serverPort);

}  // namespace testserver
