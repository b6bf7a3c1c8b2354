#pragma once

#include "testserver/ApiExchange.h"
#include "testserver/ServerState.h"

namespace testserver {

// Sending a message and the inbox and sent lists. All need messages enabled for the account;
// a message that sets an option the account may not change is refused with 403.
class MessageEndpoints {
public:
    explicit MessageEndpoints(ServerState& state) : state_(state) {}

    void send(ApiExchange& exchange);
    void inbox(ApiExchange& exchange);
    void sent(ApiExchange& exchange);

private:
    bool messagesEnabled(ApiExchange& exchange, const nlohmann::json& info);

    ServerState& state_;
};

}  // namespace testserver
