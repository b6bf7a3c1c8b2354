#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testserver/AccountEndpoints.h"
#include "testserver/FileRequestEndpoints.h"
#include "testserver/LinkEndpoints.h"
#include "testserver/MessageEndpoints.h"
#include "testserver/ScriptedSignInPages.h"
#include "testserver/ServerState.h"
#include "testserver/UploadEndpoints.h"
#include "testserver/WebSignInPages.h"

namespace httplib {
class Server;
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace testserver {

// Takes every request the HTTP server receives: finds its endpoint, reads its body, applies the
// armed faults, checks the API key, runs the handler and records what happened. Errors are
// answered as JSON {"error": text}; nothing a client sends can stop the server.
class ApiRouter {
public:
    // Request bodies other than uploads are read into memory up to this size.
    static constexpr size_t kBodyLimit = 16 * 1024 * 1024;

    explicit ApiRouter(ServerState& state);
    void install(httplib::Server& server);

private:
    struct Route {
        Endpoint endpoint = Endpoint::Unknown;
        bool needsKey = true;
        bool streamsBody = false;
        std::vector<std::string> arguments;
        std::function<void(ApiExchange&)> run;
    };

    Route route(const std::string& method, const std::string& path);
    void handle(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader* reader);
    // Reads the key from the authorization header, the query and a form body, labels each in the
    // record and, when `required`, answers 401 unless they all name one user.
    bool authenticate(ApiExchange& exchange, bool required);

    ServerState& state_;
    AccountEndpoints accounts_;
    UploadEndpoints uploads_;
    LinkEndpoints links_;
    MessageEndpoints messages_;
    FileRequestEndpoints fileRequests_;
    WebSignInPages pages_;
    ScriptedSignInPages scriptedPages_;
};

}  // namespace testserver
