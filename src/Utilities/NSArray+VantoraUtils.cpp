/*
 * Turns paths into file URLs one for one, so an index means the same in both lists.
 */
#include "Utilities/NSArray+VantoraUtils.h"

namespace VantoraUtils {

std::vector<kit::URL> arrayWithUrlsFromPaths(const std::vector<std::string>& paths) {
    std::vector<kit::URL> urls;
    urls.reserve(paths.size());
    for (const auto& path : paths) {
        urls.push_back(kit::URL::fileURLWithPath(path));
    }
    return urls;
}

}  // namespace VantoraUtils
