#pragma once

#include <optional>
#include <string>

namespace kit {

// One name=value pair of a URL's query, both decoded. An item without '=' has no value.
struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const URLQueryItem&) const = default;
};

}  // namespace kit
