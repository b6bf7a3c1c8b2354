#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/Utilities/Contacts/ContactStore/VNTContactRecipient.h"
#include "Framework/RemoteList/VNTRemoteListItem.h"
#include "foundation/Object.h"
#include "foundation/URL.h"

// One secure message as the server describes it: an entry of the inbox and sent lists, or the
// result of a send. Built once from the server's object and only read afterwards, so it is
// safe to share between threads. Messages are told apart by identity; lists match them by ID.
class VNTMessage : public kit::Object, public VNTRemoteListItem {
public:
    using Date = std::chrono::system_clock::time_point;
    using Attachments = std::vector<kit::Ref<VNTAttachment>>;

    // Never fails: an absent or unreadable key leaves its property empty, zero or false.
    // The sender is taken out of address lists that hold others too; `bcc_myself` tells
    // whether it stood among the "recipients". `createdAtDate` is the local time of a send,
    // used when the dictionary has no "created_at" at all.
    static kit::Ref<VNTMessage> messageWithDictionary(const nlohmann::json& dictionary,
                                                      std::optional<Date> createdAtDate = std::nullopt);

    const std::string& ID() const { return ID_; }
    std::uint64_t authorization() const { return authorization_; }
    const std::string& authorization_description() const { return authorizationDescription_; }
    const std::optional<Date>& created_at() const { return createdAt_; }
    const std::optional<Date>& expires_at() const { return expiresAt_; }
    std::int64_t expires_after() const { return expiresAfter_; }
    const std::string& message() const { return message_; }
    const std::string& subject() const { return subject_; }
    bool private_message() const { return privateMessage_; }
    bool bcc_myself() const { return bccMyself_; }
    const std::string& sender() const { return sender_; }
    std::int64_t size() const { return size_; }
    const std::optional<kit::URL>& url() const { return url_; }
    const std::vector<std::string>& recipients() const { return recipients_; }
    const std::vector<std::string>& ccs() const { return ccs_; }
    const std::vector<std::string>& bccs() const { return bccs_; }
    const Attachments& attachments() const { return attachments_; }

    // The address lists as recipients, one per address, for the compose view's token fields.
    VNTContactRecipient::Recipients recipientsContacts() const;
    VNTContactRecipient::Recipients ccsContacts() const;
    VNTContactRecipient::Recipients bccsContacts() const;

    std::string remoteItemID() const override { return ID_; }
    std::string remoteItemName() const override { return sender_; }
    std::uint64_t remoteItemSize() const override { return static_cast<std::uint64_t>(size_); }

private:
    std::string ID_;
    std::uint64_t authorization_ = 0;
    std::string authorizationDescription_;
    std::optional<Date> createdAt_;
    std::optional<Date> expiresAt_;
    std::int64_t expiresAfter_ = 0;
    std::string message_;
    std::string subject_;
    bool privateMessage_ = false;
    bool bccMyself_ = false;
    std::string sender_;
    std::int64_t size_ = 0;
    std::optional<kit::URL> url_;
    std::vector<std::string> recipients_;
    std::vector<std::string> ccs_;
    std::vector<std::string> bccs_;
    Attachments attachments_;
};
