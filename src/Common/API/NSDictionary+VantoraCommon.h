#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Common/API/NSMutableDictionary+VantoraCommon_Message.h"
#include "foundation/Error.h"

// Readers of the client info (the "user" object of the server's account answer) and the
// permission checks made on it. Each reader knows its key names, tried in order (the first
// one present wins, whatever its value), and the default for a client info without any of
// them. Truth values: a number is YES when it is not zero, a text when it reads as the
// platform's "true" ("true", "yes", "1", ...). Integers: a number's integer part, or the
// leading integer of a text. A client info that is not an object reads as empty.
namespace VantoraCommon {

// Authorization levels of a message, as numbers on the wire.
enum VNTMessageAuthorizationLevel : long {
    VNTMessageAuthorizationAnyone = 0,
    VNTMessageAuthorizationAnyoneWithAuthentication = 1,
    VNTMessageAuthorizationSpecifiedRecipientsAndLocal = 2,
    VNTMessageAuthorizationSpecifiedRecipients = 3,
    VNTMessageAuthorizationSpecifiedRecipientsAndDomains = 4,
};

std::int64_t clientInfoVersionNumeric(const nlohmann::json& clientInfo);
// Comma-separated lists of file extensions, as the server sent them; none when absent.
std::optional<std::string> clientInfoLimitedExtensions(const nlohmann::json& clientInfo);
std::optional<std::string> clientInfoBlockedExtensions(const nlohmann::json& clientInfo);

bool clientInfoCanUseFileLinks(const nlohmann::json& clientInfo);
bool fileLinkCanChangeExpiration(const nlohmann::json& clientInfo);
bool fileLinkCanChangeRequireAuthentication(const nlohmann::json& clientInfo);
bool fileLinkCanChangeDownloadConfirmation(const nlohmann::json& clientInfo);
std::int64_t fileLinkDefaultExpiration(const nlohmann::json& clientInfo);  // days
std::int64_t filelinkMaxExpiration(const nlohmann::json& clientInfo);      // days

bool clientInfoCanUseMessages(const nlohmann::json& clientInfo);
bool messageCanChangeExpiration(const nlohmann::json& clientInfo);
bool messageCanChangeExpiresAfter(const nlohmann::json& clientInfo);
bool messageCanChangeAuthorization(const nlohmann::json& clientInfo);
bool messageCanChangePrivateMessage(const nlohmann::json& clientInfo);
bool messageCanChangeBccMyself(const nlohmann::json& clientInfo);
bool messageCanUseAnyone(const nlohmann::json& clientInfo);
bool messageCanUseAnyoneWithAuth(const nlohmann::json& clientInfo);
bool messageCanUseSpecifiedRecipients(const nlohmann::json& clientInfo);
bool messageCanUseSpecifiedRecipientsAndDomains(const nlohmann::json& clientInfo);
bool messageCanUseSpecifiedRecipientsAndLocal(const nlohmann::json& clientInfo);
std::int64_t messageDefaultExpiration(const nlohmann::json& clientInfo);  // days
// Now plus the default expiry in calendar days.
std::chrono::system_clock::time_point messageDefaultExpirationDate(const nlohmann::json& clientInfo);
bool messageDefaultPrivateMessage(const nlohmann::json& clientInfo);
bool messageDefaultBccMyself(const nlohmann::json& clientInfo);
std::int64_t messageDefaultAuthorization(const nlohmann::json& clientInfo);
std::int64_t messageMaxExpiration(const nlohmann::json& clientInfo);    // days
std::int64_t messageMaxExpiresAfter(const nlohmann::json& clientInfo);  // downloads
std::int64_t messageMaxFileSize(const nlohmann::json& clientInfo);      // MiB; also the limit of every upload

bool clientInfoCanUseFileRequests(const nlohmann::json& clientInfo);
std::int64_t fileRequestDefaultExpiration(const nlohmann::json& clientInfo);  // days
std::int64_t fileRequestMaxExpiration(const nlohmann::json& clientInfo);      // days

// The registered error of a missing right by its code (1000 to 1300), registered first when no
// client-info request was made in this process yet; what error buttons of locked settings show.
kit::Ref<kit::Error> permissionErrorForCode(long code);

// The checks store the registered error of their code in `error` when their right is
// missing; they do nothing when `error` is absent or already holds an error, so a caller
// running several reports the first failing one.
void checkClientInfoServerSupported(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error);        // 1000
void checkClientInfoCanUseFileLinks(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error);        // 1100
void checkFileLinkChangeExpirationAllowed(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error);  // 1101
void checkFileLinkChangeRequireAuthenticationAllowed(const nlohmann::json& clientInfo,
                                                     kit::Ref<kit::Error>* error);  // 1102
void checkFileLinkChangeDownloadConfirmationAllowed(const nlohmann::json& clientInfo,
                                                    kit::Ref<kit::Error>* error);                   // 1103
void checkClientInfoCanUseMessages(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error);  // 1200
// The message checks fail only for a setting the message holds.
void checkMessageCanChangeExpiration(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                     kit::Ref<kit::Error>* error);  // 1201
void checkMessageCanChangeExpiresAfter(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                       kit::Ref<kit::Error>* error);  // 1202
void checkMessageCanChangePrivateMessage(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                         kit::Ref<kit::Error>* error);  // 1203
void checkMessageCanChangeBccMyself(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                    kit::Ref<kit::Error>* error);  // 1204
void checkMessageCanChangeAuth(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                               kit::Ref<kit::Error>* error);  // 1205
void checkMessageCanUseAnyone(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                              kit::Ref<kit::Error>* error);  // 1206
void checkMessageCanUseAnyoneWithAuth(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                      kit::Ref<kit::Error>* error);  // 1207
void checkMessageCanUseSpecifiedRecipients(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                           kit::Ref<kit::Error>* error);  // 1208
void checkMessageCanUseSpecifiedRecipientsAndDomains(const nlohmann::json& clientInfo,
                                                     const VNTMessageSettings& settings,
                                                     kit::Ref<kit::Error>* error);  // 1209
void checkMessageCanUseSpecifiedRecipientsAndLocal(const nlohmann::json& clientInfo, const VNTMessageSettings& settings,
                                                   kit::Ref<kit::Error>* error);                        // 1210
void checkClientInfoCanUseFileRequests(const nlohmann::json& clientInfo, kit::Ref<kit::Error>* error);  // 1300

}  // namespace VantoraCommon
