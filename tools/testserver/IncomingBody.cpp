/*
 * Gives a body one reading, whichever source holds it; readAll and drain both go through stream,
 * which marks the body consumed.
 */
#include "testserver/IncomingBody.h"

#include <httplib.h>

namespace testserver {

IncomingBody::IncomingBody(const httplib::Request& request, const httplib::ContentReader* reader)
    : request_(request), reader_(reader) {}

std::optional<std::string> IncomingBody::readAll(size_t limit) {
    std::string body;
    bool tooLong = false;
    const bool complete = stream([&](const char* data, size_t size) {
        // With a limit of 10, pieces of 6 and 5 bytes drop everything; tooLong then keeps a later
        // short piece from being taken as the body.
        if (!tooLong && body.size() + size <= limit) {
            body.append(data, size);
        } else {
            tooLong = true;
            body.clear();
        }
        return true;
    });
    if (!complete || tooLong) return std::nullopt;
    return body;
}

bool IncomingBody::stream(const Receiver& receiver) {
    if (consumed_) return false;
    // Set before reading, so a failed or stopped read cannot be repeated.
    consumed_ = true;
    if (!reader_) return request_.body.empty() || receiver(request_.body.data(), request_.body.size());
    return (*reader_)([&](const char* data, size_t size) { return receiver(data, size); });
}

void IncomingBody::drain() {
    if (!consumed_) stream([](const char*, size_t) { return true; });
}

}  // namespace testserver
