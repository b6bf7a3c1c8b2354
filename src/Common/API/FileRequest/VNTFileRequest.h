#pragma once

#include <any>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "Common/API/FileRequest/NSDictionary+VNTFileRequest.h"
#include "Common/API/VNTApiPostOperation.h"

// Asks one recipient to upload files to the user: POST "requests" with the request's
// settings; the server sends the e-mail. Refused before it is sent when the loaded client
// info does not allow file requests (error 1300); with no client info loaded it is sent.
// A request made without an expiry (before the account's client info had arrived) expires
// the account's default number of days from the day it is sent: the API queue loads the
// client info ahead of it.
class VNTFileRequest : public VNTApiPostOperation {
public:
    using VNTApiPostOperation::VNTApiPostOperation;
    using Date = std::chrono::system_clock::time_point;

    // The expiry day goes out as its API date; an absent recipient, subject, text or
    // expiry leaves its key out.
    static kit::Ref<VNTFileRequest> newFileRequestWithRecipient(const std::optional<std::string>& recipient,
                                                                const std::optional<std::string>& subject,
                                                                const std::optional<std::string>& text,
                                                                const std::optional<Date>& expireDate,
                                                                bool bccMyself);

    // Empty until the application installs the JSON serializer at launch.
    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void validateSelf(kit::Ref<kit::Error>* error) override;
    // Names the account's default expiry first when none was given.
    std::optional<kit::URLRequest> createRequest(kit::Ref<kit::Error>* error) override;
    void successfulWithResponse(const std::any& responseObject) override;
    kit::Ref<VNTApiOperationProtocol> copy() const override;

    // The settings as sent.
    VNTFileRequestSettings source() const;
    void setSource(VNTFileRequestSettings source);
    // The server's "request" object; null until the request succeeded.
    nlohmann::json result() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFileRequest>(); }

private:
    mutable std::mutex mutex_;
    VNTFileRequestSettings source_ = nlohmann::json::object();
    nlohmann::json result_;
};
