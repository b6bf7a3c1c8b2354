/*
 * Edits a request's header list and its body. Header reads and writes go through findField, a
 * linear search, and a pair is appended only when that search misses, so the list holds at most
 * one entry per name.
 */
#include "foundation/URLRequest.h"

#include <algorithm>
#include <strings.h>

namespace kit {

namespace {
bool sameField(const std::string& a, const std::string& b) {
    // strcasecmp stops at a NUL, so the size check keeps a name with an embedded NUL from matching
    // its shorter prefix.
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}
}  // namespace

URLRequest::HeaderFields::iterator URLRequest::findField(const std::string& field) {
    return std::find_if(headers_.begin(), headers_.end(), [&](const auto& header) { return sameField(header.first, field); });
}

URLRequest::HeaderFields::const_iterator URLRequest::findField(const std::string& field) const {
    return std::find_if(headers_.begin(), headers_.end(), [&](const auto& header) { return sameField(header.first, field); });
}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(const std::string& field) const {
    auto it = findField(field);
    if (it == headers_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void URLRequest::setValue(const std::optional<std::string>& value, const std::string& field) {
    auto it = findField(field);
    if (!value) {
        if (it != headers_.end()) {
            headers_.erase(it);
        }
        return;
    }
    if (it == headers_.end()) {
        headers_.emplace_back(field, *value);
    } else {
        // The entry keeps its first spelling: setting "accept" after "Accept" changes only the
        // value.
        it->second = *value;
    }
}

void URLRequest::addValue(const std::string& value, const std::string& field) {
    auto it = findField(field);
    if (it == headers_.end()) {
        headers_.emplace_back(field, value);
    } else {
        // "a" then "b" gives "a, b"; an empty stored value gives ", b".
        it->second += ", " + value;
    }
}

void URLRequest::setHTTPBody(std::optional<std::string> body) {
    body_ = std::move(body);
    // Passing none leaves an earlier stream in place.
    if (body_) {
        bodyStream_.reset();
    }
}

void URLRequest::setHTTPBodyStream(Ref<InputStream> stream) {
    bodyStream_ = std::move(stream);
    // Tests the member because the moved-from parameter is null by now; a null stream leaves the
    // bytes alone.
    if (bodyStream_) {
        body_.reset();
    }
}

}  // namespace kit
