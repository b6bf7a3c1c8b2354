#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/VNTApiPostOperation.h"
#include "Framework/RemoteList/VNTRemoteListItemSource.h"

class VNTFileUpload;
class VNTFileUploadChunked;

// Creates a download link for an uploaded attachment: POST "link" below the account's server
// path. The attachment id and the expiry day are asked of the request's data when the body is
// built, so that a create made together with its upload sends the id the finished upload
// returned and an expiry counted from that moment. The created link is the server's answer;
// it is the item the list's upload row turns into.
class VNTFileLinkCreate : public VNTApiPostOperation, public VNTRemoteListItemSource {
public:
    using StringFunc = std::function<std::string()>;

    // The request's data: the two blocks the body is built from.
    struct Data {
        // The id of the uploaded attachment.
        StringFunc attachmentIDFunc;
        // The expiry day as "yyyy-MM-dd".
        StringFunc expiringDateFunc;
    };

    using VNTApiPostOperation::VNTApiPostOperation;
    VNTFileLinkCreate() = default;
    // The create whose data holds the block as its attachment id and the default expiry.
    explicit VNTFileLinkCreate(StringFunc attachmentIDFunc);

    static kit::Ref<VNTFileLinkCreate> newWithAttachmentID(const std::string& attachmentID);
    // The id is the result of the upload when the body is built; the upload is held strongly.
    static kit::Ref<VNTFileLinkCreate> newWithUpload(const kit::Ref<VNTFileUpload>& upload);
    static kit::Ref<VNTFileLinkCreate> newWithChunkedUpload(const kit::Ref<VNTFileUploadChunked>& upload);

    // The default expiry day of a link created at `now`: that day plus the client info's
    // default expiry in days (14 without one), as "yyyy-MM-dd".
    static std::string defaultExpiringDateString(const nlohmann::json& clientInfo,
                                                 std::chrono::system_clock::time_point now);

    // Empty until the application installs VNTFileLinkCreateJsonSerializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    // The inherited check, then file links allowed (1100); nothing with no client info loaded.
    void validateSelf(kit::Ref<kit::Error>* error) override;
    // Keeps the link the serializer made of the answer.
    void successfulWithResponse(const std::any& responseObject) override;

    kit::Ref<VNTFileLink> link() const;
    void setLink(kit::Ref<VNTFileLink> link);
    kit::Ref<VNTRemoteListItem> remoteListItem() const override { return link(); }

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileLinkCreate>(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTFileLink> link_;
};
