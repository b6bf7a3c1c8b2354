/*
 * Fetches a list of messages, taking the path from messageListPath() and the reply's key from
 * messagesKey(). A reply is turned into a list in the server's order and an index by ID that share
 * the same message objects. Both are built outside the lock and then replaced together with
 * `answered_` under it.
 */
#include "Common/API/Message/VNTMessageList.h"

#include <nlohmann/json.hpp>

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"

void VNTMessageList::postInit() {
    setUrlString(URLPath(messageListPath()).urlString);
    // A limit of 0 means none is sent.
    if (limit_ != 0) {
        setParams({{"limit", limit_}});
    }
    VNTApiGetOperation::postInit();
}

VNTApiSerializerTable& VNTMessageList::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTMessageList::validateSelf(kit::Ref<kit::Error>* error) {
    VNTApiGetOperation::validateSelf(error);
    if (const auto clientInfo = api()->clientInfo()) {
        VantoraCommon::checkClientInfoCanUseMessages(*clientInfo, error);
    }
}

void VNTMessageList::successfulWithResponse(const std::any& responseObject) {
    VNTApiGetOperation::successfulWithResponse(responseObject);
    Messages messages;
    Dictionary byID;
    const auto* reply = std::any_cast<nlohmann::json>(&responseObject);
    if (reply && reply->is_object()) {
        const auto found = reply->find(messagesKey());
        if (found != reply->end() && found->is_array()) {
            for (const auto& element : *found) {
                // Nulls and whatever else is no message object describe no message.
                if (!element.is_object()) {
                    continue;
                }
                auto message = VNTMessage::messageWithDictionary(element);
                // A message without an ID stays in the list but not in the index. Two with ID "7"
                // both stay listed, while the index holds the second. The index entry must be made
                // before the move below empties the pointer.
                if (!message->ID().empty()) {
                    byID[message->ID()] = message;  // a later message with the same ID wins
                }
                messages.push_back(std::move(message));
            }
        }
    }
    std::lock_guard lock(mutex_);
    // Set even when the reply held no usable list, so remoteListItems() gives an empty array after
    // any such reply and no value before the first.
    answered_ = true;
    result_ = std::move(messages);
    dictionary_ = std::move(byID);
}

VNTRemoteListItems VNTMessageList::remoteListItems() const {
    std::lock_guard lock(mutex_);
    if (!answered_) {
        return std::nullopt;
    }
    return VNTRemoteListItemArray(result_.begin(), result_.end());
}

VNTMessageList::Messages VNTMessageList::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

VNTMessageList::Dictionary VNTMessageList::dictionary() const {
    std::lock_guard lock(mutex_);
    return dictionary_;
}
