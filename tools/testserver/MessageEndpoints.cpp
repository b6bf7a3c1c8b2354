/*
 * Sends messages and lists those received and sent, once the account's message right has been
 * checked. Sending goes from the body's shape (400) through recipients, the rights for each given
 * option and the attachments (422) to the stored message. Options left out take the account's
 * defaults, and those need no right. The message is added in one call at the end, so a request
 * refused on the way stores nothing.
 */
#include "testserver/MessageEndpoints.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "testserver/Answers.h"
#include "testserver/ApiDates.h"
#include "testserver/ClientInfoRules.h"
#include "testserver/JsonFields.h"
#include "testserver/ListAnswer.h"
#include "testserver/TextUtilities.h"

namespace testserver {

namespace {

// Who may download a message, by level, and the right each level needs.
struct AuthorizationLevel {
    const char* description;
    std::vector<std::string> right;
};

// The position in this array is the number clients send as "authorization", so reordering the
// entries would change the meaning of requests, account defaults and stored messages. The array is
// built once and shared.
const std::array<AuthorizationLevel, 5>& authorizationLevels() {
    static const std::array<AuthorizationLevel, 5> levels{{
        {"Anyone", {"message_can_use_anyone", "can_use_anyone"}},
        {"Anyone with authentication", {"message_can_use_anyone_with_auth", "can_use_anyone_with_auth"}},
        {"Specified recipients and local users", {"message_can_use_specified_recipients_and_local"}},
        {"Specified recipients only", {"message_can_use_specified_recipients", "can_use_specified_recipients"}},
        {"Specified recipients and domains",
         {"message_can_use_specified_recipients_and_domains", "can_use_specified_recipients_and_domains"}},
    }};
    return levels;
}

}  // namespace

bool MessageEndpoints::messagesEnabled(ApiExchange& exchange, const nlohmann::json& info) {
    return requireClientInfoFlag(exchange, info, {"can_use_messages", "enable_send_messages"}, false, "Messages are");
}

void MessageEndpoints::send(ApiExchange& exchange) {
    const auto info = state_.accounts.clientInfo(exchange.user);
    if (!messagesEnabled(exchange, info)) return;
    const auto body = exchange.jsonBody();
    if (!body) return;
    JsonFields outer(*body, "body");
    const auto* messageObject = outer.object("message", true);
    if (!messageObject) {
        answerError(exchange.response, 400, outer.error());
        return;
    }
    JsonFields fields(*messageObject, "message");
    // Not const, because the sender may be added further down. The field is required but may be an
    // empty array when "cc" or "bcc" names someone.
    auto recipients = fields.stringArray("recipients", true);
    const auto ccs = fields.stringArray("cc", false);
    const auto bccs = fields.stringArray("bcc", false);
    const auto subject = fields.string("subject", false);
    const auto text = fields.string("message", false);
    const auto attachmentIds = fields.stringArray("attachments", false);
    const auto expiresAt = fields.date("expires_at", false);
    const auto expiresAfter = fields.unsignedInteger("expires_after", false);
    const auto bccMyself = fields.boolean("bcc_myself", false);
    const auto privateMessage = fields.boolean("private_message", false);
    // The maximum is the last index, 4, so a given level can index the array without another
    // check.
    const auto authorization = fields.unsignedInteger("authorization", false, authorizationLevels().size() - 1);
    fields.booleanText("send_email", false);
    if (!fields.ok()) {
        answerError(exchange.response, 400, fields.error());
        return;
    }
    // Tested before the sender's copy is added, so a message addressed to nobody else is refused
    // even with "bcc_myself" set to true.
    if (recipients->empty() && ccs.value_or(std::vector<std::string>{}).empty() &&
        bccs.value_or(std::vector<std::string>{}).empty()) {
        answerError(exchange.response, 422, "A message needs at least one recipient");
        return;
    }

    // The right is needed as soon as the field is present, even when its value equals the
    // account's default.
    const auto rightToChange = [&](bool given, const std::vector<std::string>& right, const std::string& what) {
        return !given || requireClientInfoFlag(exchange, info, right, false, what);
    };
    // The chain stops at the first missing right, so just one refusal is answered. For the
    // authorization the right depends on the chosen level: 0 asks for the "Anyone" rights. The
    // empty list stands in when no level was given, and is then not looked at.
    if (!rightToChange(expiresAt.has_value(),
                       {"message_can_change_expiration", "can_change_expiration", "change_expiration"},
                       "Changing the message expiration is") ||
        !rightToChange(expiresAfter.has_value(), {"message_can_change_expires_after", "can_change_expires_after"},
                       "Changing \"Expires after the number of downloads\" is") ||
        !rightToChange(privateMessage.has_value(),
                       {"message_can_change_private_message", "can_change_private_message"},
                       "Changing \"Is Private\" is") ||
        !rightToChange(bccMyself.has_value(), {"message_can_change_bcc_myself", "can_change_bcc_myself"},
                       "Changing \"Send copy to myself\" is") ||
        !rightToChange(authorization.has_value(),
                       authorization ? authorizationLevels()[*authorization].right
                                     : std::vector<std::string>{},
                       "This authorization level is")) {
        return;
    }

    auto attachments = nlohmann::json::array();
    uint64_t size = 0;
    // One unknown id ends the request before anything is stored. An id listed twice is attached
    // twice and counted twice: a 100-byte file then adds 200 to the size.
    for (const auto& id : attachmentIds.value_or(std::vector<std::string>{})) {
        const auto attachment = state_.content.attachmentOf(exchange.user, id);
        if (!attachment) {
            answerError(exchange.response, 422, "Unknown attachment " + id);
            return;
        }
        attachments.push_back(attachment->toJson());
        size += attachment->size;
    }

    // A copy to the sender makes the sender one of the recipients.
    const bool copyToSender =
        bccMyself.value_or(clientInfoFlag(info, {"message_default_bcc_myself", "default_bcc_myself"}, true));
    // Compared without regard to case, so a sender who typed the own address in capitals is not
    // added again. Only the recipients are searched; a sender named in "cc" or "bcc" is still
    // added here.
    const auto sender = foldCase(exchange.user);
    if (copyToSender && std::none_of(recipients->begin(), recipients->end(),
                                     [&](const std::string& address) { return foldCase(address) == sender; })) {
        recipients->push_back(exchange.user);
    }
    // A level from the request is already in range, but the account's default is not checked
    // anywhere else here, so it is clamped: 9 becomes 4 and -1 becomes 0. Without a setting the
    // fallback is 3, "Specified recipients only".
    const auto level = authorization.value_or(static_cast<uint64_t>(
        std::clamp<int64_t>(clientInfoInteger(info, {"message_default_authorization", "default_authorization"}, 3), 0,
                            static_cast<int64_t>(authorizationLevels().size() - 1))));
    // The recipients include the sender's copy by now. A missing "expires_after" is stored as 0,
    // and a missing date becomes the account's default number of days from now, with 30 as the
    // fallback. The level is stored both as a number and as its description.
    const auto message = state_.content.addMessage({
        {"sender", exchange.user},
        {"recipients", *recipients},
        {"ccs", ccs.value_or(std::vector<std::string>{})},
        {"bccs", bccs.value_or(std::vector<std::string>{})},
        {"subject", subject.value_or("")},
        {"message", text.value_or("")},
        {"attachments", attachments},
        {"size", size},
        {"expires_at",
         expiresAt.value_or(apiDateInDays(clientInfoInteger(info, {"message_default_expiration"}, 30)))},
        {"expires_after", expiresAfter.value_or(0)},
        {"private_message", privateMessage.value_or(clientInfoFlag(
                                info, {"message_default_private_message", "default_private_message"}, false))},
        {"authorization", level},
        {"authorization_description", authorizationLevels()[level].description},
    });
    answerJson(exchange.response, 200, {{"message", message}});
}

void MessageEndpoints::inbox(ApiExchange& exchange) {
    if (!messagesEnabled(exchange, state_.accounts.clientInfo(exchange.user))) return;
    // Oldest first affects the order alone; a "limit" still keeps the most recent messages.
    answerList(exchange, "messages", state_.content.inbox(exchange.user), ListOrder::OldestFirst);
}

void MessageEndpoints::sent(ApiExchange& exchange) {
    // The same right covers reading and sending, so an account without it cannot list its sent
    // messages either.
    if (!messagesEnabled(exchange, state_.accounts.clientInfo(exchange.user))) return;
    answerList(exchange, "messages", state_.content.sent(exchange.user), ListOrder::OldestFirst);
}

}  // namespace testserver
