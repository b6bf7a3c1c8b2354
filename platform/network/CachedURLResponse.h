#pragma once

#include <string>

#include "foundation/Object.h"
#include "network/HTTPURLResponse.h"

namespace kit {

// An answer as a URL cache keeps it: its head and its raw body.
class CachedURLResponse : public Object {
public:
    CachedURLResponse(Ref<HTTPURLResponse> response, std::string data)
        : response_(std::move(response)), data_(std::move(data)) {}

    const Ref<HTTPURLResponse>& response() const { return response_; }
    const std::string& data() const { return data_; }

private:
    const Ref<HTTPURLResponse> response_;
    const std::string data_;
};

}  // namespace kit
