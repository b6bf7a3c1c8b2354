#include "network/Redaction.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

#include "network/ASCIICase.h"

namespace kit {
namespace {

// Characters that end a query value inside a URL or inside the text around it.
bool endsValue(char c) {
    return c == '&' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' ||
           std::isspace(static_cast<unsigned char>(c));
}

std::string redactKeyParameters(std::string_view text) {
    static constexpr std::string_view kName = "api_key=";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool startsParameter = (i == 0 || text[i - 1] == '?' || text[i - 1] == '&' ||
                                std::isspace(static_cast<unsigned char>(text[i - 1])));
        if (startsParameter && equalsIgnoringASCIICase(text.substr(i, kName.size()), kName)) {
            out.append(text.substr(i, kName.size()));
            i += kName.size();
            if (text.substr(i, Redaction::kRedacted.size()) == Redaction::kRedacted) {
                continue;  // hidden already: the scrubber may see a text twice
            }
            while (i < text.size() && !endsValue(text[i])) {
                ++i;
            }
            out.append(Redaction::kRedacted);
            continue;
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

// "scheme://user:password@host" keeps the user and hides the password.
std::string redactUserPassword(std::string text) {
    std::size_t searchFrom = 0;
    for (;;) {
        auto scheme = text.find("://", searchFrom);
        if (scheme == std::string::npos) {
            return text;
        }
        auto authorityStart = scheme + 3;
        auto authorityEnd = text.find_first_of("/?# \t\r\n", authorityStart);
        if (authorityEnd == std::string::npos) {
            authorityEnd = text.size();
        }
        auto at = text.rfind('@', authorityEnd);
        if (at != std::string::npos && at >= authorityStart) {
            auto colon = text.find(':', authorityStart);
            if (colon != std::string::npos && colon < at) {
                text.replace(colon + 1, at - colon - 1, Redaction::kRedacted);
                authorityEnd = colon + 1 + Redaction::kRedacted.size() + (authorityEnd - at);
            }
        }
        searchFrom = authorityEnd;
    }
}

std::mutex& secretsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& secrets() {
    // Never destroyed: a worker may still log while the process exits.
    static auto* registered = new std::set<std::string>();
    return *registered;
}

std::string redactSecrets(std::string text) {
    std::lock_guard lock(secretsMutex());
    for (const auto& secret : secrets()) {
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + Redaction::kRedacted.size())) {
            text.replace(at, secret.size(), Redaction::kRedacted);
        }
    }
    return text;
}

}  // namespace

void Redaction::registerSecret(const std::string& secret) {
    if (secret.empty()) {
        return;
    }
    std::lock_guard lock(secretsMutex());
    secrets().insert(secret);
}

std::string Redaction::url(std::string_view text) {
    // Parameters first, so that a secret that is an "api_key" value is hidden once.
    return redactSecrets(redactUserPassword(redactKeyParameters(text)));
}

Ref<Error> Redaction::error(const Ref<Error>& error) {
    if (!error) {
        return error;
    }
    bool changed = false;
    Error::UserInfo info = error->userInfo();
    for (auto& [key, value] : info) {
        if (const auto* text = std::any_cast<std::string>(&value)) {
            auto hidden = url(*text);
            if (hidden != *text) {
                value = std::move(hidden);
                changed = true;
            }
        } else if (const auto* inner = std::any_cast<Ref<Error>>(&value)) {
            auto hidden = Redaction::error(*inner);
            if (hidden != *inner) {
                value = std::move(hidden);
                changed = true;
            }
        }
    }
    return changed ? Error::make(error->domain(), error->code(), std::move(info)) : error;
}

std::string Redaction::headerValue(std::string_view name, std::string_view value) {
    if (equalsIgnoringASCIICase(name, "Authorization") || equalsIgnoringASCIICase(name, "Proxy-Authorization")) {
        return std::string(kRedacted);
    }
    return std::string(value);
}

std::string Redaction::request(const URLRequest& request) {
    std::string text = request.HTTPMethod() + " " + (request.URL() ? url(request.URL()->absoluteString()) : "(no URL)");
    const auto& headers = request.allHTTPHeaderFields();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        text += (i == 0 ? " [" : ", ") + headers[i].first + ": " + headerValue(headers[i].first, headers[i].second);
    }
    if (!headers.empty()) {
        text += "]";
    }
    return text;
}

}  // namespace kit
