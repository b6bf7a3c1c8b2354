#pragma once

#include <map>
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "foundation/URL.h"

// Folder URLs, query parameters and the checks the client makes on URLs.
namespace VantoraUtils {

// The program's own temporary folder inside the system's temporary folder, named by the main
// bundle's identifier and the user id, and made only this user's (0700). A folder already
// there under that name that is a link, someone else's or open to others is refused: a
// fresh private folder of an unguessable name is used instead. None, with the reason, when
// no private folder can be made: then nothing is to be written to the shared folder at all.
std::optional<kit::URL> temporaryDirectory(kit::Ref<kit::Error>* error = nullptr);
// The user's caches folder.
kit::URL cachesDirectory();

// The URL of the text with one query item per parameter appended after the query it already
// has (kept as it is); none when the text is not a URL.
std::optional<kit::URL> URLWithString(const std::string& string, const std::map<std::string, std::string>& parameters);
std::optional<kit::URL> URLByAppendingQueryParameters(const kit::URL& url,
                                                      const std::map<std::string, std::string>& parameters);
// The scheme, only when the absolute string starts with it and "://".
std::optional<std::string> schemeValidated(const kit::URL& url);
// The preferred type identifier of the path extension; none when unknown.
std::optional<std::string> uttype(const kit::URL& url);

}  // namespace VantoraUtils
