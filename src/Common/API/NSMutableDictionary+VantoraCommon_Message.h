#pragma once

#include <any>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The settings of one message to send, built by the compose view and read by the message
// request and the permission checks. The entries that go to the server hold their wire value
// (nlohmann::json); "ExpiresAtDate" holds a time point and "AttachmentsFunc" a callback that
// yields the attachment ids when the body is built. A setting is present only when the
// message sets it.
using VNTMessageSettings = std::map<std::string, std::any>;
using VNTMessageAttachmentsFunc = std::function<nlohmann::json()>;

inline constexpr const char* kVNTMessageRecipientsKey = "recipients";
inline constexpr const char* kVNTMessageCcsKey = "cc";
inline constexpr const char* kVNTMessageBccsKey = "bcc";
inline constexpr const char* kVNTMessageSubjectKey = "subject";
inline constexpr const char* kVNTMessageTextKey = "message";
inline constexpr const char* kVNTMessageAttachmentsKey = "attachments";
inline constexpr const char* kVNTMessageExpireDateKey = "expires_at";
inline constexpr const char* kVNTMessageExpiresAfterKey = "expires_after";
inline constexpr const char* kVNTMessagePrivateMessageKey = "private_message";
inline constexpr const char* kVNTMessageBccMyselfKey = "bcc_myself";
inline constexpr const char* kVNTMessageAuthorizationKey = "authorization";
inline constexpr const char* kVNTComposingMessageExpireDateKey = "ExpiresAtDate";
inline constexpr const char* kVNTComposingMessageAttachmentsFuncKey = "AttachmentsFunc";

namespace VantoraCommon {

std::vector<std::string> messageRecipients(const VNTMessageSettings& settings);
void setMessageRecipients(VNTMessageSettings& settings, const std::vector<std::string>& recipients);
std::vector<std::string> messageCcs(const VNTMessageSettings& settings);
void setMessageCcs(VNTMessageSettings& settings, const std::vector<std::string>& ccs);
std::vector<std::string> messageBccs(const VNTMessageSettings& settings);
void setMessageBccs(VNTMessageSettings& settings, const std::vector<std::string>& bccs);
std::optional<std::string> messageSubject(const VNTMessageSettings& settings);
void setMessageSubject(VNTMessageSettings& settings, const std::string& subject);
std::optional<std::string> messageText(const VNTMessageSettings& settings);
void setMessageText(VNTMessageSettings& settings, const std::string& text);
// The attachment ids; null when not set.
nlohmann::json messageAttachments(const VNTMessageSettings& settings);
void setMessageAttachments(VNTMessageSettings& settings, nlohmann::json attachmentIds);
// The expiry as the message body carries it.
std::optional<std::string> messageExpireDate(const VNTMessageSettings& settings);
void setMessageExpireDate(VNTMessageSettings& settings, const std::string& expiry);
unsigned long messageExpiresAfter(const VNTMessageSettings& settings);
void setMessageExpiresAfter(VNTMessageSettings& settings, unsigned long downloads);
bool messagePrivateMessage(const VNTMessageSettings& settings);
void setMessagePrivateMessage(VNTMessageSettings& settings, bool privateMessage);
bool messageBccMyself(const VNTMessageSettings& settings);
void setMessageBccMyself(VNTMessageSettings& settings, bool bccMyself);
unsigned long messageAuthorization(const VNTMessageSettings& settings);
void setMessageAuthorization(VNTMessageSettings& settings, unsigned long level);
std::optional<std::chrono::system_clock::time_point> composingMessageExpireDate(const VNTMessageSettings& settings);
void setComposingMessageExpireDate(VNTMessageSettings& settings, std::chrono::system_clock::time_point date);
VNTMessageAttachmentsFunc composingMessageAttachmentsFunc(const VNTMessageSettings& settings);
void setComposingMessageAttachmentsFunc(VNTMessageSettings& settings, VNTMessageAttachmentsFunc attachments);

// Whether the message sets the value, whatever it is.
bool composingMessageHasExpireDate(const VNTMessageSettings& settings);
bool messageHasExpiresAfter(const VNTMessageSettings& settings);
bool messageHasPrivateMessage(const VNTMessageSettings& settings);
bool messageHasBccMyself(const VNTMessageSettings& settings);
bool messageHasAuthorization(const VNTMessageSettings& settings);

}  // namespace VantoraCommon
