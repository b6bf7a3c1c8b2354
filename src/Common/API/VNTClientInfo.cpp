/*
 * Fetches the account's client info, splits the server version off it and lets several requests
 * share one answer. Both factories run _setup, which registers the permission errors. When a
 * leading request completes, operationCompleted hands its error and response to the requests that
 * followOutcomeOf put on its list; a request that follows later takes them at once. mutex_ guards
 * the result, the version, the follower list and the flag that decides between these two ways.
 */
#include "Common/API/VNTClientInfo.h"

#include <mutex>

#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"

namespace {

constexpr const char* kAccountPath = "account";
constexpr const char* kVersionKey = "version_numeric";
constexpr const char* kInsufficientPermissions = "Insufficient permissions";

// One row per error code; _setup turns each row into a registered error, so a new permission needs
// only a new row here.
struct PermissionTemplate {
    long code;
    const char* what;
    const char* why;
};

const PermissionTemplate kPermissionTemplates[] = {
    {1000, "",
     "This app requires Vantora 3.5.13 or later, please ask your System Administrator to update to a later "
     "version."},
    {1100, kInsufficientPermissions,
     "FileLinks are not enabled for this account. Please contact your System Administrator."},
    {1101, kInsufficientPermissions,
     "Change file link \"Expiration date\" is not enabled for this account. Please contact your System "
     "Administrator."},
    {1102, kInsufficientPermissions,
     "Change file link \"Require authentication to download\" is not enabled for this account. Please contact "
     "your System Administrator."},
    {1103, kInsufficientPermissions,
     "Change file link \"Download confirmation\" is not enabled for this account. Please contact your System "
     "Administrator."},
    {1200, kInsufficientPermissions,
     "Messages are not enabled for this account. Please contact your System Administrator."},
    {1201, kInsufficientPermissions,
     "Change message \"Expiration\" is not enabled for this account. Please contact your System Administrator."},
    {1202, kInsufficientPermissions,
     "Change message \"Expires after the number of downloads\" is not enabled for this account. Please contact "
     "your System Administrator."},
    {1203, kInsufficientPermissions,
     "Change message \"Is Private\" is not enabled for this account. Please contact your System Administrator."},
    {1204, kInsufficientPermissions,
     "Change message \"Send copy to myself\" is not enabled for this account. Please contact your System "
     "Administrator."},
    {1205, kInsufficientPermissions,
     "Change message \"Authorization\" is not enabled for this account. Please contact your System "
     "Administrator."},
    {1206, kInsufficientPermissions,
     "Use of \"Anyone authorization level\" is not enabled for this account. Please contact your System "
     "Administrator."},
    {1207, kInsufficientPermissions,
     "Use of \"Anyone (with authentication) authorization level\" is not enabled for this account. Please "
     "contact your System Administrator."},
    {1208, kInsufficientPermissions,
     "Use of \"Specified Recipients Only authorization level\" is not enabled for this account. Please contact "
     "your System Administrator."},
    {1209, kInsufficientPermissions,
     "Use of \"Specified Recipients and Domains authorization level\" is not enabled for this account. Please "
     "contact your System Administrator."},
    {1210, kInsufficientPermissions,
     "Use of \"Specified Recipients and Local Users authorization level\" is not enabled for this account. "
     "Please contact your System Administrator."},
    {1300, kInsufficientPermissions,
     "File requests are not enabled for this account. Please contact your System Administrator."},
};

}  // namespace

kit::Ref<VNTClientInfo> VNTClientInfo::clientInfo() {
    auto request = kit::make<VNTClientInfo>(URLPath(kAccountPath));
    _setup();
    return request;
}

kit::Ref<VNTClientInfo> VNTClientInfo::clientInfoWithServerURL(const std::string& serverURL) {
    auto request = kit::make<VNTClientInfo>(URLString(VantoraUtils::stringByAppendingURLPath(serverURL, kAccountPath)));
    _setup();
    return request;
}

// One table serves every instance: the local static is built on the first call, and only once even
// when threads race to it.
VNTApiSerializerTable& VNTClientInfo::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

// call_once makes a second caller wait until the first has registered the whole table, so neither
// factory returns a request before the errors exist. An instance made directly with kit::make does
// not come through here.
void VNTClientInfo::_setup() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        for (const auto& entry : kPermissionTemplates) {
            // Retrying a missing right fetches the client info again; it may have changed.
            auto retry = [] {
                // This runs when a retry is asked for, not during registration. clientInfo()
                // enters _setup again, which would block for ever inside the call_once still in
                // progress.
                auto request = VNTClientInfo::clientInfo();
                request->enqueue();
            };
            VantoraUtils::registerError(
                VantoraUtils::defaultDomainErrorWithCode(entry.code, entry.what, entry.why, retry));
        }
    });
}

// An answer of {"user": {...}, "version_numeric": 7} leaves 7 in serverVersion_ and {"user":
// {...}} in result_. Anything but a JSON object changes neither, so hasResult() stays false on a
// fresh request.
void VNTClientInfo::successfulWithResponse(const std::any& responseObject) {
    const auto* value = std::any_cast<nlohmann::json>(&responseObject);
    std::lock_guard lock(mutex_);
    if (!value || !value->is_object()) {
        return;
    }
    auto info = *value;
    if (auto it = info.find(kVersionKey); it != info.end()) {
        // The value is copied out before the erase, which invalidates the iterator.
        serverVersion_ = *it;
        info.erase(it);
    }
    result_ = std::move(info);
}

std::optional<nlohmann::json> VNTClientInfo::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

bool VNTClientInfo::hasResult() const {
    std::lock_guard lock(mutex_);
    return result_.has_value();
}

nlohmann::json VNTClientInfo::serverVersion() const {
    std::lock_guard lock(mutex_);
    return serverVersion_;
}

void VNTClientInfo::operationCompleted() {
    VNTApiGetOperation::operationCompleted();
    std::vector<kit::Ref<VNTClientInfo>> followers;
    {
        // The flag is set and the list emptied under one lock. A follower therefore either is on
        // the list taken here or finds outcomeKnown_ set; with two separate locks one could join
        // in between and never be ended.
        std::lock_guard lock(mutex_);
        outcomeKnown_ = true;
        followers.swap(followers_);
    }
    // The lock is released by now: ending a follower may run code that asks this request for
    // result(), and mutex_ is not recursive.
    for (const auto& follower : followers) {
        follower->takeOutcomeOf(*this);
    }
}

// A null leader, or this request itself, is ignored and leaves this request not ended.
void VNTClientInfo::followOutcomeOf(const kit::Ref<VNTClientInfo>& leader) {
    if (!leader || leader.get() == this) {
        return;
    }
    {
        // It is the leader's mutex that is taken, as the flag and the list belong to the leader.
        // The list holds a strong reference, which keeps this request alive until the leader
        // completes.
        std::lock_guard lock(leader->mutex_);
        if (!leader->outcomeKnown_) {
            leader->followers_.push_back(sharedAs<VNTClientInfo>());
            return;
        }
    }
    takeOutcomeOf(*leader);
}

// Expects a leader whose outcome is known. The response is taken over after a failure too, so a
// follower shows the same answer next to the same error.
void VNTClientInfo::takeOutcomeOf(const VNTClientInfo& leader) {
    if (auto failure = leader.error()) {
        setError(failure);
    }
    setResponse(leader.response());
    setResponseObject(leader.responseObject());
    // Ending comes last, so that whoever waits on this request finds the error and the response
    // already in place.
    end();
}
