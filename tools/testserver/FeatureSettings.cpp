/*
 * Keeps one JSON object of settings behind a mutex; readers get a copy, so later changes do not
 * reach them.
 */
#include "testserver/FeatureSettings.h"

namespace testserver {

FeatureSettings::FeatureSettings() : settings_({{"api_enabled", true}}) {}

nlohmann::json FeatureSettings::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void FeatureSettings::setSettings(nlohmann::json settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

void FeatureSettings::announceWebSignIn(bool web, bool saml) {
    std::lock_guard lock(mutex_);
    // setSettings may have stored a non-object, on which the keyed access below would throw.
    if (!settings_.is_object()) settings_ = nlohmann::json::object();
    nlohmann::json apiWeb = nlohmann::json::object();
    if (web) apiWeb["auth_url"] = kWebLoginPath;
    if (saml) {
        apiWeb["saml_auth_url"] = kSamlLoginPath;
        apiWeb["saml_logout_url"] = kSamlLogoutPath;
    }
    // Announcing neither page removes an earlier "api_web" instead of leaving it empty.
    if (apiWeb.empty()) {
        settings_.erase("api_web");
    } else {
        settings_["api_web"] = apiWeb;
    }
}

}  // namespace testserver
