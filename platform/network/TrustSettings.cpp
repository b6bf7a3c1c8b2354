#include "network/TrustSettings.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace kit {
namespace {

std::mutex& settingsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const std::string>& currentBundle() {
    static std::shared_ptr<const std::string> bundle;
    return bundle;
}

bool readFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    contents = text.str();
    return true;
}

// The authorities the transport trusts by default: its built-in bundle file.
std::string systemCertificates() {
    std::string contents;
    const auto* info = curl_version_info(CURLVERSION_NOW);
    if (info != nullptr && info->cainfo != nullptr) {
        readFile(info->cainfo, contents);
    }
    return contents;
}

}  // namespace

Ref<Error> TrustSettings::setAdditionalCertificatesFile(const std::string& path) {
    if (path.empty()) {
        std::lock_guard lock(settingsMutex());
        currentBundle().reset();
        return nullptr;
    }
    std::string added;
    if (!readFile(path, added)) {
        int code = errno != 0 ? errno : ENOENT;
        return Error::make(kPOSIXErrorDomain, code,
                           {{kLocalizedDescriptionKey, "The certificate file “" + path + "” cannot be read: " +
                                                           std::strerror(code)}});
    }
    if (added.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        return Error::make(kCocoaErrorDomain, 259,  // the platform's "file is corrupt" code
                           {{kLocalizedDescriptionKey, "The file “" + path + "” holds no PEM certificate."}});
    }
    auto bundle = std::make_shared<std::string>(systemCertificates());
    bundle->append("\n").append(added);
    std::lock_guard lock(settingsMutex());
    currentBundle() = std::move(bundle);
    return nullptr;
}

std::shared_ptr<const std::string> TrustSettings::trustedCertificatesPEM() {
    std::lock_guard lock(settingsMutex());
    return currentBundle();
}

}  // namespace kit
