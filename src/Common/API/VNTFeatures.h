#pragma once

#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Common/API/VNTApiGetOperation.h"
#include "foundation/URL.h"

// The server's features: GET of the server root, answered with "settings". Tells whether the
// API is on and where the server's web and SAML sign-in pages are. The request needs no key
// and never sends one: it goes to whatever address the user typed, and a key may only ever
// reach the server that issued it.
class VNTFeatures : public VNTApiGetOperation {
public:
    using VNTApiGetOperation::VNTApiGetOperation;

    // For the account's stored server path.
    static kit::Ref<VNTFeatures> features();
    // For the server at that URL (a "/" added when missing).
    static kit::Ref<VNTFeatures> featuresWithServerURL(const std::string& serverURL);

    static VNTApiSerializerTable& serializers();
    VNTApiSerializerTable* classSerializers() const override { return &serializers(); }

    void successfulWithResponse(const std::any& responseObject) override;

    // The "settings" object; none until the request succeeded.
    std::optional<nlohmann::json> settings() const;
    bool apiEnabled() const;
    // The request's URL without leading and trailing "/"; moved to HTTPS when the answer came
    // from the server's same-host move of it to HTTPS, so that the sign-in, and every request
    // after it, go there directly.
    std::optional<kit::URL> apiURL() const;
    // apiURL with the path the settings give under "api_web"; none when not announced.
    std::optional<kit::URL> apiWebAuthURL() const;
    std::optional<kit::URL> apiWebSamlLoginURL() const;
    // Only when both the SAML login and logout paths are announced.
    std::optional<kit::URL> apiWebSamlLogoutURL() const;
    bool apiWebAuth() const;
    bool apiWebSamlAuth() const;

protected:
    kit::Ref<VNTApiOperation> newInstance() const override { return kit::make<VNTFeatures>(); }

private:
    std::optional<kit::URL> apiURLWithWebPath(const char* key) const;

    mutable std::mutex mutex_;
    std::optional<nlohmann::json> settings_;
};
