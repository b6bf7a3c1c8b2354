/*
 * Decides whether the account may send a file, and keeps the upload's shared state behind one
 * mutex. Both validation entry points end in validateFile, which asks the URL block for the file
 * and hands it to the static extension check, then to the size check. Those two read the client
 * info from the shared VNTApi on each call, so a later run can refuse a file that an earlier one
 * let through.
 */
#include "Common/API/Upload/VNTFileUploadBase.h"

#include <vector>

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/Upload/VNTFileObject.h"
#include "Common/API/VNTApi.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

constexpr std::uint64_t kMebibyte = 1048576;

// The entries of a comma-separated list, blanks and tabs trimmed; empty entries stay.
std::vector<std::string> entries(const std::string& list) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (;;) {
        const auto comma = list.find(',', start);
        auto entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto first = entry.find_first_not_of(" \t");
        // With a first character found, the search for the last one cannot fail: " pdf " gives
        // first 1, last 3 and length 3.
        entry = first == std::string::npos ? std::string() : entry.substr(first, entry.find_last_not_of(" \t") - first + 1);
        result.push_back(std::move(entry));
        if (comma == std::string::npos) {
            return result;
        }
        start = comma + 1;
    }
}

// The text after the last "." of the file name, letter case kept; empty without a dot.
std::string extensionOf(const kit::URL& url) {
    const auto name = url.lastPathComponent();
    const auto dot = name.rfind('.');
    // "a.tar.gz" gives "gz", ".profile" gives "profile", and "name." gives an empty text just as
    // "name" does.
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

kit::Ref<kit::Error> refusal(const std::string& text) {
    return VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, text, "");
}

}  // namespace

VNTFileUploadBase::URLFunc VNTFileUploadBase::urlFunc() const {
    std::lock_guard lock(mutex_);
    return urlFunc_;
}

void VNTFileUploadBase::setUrlFunc(URLFunc urlFunc) {
    std::lock_guard lock(mutex_);
    urlFunc_ = std::move(urlFunc);
}

std::string VNTFileUploadBase::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

void VNTFileUploadBase::setResult(std::string result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
}

kit::Ref<VNTApiOperationProtocol> VNTFileUploadBase::copy() const {
    auto made = VNTApiOperation::copy();
    if (auto upload = std::dynamic_pointer_cast<VNTFileUploadBase>(made)) {
        // The getter releases this object's lock before the setter takes the copy's, so the two
        // are never held together. The result and the byte count are not carried over here.
        upload->setUrlFunc(urlFunc());
    }
    return made;
}

void VNTFileUploadBase::validate() {
    VNTApiOperation::validate();
    validateFile();
}

void VNTFileUploadBase::validateFileIfPossible() {
    // Without this guard an upload made before the client info arrives would fail at once, because
    // the extension check refuses when there is none.
    if (VNTApi::shared()->clientInfoLoaded()) {
        validateFile();
    }
}

void VNTFileUploadBase::validateFile() {
    const auto file = urlFunc();
    if (!file) {
        return;
    }
    kit::Ref<kit::Error> refused;
    // The size is looked at only once the extension has passed, so the error comes from a single
    // check. The block runs outside the lock and may itself use the accessors.
    if (!isFileExtensionAllowedWithURL(file(), &refused) || fileWithURLExceedsSizeLimit(file(), &refused)) {
        setError(refused);
    }
}

std::uint64_t VNTFileUploadBase::calcFileSize(const kit::URL& url, kit::Ref<kit::Error>* error) const {
    // An empty file gives 0 as well; only the error tells the two apart.
    return VNTFileObject::fileSizeAtURL(url, error).value_or(0);
}

bool VNTFileUploadBase::isFileExtensionAllowedWithURL(const kit::URL& url, kit::Ref<kit::Error>* error) {
    const auto clientInfo = VNTApi::shared()->clientInfo();
    if (!clientInfo) {
        if (error) {
            *error = refusal("Client info should be loaded");
        }
        return false;
    }
    // A non-empty allow-list alone decides; otherwise the deny-list does.
    const auto allowList = VantoraCommon::clientInfoLimitedExtensions(*clientInfo);
    const bool allowMode = allowList && !allowList->empty();
    const auto list = allowMode ? allowList : VantoraCommon::clientInfoBlockedExtensions(*clientInfo);
    if (!list || list->empty()) {
        return true;
    }
    const auto extension = extensionOf(url);
    bool listed = false;
    for (const auto& entry : entries(*list)) {
        // The match is exact. A list such as "pdf," holds an empty entry, which matches a file
        // without an extension.
        listed = listed || entry == extension;
    }
    // Listed under an allow-list, or not listed under a deny-list, means allowed.
    if (listed == allowMode) {
        return true;
    }
    if (error) {
        *error = refusal(extension + " files are not allowed");
    }
    return false;
}

bool VNTFileUploadBase::fileWithURLExceedsSizeLimit(const kit::URL& url, kit::Ref<kit::Error>* error) {
    const auto clientInfo = VNTApi::shared()->clientInfo();
    // Missing client info counts as an empty object here, not as a refusal.
    const auto limit = VantoraCommon::messageMaxFileSize(clientInfo.value_or(nlohmann::json::object()));
    // An account without a limit (none given, or 0) has none here either; the server still
    // applies its own.
    if (limit <= 0) {
        return false;
    }
    const auto size = VNTFileObject::fileSizeAtURL(url).value_or(0);
    // Whole mebibytes, rounded down: with a limit of 10, 11534335 bytes pass and 11534336 do not.
    // The limit is positive here, so the cast cannot wrap.
    if (size / kMebibyte <= static_cast<std::uint64_t>(limit)) {
        return false;
    }
    if (error) {
        *error = refusal(url.lastPathComponent() + " file size exceeds the allowable limit (" + std::to_string(limit) +
                         " Mb)");
    }
    return true;
}
