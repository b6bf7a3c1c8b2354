#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The settings of one file request, as the request body carries them: "recipient",
// "subject", "message", "expires_at" (an API date "yyyy-MM-dd") and "bcc_myself". A key is
// present only when the request sets it.
using VNTFileRequestSettings = nlohmann::json;

namespace VantoraCommon {

std::optional<std::string> fileRequestRecipient(const VNTFileRequestSettings& settings);
// None leaves the key out.
void setFileRequestRecipient(VNTFileRequestSettings& settings, const std::optional<std::string>& recipient);
std::optional<std::string> fileRequestSubject(const VNTFileRequestSettings& settings);
void setFileRequestSubject(VNTFileRequestSettings& settings, const std::optional<std::string>& subject);
std::optional<std::string> fileRequestText(const VNTFileRequestSettings& settings);
void setFileRequestText(VNTFileRequestSettings& settings, const std::optional<std::string>& text);
// The expiry day as its API date text.
std::optional<std::string> fileRequestExpireDate(const VNTFileRequestSettings& settings);
void setFileRequestExpireDate(VNTFileRequestSettings& settings, const std::optional<std::string>& expiry);
// NO when absent.
bool fileRequestBccMyself(const VNTFileRequestSettings& settings);
void setFileRequestBccMyself(VNTFileRequestSettings& settings, bool bccMyself);

}  // namespace VantoraCommon
