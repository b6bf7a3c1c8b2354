#pragma once

#include "testserver/ApiExchange.h"
#include "testserver/ServerState.h"

namespace testserver {

// Sending a file request, which asks one recipient to upload files to the user.
class FileRequestEndpoints {
public:
    explicit FileRequestEndpoints(ServerState& state) : state_(state) {}

    void send(ApiExchange& exchange);

private:
    ServerState& state_;
};

}  // namespace testserver
