/*
 * Builds errors that carry their texts, cause and retry block in a user-info map, keeps predefined
 * ones in a process-wide registry, and reads texts back along the chain of underlying errors. The
 * factories all end in errorWithDomain, so the keys it sets decide what the readers can find
 * later. The recursive readers put the deeper texts first, while the nearest ones stop at the
 * first text from the outside. Registry access goes through one mutex; the chain functions take no
 * lock.
 */
#include "Utilities/NSError+VantoraUtils.h"

#include <mutex>

#include "Utilities/VNTErrorRecovery.h"

namespace VantoraUtils {

namespace {

// The mutex guards the map and is held for each whole lookup, copy or store.
struct Registry {
    std::mutex mutex;
    std::map<std::string, kit::Ref<kit::Error>> errors;
};

// Never destroyed: a worker may still register or read an error while the process exits.
Registry& registry() {
    static auto* instance = new Registry();
    return *instance;
}

// Both present: a, a line break, b; otherwise whichever is present.
std::optional<std::string> joined(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a && b) {
        return *a + "\n" + *b;
    }
    return a ? a : b;
}

void replaceAll(std::string& text, const std::string& part) {
    // An empty part is found at every position and erasing it removes nothing, so without this
    // return the loop would never end.
    if (part.empty()) {
        return;
    }
    // The search resumes at the cut, so a match formed across it stays: taking "ab" out of "aabb"
    // leaves "ab".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
}

}  // namespace

kit::Ref<kit::Error> errorWithDomain(const std::string& domain, long code, const std::string& what,
                                     const std::string& why, Retry retry, kit::Ref<kit::Error> underlyingError) {
    kit::Error::UserInfo info;
    // A description of its own only where the underlying error has none to show.
    bool ownDescription = !underlyingError || underlyingError->localizedDescription().empty();
    if (!what.empty() && !why.empty()) {
        info[kit::kLocalizedFailureKey] = what;
        info[kit::kLocalizedFailureReasonErrorKey] = why;
        // Set even when the underlying error has a description: "Upload failed" and "Disk full"
        // give "Upload failed", a line break, "Disk full".
        info[kit::kLocalizedDescriptionKey] = what + "\n" + why;
    } else if (!what.empty()) {
        info[kit::kLocalizedFailureKey] = what;
        // When the description is left out, the text is still stored under the failure key, where
        // what() looks first.
        if (ownDescription) {
            info[kit::kLocalizedDescriptionKey] = what;
        }
    } else if (!why.empty()) {
        info[kit::kLocalizedFailureReasonErrorKey] = why;
        if (ownDescription) {
            info[kit::kLocalizedDescriptionKey] = why;
        }
    }
    if (underlyingError) {
        // The move empties underlyingError, so ownDescription has to be worked out before this
        // point.
        info[kit::kUnderlyingErrorKey] = std::move(underlyingError);
    }
    // An empty function tests false, so an error without a retry gets no attempter entry.
    if (retry) {
        info[kit::kRecoveryAttempterErrorKey] =
            kit::Ref<kit::ErrorRecoveryAttempter>(VNTErrorRecovery::errorRecoveryWithBlock(std::move(retry)));
    }
    return kit::Error::make(domain, code, std::move(info));
}

kit::Ref<kit::Error> defaultDomainErrorWithCode(long code, const std::string& what, const std::string& why,
                                                Retry retry) {
    return errorWithDomain(VNTErrorDomain, code, what, why, std::move(retry));
}

kit::Ref<kit::Error> errorWithWhat(const std::string& what, kit::Ref<kit::Error> underlyingError) {
    return errorWithDomain(VNTErrorDomain, VNTWrappingErrorCode, what, "", {}, std::move(underlyingError));
}

kit::Ref<kit::Error> errorWithRecovery(Retry retry, kit::Ref<kit::Error> underlyingError) {
    // With both texts empty no text key is set; the wrapper holds just the retry and the cause.
    return errorWithDomain(VNTErrorDomain, VNTWrappingErrorCode, "", "", std::move(retry), std::move(underlyingError));
}

std::map<std::string, kit::Ref<kit::Error>> predefinedErrors() {
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    // The copy is made under the lock, so the caller can walk it while other threads register; the
    // error objects stay shared.
    return shared.errors;
}

std::string predefinedErrorIDForDomain(const std::string& domain, long code) {
    // Code 101 of the client's domain becomes "VNTErrorDomain, 101".
    return domain + ", " + std::to_string(code);
}

void registerError(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return;
    }
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    shared.errors[predefinedErrorIDForDomain(error->domain(), error->code())] = error;
}

kit::Ref<kit::Error> errorInDomain(const std::string& domain, long code) {
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto it = shared.errors.find(predefinedErrorIDForDomain(domain, code));
    // The returned reference is made before the lock is released, so a replacement registered
    // meanwhile cannot pull the error away.
    return it == shared.errors.end() ? nullptr : it->second;
}

kit::Ref<kit::Error> defaultDomainErrorForCode(long code) {
    return errorInDomain(VNTErrorDomain, code);
}

std::optional<std::string> what(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return std::nullopt;
    }
    if (auto failure = error->stringForKey(kit::kLocalizedFailureKey)) {
        return failure;
    }
    auto reason = error->localizedFailureReason();
    if (!reason) {
        return std::nullopt;
    }
    std::string description = error->localizedDescription();
    // Without a failure text, the description minus the reason stands in: "Save failed: disk full"
    // with reason "disk full" leaves "Save failed: ". A description equal to its reason leaves an
    // empty text that still counts as present.
    replaceAll(description, *reason);
    return description;
}

std::optional<std::string> why(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return std::nullopt;
    }
    if (auto reason = error->localizedFailureReason()) {
        return reason;
    }
    // Reads the stored key, not localizedDescription(), so that an error given no description
    // answers none and the chain readers can go further in.
    return error->stringForKey(kit::kLocalizedDescriptionKey);
}

std::optional<std::string> whatRecursive(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return std::nullopt;
    }
    // "Disk full" wrapped by "Upload failed" reads "Disk full", then "Upload failed".
    auto inner = whatRecursive(error->underlyingError());
    if (auto own = what(error)) {
        return joined(inner, own);
    }
    return inner;
}

std::optional<std::string> whyRecursive(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return std::nullopt;
    }
    if (auto own = why(error)) {
        // With a text already in hand, a textless foreign error directly beneath that ends the
        // chain adds nothing; whyRecursive would add its description.
        return joined(whyRecursiveOrEmpty(error->underlyingError()), own);
    }
    if (auto underlying = error->underlyingError()) {
        return whyRecursive(underlying);
    }
    // A foreign error at the end of the chain still explains itself by its description.
    if (error->domain() != VNTErrorDomain) {
        return error->localizedDescription();
    }
    return std::nullopt;
}

std::optional<std::string> whyRecursiveOrEmpty(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return std::nullopt;
    }
    if (auto own = why(error)) {
        return joined(whyRecursiveOrEmpty(error->underlyingError()), own);
    }
    // Passes over this error's own fallback description, yet a textless foreign error deeper in,
    // at the end of the chain, still supplies one.
    return whyRecursive(error->underlyingError());
}

std::optional<std::string> whatNearest(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return std::nullopt;
    }
    if (auto own = what(error)) {
        return own;
    }
    return whatNearest(error->underlyingError());
}

std::optional<std::string> whyNearest(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return std::nullopt;
    }
    if (auto own = why(error)) {
        return own;
    }
    return whyNearest(error->underlyingError());
}

std::string whatNearestOrDefault(const kit::Ref<kit::Error>& error) {
    auto text = whatNearest(error);
    // An empty nearest text also gives the default; deeper errors are not tried then.
    return text && !text->empty() ? *text : "Error occured";
}

bool isCritical(const kit::Ref<kit::Error>& error) {
    // Wrapping errors have code -1, so one around a critical error 101 is not critical itself.
    return error && error->code() > 0 && error->code() <= 999 && error->domain() == VNTErrorDomain;
}

bool containsAuthError(const kit::Ref<kit::Error>& error) {
    for (auto current = error; current; current = current->underlyingError()) {
        if (current->domain() == VNTHttpErrorDomain && (current->code() == 401 || current->code() == 403)) {
            return true;
        }
    }
    return false;
}

void recoveryErrorRecursive(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return;
    }
    // Going inward before acting makes the cause's retry run ahead of its wrapper's.
    recoveryErrorRecursive(error->underlyingError());
    if (auto attempter = error->recoveryAttempter()) {
        attempter->attemptRecoveryFromError(error, 0);
    }
}

}  // namespace VantoraUtils
