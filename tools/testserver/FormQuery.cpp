/*
 * Splits a query at "&" and each pair at its first "=", and decodes after splitting, so an encoded
 * "&" or "=" stays part of its name or value.
 */
#include "testserver/FormQuery.h"

#include <httplib.h>

#include <algorithm>

namespace testserver {

std::multimap<std::string, std::string> formQueryParameters(const std::string& query) {
    std::multimap<std::string, std::string> params;
    size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const auto pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const auto equals = pair.find('=');
            auto name = pair.substr(0, equals);
            auto value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            // Must come before decoding: "a%2Bb+c" becomes "a+b c", while the reverse order would
            // also turn the encoded plus into a space.
            std::replace(name.begin(), name.end(), '+', ' ');
            std::replace(value.begin(), value.end(), '+', ' ');
            params.emplace(httplib::detail::decode_url(name, false), httplib::detail::decode_url(value, false));
        }
        start = end + 1;
    }
    return params;
}

}  // namespace testserver
