#include "Utilities/NSURL+VantoraUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/Bundle.h"
#include "foundation/FileManager.h"
#include "foundation/POSIXError.h"
#include "foundation/UTType.h"
#include "foundation/URLComponents.h"

namespace VantoraUtils {

namespace {

// A folder only this user can enter: a real directory (not a link to one), owned by the
// effective user, with no rights for the group or others.
bool isPrivateFolder(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// The private folder in use for each preferred path that was refused, made with a name
// nobody can guess, so that a folder planted under the preferred name never blocks the
// program. None when no such folder can be made.
std::optional<std::string> privateFolderInsteadOf(const std::string& preferred, kit::Ref<kit::Error>* error) {
    static std::mutex mutex;
    static auto* replacements = new std::map<std::string, std::string>;  // outlives every worker
    std::lock_guard lock(mutex);
    auto& replacement = (*replacements)[preferred];
    if (!replacement.empty() && isPrivateFolder(replacement)) {
        return replacement;
    }
    std::string pattern = preferred + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        replacement.clear();
        if (error) {
            *error = kit::makePOSIXError(errno, "create the private temporary folder", pattern);
        }
        return std::nullopt;
    }
    replacement = pattern;
    return replacement;
}

// The folder named by the main bundle's identifier and the user id in the system's temporary
// folder. That folder is shared by every user: the user id in the name keeps users apart, and
// the folder is accepted only while it is this user's own and closed to others.
std::string preferredTemporaryFolder() {
    std::string identifier = kit::Bundle::mainBundle()->bundleIdentifier().value_or("");
    std::string name = (identifier.empty() ? std::string("vantora") : identifier) + "-" + std::to_string(::geteuid());
    return kit::FileManager::defaultManager()->temporaryDirectory().URLByAppendingPathComponent(name, true).path();
}

}  // namespace

std::optional<kit::URL> temporaryDirectory(kit::Ref<kit::Error>* error) {
    const std::string path = preferredTemporaryFolder();
    if (isPrivateFolder(path)) {
        return kit::URL::fileURLWithPath(path, true);
    }
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT && ::mkdir(path.c_str(), 0700) == 0 &&
        isPrivateFolder(path)) {
        return kit::URL::fileURLWithPath(path, true);
    }
    auto replacement = privateFolderInsteadOf(path, error);
    return replacement ? std::optional(kit::URL::fileURLWithPath(*replacement, true)) : std::nullopt;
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
