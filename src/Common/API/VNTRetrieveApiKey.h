#pragma once

#include <mutex>
#include <string>

#include "Common/API/VNTApiPostOperation.h"

// The password sign-in request: POST "login" at the API URL being signed in to, with the
// user name and password in the body; its result is the account's API key. It never carries
// a key.
class VNTRetrieveApiKey : public VNTApiPostOperation {
public:
    using VNTApiPostOperation::VNTApiPostOperation;

    static kit::Ref<VNTRetrieveApiKey> retrieveApiKey(const std::string& apiUrlString, const std::string& userName,
                                                      const std::string& password);

    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void successfulWithResponse(const std::any& responseObject) override;

    std::string apiUrlString() const;
    void setApiUrlString(std::string apiUrlString);
    // The key from the answer; empty until the request succeeded.
    std::string token() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTRetrieveApiKey>(); }

private:
    mutable std::mutex mutex_;
    std::string apiUrlString_;
    std::string token_;
};
