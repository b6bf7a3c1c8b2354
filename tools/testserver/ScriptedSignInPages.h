#pragma once

#include <string>

#include "testserver/ApiExchange.h"
#include "testserver/ServerState.h"
#include "testserver/WebSignInPages.h"

namespace testserver {

// Sign-in pages that work only in a browser that runs their scripts: their forms are built by
// script and sent by script. The password page posts to the server's own web sign-in. The SAML
// sign-in sends the browser on to an identity provider on another host of the server
// ("localhost" for one reached at 127.0.0.1, and the other way round), whose page posts the
// response back to the server from a form its script builds and submits.
class ScriptedSignInPages {
public:
    // Paths relative to the API URL; tests announce them through the settings.
    static constexpr const char* kPasswordPath = "web/scripted/login";
    static constexpr const char* kSamlPath = "saml/scripted/login";
    static constexpr const char* kProviderPath = "idp/login";

    ScriptedSignInPages(ServerState& state, WebSignInPages& pages) : state_(state), pages_(pages) {}

    void passwordForm(ApiExchange& exchange);
    void samlStart(ApiExchange& exchange);
    void providerForm(ApiExchange& exchange);
    void providerSubmit(ApiExchange& exchange);

private:
    // The scheme and port the request came in on, with the other host name.
    std::string otherHostOrigin(const ApiExchange& exchange) const;
    void answerScriptedForm(ApiExchange& exchange, const std::string& title, const std::string& action,
                            const std::string& problem);

    ServerState& state_;
    WebSignInPages& pages_;
};

}  // namespace testserver
