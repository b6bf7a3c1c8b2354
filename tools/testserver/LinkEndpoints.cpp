/*
 * Handles file links for the user of the exchange, passing that user to each content call. Each
 * handler first asks linksEnabled, and returns without an answer of its own when that is false.
 * Bodies are checked completely before the content store is touched, so a 400 leaves the links
 * unchanged. The three update handlers differ in right, field and reader, and share one path
 * through update.
 */
#include "testserver/LinkEndpoints.h"

#include <httplib.h>

#include "testserver/Answers.h"
#include "testserver/ApiDates.h"
#include "testserver/ClientInfoRules.h"
#include "testserver/JsonFields.h"
#include "testserver/ListAnswer.h"

namespace testserver {

bool LinkEndpoints::linksEnabled(ApiExchange& exchange, const nlohmann::json& info) {
    return requireClientInfoFlag(exchange, info, {"can_use_filelinks"}, false, "File links are");
}

void LinkEndpoints::list(ApiExchange& exchange) {
    if (!linksEnabled(exchange, state_.accounts.clientInfo(exchange.user))) return;
    // Links are listed newest first, messages oldest first: the client reverses both, and
    // shows links from the end of its list, so both show newest first.
    answerList(exchange, "links", state_.content.links(exchange.user), ListOrder::NewestFirst);
}

void LinkEndpoints::create(ApiExchange& exchange) {
    // Fetched once, because it decides whether links are enabled and later supplies the default
    // expiration.
    const auto info = state_.accounts.clientInfo(exchange.user);
    if (!linksEnabled(exchange, info)) return;
    const auto body = exchange.jsonBody();
    if (!body) return;
    JsonFields outer(*body, "body");
    const auto* linkObject = outer.object("link", true);
    if (!linkObject) {
        answerError(exchange.response, 400, outer.error());
        return;
    }
    JsonFields link(*linkObject, "link");
    // The two switches are texts here ("true"), while the update handlers take JSON booleans for
    // the same settings.
    const auto attachmentId = link.string("attachment", true);
    const auto expiresAt = link.date("expires_at", false);
    const auto downloadReceipt = link.booleanText("download_receipt", false);
    const auto requireAuthentication = link.booleanText("require_authentication", false);
    if (!link.ok()) {
        answerError(exchange.response, 400, link.error());
        return;
    }
    // The lookup takes the user as well as the id. The id may be dereferenced because it is
    // required and link.ok() has passed.
    const auto attachment = state_.content.attachmentOf(exchange.user, *attachmentId);
    if (!attachment) {
        answerError(exchange.response, 422, "Unknown attachment " + *attachmentId);
        return;
    }
    // The request's "download_receipt" is stored as "send_download_confirmation", the name the
    // later update uses. Without a date the link expires the account's default number of days from
    // now, with 14 as the fallback.
    const nlohmann::json fields = {
        {"expires_at",
         expiresAt.value_or(apiDateInDays(clientInfoInteger(info, {"filelink_default_expiration"}, 14)))},
        {"send_download_confirmation", downloadReceipt.value_or(false)},
        {"require_authentication", requireAuthentication.value_or(false)},
    };
    answerJson(exchange.response, 200, {{"link", state_.content.addLink(exchange.user, *attachment, fields)}});
}

void LinkEndpoints::remove(ApiExchange& exchange) {
    if (!linksEnabled(exchange, state_.accounts.clientInfo(exchange.user))) return;
    // A false result is reported as 404; success answers an empty object, as no link is left to
    // return.
    if (!state_.content.removeLink(exchange.user, exchange.arguments.at(0))) {
        answerError(exchange.response, 404, "Link not found");
        return;
    }
    answerJson(exchange.response, 200, nlohmann::json::object());
}

// The order is links enabled, right to change, body, field, then storage, so a user without the
// right learns nothing about the body or the link. The field is read from the top level of the
// body, not from a "link" object as in create.
void LinkEndpoints::update(ApiExchange& exchange, const char* right, const std::string& what, const char* field,
                           const std::function<std::optional<nlohmann::json>(JsonFields&)>& read) {
    const auto info = state_.accounts.clientInfo(exchange.user);
    if (!linksEnabled(exchange, info)) return;
    if (!requireClientInfoFlag(exchange, info, {right}, true, what)) return;
    const auto body = exchange.jsonBody();
    if (!body) return;
    JsonFields fields(*body, "body");
    const auto value = read(fields);
    if (!fields.ok()) {
        answerError(exchange.response, 400, fields.error());
        return;
    }
    // The value is present here, because the readers passed in treat their field as required and
    // any problem has ended the call above. An unknown link is noticed only now, so a bad body on
    // an unknown link gives 400, not 404.
    const auto link = state_.content.changeLink(exchange.user, exchange.arguments.at(0), field, *value);
    if (!link) {
        answerError(exchange.response, 404, "Link not found");
        return;
    }
    answerJson(exchange.response, 200, {{"link", *link}});
}

void LinkEndpoints::updateAuthentication(ApiExchange& exchange) {
    update(exchange, "filelink_can_change_require_authentication", "Changing \"Require authentication\" is",
           "require_authentication", [](JsonFields& fields) -> std::optional<nlohmann::json> {
               return fields.boolean("require_authentication", true);
           });
}

void LinkEndpoints::updateDownloadConfirmation(ApiExchange& exchange) {
    update(exchange, "filelink_can_change_download_confirmation", "Changing \"Download confirmation\" is",
           "send_download_confirmation", [](JsonFields& fields) -> std::optional<nlohmann::json> {
               return fields.boolean("send_download_confirmation", true);
           });
}

void LinkEndpoints::updateExpiresAt(ApiExchange& exchange) {
    // The date stays text after its format check. Unlike in create, leaving it out is an error,
    // not a request for the default.
    update(exchange, "filelink_can_change_expiration", "Changing the expiration date is", "expires_at",
           [](JsonFields& fields) -> std::optional<nlohmann::json> { return fields.date("expires_at", true); });
}

}  // namespace testserver
