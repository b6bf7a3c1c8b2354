#pragma once

#include "testserver/ApiExchange.h"
#include "testserver/ServerState.h"

namespace testserver {

// The server's features, the password sign-in, the account's client info and the SAML
// sign-out.
class AccountEndpoints {
public:
    explicit AccountEndpoints(ServerState& state) : state_(state) {}

    void features(ApiExchange& exchange);
    void login(ApiExchange& exchange);
    void account(ApiExchange& exchange);
    void logout(ApiExchange& exchange);

private:
    ServerState& state_;
};

}  // namespace testserver
