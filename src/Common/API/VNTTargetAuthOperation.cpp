/*
 * Signs in with a login request followed by a client-info request, and stores the account once
 * both are done and the version check has passed. The client info gets its key from the login
 * through a token getter, so the two must stay a matched pair; setRequests ties them, for a new
 * task and for a copied one. After a refused HTTPS connection, operationForHTTPRetry builds a
 * fresh task from this one's values. mutex_ guards the pair and the sign-in values.
 */
#include "Common/API/VNTTargetAuthOperation.h"

#include <nlohmann/json.hpp>

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTAccount.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "network/ASCIICase.h"

namespace {
constexpr const char* kVersionKey = "version_numeric";
constexpr const char* kPlainScheme = "http";

// The host of an "https" URL, in lower case, as the account keeps the hosts that speak HTTPS.
std::optional<std::string> secureHost(const std::string& url) {
    auto parsed = kit::URL::URLWithString(url);
    if (!parsed || !parsed->host() || !VantoraUtils::isHTTPSscheme(parsed->scheme().value_or(""))) {
        return std::nullopt;
    }
    // Lower case makes the lookup independent of how the host was typed: "Files" and "files" are
    // one entry among the known hosts.
    return kit::asciiLowercased(*parsed->host());
}
}  // namespace

kit::Ref<VNTTargetAuthOperation> VNTTargetAuthOperation::targetAuthOperation(const std::string& apiUrlString,
                                                                             bool apiUrlSchemeAutoSelect,
                                                                             const std::string& username,
                                                                             const std::string& password) {
    auto login = VNTRetrieveApiKey::retrieveApiKey(apiUrlString, username, password);
    auto info = VNTClientInfo::clientInfoWithServerURL(apiUrlString);
    auto task = kit::make<VNTTargetAuthOperation>();
    task->setRequests(login, info);
    // The login goes in first: prepareCopyOperations relies on finding it at index 0 and the
    // client info at index 1.
    task->addOperation(login);
    task->addOperation(info);
    // Taken only after setRequests, which locks the same non-recursive mutex itself.
    std::lock_guard lock(task->mutex_);
    task->apiUrlString_ = apiUrlString;
    task->apiUrlSchemeAutoSelect_ = apiUrlSchemeAutoSelect;
    task->username_ = username;
    return task;
}

void VNTTargetAuthOperation::setRequests(const kit::Ref<VNTRetrieveApiKey>& login,
                                         const kit::Ref<VNTClientInfo>& info) {
    // Asked when the client-info request is framed, that is after the login succeeded.
    info->setTokenGetter([login] { return login->token(); });
    std::lock_guard lock(mutex_);
    retriveApiKey_ = login;
    clientInfo_ = info;
}

kit::Ref<kit::Error> VNTTargetAuthOperation::validateResult() {
    auto info = clientInfo();
    if (!info) {
        return nullptr;
    }
    // The client info leaves the version out; the check needs it back.
    auto checked = info->result().value_or(nlohmann::json::object());
    if (auto version = info->serverVersion(); !version.is_null()) {
        checked[kVersionKey] = version;
    }
    kit::Ref<kit::Error> error;
    VantoraCommon::checkClientInfoServerSupported(checked, &error);
    return error;
}

void VNTTargetAuthOperation::operationSuccessful() {
    auto account = VNTAccount::shared();
    auto login = retriveApiKey();
    // The server first: the key is stored for the server it was issued by.
    account->setApiUrlString(apiUrlString(), apiUrlSchemeAutoSelect());
    account->setToken(login ? login->token() : std::string());
    account->setUsername(username());
    if (auto host = secureHost(apiUrlString())) {
        account->addKnownHost(*host);
    }
    // Everything is saved before the base class reports success, so that whoever hears of it finds
    // the account complete.
    account->save();
    VNTTargetOperation::operationSuccessful();
}

void VNTTargetAuthOperation::prepareCopy(const VNTTargetOperation& source) {
    VNTTargetOperation::prepareCopy(source);
    const auto* sign = dynamic_cast<const VNTTargetAuthOperation*>(&source);
    if (!sign) {
        return;
    }
    // The source is read through its locking getters before this task's mutex is taken, so the two
    // mutexes are never held together.
    auto url = sign->apiUrlString();
    auto automatic = sign->apiUrlSchemeAutoSelect();
    auto name = sign->username();
    std::lock_guard lock(mutex_);
    apiUrlString_ = std::move(url);
    apiUrlSchemeAutoSelect_ = automatic;
    username_ = std::move(name);
}

// Ties the copied requests to each other again, which also fills this copy's own request fields.
// With other than two requests, or other types, they stay as the base class left them.
void VNTTargetAuthOperation::prepareCopyOperations(const VNTTargetOperation& source) {
    VNTTargetOperation::prepareCopyOperations(source);
    // The copied client-info request would still ask the first login for its key.
    auto requests = operations();
    if (requests.size() != 2) {
        return;
    }
    auto login = std::dynamic_pointer_cast<VNTRetrieveApiKey>(requests[0]);
    auto info = std::dynamic_pointer_cast<VNTClientInfo>(requests[1]);
    if (login && info) {
        setRequests(login, info);
    }
}

// All conditions must hold: automatic scheme, an address not yet "http", a refused connection, and
// a host not among the known HTTPS hosts. The second one also ends the chain, as the retry task
// itself has an "http" address.
bool VNTTargetAuthOperation::shouldRetryOverHTTP() const {
    const auto url = apiUrlString();
    if (!apiUrlSchemeAutoSelect() || VantoraUtils::isHTTPurl(url) || !isConnectionRefused(error())) {
        return false;
    }
    auto host = secureHost(url);
    auto known = VNTAccount::shared()->knownHosts();
    return !(host && known && known->count(*host) > 0);
}

kit::Ref<VNTTargetAuthOperation> VNTTargetAuthOperation::operationForHTTPRetry() const {
    auto login = retriveApiKey();
    if (!shouldRetryOverHTTP() || !login) {
        return nullptr;
    }
    auto plainURL =
        VantoraUtils::stringWithScheme(kPlainScheme, VantoraUtils::stringByRemovingURLScheme(apiUrlString()));
    auto credentials = login->data();
    const auto* fields = std::any_cast<nlohmann::json>(&credentials);
    // The task keeps the user name but not the password, so the password is taken from the body of
    // the login request.
    auto password = fields && fields->contains("password") && (*fields)["password"].is_string()
                        ? (*fields)["password"].get<std::string>()
                        : std::string();
    // The automatic choice is passed on unchanged, so a successful retry stores the same scheme
    // setting as this task would have.
    auto retry = targetAuthOperation(plainURL.value_or(std::string()), apiUrlSchemeAutoSelect(), username(), password);
    retry->setTargetController(targetController());
    return retry;
}

// Walks from the outer error inwards, and the first URL error decides. A wrapper around "cannot
// connect" gives true; a wrapper around a timeout gives false, whatever lies beneath it. No error
// gives false.
bool VNTTargetAuthOperation::isConnectionRefused(const kit::Ref<kit::Error>& error) {
    for (auto current = error; current; current = current->underlyingError()) {
        if (current->domain() == kit::kURLErrorDomain) {
            return current->code() == kit::kURLErrorCannotConnectToHost;
        }
    }
    return false;
}

kit::Ref<VNTRetrieveApiKey> VNTTargetAuthOperation::retriveApiKey() const {
    std::lock_guard lock(mutex_);
    return retriveApiKey_;
}

kit::Ref<VNTClientInfo> VNTTargetAuthOperation::clientInfo() const {
    std::lock_guard lock(mutex_);
    return clientInfo_;
}

std::string VNTTargetAuthOperation::apiUrlString() const {
    std::lock_guard lock(mutex_);
    return apiUrlString_;
}

bool VNTTargetAuthOperation::apiUrlSchemeAutoSelect() const {
    std::lock_guard lock(mutex_);
    return apiUrlSchemeAutoSelect_;
}

std::string VNTTargetAuthOperation::username() const {
    std::lock_guard lock(mutex_);
    return username_;
}
