#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "testserver/Base64.h"
#include "testserver/TestServer.h"

// A cpp-httplib client aimed at a running TestServer: HTTPS connections verify the server
// against the server's own CA file. Paths are relative to the API path.
class ServerClient {
public:
    explicit ServerClient(const testserver::TestServer& server)
        : apiPath_(server.baseURL().substr(server.origin().size())), client_(server.origin()) {
        client_.set_read_timeout(10, 0);
        client_.set_write_timeout(10, 0);
        if (!server.caFilePath().empty()) {
            client_.set_ca_cert_path(server.caFilePath().c_str());
            client_.enable_server_certificate_verification(true);
        }
    }

    httplib::Client& http() { return client_; }
    std::string path(const std::string& relative) const { return apiPath_ + "/" + relative; }

    // Basic authorization with the key and the password "x"; no header for an empty key.
    static httplib::Headers basic(const std::string& key, const std::string& password = "x") {
        if (key.empty()) return {};
        return {{"Authorization", "Basic " + testserver::base64Encode(key + ":" + password)}};
    }

    httplib::Result getJson(const std::string& relative, const std::string& key) {
        return client_.Get(path(relative).c_str(), basic(key));
    }
    httplib::Result sendJson(const std::string& method, const std::string& relative, const std::string& key,
                             const nlohmann::json& body) {
        httplib::Request request;
        request.method = method;
        request.path = path(relative);
        request.headers = basic(key);
        request.body = body.dump();
        request.set_header("Content-Type", "application/json; charset=utf-8");
        return client_.send(request);
    }

    // The API key of a password sign-in.
    std::string signIn(const std::string& email, const std::string& password) {
        const auto answer = sendJson("POST", "login", "", {{"user", {{"email", email}, {"password", password}}}});
        if (!answer || answer->status != 200) return {};
        return nlohmann::json::parse(answer->body)["user"]["api_key"].get<std::string>();
    }

    static nlohmann::json json(const httplib::Result& answer) {
        return answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
    }

private:
    std::string apiPath_;
    httplib::Client client_;
};
