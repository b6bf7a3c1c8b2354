#include "network/HTTPRequestSerializer.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "foundation/PercentEncoding.h"
#include "foundation/URL.h"
#include "foundation/URLComponents.h"
#include "network/ASCIICase.h"
#include "network/NetworkError.h"

namespace kit {
namespace {

constexpr long kFormattingError = 2048;  // the platform's code for a value that cannot be written

std::string base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return out;
}

std::string escaped(const std::string& text) { return PercentEncoding::encodeQueryComponent(text); }

void flatten(const std::string& name, const nlohmann::json& value, std::vector<std::string>& pairs) {
    if (value.is_object()) {
        for (const auto& [key, nested] : value.items()) {
            flatten(name.empty() ? key : name + "[" + key + "]", nested, pairs);
        }
    } else if (value.is_array()) {
        for (const auto& nested : value) {
            flatten(name + "[]", nested, pairs);
        }
    } else if (value.is_null()) {
        pairs.push_back(escaped(name));
    } else {
        pairs.push_back(escaped(name) + "=" + escaped(value.is_string() ? value.get<std::string>() : value.dump()));
    }
}

}  // namespace

void HTTPRequestSerializer::setValue(const std::optional<std::string>& value, const std::string& field) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(headers_.begin(), headers_.end(),
                           [&](const auto& header) { return equalsIgnoringASCIICase(header.first, field); });
    if (!value) {
        if (it != headers_.end()) {
            headers_.erase(it);
        }
    } else if (it != headers_.end()) {
        it->second = *value;
    } else {
        headers_.emplace_back(field, *value);
    }
}

std::optional<std::string> HTTPRequestSerializer::valueForHTTPHeaderField(const std::string& field) const {
    std::lock_guard lock(mutex_);
    for (const auto& [name, value] : headers_) {
        if (equalsIgnoringASCIICase(name, field)) {
            return value;
        }
    }
    return std::nullopt;
}

URLRequest::HeaderFields HTTPRequestSerializer::HTTPRequestHeaders() const {
    std::lock_guard lock(mutex_);
    return headers_;
}

void HTTPRequestSerializer::setAuthorizationHeaderField(const std::string& username, const std::string& password) {
    setValue("Basic " + base64(username + ":" + password), "Authorization");
}

void HTTPRequestSerializer::clearAuthorizationHeader() { setValue(std::nullopt, "Authorization"); }

bool HTTPRequestSerializer::encodesParametersInURI(const std::string& method) {
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

std::string HTTPRequestSerializer::queryStringFromParameters(const Parameters& parameters) {
    std::vector<std::string> pairs;
    if (parameters.is_object()) {
        flatten({}, parameters, pairs);
    }
    std::string query;
    for (const auto& pair : pairs) {
        if (!query.empty()) {
            query += '&';
        }
        query += pair;
    }
    return query;
}

std::optional<URLRequest> HTTPRequestSerializer::requestWithMethod(const std::string& method,
                                                                   const std::string& URLString,
                                                                   const Parameters& parameters,
                                                                   Ref<Error>* error) const {
    auto url = URL::URLWithString(URLString);
    if (!url || !url->scheme()) {
        if (error) {
            *error = NetworkError::make(kURLErrorBadURL, URLString);
        }
        return std::nullopt;
    }
    URLRequest request(*url);
    request.setHTTPMethod(method);
    return requestBySerializingRequest(request, parameters, error);
}

URLRequest HTTPRequestSerializer::requestWithHeadersAndQuery(const URLRequest& request,
                                                             const Parameters& parameters) const {
    URLRequest result = request;
    for (const auto& [name, value] : HTTPRequestHeaders()) {
        if (!result.valueForHTTPHeaderField(name)) {
            result.setValue(value, name);
        }
    }
    auto query = queryStringFromParameters(parameters);
    if (encodesParametersInURI(request.HTTPMethod()) && !query.empty() && result.URL()) {
        auto components = result.URL()->components();
        const auto& existing = components.percentEncodedQuery();
        components.setPercentEncodedQuery(existing && !existing->empty() ? *existing + "&" + query : query);
        if (auto url = components.URL()) {
            result.setURL(*url);
        }
    }
    return result;
}

std::optional<URLRequest> HTTPRequestSerializer::requestBySerializingRequest(const URLRequest& request,
                                                                             const Parameters& parameters,
                                                                             Ref<Error>* error) const {
    if (!parameters.is_null() && !parameters.is_object()) {
        if (error) {
            *error = Error::make(kCocoaErrorDomain, kFormattingError,
                                 {{kLocalizedDescriptionKey, "The parameters of a query or form must be an object."}});
        }
        return std::nullopt;
    }
    URLRequest result = requestWithHeadersAndQuery(request, parameters);
    if (!encodesParametersInURI(request.HTTPMethod()) && !parameters.is_null()) {
        if (!result.valueForHTTPHeaderField("Content-Type")) {
            result.setValue("application/x-www-form-urlencoded", "Content-Type");
        }
        result.setHTTPBody(queryStringFromParameters(parameters));
    }
    return result;
}

}  // namespace kit
