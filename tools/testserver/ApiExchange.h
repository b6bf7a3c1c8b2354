#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testserver/IncomingBody.h"
#include "testserver/RecordedRequest.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace testserver {

// One request on its way through a handler: what came in, the answer being built, and who sent
// it. The body has already been read into `bodyText` unless the handler streams it.
struct ApiExchange {
    ApiExchange(const httplib::Request& request, httplib::Response& response, IncomingBody& body,
                RecordedRequest& record)
        : request(request), response(response), body(body), record(record) {}

    const httplib::Request& request;
    httplib::Response& response;
    IncomingBody& body;
    RecordedRequest& record;
    std::string bodyText;
    std::string user;  // e-mail of the key's owner; empty on endpoints that need no key
    std::string key;   // the API key that authenticated the request
    std::vector<std::string> arguments;  // ids taken from the path
    bool dropped = false;                // the handler cut the connection: nothing is answered

    // A query (or form) parameter, none when absent.
    std::optional<std::string> parameter(const std::string& name) const;
    // The body as JSON; answers 415 when it is not sent as JSON, 400 when it does not parse,
    // and none in both cases.
    std::optional<nlohmann::json> jsonBody();
};

}  // namespace testserver
