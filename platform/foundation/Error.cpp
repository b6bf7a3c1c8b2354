/*
 * Stores a failure's domain, code and loosely typed user info, and reads the known keys back by
 * exact type. A missing key and a value of another type both give none or null, so a caller can't
 * tell them apart. The description is put together on each call from whatever texts are there.
 */
#include "foundation/Error.h"

namespace kit {

Error::Error(std::string domain, long code, UserInfo userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {
    // A text given as a string literal is kept as a string, the one form its readers take.
    for (auto& [key, value] : userInfo_) {
        // Only a const char* matches here; a null one becomes an empty string.
        if (const auto* text = std::any_cast<const char*>(&value)) {
            value = std::string(*text ? *text : "");
        }
    }
}

Ref<Error> Error::make(std::string domain, long code, UserInfo userInfo) {
    // The qualifier is needed: inside the class, plain make would find this method.
    return kit::make<Error>(std::move(domain), code, std::move(userInfo));
}

std::optional<std::string> Error::stringForKey(const std::string& key) const {
    auto it = userInfo_.find(key);
    if (it == userInfo_.end()) {
        return std::nullopt;
    }
    if (const auto* text = std::any_cast<std::string>(&it->second)) {
        return *text;
    }
    return std::nullopt;
}

Ref<Error> Error::underlyingError() const {
    auto it = userInfo_.find(kUnderlyingErrorKey);
    if (it == userInfo_.end()) {
        return nullptr;
    }
    if (const auto* error = std::any_cast<Ref<Error>>(&it->second)) {
        return *error;
    }
    return nullptr;
}

Ref<ErrorRecoveryAttempter> Error::recoveryAttempter() const {
    auto it = userInfo_.find(kRecoveryAttempterErrorKey);
    if (it == userInfo_.end()) {
        return nullptr;
    }
    // The match is exact: a Ref to a derived attempter is not found, so it must be stored as
    // Ref<ErrorRecoveryAttempter>.
    if (const auto* attempter = std::any_cast<Ref<ErrorRecoveryAttempter>>(&it->second)) {
        return *attempter;
    }
    return nullptr;
}

std::optional<std::string> Error::localizedFailureReason() const {
    return stringForKey(kLocalizedFailureReasonErrorKey);
}

std::string Error::localizedDescription() const {
    if (auto description = stringForKey(kLocalizedDescriptionKey)) {
        return *description;
    }
    static const std::string kDefault = "The operation couldn’t be completed.";
    if (auto reason = localizedFailureReason()) {
        return kDefault + " " + *reason;
    }
    // Domain NSURLErrorDomain with code -1001 ends in "(NSURLErrorDomain error -1001.)".
    return kDefault + " (" + domain_ + " error " + std::to_string(code_) + ".)";
}

}  // namespace kit
