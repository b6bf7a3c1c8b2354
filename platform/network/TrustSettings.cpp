/*
 * Keeps one process-wide PEM bundle that can be replaced while other threads read it. Setting a
 * file reads and checks it first, joins it to the system's certificates in a new string, and swaps
 * that in under the mutex. Readers get a shared pointer to the bundle of that moment.
 */
#include "network/TrustSettings.h"

#include <curl/curl.h>

#include <mutex>

#include "foundation/FileContents.h"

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

// The authorities the transport trusts by default: its built-in bundle file.
std::string systemCertificates() {
    const auto* info = curl_version_info(CURLVERSION_NOW);
    if (info == nullptr || info->cainfo == nullptr) {
        return {};
    }
    auto contents = readFileContents(info->cainfo);
    return contents ? std::string(contents->begin(), contents->end()) : std::string();
}

}  // namespace

Ref<Error> TrustSettings::setAdditionalCertificatesFile(const std::string& path) {
    if (path.empty()) {
        std::lock_guard lock(settingsMutex());
        currentBundle().reset();
        return nullptr;
    }
    Ref<Error> error;
    auto contents = readFileContents(path, &error);
    if (!contents) {
        return error;
    }
    std::string added(contents->begin(), contents->end());
    if (added.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        return Error::make(kCocoaErrorDomain, 259,  // the platform's "file is corrupt" code
                           {{kLocalizedDescriptionKey, "The file “" + path + "” holds no PEM certificate."}});
    }
    // Starts from the system's certificates each time, so a second file replaces the first instead
    // of joining it.
    auto bundle = std::make_shared<std::string>(systemCertificates());
    // The line break keeps a last line that lacks one from running into the next BEGIN line.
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
