#pragma once

#include <mutex>
#include <string>

#include "Common/API/VNTApiDeleteOperation.h"
#include "Common/API/VNTFeatures.h"

// Ends the server's SAML session at sign-out: a DELETE of the SAML logout URL that the
// features request found, carrying the API key the account held when the request was made,
// since the account forgets it right after. The key goes nowhere but to the account's own
// server: a logout URL on any other server, or none at all, sends nothing.
class VNTLogout : public VNTApiDeleteOperation {
public:
    using VNTApiDeleteOperation::VNTApiDeleteOperation;

    // Reads the account's key and server path now.
    static kit::Ref<VNTLogout> logoutWithFeatures(const kit::Ref<VNTFeatures>& features);

    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    // The features' SAML logout URL, read when the request is framed; none when the server
    // announced none or it lies on another server than the account's.
    std::optional<kit::URL> createURL() override;

    kit::Ref<VNTFeatures> features() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTLogout>(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<VNTFeatures> features_;
    std::string serverPath_;
};
