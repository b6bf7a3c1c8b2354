#include "network/Redaction.h"

#include <algorithm>
#include <cctype>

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

}  // namespace

std::string Redaction::url(std::string_view text) { return redactUserPassword(redactKeyParameters(text)); }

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
