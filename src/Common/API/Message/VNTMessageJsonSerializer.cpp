/*
 * Translates a send in both directions. Outward, the settings map becomes a JSON body: plain
 * entries are copied, while the expiry date, flags and attachment ids go through typed accessors.
 * Inward, the reply text is repaired, read by the base class and narrowed to its "message" object;
 * if that leaves no value and no other error, an error is made here.
 */
#include "Common/API/Message/VNTMessageJsonSerializer.h"

#include <string_view>

#include "appkit/UTF16.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Common/API/NSMutableDictionary+VantoraCommon_Message.h"
#include "Utilities/NSDictionary+VantoraCommon.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

// Six characters, one backslash and then &quot; the entity's closing semicolon is not part of the
// match.
constexpr std::string_view kEscapedQuote = "\\&quot";

void copyEntry(const VNTMessageSettings& settings, const char* key, nlohmann::json& body) {
    const auto found = settings.find(key);
    if (found == settings.end()) {
        return;
    }
    // An entry holding some other type than JSON is passed over like an absent one, so the body
    // simply lacks the key.
    if (const auto* value = std::any_cast<nlohmann::json>(&found->second)) {
        body[key] = *value;
    }
}

}  // namespace

std::optional<std::string> VNTMessageJsonSerializer::requestBodyForData(const std::any& data,
                                                                        kit::Ref<kit::Error>* error) const {
    const auto* settings = std::any_cast<VNTMessageSettings>(&data);
    if (!settings) {
        if (error) {
            *error = VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "",
                                                              "The message has no settings to send.");
        }
        return std::nullopt;
    }
    using namespace VantoraCommon;
    auto message = nlohmann::json::object();
    // Only these keys are copied as they stand. A setting that is neither listed here nor handled
    // below does not reach the body.
    for (const char* key : {kVNTMessageRecipientsKey, kVNTMessageCcsKey, kVNTMessageBccsKey, kVNTMessageSubjectKey,
                            kVNTMessageTextKey}) {
        copyEntry(*settings, key, message);
    }
    // Asked now, so that files picked after the request was made are part of the message. A
    // message without the callback, or whose callback yields no list, has no "attachments".
    if (auto ids = composingMessageAttachmentsFunc(*settings)) {
        if (auto answered = ids(); answered.is_array()) {
            message[kVNTMessageAttachmentsKey] = std::move(answered);
        }
    }
    if (auto expiry = composingMessageExpireDate(*settings)) {
        message[kVNTMessageExpireDateKey] = VNTFileLinksView::stringWithApiDate(*expiry);
    }
    // Presence is asked before the value, here and for the settings below, so that one left out
    // stays absent instead of being sent as zero or false.
    if (messageHasExpiresAfter(*settings)) {
        message[kVNTMessageExpiresAfterKey] = messageExpiresAfter(*settings);
    }
    if (messageHasBccMyself(*settings)) {
        message[kVNTMessageBccMyselfKey] = messageBccMyself(*settings);
    }
    if (messageHasPrivateMessage(*settings)) {
        message[kVNTMessagePrivateMessageKey] = messagePrivateMessage(*settings);
    }
    if (messageHasAuthorization(*settings)) {
        message[kVNTMessageAuthorizationKey] = messageAuthorization(*settings);
    }
    message["send_email"] = "true";
    return JSONStringWithError({{"message", std::move(message)}}, error);
}

std::string VNTMessageJsonSerializer::repairedReply(const std::string& data) {
    if (!kit::UTF16::fromValidUTF8(data)) {
        return {};
    }
    std::string repaired;
    repaired.reserve(data.size());
    std::size_t from = 0;
    // For a\&quot;b the match is at 1: "a" is appended, `from` becomes 2, and the tail &quot;b
    // completes the text. Of two backslashes in a row only the one next to the entity goes.
    for (auto at = data.find(kEscapedQuote); at != std::string::npos; at = data.find(kEscapedQuote, from)) {
        repaired.append(data, from, at - from);
        from = at + 1;  // the backslash is dropped, "&quot" follows in the next piece
    }
    repaired.append(data, from, std::string::npos);
    return repaired;
}

std::any VNTMessageJsonSerializer::responseObjectForResponse(const kit::Ref<kit::HTTPURLResponse>& response,
                                                             const std::string& data,
                                                             kit::Ref<kit::Error>* error) const {
    // Kept in a local because the check below needs the outcome even when the caller passed no
    // error pointer. A failure found by the base keeps its own text.
    kit::Ref<kit::Error> failure;
    auto sent = VNTApiJsonSerializer::responseObjectForResponse(response, repairedReply(data), &failure);
    // A reply that is not UTF-8, is empty or describes no message does not confirm the send:
    // the user is told so instead of being told that it went out.
    if (!failure && !sent.has_value()) {
        failure = VantoraUtils::defaultDomainErrorWithCode(
            VNTLocalFailureErrorCode, "The server did not confirm the message.",
            "Its answer describes no sent message. Look in your sent messages before sending it again.");
    }
    // Assigned on success as well, where it clears whatever the caller's variable held.
    if (error) {
        *error = failure;
    }
    return failure ? std::any() : sent;
}

std::any VNTMessageJsonSerializer::responseObjectForObject(nlohmann::json object, kit::Ref<kit::Error>*) const {
    if (!object.is_object()) {
        return {};
    }
    auto message = object.find("message");
    if (message == object.end() || !message->is_object()) {
        return {};
    }
    // The object came by value, so its part can be moved out. Parentheses matter: braces could
    // make the JSON library wrap it in an array.
    return nlohmann::json(std::move(*message));
}
