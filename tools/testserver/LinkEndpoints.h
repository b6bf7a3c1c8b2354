#pragma once

#include <functional>
#include <optional>
#include <string>

#include "testserver/ApiExchange.h"
#include "testserver/JsonFields.h"
#include "testserver/ServerState.h"

namespace testserver {

// File links: list, create, the three updates and delete. Every one needs file links enabled
// for the account; each update needs the right to change its own field.
class LinkEndpoints {
public:
    explicit LinkEndpoints(ServerState& state) : state_(state) {}

    void list(ApiExchange& exchange);
    void create(ApiExchange& exchange);
    void remove(ApiExchange& exchange);
    void updateAuthentication(ApiExchange& exchange);
    void updateDownloadConfirmation(ApiExchange& exchange);
    void updateExpiresAt(ApiExchange& exchange);

private:
    bool linksEnabled(ApiExchange& exchange, const nlohmann::json& info);
    // Checks the right, reads the one field of the body with `read` and stores it.
    void update(ApiExchange& exchange, const char* right, const std::string& what, const char* field,
                const std::function<std::optional<nlohmann::json>(JsonFields&)>& read);

    ServerState& state_;
};

}  // namespace testserver
