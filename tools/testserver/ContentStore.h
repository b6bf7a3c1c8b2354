#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testserver/StoredAttachment.h"

namespace testserver {

// What the users keep on the server: attachments, file links, messages and file requests, in
// the order they were made. Links, messages and requests are kept in their API form. Owners
// match without regard to letter case. Thread-safe.
class ContentStore {
public:
    // Where download links point ("http://127.0.0.1:port").
    void setPublicOrigin(std::string origin);

    // Stores the attachment, giving it an id, a creation time and an expiry when it has none.
    StoredAttachment addAttachment(StoredAttachment attachment);
    std::optional<StoredAttachment> attachment(const std::string& id) const;
    // The attachment when it belongs to the owner.
    std::optional<StoredAttachment> attachmentOf(const std::string& owner, const std::string& id) const;
    // The owner's attachments, of one category when given.
    std::vector<StoredAttachment> attachments(const std::string& owner, const std::string& category = {}) const;
    // Forgets the attachment and deletes its file; false when the owner has no such attachment.
    bool removeAttachment(const std::string& owner, const std::string& id);

    // A link to an attachment of the owner; filled from `fields` where they give values.
    nlohmann::json addLink(const std::string& owner, const StoredAttachment& attachment, nlohmann::json fields);
    // A link made from its fields alone (tests), with an id and URL when missing.
    nlohmann::json addLink(const std::string& owner, nlohmann::json fields);
    std::vector<nlohmann::json> links(const std::string& owner) const;
    // Sets one field of the owner's link; none when there is no such link.
    std::optional<nlohmann::json> changeLink(const std::string& owner, const std::string& id, const std::string& key,
                                             nlohmann::json value);
    bool removeLink(const std::string& owner, const std::string& id);

    // Stores a message as given, adding an id, creation time and URL when missing.
    nlohmann::json addMessage(nlohmann::json message);
    // Messages the user received (To, Cc or Bcc) and sent.
    std::vector<nlohmann::json> inbox(const std::string& email) const;
    std::vector<nlohmann::json> sent(const std::string& email) const;

    nlohmann::json addFileRequest(const std::string& owner, nlohmann::json request);
    std::vector<nlohmann::json> fileRequests(const std::string& owner) const;

private:
    struct OwnedItem {
        std::string owner;  // folded
        nlohmann::json item;
    };

    std::string newId() const;
    nlohmann::json completeLinkLocked(nlohmann::json link);

    mutable std::mutex mutex_;
    std::string origin_;
    std::vector<StoredAttachment> attachments_;
    std::vector<OwnedItem> links_;
    std::vector<nlohmann::json> messages_;
    std::vector<OwnedItem> fileRequests_;
};

}  // namespace testserver
