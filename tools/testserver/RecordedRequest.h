#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testserver/Endpoint.h"

namespace testserver {

// One request as the server received it, for assertions. API keys never appear: the
// authorization header and every "api_key" value are redacted, and the key that each channel
// carried is named by its label ("key-3", "invalid" for an unknown key, empty when absent).
struct RecordedRequest {
    Endpoint endpoint = Endpoint::Unknown;
    std::string method;
    std::string path;
    std::string query;  // as sent, "api_key" redacted
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // request bodies other than uploaded files, "api_key" fields redacted
    std::string headerKeyLabel;
    std::string queryKeyLabel;
    std::string formKeyLabel;
    std::string user;  // e-mail of the authenticated user, empty when none
    int status = 0;    // the answer's status; 0 when the connection was dropped

    // The first header of that name (any letter case), empty when absent.
    std::string header(const std::string& name) const;
    bool hasQueryParameter(const std::string& name) const;
    // The decoded value of a query parameter, empty when absent.
    std::string queryParameter(const std::string& name) const;
};

}  // namespace testserver
