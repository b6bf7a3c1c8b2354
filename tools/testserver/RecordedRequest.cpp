/*
 * Looks up headers and query parameters in a recorded request. Query lookups parse the stored text
 * anew on each call, so they follow any change to it.
 */
#include "testserver/RecordedRequest.h"

#include "testserver/FormQuery.h"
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
    return formQueryParameters(query).count(name) > 0;
}

// An absent parameter and an empty one look alike here; hasQueryParameter() tells them apart.
std::string RecordedRequest::queryParameter(const std::string& name) const {
    const auto params = formQueryParameters(query);
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

}  // namespace testserver
