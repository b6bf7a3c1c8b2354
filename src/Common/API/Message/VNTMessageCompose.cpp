/*
 * Gathers the compose values into one settings map that serves twice: as the data of the POST and,
 * kept in `source_`, as the client's own description of the message. Validation reads the kept map
 * against the account's rights, and a success merges it with the reply into a VNTMessage.
 * `source_` and `result_` share one mutex, and their accessors return copies taken under it, so
 * callers work on a snapshot without holding the lock.
 */
#include "Common/API/Message/VNTMessageCompose.h"

#include <chrono>

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"

kit::Ref<VNTMessageCompose> VNTMessageCompose::newMessageWithRecipients(
    const std::vector<std::string>& recipients, const std::vector<std::string>& ccs,
    const std::vector<std::string>& bccs, const std::string& subject, const std::string& messageText,
    VNTMessageAttachmentsFunc attachments, const VNTMessageSettings& settings) {
    using namespace VantoraCommon;
    VNTMessageSettings message = settings;
    setMessageRecipients(message, recipients);
    setMessageCcs(message, ccs);
    setMessageBccs(message, bccs);
    setMessageSubject(message, subject);
    setMessageText(message, messageText);
    setComposingMessageAttachmentsFunc(message, std::move(attachments));
    // The path takes the map before the next line moves it away; in the other order the request
    // would be built from a moved-from map.
    auto request = kit::make<VNTMessageCompose>(URLPath("message", message));
    request->setSource(std::move(message));
    return request;
}

VNTApiSerializerTable& VNTMessageCompose::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTMessageCompose::validateSelf(kit::Ref<kit::Error>* error) {
    VNTApiPostOperation::validateSelf(error);
    const auto clientInfo = VNTApi::shared()->clientInfo();
    // Without an error pointer a refusal could not be reported, so the rights checks are skipped
    // then too.
    if (!clientInfo || !error) {
        return;
    }
    using namespace VantoraCommon;
    const auto settings = source();
    checkClientInfoCanUseMessages(*clientInfo, error);
    checkMessageCanChangeExpiration(*clientInfo, settings, error);
    checkMessageCanChangeExpiresAfter(*clientInfo, settings, error);
    checkMessageCanChangePrivateMessage(*clientInfo, settings, error);
    checkMessageCanChangeBccMyself(*clientInfo, settings, error);
    checkMessageCanUseAnyone(*clientInfo, settings, error);
    checkMessageCanUseAnyoneWithAuth(*clientInfo, settings, error);
    checkMessageCanUseSpecifiedRecipients(*clientInfo, settings, error);
    checkMessageCanUseSpecifiedRecipientsAndDomains(*clientInfo, settings, error);
    checkMessageCanUseSpecifiedRecipientsAndLocal(*clientInfo, settings, error);
}

void VNTMessageCompose::successfulWithResponse(const std::any& responseObject) {
    VNTApiPostOperation::successfulWithResponse(responseObject);
    // Lowest layer of three: settings and then the reply are written over it. With subject "Hi" in
    // the settings and "Hi!" in the reply the message says "Hi!"; a key the reply lacks keeps the
    // local value.
    nlohmann::json dictionary = {{"sender", VNTAccount::shared()->username()}};
    // Only the settings that travel as JSON can describe the message; the callback and the
    // expiry date object stand under keys the model does not read.
    for (const auto& [key, value] : source()) {
        if (const auto* json = std::any_cast<nlohmann::json>(&value)) {
            dictionary[key] = *json;
        }
    }
    // The server's values win.
    if (const auto* reply = std::any_cast<nlohmann::json>(&responseObject); reply && reply->is_object()) {
        for (const auto& [key, value] : reply->items()) {
            dictionary[key] = value;
        }
    }
    auto message = VNTMessage::messageWithDictionary(dictionary, std::chrono::system_clock::now());
    // Taken only once the message is built, so the lock covers no more than the pointer
    // assignment.
    std::lock_guard lock(mutex_);
    result_ = std::move(message);
}

kit::Ref<VNTApiOperationProtocol> VNTMessageCompose::copy() const {
    // `source_` belongs to this class, so it is carried over here; without it a copy could not
    // validate or describe its message. `result_` is not carried over.
    auto made = VNTApiPostOperation::copy();
    if (auto request = std::dynamic_pointer_cast<VNTMessageCompose>(made)) {
        request->setSource(source());
    }
    return made;
}

VNTMessageSettings VNTMessageCompose::source() const {
    std::lock_guard lock(mutex_);
    return source_;
}

void VNTMessageCompose::setSource(VNTMessageSettings source) {
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
}

kit::Ref<VNTMessage> VNTMessageCompose::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}
