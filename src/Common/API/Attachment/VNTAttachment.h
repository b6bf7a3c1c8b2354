#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/Upload/VNTFileObject.h"
#include "Framework/RemoteList/VNTRemoteListItem.h"

// A file on the server that can be attached to a message: the result of an upload, an entry
// of the server's attachment list, or, while an upload runs, a local placeholder with an id
// of its own. Two attachments are the same when their ids are.
class VNTAttachment : public VNTFileObject, public VNTRemoteListItem {
public:
    using Date = std::chrono::system_clock::time_point;

    VNTAttachment() = default;
    // From the server's attachment object (nulls already removed); a missing or unreadable
    // key leaves its property empty.
    explicit VNTAttachment(const nlohmann::json& dictionary);
    // The server's attachment for a local file that was uploaded: name and size from the
    // file object, the id the upload returned, nothing else.
    VNTAttachment(const VNTFileObject& uploaded, std::string attachmentId);

    // The file object of a local file with a fresh UUID as id: the placeholder a list shows
    // while the file is uploaded.
    static kit::Ref<VNTAttachment> fileObjectWithLocalURL(const kit::URL& url);

    // The ids of the attachments, in order, for a message. An attachment without an id
    // stands for no file on the server and yields none.
    static std::vector<std::string> copyAttachmentsIDs(const std::vector<kit::Ref<VNTAttachment>>& attachments);

    std::string attachmentId() const;
    void setAttachmentId(std::string attachmentId);
    std::string contentType() const;
    void setContentType(std::string contentType);
    std::string checksum() const;
    void setChecksum(std::string checksum);
    std::string crc32() const;
    void setCrc32(std::string crc32);
    std::optional<Date> createdAt() const;
    void setCreatedAt(std::optional<Date> createdAt);
    std::optional<Date> expiresAt() const;
    void setExpiresAt(std::optional<Date> expiresAt);
    bool assembled() const;
    void setAssembled(bool assembled);
    bool available() const;
    void setAvailable(bool available);
    bool processed() const;
    void setProcessed(bool processed);

    std::string remoteItemID() const override { return attachmentId(); }
    std::string remoteItemName() const override { return name(); }
    std::uint64_t remoteItemSize() const override { return size(); }

    // Equal ids; equal attachments have equal hashes, so the hash is the id's alone.
    bool isEqual(const VNTAttachment& other) const;
    std::size_t hash() const;
    // "<VNTAttachment 0x…> filename: <name>", for logs.
    std::string description() const;

private:
    mutable std::mutex mutex_;
    std::string attachmentId_;
    std::string contentType_;
    std::string checksum_;
    std::string crc32_;
    std::optional<Date> createdAt_;
    std::optional<Date> expiresAt_;
    bool assembled_ = false;
    bool available_ = false;
    bool processed_ = false;
};
