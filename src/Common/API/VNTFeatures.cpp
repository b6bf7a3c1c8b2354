/*
 * Asks a server for its settings and derives the API and sign-in addresses from them.
 * successfulWithResponse stores the settings, and the getters work on a copy taken through
 * settings(), so mutex_ is not held while they compute. The web addresses build on apiURL(), and
 * therefore follow it when it moves to HTTPS.
 */
#include "Common/API/VNTFeatures.h"

#include "Common/API/VNTAccount.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "network/SecureUpgrade.h"

namespace {
constexpr const char* kApiEnabled = "api_enabled";
constexpr const char* kApiWeb = "api_web";
constexpr const char* kAuthURL = "auth_url";
constexpr const char* kSamlAuthURL = "saml_auth_url";
constexpr const char* kSamlLogoutURL = "saml_logout_url";

// For "//host/api/" the first other character is at 2 and the last at 9, so 9 - 2 + 1 = 8
// characters remain: "host/api". Text made only of slashes gives an empty string.
std::string trimmingSlashes(const std::string& text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of('/') - first + 1);
}

bool isNonEmpty(const std::optional<kit::URL>& url) {
    return url && !url->absoluteString().empty();
}
}  // namespace

kit::Ref<VNTFeatures> VNTFeatures::features() {
    return featuresWithServerURL(VNTAccount::shared()->serverPath());
}

kit::Ref<VNTFeatures> VNTFeatures::featuresWithServerURL(const std::string& serverURL) {
    auto request = kit::make<VNTFeatures>(URLString(VantoraUtils::stringByAppendingURLPath(serverURL, "")));
    request->setTokenGetter([] { return std::string(); });
    return request;
}

VNTApiSerializerTable& VNTFeatures::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTFeatures::successfulWithResponse(const std::any& responseObject) {
    const auto* settings = std::any_cast<nlohmann::json>(&responseObject);
    std::lock_guard lock(mutex_);
    if (settings && settings->is_object()) {
        settings_ = *settings;
    } else {
        // An answer that is no object still counts as received: settings() is then an empty
        // object, which announces nothing, rather than none.
        settings_ = nlohmann::json::object();
    }
}

std::optional<nlohmann::json> VNTFeatures::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

// Accepts a boolean, a number other than 0 or one of four exact strings; "TRUE", null or a missing
// value reads as off.
bool VNTFeatures::apiEnabled() const {
    auto values = settings();
    if (!values || !values->contains(kApiEnabled)) {
        return false;
    }
    const auto& flag = (*values)[kApiEnabled];
    if (flag.is_boolean()) {
        return flag.get<bool>();
    }
    if (flag.is_number()) {
        return flag.get<double>() != 0;
    }
    if (flag.is_string()) {
        const auto text = flag.get<std::string>();
        return text == "true" || text == "1" || text == "yes" || text == "YES";
    }
    return false;
}

std::optional<kit::URL> VNTFeatures::apiURL() const {
    auto trimmed = trimmingSlashes(urlString());
    auto requested = trimmed.empty() ? std::nullopt : kit::URL::URLWithString(trimmed);
    // Before an answer exists there is nothing to judge a move by, so the address stays as
    // requested.
    auto answer = response();
    if (!requested || !answer) {
        return requested;
    }
    return kit::SecureUpgrade::upgradedAddress(*requested, answer->URL()).value_or(*requested);
}

std::optional<kit::URL> VNTFeatures::apiURLWithWebPath(const char* key) const {
    auto values = settings();
    if (!values || !values->contains(kApiWeb) || !(*values)[kApiWeb].is_object()) {
        return std::nullopt;
    }
    // The checks above and below come before each lookup, because operator[] on a const json must
    // not be given a missing key.
    const auto& web = (*values)[kApiWeb];
    auto base = apiURL();
    // An empty path announces nothing.
    if (!base || !web.contains(key) || !web[key].is_string() || web[key].get<std::string>().empty()) {
        return std::nullopt;
    }
    return base->URLByAppendingPathComponent(web[key].get<std::string>());
}

std::optional<kit::URL> VNTFeatures::apiWebAuthURL() const {
    return apiURLWithWebPath(kAuthURL);
}

std::optional<kit::URL> VNTFeatures::apiWebSamlLoginURL() const {
    return apiURLWithWebPath(kSamlAuthURL);
}

std::optional<kit::URL> VNTFeatures::apiWebSamlLogoutURL() const {
    if (!apiWebSamlLoginURL()) {
        return std::nullopt;
    }
    return apiURLWithWebPath(kSamlLogoutURL);
}

bool VNTFeatures::apiWebAuth() const {
    return isNonEmpty(apiWebAuthURL());
}

bool VNTFeatures::apiWebSamlAuth() const {
    return isNonEmpty(apiWebSamlLoginURL());
}
