#pragma once

#include <mutex>

#include <nlohmann/json.hpp>

namespace testserver {

// The server features announced at the API root ("settings"): whether the API is on and where
// the web and SAML sign-in pages are, as paths relative to the API URL. Thread-safe.
class FeatureSettings {
public:
    static constexpr const char* kWebLoginPath = "web/login";
    static constexpr const char* kSamlLoginPath = "saml/login";
    static constexpr const char* kSamlResponsePath = "saml/acs";
    static constexpr const char* kSamlLogoutPath = "saml/logout";

    FeatureSettings();

    nlohmann::json settings() const;
    void setSettings(nlohmann::json settings);
    // Announces the server's own sign-in pages: the web page, and with `saml` also the SAML
    // login and logout; without either the password sign-in is the only one.
    void announceWebSignIn(bool web, bool saml);

private:
    mutable std::mutex mutex_;
    nlohmann::json settings_;
};

}  // namespace testserver
