#include "Utilities/NSURL+VantoraUtils.h"

#include <vector>

#include "foundation/Bundle.h"
#include "foundation/FileManager.h"
#include "foundation/UTType.h"
#include "foundation/URLComponents.h"

namespace VantoraUtils {

kit::URL temporaryDirectory() {
    std::string identifier = kit::Bundle::mainBundle()->bundleIdentifier().value_or("");
    return kit::FileManager::defaultManager()->temporaryDirectory().URLByAppendingPathComponent(identifier, true);
}

kit::URL cachesDirectory() {
    return kit::FileManager::defaultManager()->URLsForDirectory(kit::SearchPathDirectory::Caches).front();
}

std::optional<kit::URL> URLWithString(const std::string& string, const std::map<std::string, std::string>& parameters) {
    auto url = kit::URL::URLWithString(string);
    if (!url) {
        return std::nullopt;
    }
    return URLByAppendingQueryParameters(*url, parameters);
}

std::optional<kit::URL> URLByAppendingQueryParameters(const kit::URL& url,
                                                      const std::map<std::string, std::string>& parameters) {
    if (parameters.empty()) {
        return url;
    }
    std::vector<kit::URLQueryItem> items;
    for (const auto& [name, value] : parameters) {
        items.push_back({name, value});
    }
    kit::URLComponents added;
    added.setQueryItems(items);
    // The items already there stay byte for byte; only the new ones are encoded.
    kit::URLComponents components = url.components();
    std::string query = components.percentEncodedQuery().value_or("");
    query += (query.empty() ? "" : "&") + *added.percentEncodedQuery();
    components.setPercentEncodedQuery(query);
    return components.URL();
}

std::optional<std::string> schemeValidated(const kit::URL& url) {
    const auto& scheme = url.scheme();
    if (!scheme || url.absoluteString().compare(0, scheme->size() + 3, *scheme + "://") != 0) {
        return std::nullopt;
    }
    return scheme;
}

std::optional<std::string> uttype(const kit::URL& url) {
    auto type = kit::UTType::typeWithFilenameExtension(url.pathExtension());
    if (!type) {
        return std::nullopt;
    }
    return type->identifier();
}

}  // namespace VantoraUtils
