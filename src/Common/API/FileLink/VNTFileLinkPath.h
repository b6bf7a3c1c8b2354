#pragma once

#include <string>

// Paths of the file-link requests below the account's server path. The link id goes into
// the path as one percent-encoded segment, so that no id can point a request at another path
// (a "/", ".." or "?" in it stays part of the name).
namespace VNTFileLinkPath {

// "link/<id>", or "link/<id>/<action>" with an action.
std::string pathWithID(const std::string& fileLinkId, const std::string& action = "");

}  // namespace VNTFileLinkPath
