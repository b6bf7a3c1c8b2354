/*
 * Receives requests through catch-all patterns, finds the handler for each by method and path, and
 * runs it between common steps. The order of those steps matters: the connection budget comes
 * first, then the body, then an armed failure, then the key check, because a form body may itself
 * carry the key. One record travels along by reference, collecting key labels, body, user and
 * status, and is handed to the recorder at the end, also when the connection is dropped early.
 */
#include "testserver/ApiRouter.h"

#include <httplib.h>

#include <exception>

#include "testserver/Answers.h"
#include "testserver/Base64.h"
#include "testserver/ConnectionDropper.h"
#include "testserver/TextUtilities.h"

namespace testserver {

namespace {

// Limits only the copy kept in the record; the handler still gets the full text, up to kBodyLimit.
constexpr size_t kRecordedBodyLimit = 1024 * 1024;

// Empty segments are kept: "link/" gives "link" and "", and an empty path gives one empty segment.
// A trailing slash therefore makes a different route.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 0;
    while (true) {
        const auto end = path.find('/', start);
        segments.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return segments;
        start = end + 1;
    }
}

// Returns the text after the first '?' still percent-encoded, as fieldOf expects it.
std::string queryOf(const httplib::Request& request) {
    const auto mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

bool isForm(const httplib::Request& request) {
    return request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

// Decodes the text and looks up one field; of a repeated name only one value is seen. The parser
// comes from httplib's internal detail namespace, so check this call when the library is updated.
std::optional<std::string> fieldOf(const std::string& encoded, const std::string& name) {
    httplib::Params fields;
    httplib::detail::parse_query_text(encoded, fields);
    const auto it = fields.find(name);
    if (it == fields.end()) return std::nullopt;
    return it->second;
}

// The API key of a Basic authorization "key:x"; none for any other form.
std::optional<std::string> basicKey(const std::string& header) {
    // The six characters include the blank after the scheme, and folding accepts "BASIC " as well.
    if (header.size() < 6 || foldCase(header.substr(0, 6)) != "basic ") return std::nullopt;
    const auto decoded = base64Decode(header.substr(6));
    if (!decoded) return std::nullopt;
    const auto colon = decoded->find(':');
    // The text is split at the first colon, the key must not be empty and the rest must be exactly
    // "x". So "abc:x" gives "abc", while ":x", "abc:" and "a:b:x" give none.
    if (colon == std::string::npos || colon == 0 || decoded->substr(colon + 1) != "x") return std::nullopt;
    return decoded->substr(0, colon);
}

RecordedRequest recordOf(const httplib::Request& request) {
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    record.query = redactApiKey(queryOf(request));
    for (const auto& [name, value] : request.headers) {
        // HTTP header names ignore letter case, so the comparison is folded while the record keeps
        // the sender's spelling.
        if (foldCase(name) == "authorization") {
            const auto blank = value.find(' ');
            record.headers.emplace_back(name, (blank == std::string::npos ? value : value.substr(0, blank)) +
                                                  " REDACTED");
        } else {
            record.headers.emplace_back(name, value);
        }
    }
    return record;
}

}  // namespace

// scriptedPages_ is built from pages_, so pages_ has to stay declared before it in the class:
// members are initialized in the order of their declaration.
ApiRouter::ApiRouter(ServerState& state)
    : state_(state),
      accounts_(state),
      uploads_(state),
      links_(state),
      messages_(state),
      fileRequests_(state),
      pages_(state),
      scriptedPages_(state, pages_) {}

// The handlers capture this router, which must therefore outlive the server's use of them. A null
// reader tells handle that the HTTP server has dealt with any body itself.
void ApiRouter::install(httplib::Server& server) {
    const auto plain = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, nullptr);
    };
    const auto streamed = [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) { handle(request, response, &reader); };
    // Bodies are read by the handlers (uploads go to disk as they arrive); the HTTP server reads
    // them itself only for requests that it does not expect to carry one.
    server.Get(".*", plain);
    server.Post(".*", streamed);
    server.Post(".*", plain);
    server.Put(".*", streamed);
    server.Put(".*", plain);
    server.Patch(".*", streamed);
    server.Patch(".*", plain);
    server.Delete(".*", streamed);
    server.Delete(".*", plain);
    server.Options(".*", plain);
    // Requests the HTTP server refuses before any handler runs still get an error in JSON.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            // httplib also calls this handler for error statuses set by the router's own handlers.
            // Those answers already have a content type and must keep their own message.
            if (response.has_header("Content-Type")) return httplib::Server::HandlerResponse::Unhandled;
            answerError(response, response.status, "The request was refused (" + std::to_string(response.status) + ")");
            return httplib::Server::HandlerResponse::Handled;
        }));
    // handle already answers for a std::exception thrown while it processes a request; this
    // catches what escapes it.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        answerError(response, 500, "The server failed to handle the request");
    });
}

// Tries the routes from top to bottom and returns the first match, or a default Route whose empty
// run makes handle answer 404. With the base "/api", "/api/link/7" becomes "link/7", is split into
// "link" and "7", and passes "7" on as the argument.
ApiRouter::Route ApiRouter::route(const std::string& method, const std::string& rawPath) {
    // Repeated slashes count as one, as front-end web servers treat them; the record keeps the
    // path as it was sent.
    std::string path;
    for (char c : rawPath) {
        // A slash is dropped when the text so far ends in one, so "//api///link" becomes
        // "/api/link". This happens before the base is compared, so repeated slashes inside the
        // base are tolerated too.
        if (c != '/' || path.empty() || path.back() != '/') path += c;
    }
    const auto& base = state_.apiPath;
    if (path.compare(0, base.size(), base) != 0) return {};
    const std::string rest = path.substr(base.size());
    // The base must end at a segment border: with "/api", the path "/apikeys" leaves "keys" and is
    // refused. For the same reason apiPath must not end in a slash, or "/api/link" would leave
    // "link" and fail here.
    if (!rest.empty() && rest[0] != '/') return {};
    const std::string relative = rest.empty() ? std::string() : rest.substr(1);
    const auto segments = split(relative);
    // Compares the segments one by one with the pattern. "*" stands for one segment of any text
    // but not an empty one, so "link/" does not match "link", "*".
    const auto is = [&](std::initializer_list<const char*> expected) {
        if (segments.size() != expected.size()) return false;
        size_t i = 0;
        for (const char* segment : expected) {
            if (*segment != '*' ? segments[i] != segment : segments[i].empty()) return false;
            ++i;
        }
        return true;
    };
    // The lambda keeps a reference to an endpoint object, which stays valid after route returns
    // because callers pass members of the router.
    const auto call = [](auto& endpoints, auto member) {
        return [&endpoints, member](ApiExchange& exchange) { (endpoints.*member)(exchange); };
    };
    const bool get = method == "GET", post = method == "POST", put = method == "PUT", remove = method == "DELETE";

    // The values in each Route are, in order: endpoint, whether a key is needed, whether the
    // handler reads the body itself, path arguments and handler. The base path with or without a
    // final slash ends up here.
    if (get && relative.empty()) return {Endpoint::Features, false, false, {}, call(accounts_, &AccountEndpoints::features)};
    if (post && is({"login"})) return {Endpoint::Login, false, false, {}, call(accounts_, &AccountEndpoints::login)};
    if (get && is({"account"})) return {Endpoint::Account, true, false, {}, call(accounts_, &AccountEndpoints::account)};
    // Paths held in constants are compared whole and not by segment, so they may contain slashes
    // but must not start with one.
    if (remove && relative == FeatureSettings::kSamlLogoutPath) {
        return {Endpoint::Logout, true, false, {}, call(accounts_, &AccountEndpoints::logout)};
    }
    if (relative == FeatureSettings::kWebLoginPath && (get || post)) {
        return {Endpoint::WebSignIn, false, false, {},
                get ? call(pages_, &WebSignInPages::passwordForm) : call(pages_, &WebSignInPages::passwordSubmit)};
    }
    if (relative == FeatureSettings::kSamlLoginPath && (get || post)) {
        return {Endpoint::WebSignIn, false, false, {},
                get ? call(pages_, &WebSignInPages::samlForm) : call(pages_, &WebSignInPages::samlSubmit)};
    }
    if (relative == FeatureSettings::kSamlResponsePath && post) {
        return {Endpoint::WebSignIn, false, false, {}, call(pages_, &WebSignInPages::samlResponse)};
    }
    if (get && relative == ScriptedSignInPages::kPasswordPath) {
        return {Endpoint::WebSignIn, false, false, {}, call(scriptedPages_, &ScriptedSignInPages::passwordForm)};
    }
    if (get && relative == ScriptedSignInPages::kSamlPath) {
        return {Endpoint::WebSignIn, false, false, {}, call(scriptedPages_, &ScriptedSignInPages::samlStart)};
    }
    if (relative == ScriptedSignInPages::kProviderPath && (get || post)) {
        return {Endpoint::WebSignIn, false, false, {},
                get ? call(scriptedPages_, &ScriptedSignInPages::providerForm)
                    : call(scriptedPages_, &ScriptedSignInPages::providerSubmit)};
    }

    if (get && is({"attachments"})) {
        return {Endpoint::AttachmentList, true, false, {}, call(uploads_, &UploadEndpoints::attachmentList)};
    }
    if (get && is({"attachments", "upload"})) {
        return {Endpoint::ChunkCheck, true, false, {}, call(uploads_, &UploadEndpoints::chunkCheck)};
    }
    if (get && is({"attachments", "available_chunks"})) {
        return {Endpoint::AvailableChunks, true, false, {}, call(uploads_, &UploadEndpoints::availableChunks)};
    }
    if (remove && is({"attachments", "*"})) {
        return {Endpoint::AttachmentDelete, true, false, {segments[1]},
                call(uploads_, &UploadEndpoints::attachmentDelete)};
    }
    // The size test inside is() comes first, which makes segments[0] valid to read. This is the
    // one route that streams its body, so the handler gets an empty bodyText and reads from
    // exchange.body.
    if (post && is({"*", "attachments", "upload"}) && (segments[0] == "message" || segments[0] == "link")) {
        // Copied into the handler, because segments is gone once route has returned.
        const std::string category = segments[0];
        return {Endpoint::Upload, true, true, {},
                [this, category](ApiExchange& exchange) { uploads_.upload(exchange, category); }};
    }

    if (get && is({"link"})) return {Endpoint::LinkList, true, false, {}, call(links_, &LinkEndpoints::list)};
    if (post && is({"link"})) return {Endpoint::LinkCreate, true, false, {}, call(links_, &LinkEndpoints::create)};
    if (remove && is({"link", "*"})) {
        return {Endpoint::LinkDelete, true, false, {segments[1]}, call(links_, &LinkEndpoints::remove)};
    }
    if (put && is({"link", "*", "update_authentication"})) {
        return {Endpoint::LinkUpdateAuthentication, true, false, {segments[1]},
                call(links_, &LinkEndpoints::updateAuthentication)};
    }
    if (put && is({"link", "*", "update_download_confirmation"})) {
        return {Endpoint::LinkUpdateDownloadConfirmation, true, false, {segments[1]},
                call(links_, &LinkEndpoints::updateDownloadConfirmation)};
    }
    if (put && is({"link", "*", "update_expires_at"})) {
        return {Endpoint::LinkUpdateExpiresAt, true, false, {segments[1]},
                call(links_, &LinkEndpoints::updateExpiresAt)};
    }

    if (post && is({"message"})) return {Endpoint::MessageSend, true, false, {}, call(messages_, &MessageEndpoints::send)};
    if (get && is({"messages", "inbox"})) return {Endpoint::Inbox, true, false, {}, call(messages_, &MessageEndpoints::inbox)};
    if (get && is({"messages", "sent"})) return {Endpoint::Sent, true, false, {}, call(messages_, &MessageEndpoints::sent)};
    if (post && is({"requests"})) {
        return {Endpoint::FileRequest, true, false, {}, call(fileRequests_, &FileRequestEndpoints::send)};
    }
    return {};
}

// Collects the keys in the order header, query, form and labels each in the record even when none
// is required, so the record also shows keys sent to open endpoints. On failure the answer has
// already been written and the caller must not run the handler.
bool ApiRouter::authenticate(ApiExchange& exchange, bool required) {
    auto& record = exchange.record;
    std::vector<std::string> keys;
    bool malformed = false;
    const auto header = exchange.request.get_header_value("Authorization");
    if (!header.empty()) {
        const auto key = basicKey(header);
        record.headerKeyLabel = key ? state_.accounts.labelOfKey(*key) : "invalid";
        if (key) {
            keys.push_back(*key);
        } else {
            // Remembered separately, so a bad header is refused even when the query carries a
            // valid key.
            malformed = true;
        }
    }
    if (const auto key = fieldOf(queryOf(exchange.request), "api_key")) {
        record.queryKeyLabel = state_.accounts.labelOfKey(*key);
        keys.push_back(*key);
    }
    if (isForm(exchange.request)) {
        if (const auto key = fieldOf(exchange.bodyText, "api_key")) {
            record.formKeyLabel = state_.accounts.labelOfKey(*key);
            keys.push_back(*key);
        }
    }
    // Endpoints without a key stop here, with exchange.user and exchange.key still empty.
    if (!required) return true;

    if (malformed) {
        answerError(exchange.response, 401, "The authorization must be Basic with the API key and the password x");
        return false;
    }
    if (keys.empty()) {
        answerError(exchange.response, 401, "The API key is missing");
        return false;
    }
    std::optional<std::string> owner;
    for (const auto& key : keys) {
        const auto keyOwner = state_.accounts.ownerOfKey(key);
        // Each key must be valid, and all must lead to the same user. Two different keys of one
        // user pass; a header key of one user with a query key of another gets 401.
        if (!keyOwner || (owner && foldCase(*owner) != foldCase(*keyOwner))) {
            answerError(exchange.response, 401, "Invalid API key");
            return false;
        }
        owner = keyOwner;
    }
    // The list was not empty and the loop did not return, so owner is set. The first key found
    // becomes the request's key, and that is the one a sign-out revokes.
    exchange.user = *owner;
    exchange.key = keys.front();
    return true;
}

// The exchange refers to the body and record that live in this call, so a handler must not keep it
// after returning.
void ApiRouter::handle(const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader* reader) {
    RecordedRequest record = recordOf(request);
    Route matched = route(request.method, request.path);
    record.endpoint = matched.endpoint;
    IncomingBody body(request, reader);
    ApiExchange exchange(request, response, body, record);
    exchange.arguments = matched.arguments;

    // Checked before the body is read and before a failure is taken, so a dropped request does not
    // use up an armed one. Status 0 in the record means that nothing was answered.
    if (!state_.connectionBudget.admits(request, state_.port.load())) {
        dropConnection(request, state_.port.load());
        record.status = 0;
        state_.recorder.record(record);
        return;
    }
    try {
        bool bodyRead = true;
        // For a streaming route the body stays unread here, and this code leaves the record's body
        // empty.
        if (!matched.streamsBody) {
            auto text = body.readAll(kBodyLimit);
            bodyRead = text.has_value();
            if (text) exchange.bodyText = std::move(*text);
            // Redaction comes before the cut, so it works on the complete form text.
            record.body = (isForm(request) ? redactApiKey(exchange.bodyText) : exchange.bodyText)
                              .substr(0, kRecordedBodyLimit);
        }
        // An armed failure goes ahead of the size, route and key checks, so it is answered even to
        // a request that would have got 413, 404 or 401. Unknown paths are answered before the key
        // check and so need no key. There is no last else, because authenticate writes its own
        // refusal.
        if (auto failure = state_.faults.takeFailure(matched.endpoint)) {
            response.status = failure->status;
            response.set_content(failure->body, "application/json; charset=utf-8");
        } else if (!bodyRead) {
            answerError(response, 413, "The request body is too large or did not arrive whole");
        } else if (!matched.run) {
            answerError(response, 404, "No such API request: " + request.method + " " + request.path);
        } else if (authenticate(exchange, matched.needsKey)) {
            matched.run(exchange);
        }
    } catch (const std::exception& error) {
        answerError(response, 500, std::string("The server failed to handle the request: ") + error.what());
    }
    // A handler may leave part of the body unread, as when an upload is refused for its key. On a
    // connection that stays open, the remaining bytes would be taken for the start of the next
    // request. After a drop there is nothing left to read.
    if (!exchange.dropped) body.drain();

    // Read only now because the user is filled in along the way, by authenticate or by the login
    // handler.
    record.user = exchange.user;
    record.status = exchange.dropped ? 0 : response.status;
    state_.recorder.record(record);
}

}  // namespace testserver
