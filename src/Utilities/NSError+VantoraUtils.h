#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "foundation/Error.h"

// The client's own failures.
inline constexpr const char* VNTErrorDomain = "VNTErrorDomain";
// Failed server answers: the code is the HTTP status, the server's text the failure reason.
inline constexpr const char* VNTHttpErrorDomain = "VNTHttpErrorDomain";
// The code of every local failure (unreachable host, refused file, ...): a critical one.
inline constexpr long VNTLocalFailureErrorCode = 101;
// The code of an error that only wraps another one with a text or a retry.
inline constexpr long VNTWrappingErrorCode = -1;

// The client's error model on kit::Error: errors with a what text (what failed), a why text
// (why), a combined description, an underlying error and a retry block; a registry of
// predefined errors; and the readers of the texts along an error chain. Readers answer none
// (or false) for a missing error.
namespace VantoraUtils {

using Retry = std::function<void()>;

// Empty texts count as absent.
kit::Ref<kit::Error> errorWithDomain(const std::string& domain, long code, const std::string& what,
                                     const std::string& why, Retry retry = {},
                                     kit::Ref<kit::Error> underlyingError = nullptr);
kit::Ref<kit::Error> defaultDomainErrorWithCode(long code, const std::string& what, const std::string& why,
                                                Retry retry = {});
// Wrapping errors (code -1 of the client's domain).
kit::Ref<kit::Error> errorWithWhat(const std::string& what, kit::Ref<kit::Error> underlyingError);
kit::Ref<kit::Error> errorWithRecovery(Retry retry, kit::Ref<kit::Error> underlyingError);

// The registry of predefined errors, keyed by "<domain>, <code>"; safe from any thread.
std::map<std::string, kit::Ref<kit::Error>> predefinedErrors();
std::string predefinedErrorIDForDomain(const std::string& domain, long code);
// Stores the error under its own domain and code, replacing an earlier one.
void registerError(const kit::Ref<kit::Error>& error);
kit::Ref<kit::Error> errorInDomain(const std::string& domain, long code);
kit::Ref<kit::Error> defaultDomainErrorForCode(long code);

// This error's own texts.
std::optional<std::string> what(const kit::Ref<kit::Error>& error);
std::optional<std::string> why(const kit::Ref<kit::Error>& error);
// The texts of the chain, innermost first, one per line.
std::optional<std::string> whatRecursive(const kit::Ref<kit::Error>& error);
std::optional<std::string> whyRecursive(const kit::Ref<kit::Error>& error);
std::optional<std::string> whyRecursiveOrEmpty(const kit::Ref<kit::Error>& error);
// The first text found walking inward.
std::optional<std::string> whatNearest(const kit::Ref<kit::Error>& error);
std::optional<std::string> whyNearest(const kit::Ref<kit::Error>& error);
// whatNearest, or "Error occured" when there is none or it is empty.
std::string whatNearestOrDefault(const kit::Ref<kit::Error>& error);

// Codes 1 to 999 of the client's domain; the chain is not looked at.
bool isCritical(const kit::Ref<kit::Error>& error);
// A 401 or 403 of the HTTP domain anywhere in the chain.
bool containsAuthError(const kit::Ref<kit::Error>& error);

// Runs the retry blocks of the chain, innermost first, each once, on the calling thread.
void recoveryErrorRecursive(const kit::Ref<kit::Error>& error);

}  // namespace VantoraUtils
