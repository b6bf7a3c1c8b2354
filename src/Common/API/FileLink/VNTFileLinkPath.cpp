#include "Common/API/FileLink/VNTFileLinkPath.h"

#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"

namespace {

// The characters a path segment keeps as they are: letters, digits, "-", "_" and "~". Dots
// are encoded too, so that an id of "." or ".." stays a name.
const kit::CharacterSet& segmentCharacters() {
    static const auto allowed =
        kit::CharacterSet::withCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_~");
    return allowed;
}

}  // namespace

namespace VNTFileLinkPath {

std::string pathWithID(const std::string& fileLinkId, const std::string& action) {
    auto path = "link/" + kit::PercentEncoding::encode(fileLinkId, segmentCharacters());
    if (!action.empty()) {
        path += "/" + action;
    }
    return path;
}

}  // namespace VNTFileLinkPath
