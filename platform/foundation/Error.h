#pragma once

#include <any>
#include <map>
#include <optional>
#include <string>

#include "foundation/Object.h"

namespace kit {

// Keys of an error's user info.
inline constexpr const char* kLocalizedFailureKey = "NSLocalizedFailure";
inline constexpr const char* kLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";
inline constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* kUnderlyingErrorKey = "NSUnderlyingError";
inline constexpr const char* kRecoveryAttempterErrorKey = "NSRecoveryAttempter";

// Domains used by the platform layer itself.
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

// The platform's URL error codes that callers test for.
inline constexpr long kURLErrorCancelled = -999;
inline constexpr long kURLErrorTimedOut = -1001;
inline constexpr long kURLErrorCannotConnectToHost = -1004;
inline constexpr long kURLErrorSecureConnectionFailed = -1200;
inline constexpr long kURLErrorServerCertificateUntrusted = -1202;
inline constexpr long kURLErrorBadServerResponse = -1011;

// Something that can try to recover from an error (a retry).
class ErrorRecoveryAttempter : public Object {
public:
    virtual bool attemptRecoveryFromError(const Ref<class Error>& error, unsigned long optionIndex) = 0;
};

// An immutable failure: a domain, a code and a user info of texts, an underlying error and a
// recovery attempter. Shared by pointer: the identity of an error object matters.
class Error : public Object {
public:
    using UserInfo = std::map<std::string, std::any>;

    Error(std::string domain, long code, UserInfo userInfo);
    static Ref<Error> make(std::string domain, long code, UserInfo userInfo = {});

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const UserInfo& userInfo() const { return userInfo_; }

    // A text of the user info, or none when the key is missing or holds no text.
    std::optional<std::string> stringForKey(const std::string& key) const;
    Ref<Error> underlyingError() const;
    Ref<ErrorRecoveryAttempter> recoveryAttempter() const;

    // The description text, or the platform's default: "The operation couldn’t be completed."
    // followed by the failure reason when there is one, else by the domain and code.
    std::string localizedDescription() const;
    std::optional<std::string> localizedFailureReason() const;

private:
    std::string domain_;
    long code_;
    UserInfo userInfo_;
};

}  // namespace kit
