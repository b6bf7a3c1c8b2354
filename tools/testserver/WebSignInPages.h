#pragma once

#include <map>
#include <mutex>
#include <string>

#include "testserver/ApiExchange.h"
#include "testserver/ServerState.h"

namespace testserver {

// The server's own sign-in pages for clients that sign in through a web view. The last page of
// each shows the new API key in the element with id "api_key". The password page has an input
// with id "email". The SAML pages play both the identity provider and the server: the provider
// posts back a response whose subject names the user, and the server accepts only a response
// it issued itself, once.
class WebSignInPages {
public:
    explicit WebSignInPages(ServerState& state) : state_(state) {}

    void passwordForm(ApiExchange& exchange);
    void passwordSubmit(ApiExchange& exchange);
    void samlForm(ApiExchange& exchange);
    void samlSubmit(ApiExchange& exchange);
    void samlResponse(ApiExchange& exchange);
    // A Base64 SAML response naming the user, which the server accepts once.
    std::string issueSamlResponse(const std::string& email);

private:
    void answerPage(ApiExchange& exchange, int status, const std::string& title, const std::string& content);
    void answerSignInForm(ApiExchange& exchange, const std::string& problem);
    void answerKey(ApiExchange& exchange, const std::string& email);

    ServerState& state_;
    std::mutex mutex_;
    std::map<std::string, std::string> samlTickets_;  // response id -> e-mail, used once
};

}  // namespace testserver
