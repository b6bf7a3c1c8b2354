#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace httplib {
struct Request;
class ContentReader;
}  // namespace httplib

namespace testserver {

// The body of one request, read once in the way its handler needs: whole into memory, streamed
// piece by piece, or drained unread. Every request's body is consumed to its end (unless the
// connection is cut), so that the next request on a kept-alive connection starts cleanly.
class IncomingBody {
public:
    using Receiver = std::function<bool(const char* data, size_t size)>;

    // `reader` is null when the HTTP server has already read the body into the request.
    IncomingBody(const httplib::Request& request, const httplib::ContentReader* reader);

    // The whole body; none when it is longer than `limit` (it is still read to its end) or the
    // connection failed.
    std::optional<std::string> readAll(size_t limit);
    // Passes the body on in pieces; the receiver answers false to stop early. True when the
    // whole body arrived and was taken.
    bool stream(const Receiver& receiver);
    // Reads and throws away whatever has not been read.
    void drain();
    bool consumed() const { return consumed_; }

private:
    const httplib::Request& request_;
    const httplib::ContentReader* reader_;
    bool consumed_ = false;
};

}  // namespace testserver
