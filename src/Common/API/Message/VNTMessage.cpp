/*
 * Builds a message from one server dictionary and turns its address lists into contacts when
 * asked. The helpers give a neutral value for a missing, null or wrongly typed field, so a partial
 * dictionary still yields a message. The order matters for the addresses: the copy-to-myself flag
 * is derived from the recipients as sent, and only then is the sender taken out of the lists.
 */
#include "Common/API/Message/VNTMessage.h"

#include <algorithm>

#include "Common/API/JSON/VNTJsonValue.h"
#include "Common/API/NSDate+VNTFileLinksView.h"

namespace {

using VNTJsonValue::field;
using VNTJsonValue::text;

// Stricter than text(): a number is not accepted, and a missing value stays distinct from an empty
// text.
std::optional<std::string> optionalText(const nlohmann::json& dictionary, const char* key) {
    const auto* value = field(dictionary, key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::int64_t integer(const nlohmann::json& dictionary, const char* key) {
    const auto* value = field(dictionary, key);
    return value ? VNTJsonValue::integerValue(*value) : 0;
}

bool truth(const nlohmann::json& dictionary, const char* key) {
    const auto* value = field(dictionary, key);
    return value && VNTJsonValue::boolValue(*value);
}

// The texts of an array; anything else in it is not an address.
std::vector<std::string> addresses(const nlohmann::json& dictionary, const char* key) {
    std::vector<std::string> list;
    const auto* value = field(dictionary, key);
    if (!value || !value->is_array()) {
        return list;
    }
    for (const auto& element : *value) {
        if (element.is_string()) {
            list.push_back(element.get<std::string>());
        }
    }
    return list;
}

// A list that holds others besides the sender loses every copy of the sender; a list of one
// keeps it. The count is the one before the removal.
void removeSender(std::vector<std::string>& list, const std::optional<std::string>& sender) {
    // With "me" as the sender, [me, bob, me] becomes [bob] and [me] stays as it is, while [me, me]
    // counts as two and ends up empty.
    if (sender && list.size() >= 2) {
        std::erase(list, *sender);
    }
}

}  // namespace

kit::Ref<VNTMessage> VNTMessage::messageWithDictionary(const nlohmann::json& dictionary,
                                                       std::optional<Date> createdAtDate) {
    auto message = kit::make<VNTMessage>();

    if (const auto* list = field(dictionary, "attachments"); list && list->is_array()) {
        for (const auto& element : *list) {
            // Only an attachment object describes a file.
            if (element.is_object()) {
                message->attachments_.push_back(kit::make<VNTAttachment>(element));
            }
        }
    }

    auto recipients = addresses(dictionary, "recipients");
    auto ccs = addresses(dictionary, "ccs");
    auto bccs = addresses(dictionary, "bccs");
    const auto sender = optionalText(dictionary, "sender");
    // Has to run before the removals below, which may take the sender out of the recipients. The
    // comparison is exact, so an address in different letter case does not count as the sender.
    message->bccMyself_ = sender && std::find(recipients.begin(), recipients.end(), *sender) != recipients.end();
    removeSender(recipients, sender);
    removeSender(ccs, sender);
    removeSender(bccs, sender);

    message->ID_ = text(dictionary, "id");
    // A negative level would wrap to a huge unsigned number, so it becomes 0, the same as a
    // missing one.
    const auto level = integer(dictionary, "authorization");
    message->authorization_ = level > 0 ? static_cast<std::uint64_t>(level) : 0;
    message->authorizationDescription_ = text(dictionary, "authorization_description");
    // The date passed in counts only when the key is missing or null.
    if (field(dictionary, "created_at")) {
        // A time that does not parse stays unknown; the local time does not stand in for it.
        message->createdAt_ = VNTFileLinksView::dateWithApiDateAndTimeString(text(dictionary, "created_at"));
    } else {
        message->createdAt_ = createdAtDate;
    }
    if (field(dictionary, "expires_at")) {
        message->expiresAt_ = VNTFileLinksView::dateWithApiDateString(text(dictionary, "expires_at"));
    }
    message->expiresAfter_ = integer(dictionary, "expires_after");
    message->message_ = text(dictionary, "message");
    message->subject_ = text(dictionary, "subject");
    message->privateMessage_ = truth(dictionary, "private_message");
    // From here on a missing sender and an empty one look the same, which is why the steps above
    // work with the optional.
    message->sender_ = sender.value_or(std::string());
    message->size_ = integer(dictionary, "size");
    // Without a text under "url" the message keeps its default link.
    if (auto link = optionalText(dictionary, "url")) {
        message->url_ = kit::URL::URLWithString(*link);
    }
    // The lists are moved only now, after the flag and the removals have finished with them.
    message->recipients_ = std::move(recipients);
    message->ccs_ = std::move(ccs);
    message->bccs_ = std::move(bccs);
    return message;
}

// The contacts are built anew at each call from the filtered list, so a sender removed while the
// message was built does not appear among them.
VNTContactRecipient::Recipients VNTMessage::recipientsContacts() const {
    return VNTContactRecipient::contactRecipientsWithEmails(recipients_);
}

VNTContactRecipient::Recipients VNTMessage::ccsContacts() const {
    return VNTContactRecipient::contactRecipientsWithEmails(ccs_);
}

VNTContactRecipient::Recipients VNTMessage::bccsContacts() const {
    return VNTContactRecipient::contactRecipientsWithEmails(bccs_);
}
