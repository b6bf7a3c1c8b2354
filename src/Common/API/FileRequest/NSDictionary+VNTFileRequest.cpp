/*
 * Reads and writes the settings of a file request in their JSON form. The four text settings share
 * the helpers text and setText, while the bcc flag has its own handling. Getters treat JSON that
 * is not an object as holding no settings; setters replace it with an empty object first, so
 * whatever it held is lost.
 */
#include "Common/API/FileRequest/NSDictionary+VNTFileRequest.h"

#include "Common/API/JSON/VNTJsonValue.h"

namespace {

// A missing key and a value that is not a string both read as none. An empty string is a value and
// is returned as such.
std::optional<std::string> text(const VNTFileRequestSettings& settings, const char* key) {
    if (!settings.is_object()) {
        return std::nullopt;
    }
    const auto found = settings.find(key);
    if (found == settings.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

void setText(VNTFileRequestSettings& settings, const char* key, const std::optional<std::string>& value) {
    // Erasing by key throws on a null JSON value, and indexing by key throws on an array, so both
    // branches below need an object.
    if (!settings.is_object()) {
        settings = nlohmann::json::object();
    }
    if (value) {
        settings[key] = *value;
    } else {
        // With {"subject":"A","message":"B"}, setting the subject to none leaves {"message":"B"}.
        // Erasing an absent key does nothing.
        settings.erase(key);
    }
}

}  // namespace

namespace VantoraCommon {

std::optional<std::string> fileRequestRecipient(const VNTFileRequestSettings& settings) {
    return text(settings, "recipient");
}

void setFileRequestRecipient(VNTFileRequestSettings& settings, const std::optional<std::string>& recipient) {
    setText(settings, "recipient", recipient);
}

std::optional<std::string> fileRequestSubject(const VNTFileRequestSettings& settings) {
    return text(settings, "subject");
}

void setFileRequestSubject(VNTFileRequestSettings& settings, const std::optional<std::string>& subject) {
    setText(settings, "subject", subject);
}

std::optional<std::string> fileRequestText(const VNTFileRequestSettings& settings) {
    return text(settings, "message");
}

void setFileRequestText(VNTFileRequestSettings& settings, const std::optional<std::string>& text) {
    // The parameter hides the helper named text inside this function; only setText is needed here.
    setText(settings, "message", text);
}

std::optional<std::string> fileRequestExpireDate(const VNTFileRequestSettings& settings) {
    return text(settings, "expires_at");
}

void setFileRequestExpireDate(VNTFileRequestSettings& settings, const std::optional<std::string>& expiry) {
    setText(settings, "expires_at", expiry);
}

bool fileRequestBccMyself(const VNTFileRequestSettings& settings) {
    if (!settings.is_object()) {
        return false;
    }
    const auto found = settings.find("bcc_myself");
    return found != settings.end() && VNTJsonValue::boolValue(*found);
}

void setFileRequestBccMyself(VNTFileRequestSettings& settings, bool bccMyself) {
    if (!settings.is_object()) {
        settings = nlohmann::json::object();
    }
    // Unlike a text set to none, false is stored and does not remove the key.
    settings["bcc_myself"] = bccMyself;
}

}  // namespace VantoraCommon
