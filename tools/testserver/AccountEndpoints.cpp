/*
 * Answers for the feature settings, the password sign-in, the account info and the sign-out, all
 * from the shared server state. Signing in creates a new key, while the account and sign-out
 * handlers rely on the user and key that the router's authentication has put into the exchange.
 */
#include "testserver/AccountEndpoints.h"

#include <httplib.h>

#include "testserver/Answers.h"
#include "testserver/JsonFields.h"

namespace testserver {

void AccountEndpoints::features(ApiExchange& exchange) {
    answerJson(exchange.response, 200, {{"settings", state_.features.settings()}});
}

void AccountEndpoints::login(ApiExchange& exchange) {
    const auto body = exchange.jsonBody();
    if (!body) return;
    JsonFields outer(*body, "body");
    const auto* userObject = outer.object("user", true);
    if (!userObject) {
        answerError(exchange.response, 400, outer.error());
        return;
    }
    JsonFields user(*userObject, "user");
    const auto email = user.string("email", true);
    const auto password = user.string("password", true);
    // Both fields are read before this check, and the optionals may be dereferenced only after it.
    if (!user.ok()) {
        answerError(exchange.response, 400, user.error());
        return;
    }
    const auto key = state_.accounts.signIn(*email, *password);
    if (!key) {
        answerError(exchange.response, 401, "Invalid email or password");
        return;
    }
    // This route needs no key, so the router has left the user empty; setting it puts the
    // signed-in user into the request's record.
    exchange.user = *email;
    answerJson(exchange.response, 200, {{"user", {{"email", *email}, {"api_key", *key}}}});
}

void AccountEndpoints::account(ApiExchange& exchange) {
    auto info = state_.accounts.clientInfo(exchange.user);
    if (!info.is_object()) info = nlohmann::json::object();
    // An "email" already in the client info wins. The addition goes into a copy and does not reach
    // the directory.
    if (!info.contains("email")) info["email"] = exchange.user;
    answerJson(exchange.response, 200, {{"user", info}});
}

void AccountEndpoints::logout(ApiExchange& exchange) {
    // Ending the session ends the key it was opened with.
    state_.accounts.revokeKey(exchange.key);
    answerJson(exchange.response, 200, nlohmann::json::object());
}

}  // namespace testserver
