/*
 * Holds the status and header fields of an HTTP answer and reads typed facts out of them. The
 * constructor merges repeated names, so later lookups find at most one entry for a name whatever
 * its case. MIMEType(), textEncodingName() and expectedContentLength() parse their field afresh on
 * each call and report a missing or unusable value as none or -1. Nothing changes the object after
 * construction in the code here.
 */
#include "network/HTTPURLResponse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "network/ASCIICase.h"

namespace kit {
namespace {

// Strips spaces and tabs only; a text made of nothing else becomes empty.
std::string trimmed(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

HTTPURLResponse::HTTPURLResponse(kit::URL url, long statusCode, const URLRequest::HeaderFields& headerFields)
    : url_(std::move(url)), statusCode_(statusCode) {
    // The first spelling and position of a name win: "Accept: a" followed by "accept: b" is kept
    // as "Accept: a, b".
    for (const auto& [name, value] : headerFields) {
        auto key = asciiLowercased(name);
        auto same = std::find_if(headerFields_.begin(), headerFields_.end(),
                                 [&](const auto& field) { return asciiLowercased(field.first) == key; });
        if (same == headerFields_.end()) {
            headerFields_.emplace_back(name, value);
        } else {
            same->second += ", " + value;
        }
    }
}

std::optional<std::string> HTTPURLResponse::valueForHTTPHeaderField(const std::string& field) const {
    auto key = asciiLowercased(field);
    for (const auto& [name, value] : headerFields_) {
        if (asciiLowercased(name) == key) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> HTTPURLResponse::MIMEType() const {
    auto contentType = valueForHTTPHeaderField("Content-Type");
    if (!contentType) {
        return std::nullopt;
    }
    // Without a semicolon find() gives npos and substr() takes the whole text. "Text/HTML;
    // charset=utf-8" becomes "text/html".
    auto type = asciiLowercased(trimmed(contentType->substr(0, contentType->find(';'))));
    // A field that is blank before its first semicolon counts as having no type.
    if (type.empty()) {
        return std::nullopt;
    }
    return type;
}

std::optional<std::string> HTTPURLResponse::textEncodingName() const {
    auto contentType = valueForHTTPHeaderField("Content-Type");
    if (!contentType) {
        return std::nullopt;
    }
    // Each round handles the text between one semicolon and the next, so the media type itself is
    // skipped.
    std::size_t start = contentType->find(';');
    while (start != std::string::npos) {
        auto end = contentType->find(';', start + 1);
        // For the last parameter end is npos, which as a length means the rest of the text.
        auto parameter = trimmed(contentType->substr(start + 1, end == std::string::npos ? end : end - start - 1));
        auto equals = parameter.find('=');
        if (equals != std::string::npos && asciiLowercased(trimmed(parameter.substr(0, equals))) == "charset") {
            auto value = trimmed(parameter.substr(equals + 1));
            // The size test keeps a lone quote from being taken as both the opening and the
            // closing one. For charset="UTF-8" the result is utf-8.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return asciiLowercased(value);
        }
        // Moves on to the next semicolon; npos ends the loop.
        start = end;
    }
    return std::nullopt;
}

std::int64_t HTTPURLResponse::expectedContentLength() const {
    auto length = valueForHTTPHeaderField("Content-Length");
    if (!length) {
        return -1;
    }
    std::int64_t value = -1;
    const char* end = length->data() + length->size();
    auto [stop, failure] = std::from_chars(length->data(), end, value);
    // The whole text has to be a non-negative number that fits 64 bits. "120" gives 120, while
    // "12x", "-5", an empty text, an overflow and a merged "120, 120" all give -1.
    return failure == std::errc() && stop == end && value >= 0 ? value : -1;
}

std::string HTTPURLResponse::localizedStringForStatusCode(long statusCode) {
    // Built once, on the first call, and only read afterwards.
    static const std::map<long, std::string> kTexts = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "redirected"},
        {308, "permanent redirect"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {422, "unprocessable request"},
        {429, "too many requests"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    if (auto it = kTexts.find(statusCode); it != kTexts.end()) {
        return it->second;
    }
    // Codes missing from the table fall back to their hundreds: 418 / 100 is 4 and gives "client
    // error", while 0 or 600 gives "unknown".
    switch (statusCode / 100) {
        case 1:
            return "informational";
        case 2:
            return "success";
        case 3:
            return "redirected";
        case 4:
            return "client error";
        case 5:
            return "server error";
        default:
            return "unknown";
    }
}

}  // namespace kit
