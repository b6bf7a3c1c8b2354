#include "testserver/RecordedRequest.h"

#include <httplib.h>

#include "testserver/TextUtilities.h"

namespace testserver {

std::string RecordedRequest::header(const std::string& name) const {
    const auto folded = foldCase(name);
    for (const auto& [key, value] : headers) {
        if (foldCase(key) == folded) return value;
    }
    return {};
}

bool RecordedRequest::hasQueryParameter(const std::string& name) const {
    httplib::Params params;
    httplib::detail::parse_query_text(query, params);
    return params.count(name) > 0;
}

std::string RecordedRequest::queryParameter(const std::string& name) const {
    httplib::Params params;
    httplib::detail::parse_query_text(query, params);
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

}  // namespace testserver
