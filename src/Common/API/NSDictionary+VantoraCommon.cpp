/*
 * Reads rights, defaults and limits out of the client info JSON and turns missing rights into
 * registered errors. Each lookup of a key goes through firstPresent, and the truth, integer and
 * rawText helpers convert the value found or supply the fallback. The check functions combine
 * these readers with the message's settings and pass the outcome to failWith, which keeps the
 * first error when several checks share one error slot. Nothing is cached here, so each call
 * reflects the JSON it is given.
 */
#include "Common/API/NSDictionary+VantoraCommon.h"

#include <initializer_list>

#include "Common/API/JSON/VNTJsonValue.h"
#include "Common/API/VNTClientInfo.h"
#include "Utilities/NSDate+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace VantoraCommon {
namespace {

// The highest version that is refused: 30512 fails the server check and 30513 passes.
constexpr std::int64_t kUnsupportedServerVersion = 30512;
// In days, and the same for every account, since fileRequestMaxExpiration reads nothing from the
// client info.
constexpr std::int64_t kFileRequestMaxExpirationDays = 180;

// The value of the first of the keys that is present; none when none is.
const nlohmann::json* firstPresent(const nlohmann::json& info, std::initializer_list<const char*> keys) {
    if (!info.is_object()) {
        return nullptr;
    }
    for (const char* key : keys) {
        if (auto it = info.find(key); it != info.end()) {
            // Points into `info`, so it must not outlive it. A key holding JSON null counts as
            // present: with {"message_max_expiration": null, "max_expiration": 90} the null is
            // returned and 90 is never looked at.
            return &*it;
        }
    }
    return nullptr;
}

// The fallback stands in only for absent keys, never for a value that reads as false.
// {"can_use_messages": 0, "enable_send_messages": 1} gives false, because the search ends at the
// first key.
bool truth(const nlohmann::json& info, std::initializer_list<const char*> keys, bool fallback) {
    const auto* value = firstPresent(info, keys);
    return value ? VNTJsonValue::boolValue(*value) : fallback;
}

// A zero from the server is kept: {"message_default_expiration": 0} gives 0, while {} gives the
// fallback of 30.
std::int64_t integer(const nlohmann::json& info, std::initializer_list<const char*> keys, std::int64_t fallback) {
    const auto* value = firstPresent(info, keys);
    return value ? VNTJsonValue::integerValue(*value) : fallback;
}

std::optional<std::string> rawText(const nlohmann::json& info, std::initializer_list<const char*> keys) {
    const auto* value = firstPresent(info, keys);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    // A lone number is accepted as text too, in its JSON spelling: 7 becomes "7".
    if (value->is_number()) {
        return value->dump();
    }
    // A null, truth value, array or object reads as none, and the later keys are not tried: a null
    // under "limited_extensions" hides a text under "accepted_filetypes".
    return std::nullopt;
}

// Stores the registered error of the code unless there is nowhere to put it or an earlier
// check already failed.
void failWith(long code, bool condition, kit::Ref<kit::Error>* error) {
    // `error` must be tested before it is dereferenced. `condition` is true when the check fails,
    // so callers pass the negated right.
    if (!error || *error || !condition) {
        return;
    }
    *error = permissionErrorForCode(code);
}

// Presence is tested first, so a message without an authorization matches no level, not even level
// 0. The levels run from 0 to 4, so the cast to unsigned changes none of them.
bool holdsLevel(const VNTMessageSettings& settings, long level) {
    return messageHasAuthorization(settings) && messageAuthorization(settings) == static_cast<unsigned long>(level);
}

}  // namespace

kit::Ref<kit::Error> permissionErrorForCode(long code) {
    // Errors can be asked for before any client-info request was made in this process.
    VNTClientInfo::_setup();
    return VantoraUtils::defaultDomainErrorForCode(code);
}

// 0 stands for an unknown version, which checkClientInfoServerSupported lets pass.
std::int64_t clientInfoVersionNumeric(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"version_numeric"}, 0);
}

std::optional<std::string> clientInfoLimitedExtensions(const nlohmann::json& clientInfo) {
    return rawText(clientInfo, {"limited_extensions", "accepted_filetypes"});
}

std::optional<std::string> clientInfoBlockedExtensions(const nlohmann::json& clientInfo) {
    return rawText(clientInfo, {"blocked_extensions"});
}

// Denied unless the server grants it, whereas the three rights to change a file link's settings
// below are granted unless the server denies them. An empty client info therefore fails with 1100
// but not with 1101 to 1103.
bool clientInfoCanUseFileLinks(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"can_use_filelinks"}, false);
}

bool fileLinkCanChangeExpiration(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"filelink_can_change_expiration"}, true);
}

bool fileLinkCanChangeRequireAuthentication(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"filelink_can_change_require_authentication"}, true);
}

bool fileLinkCanChangeDownloadConfirmation(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"filelink_can_change_download_confirmation"}, true);
}

// Not compared with filelinkMaxExpiration here: a server value of 200 is returned as 200.
std::int64_t fileLinkDefaultExpiration(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"filelink_default_expiration"}, 14);
}

std::int64_t filelinkMaxExpiration(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"filelink_max_expiration"}, 180);
}

bool clientInfoCanUseMessages(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"can_use_messages", "enable_send_messages"}, false);
}

// Denied when no key is present, unlike fileLinkCanChangeExpiration. With
// {"can_change_expiration": 1, "change_expiration": 0} the second key decides and the result is
// true.
bool messageCanChangeExpiration(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_change_expiration", "can_change_expiration", "change_expiration"}, false);
}

bool messageCanChangeExpiresAfter(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_change_expires_after", "can_change_expires_after"}, false);
}

bool messageCanChangeAuthorization(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_change_authorization", "allow_users_to_change_authorization"}, false);
}

bool messageCanChangePrivateMessage(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_change_private_message", "can_change_private_message"}, false);
}

bool messageCanChangeBccMyself(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_change_bcc_myself", "can_change_bcc_myself"}, false);
}

bool messageCanUseAnyone(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_use_anyone", "can_use_anyone"}, false);
}

bool messageCanUseAnyoneWithAuth(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_use_anyone_with_auth", "can_use_anyone_with_auth"}, false);
}

bool messageCanUseSpecifiedRecipients(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_use_specified_recipients", "can_use_specified_recipients"}, false);
}

bool messageCanUseSpecifiedRecipientsAndDomains(const nlohmann::json& clientInfo) {
    return truth(clientInfo,
                 {"message_can_use_specified_recipients_and_domains", "can_use_specified_recipients_and_domains"},
                 false);
}

// Only the prefixed key is read; this level has no short alternative as the other four do.
bool messageCanUseSpecifiedRecipientsAndLocal(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_can_use_specified_recipients_and_local"}, false);
}

std::int64_t messageDefaultExpiration(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"message_default_expiration"}, 30);
}

// Reads the clock on each call, so two calls give slightly different instants. An empty client
// info gives 30 days from now.
std::chrono::system_clock::time_point messageDefaultExpirationDate(const nlohmann::json& clientInfo) {
    return VantoraUtils::dateByAddingNumberOfDays(std::chrono::system_clock::now(),
                                                  static_cast<long>(messageDefaultExpiration(clientInfo)));
}

bool messageDefaultPrivateMessage(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_default_private_message", "default_private_message"}, false);
}

// On by default although messageCanChangeBccMyself is off by default, so an empty client info
// means a copy to the sender that the user may not change.
bool messageDefaultBccMyself(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"message_default_bcc_myself", "default_bcc_myself"}, true);
}

// Level 3 when absent. The matching right is not consulted here; the level checks below test it
// against the message's settings.
std::int64_t messageDefaultAuthorization(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"message_default_authorization", "default_authorization"},
                   VNTMessageAuthorizationSpecifiedRecipients);
}

std::int64_t messageMaxExpiration(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"message_max_expiration", "max_expiration"}, 180);
}

// 0 when absent, so a caller cannot tell a missing limit from a 0 sent by the server.
// messageMaxFileSize behaves the same way.
std::int64_t messageMaxExpiresAfter(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"message_max_expires_after", "max_expires_after"}, 0);
}

std::int64_t messageMaxFileSize(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"message_max_size"}, 0);
}

// Granted unless the server denies it, the opposite of messages and file links.
bool clientInfoCanUseFileRequests(const nlohmann::json& clientInfo) {
    return truth(clientInfo, {"can_use_file_requests"}, true);
}

std::int64_t fileRequestDefaultExpiration(const nlohmann::json& clientInfo) {
    return integer(clientInfo, {"file_request_expiration"}, 14);
}

std::int64_t fileRequestMaxExpiration(const nlohmann::json&) { return kFileRequestMaxExpirationDays; }

void checkClientInfoServerSupported(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) {
    auto version = clientInfoVersionNumeric(clientInfo);
    // Without the test for 0, a client info that lacks the version would be refused, since 0 is
    // below the bound.
    failWith(1000, version != 0 && version <= kUnsupportedServerVersion, error);
}

void checkClientInfoCanUseFileLinks(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) {
    failWith(1100, !clientInfoCanUseFileLinks(clientInfo), error);
}

void checkFileLinkChangeExpirationAllowed(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) {
    failWith(1101, !fileLinkCanChangeExpiration(clientInfo), error);
}

void checkFileLinkChangeRequireAuthenticationAllowed(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) {
    failWith(1102, !fileLinkCanChangeRequireAuthentication(clientInfo), error);
}

void checkFileLinkChangeDownloadConfirmationAllowed(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) {
    failWith(1103, !fileLinkCanChangeDownloadConfirmation(clientInfo), error);
}

void checkClientInfoCanUseMessages(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) {
    failWith(1200, !clientInfoCanUseMessages(clientInfo), error);
}

void checkMessageCanChangeExpiration(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                     kit::Ref<kit::Error>* error) {
    // Only the right and the presence of an expiry count. The date itself is not compared with
    // messageMaxExpiration or the default here.
    failWith(1201, !messageCanChangeExpiration(clientInfo) && composingMessageHasExpireDate(settings), error);
}

void checkMessageCanChangeExpiresAfter(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                       kit::Ref<kit::Error>* error) {
    failWith(1202, !messageCanChangeExpiresAfter(clientInfo) && messageHasExpiresAfter(settings), error);
}

void checkMessageCanChangePrivateMessage(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                         kit::Ref<kit::Error>* error) {
    failWith(1203, !messageCanChangePrivateMessage(clientInfo) && messageHasPrivateMessage(settings), error);
}

void checkMessageCanChangeBccMyself(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                    kit::Ref<kit::Error>* error) {
    failWith(1204, !messageCanChangeBccMyself(clientInfo) && messageHasBccMyself(settings), error);
}

void checkMessageCanChangeAuth(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                               kit::Ref<kit::Error>* error) {
    // Any held level fails here, whichever it is. With the change right denied but
    // "can_use_anyone" granted, a message at level 0 gets 1205, though checkMessageCanUseAnyone
    // would pass it.
    failWith(1205, !messageCanChangeAuthorization(clientInfo) && messageHasAuthorization(settings), error);
}

void checkMessageCanUseAnyone(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                              kit::Ref<kit::Error>* error) {
    // A message holds one level at most, so for the same settings no more than one of the five
    // level checks can fail. Level 0 with an empty client info fails this one with 1206 and passes
    // the other four.
    failWith(1206, holdsLevel(settings, VNTMessageAuthorizationAnyone) && !messageCanUseAnyone(clientInfo), error);
}

void checkMessageCanUseAnyoneWithAuth(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                      kit::Ref<kit::Error>* error) {
    failWith(1207,
             holdsLevel(settings, VNTMessageAuthorizationAnyoneWithAuthentication) &&
                 !messageCanUseAnyoneWithAuth(clientInfo),
             error);
}

void checkMessageCanUseSpecifiedRecipients(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                           kit::Ref<kit::Error>* error) {
    failWith(1208,
             holdsLevel(settings, VNTMessageAuthorizationSpecifiedRecipients) &&
                 !messageCanUseSpecifiedRecipients(clientInfo),
             error);
}

void checkMessageCanUseSpecifiedRecipientsAndDomains(const nlohmann::json& clientInfo,
                                                     const VNTMessageSettings& settings, kit::Ref<kit::Error>* error) {
    // The codes do not follow the level numbers: 1209 belongs to level 4 and 1210 below to level
    // 2.
    failWith(1209,
             holdsLevel(settings, VNTMessageAuthorizationSpecifiedRecipientsAndDomains) &&
                 !messageCanUseSpecifiedRecipientsAndDomains(clientInfo),
             error);
}

void checkMessageCanUseSpecifiedRecipientsAndLocal(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                                   kit::Ref<kit::Error>* error) {
    failWith(1210,
             holdsLevel(settings, VNTMessageAuthorizationSpecifiedRecipientsAndLocal) &&
                 !messageCanUseSpecifiedRecipientsAndLocal(clientInfo),
             error);
}

void checkClientInfoCanUseFileRequests(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error) {
    // Fails only when the key is present and reads as false; an empty client info passes.
    failWith(1300, !clientInfoCanUseFileRequests(clientInfo), error);
}

}  // namespace VantoraCommon
