/*
 * Turns one request body into a stored file request, passing a series of gates that each end the
 * call. The account's right is tested before the body is read, then the shape of the body (400),
 * then the recipient's content (422). Nothing is stored until all of them have passed.
 */
#include "testserver/FileRequestEndpoints.h"

#include <httplib.h>

#include "testserver/Answers.h"
#include "testserver/ApiDates.h"
#include "testserver/ClientInfoRules.h"
#include "testserver/JsonFields.h"

namespace testserver {

void FileRequestEndpoints::send(ApiExchange& exchange) {
    const auto info = state_.accounts.clientInfo(exchange.user);
    if (!requireClientInfoFlag(exchange, info, {"can_use_file_requests"}, true, "File requests are")) return;
    const auto body = exchange.jsonBody();
    if (!body) return;
    JsonFields outer(*body, "body");
    const auto* requestObject = outer.object("request", true);
    if (!requestObject) {
        answerError(exchange.response, 400, outer.error());
        return;
    }
    JsonFields fields(*requestObject, "request");
    const auto recipient = fields.string("recipient", true);
    const auto subject = fields.string("subject", false);
    const auto text = fields.string("message", false);
    const auto expiresAt = fields.date("expires_at", false);
    const auto bccMyself = fields.boolean("bcc_myself", false);
    // Read just for its check: the value is not used, but a JSON true in place of the text "true"
    // still gives 400.
    fields.booleanText("send_email", false);
    if (!fields.ok()) {
        answerError(exchange.response, 400, fields.error());
        return;
    }
    // The field check accepts "" as a string, so emptiness is tested here; ok() above guarantees
    // that the optional holds a value.
    if (recipient->empty()) {
        answerError(exchange.response, 422, "A file request needs a recipient");
        return;
    }
    const auto request = state_.content.addFileRequest(
        exchange.user,
        {
            {"sender", exchange.user},
            {"recipient", *recipient},
            {"subject", subject.value_or("")},
            {"message", text.value_or("")},
            {"expires_at", expiresAt.value_or(apiDateInDays(clientInfoInteger(info, {"file_request_expiration"}, 14)))},
            {"bcc_myself", bccMyself.value_or(false)},
        });
    answerJson(exchange.response, 200, {{"request", request}});
}

}  // namespace testserver
