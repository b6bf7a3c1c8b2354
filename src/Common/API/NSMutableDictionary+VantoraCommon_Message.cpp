/*
 * Reads and writes the typed entries of one message settings map, so that callers need not handle
 * std::any themselves. The setters store a value under its key, as JSON for the server entries and
 * as a native time point or callback for the two composing entries. The getters look the key up
 * again, check the type held there and fall back to a neutral value when the entry is missing or
 * unfit. The presence tests look at the key alone, which is how a caller tells a stored zero or
 * false from a setting that was not made.
 */
#include "Common/API/NSMutableDictionary+VantoraCommon_Message.h"

namespace VantoraCommon {
namespace {

// The pointer form of any_cast gives null on a type mismatch, where the reference form would
// throw. The result points into the map, so it must not be kept past a change to that entry.
const nlohmann::json* wireValue(const VNTMessageSettings& settings, const char* key) {
    auto it = settings.find(key);
    return it == settings.end() ? nullptr : std::any_cast<nlohmann::json>(&it->second);
}

// Elements that are not strings are skipped and the order is kept: ["a", 5, "b"] gives "a", "b".
// An absent key and an empty array both give an empty list.
std::vector<std::string> addresses(const VNTMessageSettings& settings, const char* key) {
    std::vector<std::string> list;
    if (const auto* value = wireValue(settings, key); value && value->is_array()) {
        for (const auto& element : *value) {
            if (element.is_string()) {
                list.push_back(element.get<std::string>());
            }
        }
    }
    return list;
}

// An empty string still counts as set and is returned; a missing entry or another JSON type gives
// none.
std::optional<std::string> text(const VNTMessageSettings& settings, const char* key) {
    const auto* value = wireValue(settings, key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

// Zero stands for a missing, negative or non-integer value: 3 gives 3, while -2 and 3.0 both give
// 0.
unsigned long unsignedNumber(const VNTMessageSettings& settings, const char* key) {
    const auto* value = wireValue(settings, key);
    if (!value || !value->is_number_integer()) {
        return 0;
    }
    // The unsigned test comes first because a value above the long long range could turn negative
    // in the second test and be lost as 0.
    return value->is_number_unsigned() || value->get<long long>() >= 0 ? value->get<unsigned long>() : 0;
}

// Numbers count as true unless they are zero, so 1 and 0.5 are true; a string, even "true", is
// false.
bool truth(const VNTMessageSettings& settings, const char* key) {
    const auto* value = wireValue(settings, key);
    if (!value) {
        return false;
    }
    return value->is_boolean() ? value->get<bool>() : value->is_number() && value->get<double>() != 0;
}

}  // namespace

std::vector<std::string> messageRecipients(const VNTMessageSettings& settings) {
    return addresses(settings, kVNTMessageRecipientsKey);
}

// The value is wrapped in JSON because wireValue finds nothing else: a bare vector in the std::any
// would read back as an empty list. An empty list is stored as an empty array and the key stays
// present.
void setMessageRecipients(VNTMessageSettings& settings, const std::vector<std::string>& recipients) {
    settings[kVNTMessageRecipientsKey] = nlohmann::json(recipients);
}

std::vector<std::string> messageCcs(const VNTMessageSettings& settings) {
    return addresses(settings, kVNTMessageCcsKey);
}

void setMessageCcs(VNTMessageSettings& settings, const std::vector<std::string>& ccs) {
    settings[kVNTMessageCcsKey] = nlohmann::json(ccs);
}

std::vector<std::string> messageBccs(const VNTMessageSettings& settings) {
    return addresses(settings, kVNTMessageBccsKey);
}

void setMessageBccs(VNTMessageSettings& settings, const std::vector<std::string>& bccs) {
    settings[kVNTMessageBccsKey] = nlohmann::json(bccs);
}

std::optional<std::string> messageSubject(const VNTMessageSettings& settings) {
    return text(settings, kVNTMessageSubjectKey);
}

void setMessageSubject(VNTMessageSettings& settings, const std::string& subject) {
    settings[kVNTMessageSubjectKey] = nlohmann::json(subject);
}

std::optional<std::string> messageText(const VNTMessageSettings& settings) {
    return text(settings, kVNTMessageTextKey);
}

void setMessageText(VNTMessageSettings& settings, const std::string& message) {
    settings[kVNTMessageTextKey] = nlohmann::json(message);
}

// Returns a copy of whatever JSON is stored, without a type check, so a caller that expects an
// array has to test for one.
nlohmann::json messageAttachments(const VNTMessageSettings& settings) {
    const auto* value = wireValue(settings, kVNTMessageAttachmentsKey);
    return value ? *value : nlohmann::json();
}

void setMessageAttachments(VNTMessageSettings& settings, nlohmann::json attachmentIds) {
    settings[kVNTMessageAttachmentsKey] = std::move(attachmentIds);
}

std::optional<std::string> messageExpireDate(const VNTMessageSettings& settings) {
    return text(settings, kVNTMessageExpireDateKey);
}

// This entry is independent of the time point under "ExpiresAtDate": setting one leaves the other
// as it was.
void setMessageExpireDate(VNTMessageSettings& settings, const std::string& expiry) {
    settings[kVNTMessageExpireDateKey] = nlohmann::json(expiry);
}

// Zero can mean unset as well as a stored 0; messageHasExpiresAfter tells the two apart.
unsigned long messageExpiresAfter(const VNTMessageSettings& settings) {
    return unsignedNumber(settings, kVNTMessageExpiresAfterKey);
}

void setMessageExpiresAfter(VNTMessageSettings& settings, unsigned long downloads) {
    settings[kVNTMessageExpiresAfterKey] = nlohmann::json(downloads);
}

bool messagePrivateMessage(const VNTMessageSettings& settings) { return truth(settings, kVNTMessagePrivateMessageKey); }

void setMessagePrivateMessage(VNTMessageSettings& settings, bool privateMessage) {
    settings[kVNTMessagePrivateMessageKey] = nlohmann::json(privateMessage);
}

bool messageBccMyself(const VNTMessageSettings& settings) { return truth(settings, kVNTMessageBccMyselfKey); }

void setMessageBccMyself(VNTMessageSettings& settings, bool bccMyself) {
    settings[kVNTMessageBccMyselfKey] = nlohmann::json(bccMyself);
}

unsigned long messageAuthorization(const VNTMessageSettings& settings) {
    return unsignedNumber(settings, kVNTMessageAuthorizationKey);
}

void setMessageAuthorization(VNTMessageSettings& settings, unsigned long level) {
    settings[kVNTMessageAuthorizationKey] = nlohmann::json(level);
}

// The entry holds a time point and not JSON, so it is cast directly instead of going through
// wireValue; a value of another type gives none.
std::optional<std::chrono::system_clock::time_point> composingMessageExpireDate(const VNTMessageSettings& settings) {
    auto it = settings.find(kVNTComposingMessageExpireDateKey);
    if (it == settings.end()) {
        return std::nullopt;
    }
    const auto* date = std::any_cast<std::chrono::system_clock::time_point>(&it->second);
    return date ? std::optional(*date) : std::nullopt;
}

void setComposingMessageExpireDate(VNTMessageSettings& settings, std::chrono::system_clock::time_point date) {
    settings[kVNTComposingMessageExpireDateKey] = date;
}

// The result may be an empty function, which throws when called, so it has to be tested first.
VNTMessageAttachmentsFunc composingMessageAttachmentsFunc(const VNTMessageSettings& settings) {
    auto it = settings.find(kVNTComposingMessageAttachmentsFuncKey);
    if (it == settings.end()) {
        return nullptr;
    }
    const auto* callback = std::any_cast<VNTMessageAttachmentsFunc>(&it->second);
    return callback ? *callback : nullptr;
}

void setComposingMessageAttachmentsFunc(VNTMessageSettings& settings, VNTMessageAttachmentsFunc attachments) {
    settings[kVNTComposingMessageAttachmentsFuncKey] = std::move(attachments);
}

bool composingMessageHasExpireDate(const VNTMessageSettings& settings) {
    return settings.count(kVNTComposingMessageExpireDateKey) > 0;
}

bool messageHasExpiresAfter(const VNTMessageSettings& settings) {
    return settings.count(kVNTMessageExpiresAfterKey) > 0;
}

// A stored false counts as present here, though messagePrivateMessage gives false for it and for a
// missing key alike.
bool messageHasPrivateMessage(const VNTMessageSettings& settings) {
    return settings.count(kVNTMessagePrivateMessageKey) > 0;
}

bool messageHasBccMyself(const VNTMessageSettings& settings) { return settings.count(kVNTMessageBccMyselfKey) > 0; }

bool messageHasAuthorization(const VNTMessageSettings& settings) {
    return settings.count(kVNTMessageAuthorizationKey) > 0;
}

}  // namespace VantoraCommon
